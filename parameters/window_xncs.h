#ifndef WINDOW_XNCS_H
#define WINDOW_XNCS_H

#include <QList>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QPushButton;
class Ui_Window_XNCS;

// Page of the alarm and protection thresholds (register block 0x1800): one
// row per word of the protection table, each with its own Set button.
class Window_XNCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XNCS(QWidget *parent = nullptr);
    ~Window_XNCS() override;

    void logIn(uint8_t level);
    void refLanguage();
    void readProArg();
    // All 104 edits into the write image. A row that holds no value its word
    // can take is named in a message and nothing changes: false.
    bool refProBuff();
    // refProBuff(), then the image into bmsProInfo; false (record untouched) when refused.
    bool saveArg();

public slots:
    void showProArg();

signals:
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_getBmsProArgData();

private:
    void classInit();
    void hideRow(const QString &field);
    // The word of row `index` as typed; refuses it in a box titled `title`.
    bool typedWord(int index, const QString &title, uint16_t *word);
    void setWord(int index);

    QList<QPushButton *> btnList;
    QList<QLineEdit *> editList;
    Ui_Window_XNCS *ui;
    uint8_t m_level = 0;
};

#endif
