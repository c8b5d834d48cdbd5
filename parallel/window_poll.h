#ifndef WINDOW_POLL_H
#define WINDOW_POLL_H

#include <QDialog>
#include <QList>
#include <cstdint>

class QCheckBox;
class Ui_Window_Poll;

// Selection of the bus addresses that the poll and the scan visit: box n
// stands for address n and bit (n mod 64) of pollMask. The boxes are only
// an edit; the mask changes when the user saves.
class Window_Poll : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kAddresses = 64;

    explicit Window_Poll(QWidget *parent = nullptr);
    ~Window_Poll() override;

    void setPollConfig();
    void refLanguage();

    QCheckBox *box(int address) const;

signals:
    void windowClose();

private slots:
    void on_btnChkAll_clicked();
    void on_btnClrAll_clicked();
    void on_btnChkJS_clicked();
    void on_btnChkOS_clicked();

private:
    template <class Pick>
    void checkWhere(Pick pick);
    void save();

    Ui_Window_Poll *ui;
    QList<QCheckBox *> boxes;  // entry n - 1 for address n
};

#endif
