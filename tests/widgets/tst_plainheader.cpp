#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "widgets/plainheader.h"

namespace {

// The font files the process has mapped whose names say they are bold.
QStringList boldFontsMapped()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList bold;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains("/fonts/") && path.contains("Bold") && !bold.contains(path))
            bold << path;
    }
    return bold;
}

} // namespace

class TestPlainHeader : public QObject
{
    Q_OBJECT
private slots:
    void titlesWholeInTheFontDrawn_data();
    void titlesWholeInTheFontDrawn();
};

void TestPlainHeader::titlesWholeInTheFontDrawn_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("the table's font") << QString();
    // As the cell tables of the real-time page: a style sheet sets the
    // sections' font and height, Qt measures their width.
    QTest::newRow("sections styled") << QString("QHeaderView::section{font: 15px; height: 40px;}");
}

// A table of Chinese and English titles, shown and with a column selected,
// measures and draws its header in the header's own font: no bold face is
// loaded for it, and no title is cut.
void TestPlainHeader::titlesWholeInTheFontDrawn()
{
    QFETCH(QString, styleSheet);
    const QStringList titles = {"总电压(V)", "Total voltage(V)", "最高单体电压(mV)", "Remaining capacity(Ah)"};
    QStandardItemModel model(3, titles.size());
    model.setHorizontalHeaderLabels(titles);
    QTableView view;
    view.setStyleSheet(styleSheet);
    // The row header is measured in bold too; the tool's tables hide it.
    view.verticalHeader()->hide();
    PlainHeader::install(&view);
    view.setModel(&model);
    QHeaderView *header = view.horizontalHeader();
    for (int c = 0; c < titles.size(); ++c)
        header->resizeSection(c, header->sectionSizeHint(c));
    view.resize(1000, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectColumn(1);
    view.grab();

    const QStringList bold = boldFontsMapped();
    QVERIFY2(bold.isEmpty(), qPrintable(bold.join(", ")));
    QVERIFY(header->sectionsClickable());
    for (int c = 0; c < titles.size(); ++c) {
        QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(titles[c]), qPrintable(titles[c]));
        QVERIFY(header->height() >= header->fontMetrics().height());
    }
}

QTEST_MAIN(TestPlainHeader)
#include "tst_plainheader.moc"
