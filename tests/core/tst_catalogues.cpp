#include <QDir>
#include <QFile>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>

#include "core/catalogue.h"
#include "core/text_tables.h"

namespace {

enum Language { Simplified = 0, Traditional = 1, English = 2 };

// Sources the English catalogue leaves without an entry.
const QStringList untranslatedInEnglish = {
    "cell1(mV)", "cell2(mV)", "cell3(mV)", "cell4(mV)", "cell5(mV)", "cell6(mV)", "cell7(mV)", "cell8(mV)",
    "cell9(mV)", "cell10(mV)", "cell11(mV)", "cell12(mV)", "cell13(mV)", "cell14(mV)", "cell15(mV)", "cell16(mV)",
};

QList<QStringList> allLists()
{
    return {sl_volProList, sl_tempProList, sl_packAlarmList, sl_fetStatusList, sl_protectList,
            sl_alarmList, sl_hisEventList, sl_headTabVolJTZW, sl_headTabTempJTZW, sl_headTabRealJTZW,
            sl_headTabPollJTZW};
}

// Texts a catalogue leaves in Chinese on purpose, as "context|source"; none at
// present. A text without a Chinese character reads the same in every language
// and needs no entry.
const QSet<QString> leftInChinese = {};

bool holdsChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

struct Message {
    QString context;
    QString source;
    QString translation; // empty: no entry
};

// The messages of a catalogue as written in the source tree.
QList<Message> readCatalogue(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": " + file.errorString();
        return {};
    }
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            messages.append({context, xml.readElementText(), QString()});
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            if (!unfinished && !messages.isEmpty())
                messages.last().translation = text;
        }
    }
    if (xml.hasError())
        *error = path + ": " + xml.errorString();
    return messages;
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void paths();
    void everySourceHasItsEntries_data();
    void everySourceHasItsEntries();
    void translatedTexts_data();
    void translatedTexts();
    void everyChineseSourceTranslated_data();
    void everyChineseSourceTranslated();
    void oneWordPerTerm_data();
    void oneWordPerTerm();

private:
    QTranslator translator;
};

void TestCatalogues::cleanup()
{
    QCoreApplication::removeTranslator(&translator);
}

void TestCatalogues::paths()
{
    QCOMPARE(cataloguePath(Simplified), QString("://chinese_zh_CN.qm"));
    QCOMPARE(cataloguePath(Traditional), QString("://chinese_ftzh_CN.qm"));
    QCOMPARE(cataloguePath(English), QString("://english_eg.qm"));
    QVERIFY(cataloguePath(-1).isEmpty());
    QVERIFY(cataloguePath(3).isEmpty());
    QVERIFY(!translator.load(cataloguePath(3)));
}

void TestCatalogues::everySourceHasItsEntries_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("simplified") << int(Simplified);
    QTest::newRow("traditional") << int(Traditional);
    QTest::newRow("English") << int(English);
}

// Catches a source in the code that differs from the catalogue's by a character.
void TestCatalogues::everySourceHasItsEntries()
{
    QFETCH(int, language);
    QVERIFY(translator.load(cataloguePath(language)));
    for (const QStringList &list : allLists()) {
        for (const QString &source : list) {
            if (source.isEmpty())
                continue;
            const QString text = translator.translate("mtr", source.toUtf8().constData());
            if (language == English && untranslatedInEnglish.contains(source))
                QVERIFY2(text.isEmpty(), qPrintable(source));
            else if (language == Simplified)
                QCOMPARE(text, source);
            else
                QVERIFY2(!text.isEmpty(), qPrintable(source));
        }
    }
}

void TestCatalogues::translatedTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected");

    // protectList(0), protectList(28), alarmList(18), hisEventList(87),
    // headTabRealJTZW() entries 18 and 30, volProList(5)
    QTest::newRow("simplified")
        << int(Simplified)
        << QStringList{"单体过压", "通信防盗锁定", "电池满电", "AFE通信故障", "压差(mV)", "单体1(mV)", "输出短路保护"};
    QTest::newRow("traditional")
        << int(Traditional)
        << QStringList{"單體過壓", "通信防盜鎖定", "電池滿電", "AFE通信故障", "壓差(mV)", "單體1(mV)", "輸出短路保護"};
    QTest::newRow("English")
        << int(English)
        << QStringList{"Cell overvoltage", "Communication anti-theft lock", "Battery full",
                       "The AFE communication is faulty", "Volt Diff(mV)", "Cell1(mV)", "SC"};
}

void TestCatalogues::translatedTexts()
{
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    QVERIFY(translator.load(cataloguePath(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    const QStringList real = headTabRealJTZW();
    const QStringList shown = {protectList(0), protectList(28), alarmList(18), hisEventList(87),
                               real.at(18), real.at(30), volProList(5)};
    QCOMPARE(shown, expected);
    // Empty header entries stay empty in every language.
    QCOMPARE(headTabVolJTZW().at(3), QString());
    QCOMPARE(hisEventList(20), QString());
}

void TestCatalogues::everyChineseSourceTranslated_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("traditional") << "chinese_ftzh_CN.ts";
    QTest::newRow("English") << "english_eg.ts";
}

// Walks every context of the catalogue as the tables wrote it: a Chinese source
// without a translation, or an English text still in Chinese, shows in the
// wrong language.
void TestCatalogues::everyChineseSourceTranslated()
{
    QFETCH(QString, file);
    const QString source = qEnvironmentVariable("BMS_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("BMS_SOURCE_DIR names no source tree");
    QString error;
    const QList<Message> messages = readCatalogue(source + "/resources/" + file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QSet<QString> contexts;
    QStringList wrong;
    const bool english = file.startsWith("english");
    for (const Message &m : messages) {
        contexts.insert(m.context);
        if (leftInChinese.contains(m.context + '|' + m.source))
            continue;
        if (holdsChinese(m.source) && m.translation.isEmpty())
            wrong << QString("%1: %2 (no entry)").arg(m.context, m.source);
        else if (english && holdsChinese(m.translation))
            wrong << QString("%1: %2 -> %3").arg(m.context, m.source, m.translation);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

    // Every table made it into the catalogue, so none went unchecked.
    QSet<QString> tables;
    for (const QString &name : QDir(source + "/tools/catalogues").entryList({"*.tsv"}, QDir::Files))
        tables.insert(name.chopped(4));
    QCOMPARE(contexts, tables);
}

void TestCatalogues::oneWordPerTerm_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("variants");
    // Longer terms that hold this one and have a word of their own.
    QTest::addColumn<QStringList>("within");
    // Where Qt's own dialogs use the term: the context and text of Qt's catalogue.
    QTest::addColumn<QString>("qtContext");
    QTest::addColumn<QString>("qtSource");
    // OpenCC turns 干 of "dry contact" into 幹, and hand-written rows had 設定, 迴圈 and 伺服器.
    QTest::newRow("dry contact") << "干接点" << "乾接點" << QStringList{"幹接點"} << QStringList() << QString() << QString();
    QTest::newRow("set") << "设置" << "設置" << QStringList{"設定"} << QStringList() << QString() << QString();
    QTest::newRow("cycle") << "循环" << "循環" << QStringList{"迴圈"} << QStringList() << QString() << QString();
    QTest::newRow("server") << "服务器" << "服務器" << QStringList{"伺服器"} << QStringList() << QString() << QString();
    // Hand-written rows had 協定, the conversion writes 網絡 and 開啓 where
    // other rows had 網路 and 開啟, and 文件 where Qt's file dialogs say 檔案.
    QTest::newRow("protocol") << "协议" << "協議" << QStringList{"協定"} << QStringList() << QString() << QString();
    QTest::newRow("network") << "网络" << "網路" << QStringList{"網絡"} << QStringList() << QString() << QString();
    QTest::newRow("switch on") << "开启" << "開啟" << QStringList{"開啓"} << QStringList() << QString() << QString();
    QTest::newRow("file") << "文件" << "檔案" << QStringList{"文件"} << QStringList{"文件夹"} << "QFileDialog"
                          << "File";
    QTest::newRow("folder") << "文件夹" << "資料夾" << QStringList{"文件夾"} << QStringList() << "QFileDialog"
                            << "Folder";
}

// A term reads the same on every page of the traditional catalogue, and in
// Qt's own dialogs shown beside them: each text holding it has the one word
// chosen, and no text anywhere has another.
void TestCatalogues::oneWordPerTerm()
{
    QFETCH(QString, term);
    QFETCH(QString, word);
    QFETCH(QStringList, variants);
    QFETCH(QStringList, within);
    QFETCH(QString, qtContext);
    QFETCH(QString, qtSource);
    const QString source = qEnvironmentVariable("BMS_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("BMS_SOURCE_DIR names no source tree");
    QString error;
    const QList<Message> messages = readCatalogue(source + "/resources/chinese_ftzh_CN.ts", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList wrong;
    int holding = 0;
    for (const Message &m : messages) {
        const bool variant = std::any_of(variants.begin(), variants.end(),
                                         [&m](const QString &v) { return m.translation.contains(v); });
        QString own = m.source;
        for (const QString &longer : within)
            own.remove(longer);
        if (own.contains(term))
            ++holding;
        if (variant || (own.contains(term) && !m.translation.contains(word)))
            wrong << QString("%1: %2 -> %3").arg(m.context, m.source, m.translation);
    }
    QVERIFY(holding > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

    if (!qtContext.isEmpty()) {
        QTranslator qt;
        if (!loadQtCatalogue(qt, Traditional))
            QSKIP("Qt's traditional-Chinese catalogue is not installed");
        const QString shown = qt.translate(qPrintable(qtContext), qPrintable(qtSource));
        QVERIFY2(shown.contains(word), qPrintable(shown));
    }
}

QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
