#ifndef HISTORYROW_H
#define HISTORYROW_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct HistoryRecord;

// The 57 columns of the history table: their titles and the texts of one
// record. Column 0 is the row's sequence number, which the page writes.
class HistoryRow
{
    Q_DECLARE_TR_FUNCTIONS(Window_History)

public:
    static constexpr int kColumns = 57;

    // The column titles as source texts and translated (context "mtr").
    static const QStringList &sourceTitles();
    static QStringList titles();

    // Columns 1 to 56 of `record`, in order.
    static QStringList cells(const HistoryRecord &record);

    // The texts of the coded cells.
    static QString eventName(int code);
    static QString mosText(uint16_t mosBits);
    static QString stateText(int packState);
};

#endif
