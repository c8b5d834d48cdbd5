#ifndef WINDOW_XNCS_H
#define WINDOW_XNCS_H

#include <QList>
#include <QVector>
#include <QWidget>
#include <cstdint>

#include "widgets/fieldbinding.h"

class OriginNotice;
class QPushButton;
class Reflow;
class Ui_Window_XNCS;

// Page of the alarm and protection thresholds (register block 0x1800): one
// row per word of the protection table, each with its own Set button. A view
// of the protection model: typing goes into it at once, and every change of
// it shows here.
class Window_XNCS : public QWidget
{
    Q_OBJECT
public:
    explicit Window_XNCS(QWidget *parent = nullptr);
    ~Window_XNCS() override;

    void logIn(uint8_t level);
    void refLanguage();
    void readProArg();
    // Why the text typed at register `reg` is no value of its row; empty when it is one.
    QString refusalAt(int reg) const;

public slots:
    void showProArg();

signals:
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_getBmsProArgData();

private:
    void classInit();
    void hideRow(const QString &field);
    void setWord(int index);

    QList<QPushButton *> btnList;
    QVector<FieldBinding> m_fields;
    OriginNotice *m_notice = nullptr;
    Reflow *m_reflow = nullptr;
    Ui_Window_XNCS *ui;
    uint8_t m_level = 0;
};

#endif
