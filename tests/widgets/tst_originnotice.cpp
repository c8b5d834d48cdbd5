// The line that says whose values a parameter page shows, and marks them when
// they are not (all) the selected unit's.
#include <QGridLayout>
#include <QLabel>
#include <QtTest>
#include <functional>

#include "core/globalconfig.h"
#include "protocol/parametermodel.h"
#include "widgets/originnotice.h"

namespace {

using Change = std::function<void()>;

ParameterModel &capacity()
{
    return ParameterModel::capacity();
}

// The capacity block as a page shows it: a 32-bit total at 0x2004, a word
// each value else.
QVector<OriginNotice::Span> capacityValues()
{
    QVector<OriginNotice::Span> values;
    for (int reg = 0x2000; reg < 0x2040; reg += reg == 0x2004 ? 4 : 2)
        values.append({&capacity(), reg, reg == 0x2004 ? 4 : 2});
    return values;
}

// When the last word was read or written.
QString stamp()
{
    return capacity().origin(0x203E).at.toString("yyyy-MM-dd hh:mm:ss");
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestOriginNotice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saysWhoseValues_data();
    void saysWhoseValues();
    void standsAboveThePage();
};

void TestOriginNotice::init()
{
    ParameterModel::clearAll();
    g_config.curAddr = 1;
}

void TestOriginNotice::saysWhoseValues_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text"); // %1: the time of the read or write
    QTest::addColumn<bool>("marked");

    const QByteArray block(64, '\0');
    QTest::newRow("nothing read") << Change([] {}) << 1 << "未读取（当前选择 BMS00）" << true;
    QTest::newRow("the selected unit's") << Change([block] { capacity().setRead(block, 1); }) << 1
                                         << "参数读自 BMS00 %1" << false;
    QTest::newRow("another unit's") << Change([block] { capacity().setRead(block, 1); }) << 2
                                    << "参数读自 BMS00 %1（当前选择 BMS01）" << true;
    QTest::newRow("written to the selected unit")
        << Change([block] {
               capacity().setRead(block, 1);
               ParameterModel::written(2, 0x2000, block, ParameterModel::changes(), 1);
           })
        << 2 << "参数已写入 BMS01 %1" << false;
    // The total emptied is one value, as the export counts it.
    QTest::newRow("read, imported, typed and emptied")
        << Change([block] {
               capacity().setRead(block, 3);
               capacity().setImported(0x2000, QByteArray(2, '\1'), "pack.cfig");
               capacity().setTyped(0x2002, QByteArray(2, '\2'));
               capacity().setUnsupplied(0x2004, 4);
           })
        << 3 << "参数读自 BMS02 %1；参数导入自 pack.cfig；含输入的值；1 个值未读取（当前选择 BMS02）" << true;
    // After the unit's reset its values are no longer its own.
    QTest::newRow("read before a reset")
        << Change([block] {
               capacity().setRead(block, 1);
               ParameterModel::unitReset(1);
           })
        << 1 << "参数读自 BMS00 %1（恢复出厂设置或默认参数之前）（当前选择 BMS00）" << true;
    QTest::newRow("written before a reset, read after another's")
        << Change([block] {
               capacity().setRead(block, 2);
               ParameterModel::written(1, 0x2000, block.left(4), ParameterModel::changes(), 1);
               ParameterModel::unitReset(1);
           })
        << 2
        << "参数已写入 BMS00 %1（恢复出厂设置或默认参数之前）；参数读自 BMS01 %1（当前选择 BMS01）" << true;
    QTest::newRow("a file alone") << Change([] { capacity().setImported(0x2000, QByteArray(64, '\0'), "a.xls"); })
                                  << 1 << "参数导入自 a.xls（当前选择 BMS00）" << true;
}

void TestOriginNotice::saysWhoseValues()
{
    QFETCH(Change, change);
    QFETCH(int, selected);
    QFETCH(QString, text);
    QFETCH(bool, marked);
    QWidget page;
    new QGridLayout(&page);
    OriginNotice notice(&page, capacityValues());
    change();
    g_config.curAddr = uint8_t(selected);
    notice.refresh();
    QCOMPARE(notice.text(), text.contains("%1") ? text.arg(stamp()) : text);
    QCOMPARE(notice.styleSheet().contains("color"), marked);
}

// The notice goes above whatever the page holds, across its whole width, and
// follows the model by itself.
void TestOriginNotice::standsAboveThePage()
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    auto *left = new QLabel("left");
    auto *right = new QLabel("right");
    grid->addWidget(left, 0, 0);
    grid->addWidget(right, 0, 1);
    auto *notice = new OriginNotice(&page, {{&capacity(), 0x2000, 64}});
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(notice), &row, &column, &rows, &columns);
    QCOMPARE(QList<int>({row, column, rows, columns}), QList<int>({0, 0, 1, 2}));
    grid->getItemPosition(grid->indexOf(right), &row, &column, &rows, &columns);
    QCOMPARE(QList<int>({row, column}), QList<int>({1, 1}));
    capacity().setRead(QByteArray(64, '\0'), 1);
    QCOMPARE(notice->text(), QString("参数读自 BMS00 %1").arg(stamp()));
}

QTEST_MAIN(TestOriginNotice)
#include "tst_originnotice.moc"
