/*
 * Checks the translation catalogues against the forms and windows that use them, in simplified
 * Chinese, traditional Chinese and English. forms() is the central table: it builds each form on a
 * bare widget and lists the texts that may lack an entry. One group of tests records which texts a
 * form asks for and looks each up in a loaded catalogue; another installs the catalogue first,
 * builds the form and reads what its widgets show. The remaining tests cover texts asked for by
 * code rather than forms, and real windows that translate themselves. All share one translator
 * member, which cleanup() takes out of the application again.
 */
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "core/catalogue.h"
#include "mainwindow/dialog_login.h"
#include "monitor/customChart.h"
#include "platform/driverinstaller.h"
#include "ui_chartsettings.h"
#include "ui_customchart.h"
#include "ui_dialog_login.h"
#include "ui_scanstyle.h"
#include "ui_window_adj.h"
#include "ui_window_basicinfo.h"
#include "ui_window_debug.h"
#include "ui_window_main.h"
#include "ui_window_poll.h"
#include "ui_window_pollmonitor.h"
#include "ui_window_polltest.h"
#include "ui_window_sysdebug.h"
#include "ui_window_sysset.h"
#include "ui_window_xncs.h"
#include "ui_window_xtcs.h"
#include "ui_window_sysset.h"
#include "ui_window_save.h"
#include "ui_window_upgrade.h"
#include "ui_window_writeallconfig.h"

namespace {

// The values are passed to cataloguePath() and index the language names in the row titles, so they
// must stay 0 to 2 without gaps. Rows store them as int, the type of the language column.
enum Language { Simplified = 0, Traditional = 1, English = 2 };

// Answers nothing, so the sources show, and remembers every text asked for.
class RecordingTranslator : public QTranslator
{
public:
    // Qt calls this for each text looked up while the translator is installed. The null string
    // returned means "no translation here", so Qt goes on to other translators and finally falls
    // back to the source text.
    QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override
    {
        asked.append({QString::fromUtf8(context), QString::fromUtf8(source)});
        return QString();
    }

    // Mutable because translate() is const in the base class yet has to record. Repeated requests
    // are kept as they come; formTexts() removes the duplicates.
    mutable QList<QPair<QString, QString>> asked;
};

// Builds a generated form without its window class, so none of that class's own code runs. The Ui
// object may end with this function: it merely holds pointers, while the widgets setupUi() creates
// belong to the returned widget. Widget has to be the type the form was designed on, such as
// QMainWindow for a form with menus.
template <typename Ui, typename Widget>
std::unique_ptr<QWidget> buildForm()
{
    auto widget = std::make_unique<Widget>();
    Ui ui;
    ui.setupUi(widget.get());
    return widget;
}

// Texts of the upgrade window that no catalogue translates: units, counters,
// format names and the items of its combo boxes.
QStringList upgradeSourcesOnly()
{
    // Used for both exception lists of the upgrade form, so these texts must have neither an
    // English nor a traditional entry. A text translated into just one of the two would need
    // separate lists.
    return {"9600", "19200", "38400", "57600", "115200", "s", "Pass", "Ng", "0.Other", "1.PCI5121",
            "2.PCI9810", "3.USBCAN1", "4.USBCAN2", "5.USBCAN2A", "50K", "80K", "100K", "125K", "200K", "250K",
            "400K", "500K", "666K", "800K", "1000K", "0", "1", "hex", "bin", "CRC32:"};
}

// Both ends are included: numbers(0, 15, "Slave-%02d") gives 16 texts, Slave-00 to Slave-15. The
// pattern must take exactly one int.
QStringList numbers(int first, int last, const char *pattern)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << QString::asprintf(pattern, n);
    return out;
}

struct Form {
    // Has to equal the context the form's setupUi() passes to the translator; formTexts() compares
    // the two and the catalogue is searched under it.
    const char *context;
    std::unique_ptr<QWidget> (*build)();
    // Both lists hold source texts exactly as the form has them. A listed text must have no entry,
    // so a translation added later means taking it off the list.
    QStringList noEnglish;      // shown unchanged in English
    QStringList staySimplified; // no traditional entry: shown in simplified Chinese
};

// The first five forms must keep their places, because formsShowTheirTranslations_data() addresses
// them as 0 to 4. Later ones are found by context through formIndex(), so new forms belong at the
// end. A new form is then picked up by the entry and exception tests without further code.
const QList<Form> &forms()
{
    static const QList<Form> list = {
        {"Window_Main", buildForm<Ui_Window_Main, QMainWindow>,
         QStringList{"Window_Main", "BMS00", "Total", "Language"} + numbers(0, 63, "%d")
             + numbers(0, 15, "Slave-%02d")
             + QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
         {}},
        {"Dialog_LogIn", buildForm<Ui_Dialog_LogIn, QDialog>, {}, {}},
        {"Window_BasicInfo", buildForm<Ui_Window_BasicInfo, QWidget>,
         {"Form", "-", "mV", "℃", "SOC", "SOH", "V", "A", "Ah", "IY-Power", "SMK"}, {}},
        {"CustomChart", buildForm<Ui_CustomChart, QWidget>, {}, {}},
        {"ChartSettings", buildForm<Ui_ChartSettings, QWidget>, {" - "}, {}},
        {"ScanStyle", buildForm<Ui_ScanStyle, QWidget>, {}, {}},
        {"Window_XNCS", buildForm<Ui_Window_XNCS, QWidget>, {"Form", "mV", "ms", "V", "℃", "A", "s", "%"}, {"Form", "mV", "ms", "V", "℃", "A", "s", "%"}},
        {"Window_XTCS", buildForm<Ui_Window_XTCS, QWidget>,
         {"Form", "mV", "SOH", "%", "A", "mΩ", "uS", "mA", "9600", "19200", "38400", "115200", "other", "500K",
          "100K", "125K", "250K", "Firm1", "Firm2", "Firm3", "IY-Power", "SMK", "V", "AH", "SOC", "Ah", "℃", "min"},
         {"Form", "mV", "SOH", "%", "A", "mΩ", "uS", "mA", "9600", "19200", "38400", "115200", "other", "500K",
          "100K", "125K", "250K", "Firm1", "Firm2", "Firm3", "IY-Power", "SMK", "V", "AH", "SOC", "Ah", "℃", "min"}},
        {"Window_SysSet", buildForm<Ui_Window_SysSet, QWidget>, {"Form", "WIFI：", "s", "min", ":"},
         {"Form", "WIFI：", "s", "min", ":"}},
        {"Window_Adj", buildForm<Ui_Window_Adj, QWidget>,
         QStringList{"Form", "current", "A", "mV", "Air", "MOS"} + numbers(1, 24, "Cell%d") + numbers(1, 8, "Ntc%d"),
         {}},
        {"Window_SysDebug", buildForm<Ui_Window_SysDebug, QWidget>,
         QStringList{"Form", "DP", "DV", "RUN_LED", "ALM_LED", "MOS_LED"} + numbers(0, 6, "LED%d"), {}},
        {"Window_Debug", buildForm<Ui_Window_Debug, QDialog>,
         {"Address：", "FunctionCode：", "StartAddress：", "EndAddress：", "DataLen：", "Data：", "crc：",
          "send：", "send", "timeout(ms):", "clear", "auto(ms)", "01", "44", "00 00", "FF FF"},
         {}},
        {"Window_Upgrade", buildForm<Ui_Window_Upgrade, QDialog>, upgradeSourcesOnly(), upgradeSourcesOnly()},
        {"Window_PollTest", buildForm<Ui_Window_PollTest, QWidget>,
         QStringList{"Form", "SOC", "SOH", "%", "mV", "V", "A", "Ah", "℃", "CellMax", "CellMin"}
             + numbers(1, 16, "Cell%d"),
         {}},
        {"Window_Poll", buildForm<Ui_Window_Poll, QDialog>, {}, {}},
        {"Window_PollMonitor", buildForm<Ui_Window_PollMonitor, QWidget>, {"Form"}, {}},
        {"Window_WriteAllConfig", buildForm<Ui_Window_WriteAllConfig, QDialog>, {"SOC", "SOH"}, {}},
        {"Window_Save", buildForm<Ui_Window_Save, QDialog>, {}, {}},
    };
    return list;
}

// Every text the form's setupUi passes to the translator, once each; a text
// asked in another context than the form's is given as "context: text".
QStringList formTexts(const Form &form)
{
    // The recorder must be installed before the form is built, since setupUi() asks for its texts
    // during that call. The widget is not kept and is destroyed at once; what matters is the list
    // left in the recorder.
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    form.build();
    QCoreApplication::removeTranslator(&recorder);
    QStringList texts;
    for (const auto &asked : recorder.asked) {
        // A text from a foreign context keeps that context as a prefix. The prefixed string is not
        // a source the catalogue would hold under this form, so formTextsHaveTheirEntries()
        // reports it instead of passing it over.
        const QString text = asked.first == QLatin1String(form.context) ? asked.second
                                                                        : asked.first + ": " + asked.second;
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}

// Group boxes and menus carry their caption as a title and have no "text" property. Labels,
// buttons and actions are read through that property; an object without it gives an empty string,
// which then fails the comparison with the expected text.
QString shownText(const QObject *object)
{
    if (auto box = qobject_cast<const QGroupBox *>(object))
        return box->title();
    if (auto menu = qobject_cast<const QMenu *>(object))
        return menu->title();
    return object->property("text").toString();
}

} // namespace

class TestCataloguesForms : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void formTextsHaveTheirEntries_data();
    void formTextsHaveTheirEntries();
    void exceptionsNameRealFormTexts();
    void formsShowTheirTranslations_data();
    void formsShowTheirTranslations();
    void windowTitles_data();
    void windowTitles();
    void protocolNamesAgree_data();
    void protocolNamesAgree();
    void codeTexts_data();
    void codeTexts();
    void windowsTranslateTheirOwnTexts();

private:
    // Reused by the tests: each load() replaces the language loaded before. Tests that look texts
    // up directly leave it uninstalled; those that read widgets install it first.
    QTranslator catalogue;
};

// Runs after each data row, also when a check failed and the test returned early, so an installed
// language does not leak into the next row. Where the test installed nothing, the removal has no
// effect.
void TestCataloguesForms::cleanup()
{
    QCoreApplication::removeTranslator(&catalogue);
}

// One row for each pair of form and language. The form travels as its index in forms(), as Form is
// not a type known to the data columns.
void TestCataloguesForms::formTextsHaveTheirEntries_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("language");
    const char *languages[] = {"simplified", "traditional", "English"};
    for (int f = 0; f < forms().size(); ++f) {
        for (int language = Simplified; language <= English; ++language)
            QTest::addRow("%s %s", forms().at(f).context, languages[language]) << f << language;
    }
}

// A text added to a form without its catalogue entries, or a form source that
// differs from the catalogue's by a character, shows up here.
void TestCataloguesForms::formTextsHaveTheirEntries()
{
    QFETCH(int, form);
    QFETCH(int, language);
    const Form &f = forms().at(form);
    const QStringList texts = formTexts(f);
    if (QLatin1String(f.context) == QLatin1String("ScanStyle"))
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join('|'))); // its label shows only the scan's own text
    else
        QVERIFY(!texts.isEmpty());

    // Loaded but not installed, so the lookup below goes straight to the catalogue. Through an
    // installed translator a missing entry would come back as the source text and look like a
    // translation.
    QVERIFY(catalogue.load(cataloguePath(language)));
    // Collected rather than checked one by one, so a single run names all the texts that are wrong
    // in this form and language.
    QStringList wrong;
    for (const QString &source : texts) {
        const QString shown = catalogue.translate(f.context, source.toUtf8().constData());
        bool right = false;
        // Simplified Chinese needs an entry for every text, equal to the source, with no
        // exceptions. For the other two the comparison works both ways: a text has no entry
        // exactly when it is listed. "mV" in Window_BasicInfo, for instance, is listed for English
        // alone, so it must have a traditional entry and must not have an English one.
        if (language == Simplified)
            right = shown == source;
        else if (language == Traditional)
            right = shown.isEmpty() == f.staySimplified.contains(source);
        else
            right = shown.isEmpty() == f.noEnglish.contains(source);
        if (!right)
            wrong << QString("%1 -> %2").arg(source, shown.isEmpty() ? QString("(no entry)") : shown);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// Keeps the exception lists honest: a mistyped entry would let a missing
// translation pass unnoticed.
void TestCataloguesForms::exceptionsNameRealFormTexts()
{
    // formTextsHaveTheirEntries() walks the form's texts and not the lists, so an exception left
    // over from a removed or reworded text would never be looked at there.
    for (const Form &f : forms()) {
        const QStringList texts = formTexts(f);
        for (const QString &text : f.noEnglish + f.staySimplified)
            QVERIFY2(texts.contains(text), qPrintable(QString("%1: %2").arg(f.context, text)));
    }
}

// The place of a form in forms(), by its translation context.
static int formIndex(const char *context)
{
    for (int i = 0; i < forms().size(); ++i) {
        if (qstrcmp(forms().at(i).context, context) == 0)
            return i;
    }
    // Ends the whole run, as the callers use the result as an index without checking it. Being
    // marked as not returning, qFatal() also spares a return value here.
    qFatal("no form %s", context);
}

void TestCataloguesForms::formsShowTheirTranslations_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("expected");

    // Fixed places in forms(), unlike the lookups below; reordering the start of that table would
    // send these rows to the wrong form.
    const int mainForm = 0, login = 1, basic = 2, chart = 3, settings = 4;
    const int module = formIndex("Window_SysSet");
    const int pollTest = formIndex("Window_PollTest"), poll = formIndex("Window_Poll");
    const int monitor = formIndex("Window_PollMonitor");
    // Each row names a widget or action by its object name and gives the exact text expected, line
    // breaks and double spaces included.
    QTest::newRow("monitor zh") << mainForm << int(Simplified) << "btnBasic" << "实时监控";
    QTest::newRow("monitor zh_TW") << mainForm << int(Traditional) << "btnBasic" << "實時監控";
    QTest::newRow("monitor en") << mainForm << int(English) << "btnBasic" << "Monitor";
    QTest::newRow("parallel monitor zh_TW") << mainForm << int(Traditional) << "btnPollSlave" << "並機監控";
    QTest::newRow("parallel monitor en") << mainForm << int(English) << "btnPollSlave" << "Parallel\nmonitor";
    QTest::newRow("parallel test en") << mainForm << int(English) << "btnPollTest" << "Parallel\ntest";
    QTest::newRow("read host en") << mainForm << int(English) << "btnReadAll" << "Read host\ninformation";
    QTest::newRow("write all en") << mainForm << int(English) << "BtnWriteAll" << "Write parameters";
    QTest::newRow("write all zh_TW") << mainForm << int(Traditional) << "BtnWriteAll" << "一鍵寫入參數";
    QTest::newRow("write-all action en") << mainForm << int(English) << "action_setAllCfg" << "Select parameters to write";
    QTest::newRow("parallel count en") << mainForm << int(English) << "label_2" << "Parallel\nNum:";
    QTest::newRow("curves menu en") << mainForm << int(English) << "menu_10" << "Graphs";
    // Object names count from one and captions from zero here: groupSub16 shows Slave-15, and
    // btnBms64 in the next row shows 63.
    QTest::newRow("slave title en") << mainForm << int(English) << "groupSub16" << "Slave-15";
    QTest::newRow("address en") << mainForm << int(English) << "btnBms64" << "63";
    QTest::newRow("login label en") << login << int(English) << "Lab_1" << "User name";
    QTest::newRow("login button zh_TW") << login << int(Traditional) << "Button_LogIn" << "登錄";
    QTest::newRow("average en") << basic << int(English) << "label_17" << "Average  Volt:";
    // A single space is a real entry that leaves the unit blank in English. An empty one would
    // count as missing in formTextsHaveTheirEntries(), which takes an empty result for no entry.
    QTest::newRow("cycle unit en") << basic << int(English) << "label_13" << " ";
    QTest::newRow("dry contact zh_TW") << basic << int(Traditional) << "rad_GJD1" << "乾接點1";
    QTest::newRow("charging en") << basic << int(English) << "rad_CD" << "Chargine";
    QTest::newRow("real data en") << basic << int(English) << "groupBox_7" << "Data Recording";
    QTest::newRow("chart save en") << chart << int(English) << "btnSave" << "Save";
    QTest::newRow("time axis en") << settings << int(English) << "labX" << "Time(S)";
    const int protection = formIndex("Window_XNCS"), configuration = formIndex("Window_XTCS");
    QTest::newRow("protection set zh_TW") << protection << int(Traditional) << "btn_cellOV_alarmValue" << "設置";
    QTest::newRow("protection group zh_TW") << protection << int(Traditional) << "groupBox_13" << "MOS高溫";
    QTest::newRow("protection row zh_TW") << protection << int(Traditional) << "label_chgOC_alarmRValue"
                                          << "充電過流告警恢復值";
    QTest::newRow("lock count unit en") << protection << int(English) << "label_102" << " ";
    QTest::newRow("word 50 en") << protection << int(English) << "label_110" << "CHG UT Alarm";
    QTest::newRow("hidden SOC row en") << protection << int(English) << "label_socLow_protectValue" << "SOC Low Protect";
    // The placeholder stays visible because setupUi() alone runs here and nothing fills it in.
    QTest::newRow("damping unit zh") << configuration << int(Simplified) << "label_64" << "次/%1";
    QTest::newRow("damping unit en") << configuration << int(English) << "label_64" << " ";
    QTest::newRow("year unit en") << configuration << int(English) << "label_137" << "-";
    QTest::newRow("day unit en") << configuration << int(English) << "label_140" << " ";
    QTest::newRow("sensor unit en") << configuration << int(English) << "label_tempNumUnit" << "pcs";
    QTest::newRow("delay unit en") << configuration << int(English) << "label_scDelayUnit" << "uS";
    // One word per term on every page, as the real-time and write-all windows have them.
    QTest::newRow("cycle count zh_TW") << configuration << int(Traditional) << "label_85" << "循環次數";
    const int debug = formIndex("Window_SysDebug");
    QTest::newRow("debug dry contact zh_TW") << debug << int(Traditional) << "radDry1" << "乾接點1";
    QTest::newRow("debug dry contact group zh_TW") << debug << int(Traditional) << "groupBox4" << "乾接點控制狀態";
    QTest::newRow("balance group zh_TW") << configuration << int(Traditional) << "groupBox_3" << "均衡參數";
    QTest::newRow("advanced group zh_TW") << configuration << int(Traditional) << "groupBox_acp" << "高級配置參數";
    QTest::newRow("module MAC en") << module << int(English) << "label_212" << "MAC Addr";
    QTest::newRow("wifi MAC en") << module << int(English) << "label_211" << "MAC Addr";
    QTest::newRow("subnet zh_TW") << module << int(Traditional) << "label_216" << "子網路遮罩：";
    QTest::newRow("set zh_TW") << module << int(Traditional) << "btn_setGyro" << "設置";
    QTest::newRow("unlock zh_TW") << module << int(Traditional) << "btn_unlock" << "解鎖";
    QTest::newRow("separator en") << module << int(English) << "label_9" << ":";
    QTest::newRow("residual capacity en") << pollTest << int(English) << "label_157" << "Residual \ncapacity";
    QTest::newRow("parallel cycle unit en") << pollTest << int(English) << "label_161" << " ";
    QTest::newRow("parallel table zh_TW") << pollTest << int(Traditional) << "groupBox_5" << "多組並聯數據";
    QTest::newRow("even en") << poll << int(English) << "btnChkOS" << "Even";
    QTest::newRow("box caption en") << poll << int(English) << "checkBMS64" << "BMS63";
    QTest::newRow("configure en") << monitor << int(English) << "btnPollCfg" << "Configure";
    QTest::newRow("address caption en") << monitor << int(English) << "label" << "address";
    // The write-all items read as the configuration page's rows of the same values.
    const int writeAll = formIndex("Window_WriteAllConfig");
    QTest::newRow("cell count en") << writeAll << int(English) << "chk_bunch" << "Cell Num";
    QTest::newRow("charged total en") << writeAll << int(English) << "chk_CapAllChg" << "Total CHG Ah";
    QTest::newRow("heating stop en") << writeAll << int(English) << "chk_TempHotClose" << "Hot Stop Temp";
    QTest::newRow("pack group en") << writeAll << int(English) << "groupBox" << "PACK Parameter";
    QTest::newRow("rated capacity zh_TW") << writeAll << int(Traditional) << "chk_CapNom" << "標稱容量";
    QTest::newRow("pack date zh_TW") << writeAll << int(Traditional) << "chk_PackDate" << "PCAK生產日期";
}

// Titles have rows of their own because they belong to the form's top-level widget. The other test
// looks for a named child with findChild(), which does not return the widget it starts from.
void TestCataloguesForms::windowTitles_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");

    const int console = formIndex("Window_Debug"), upgrade = formIndex("Window_Upgrade");
    const int writeAll = formIndex("Window_WriteAllConfig"), poll = formIndex("Window_Poll");
    const int storage = formIndex("Window_Save");
    QTest::newRow("console zh") << console << int(Simplified) << "通讯监控";
    QTest::newRow("console en") << console << int(English) << "Communication";
    QTest::newRow("console zh_TW") << console << int(Traditional) << "通訊監控";
    QTest::newRow("upgrade en") << upgrade << int(English) << "Upgrade firmware";
    QTest::newRow("upgrade zh_TW") << upgrade << int(Traditional) << "升級固件";
    QTest::newRow("write-all zh") << writeAll << int(Simplified) << "一键写入参数配置";
    QTest::newRow("write-all en") << writeAll << int(English) << "Select parameters to write";
    QTest::newRow("write-all zh_TW") << writeAll << int(Traditional) << "一鍵寫入參數配置";
    QTest::newRow("poll selection en") << poll << int(English) << "BMS Config";
    QTest::newRow("storage en") << storage << int(English) << "Storage Settings";
}

// The floating windows are named in the task bar and the window list.
void TestCataloguesForms::windowTitles()
{
    QFETCH(int, form);
    QFETCH(int, language);
    QFETCH(QString, expected);
    QVERIFY(catalogue.load(cataloguePath(language)));
    // Must come before build(): the form takes its texts while it is being built, and would
    // otherwise keep the sources.
    QVERIFY(QCoreApplication::installTranslator(&catalogue));
    QCOMPARE(forms().at(form).build()->windowTitle(), expected);
}

void TestCataloguesForms::formsShowTheirTranslations()
{
    QFETCH(int, form);
    QFETCH(int, language);
    QFETCH(QString, object);
    QFETCH(QString, expected);
    QVERIFY(catalogue.load(cataloguePath(language)));
    QVERIFY(QCoreApplication::installTranslator(&catalogue));
    const std::unique_ptr<QWidget> widget = forms().at(form).build();
    // Searched as QObject so that menu actions such as action_setAllCfg are found as well as
    // widgets.
    const QObject *child = widget->findChild<QObject *>(object);
    // Stops the row with the object's name if it was renamed or removed, before shownText() would
    // use a null pointer.
    QVERIFY2(child, qPrintable(object));
    QCOMPARE(shownText(child), expected);
}

void TestCataloguesForms::protocolNamesAgree_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("simplified") << int(Simplified);
    QTest::newRow("traditional") << int(Traditional);
    QTest::newRow("English") << int(English);
}

// The real-time page and the configuration page set the same two registers:
// each protocol number has one name on both, in every language.
void TestCataloguesForms::protocolNamesAgree()
{
    QFETCH(int, language);
    QVERIFY(catalogue.load(cataloguePath(language)));
    QVERIFY(QCoreApplication::installTranslator(&catalogue));
    const std::unique_ptr<QWidget> live = forms().at(formIndex("Window_BasicInfo")).build();
    const std::unique_ptr<QWidget> configuration = forms().at(formIndex("Window_XTCS")).build();
    // Gives the box's entries in order, or an empty list when the form has no box of that name.
    // The checks stay outside because a failing QCOMPARE returns without a value, which a lambda
    // returning a list cannot do.
    const auto items = [](const QWidget *form, const char *name) {
        const auto *combo = form->findChild<QComboBox *>(name);
        QStringList texts;
        for (int i = 0; combo && i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    for (const char *name : {"com485DealConfig", "comDealConfig"}) {
        // Without the count, a box missing from both forms would give two empty lists that compare
        // equal. The comparison that follows includes the order, so the same index has the same
        // name on both pages.
        QCOMPARE(items(live.get(), name).size(), 16);
        QCOMPARE(items(live.get(), name), items(configuration.get(), name));
    }
}

// Covers texts that the program's code asks for, which formTexts() cannot see as they are not part
// of a form's setupUi(). Whoever changes such a text in the code has to change it here and in the
// catalogues too.
void TestCataloguesForms::codeTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english"); // empty: no English entry

    // Each row is context, source, English, and all three must be present because they are read by
    // position below. The same source may stand under several contexts, such as "提示", since a
    // catalogue entry is valid for its own context alone.
    const QList<QStringList> rows = {
        {"Window_Main", "提示", "Tips"},
        {"Window_XNCS", "写入告警保护参数", "Write Protect Paramter"},
        {"Window_XNCS", "读取告警保护参数", "Read Paramter"},
        {"Window_XNCS", "串口被占用", "The serial port is occupied."},
        {"Window_XTCS", "设置PACK参数", "Set PACK Parameter"},
        {"Window_XTCS", "设置容量参数", "Setting capacity Parameter"},
        {"Window_XTCS", "读取PACK参数", "Read PACK parameters"},
        {"Window_XTCS", "串口被占用", "The serial port is occupied."},
        {"Window_Main", "打开串口失败", "Failed to open the serial port"},
        {"Window_Main", "打开", "Open"},
        {"Window_Main", "关闭", "Close"},
        {"Window_Main", "串口被占用", "The serial port is occupied."},
        {"Window_Main", "发送次数：", "Tx Count:"},
        {"Window_Main", "响应次数：", "Rx Count:"},
        {"Window_Main", "串口状态：", "Port Status:"},
        {"Window_Main", "软件版本：", "Software version:"},
        {"Window_Main", "SN码：", "SN code:"},
        {"QObject", "提示", "Tips"},
        {"QObject", "未检测到串口,请接入通讯设备或\n安装串口驱动",
         "No serial port is detected. Connect the communication device or Installing the serial port Driver"},
        {"QObject", "安装驱动", "Install the driver"},
        {"QObject", "继续↪", "Continue ↪"},
        {"QObject", "未找到驱动安装程序：%1", "Driver installer not found: %1"},
        {"QObject", "驱动安装程序无法启动：%1", "The driver installer could not be started: %1"},
        {"Dialog_LogIn", "用户登录", "User login"},
        {"Dialog_LogIn", "登录中...", "Logging in"},
        {"Dialog_LogIn", "登录", "Login"},
        {"Dialog_LogIn", "成功!", "Success!"},
        {"Dialog_LogIn", "登录失败!", "Login failed!"},
        {"CustomChart", "开始", "Start"},
        {"CustomChart", "停止", "Stop"},
        {"CustomChart", "动态曲线数据-%1", "Dynamic curve data-%1"},
        {"CustomChart", "提示", "Tips"},
        {"CustomChart", "无法创建文件夹：", "Cannot create the folder: "},
        {"CustomChart", "导出文件失败", "Failed to export the file"},
        {"ChartSettings", "%1", ""},
        {"Window_PollTest", "读取主机数据", "Read host data"},
        {"Window_PollTest", "读取从机数据", "Read slave data"},
        {"Window_PollTest", "并机数据-%1", "Parallel data-%1"},
        {"Window_PollMonitor", "停止监控", "Stop"},
        {"Window_PollMonitor", "实时数据-%1", "Real time data-%1"},
    };
    for (const QStringList &row : rows)
        QTest::addRow("%s %s", qPrintable(row[0]), qPrintable(row[1])) << row[0] << row[1] << row[2];
}

void TestCataloguesForms::codeTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, english);
    // Kept in named variables so that the pointers from constData() stay valid through all three
    // lookups.
    const QByteArray ctx = context.toUtf8();
    const QByteArray src = source.toUtf8();

    // The three languages are held to different standards: simplified must return the source
    // itself, traditional must have some entry, and English must match word for word. For the row
    // with an empty English text, the last check passes just when the catalogue has no entry,
    // because a null and an empty QString compare equal.
    QVERIFY(catalogue.load(cataloguePath(Simplified)));
    QCOMPARE(catalogue.translate(ctx.constData(), src.constData()), source);
    QVERIFY(catalogue.load(cataloguePath(Traditional)));
    QVERIFY(!catalogue.translate(ctx.constData(), src.constData()).isEmpty());
    QVERIFY(catalogue.load(cataloguePath(English)));
    QCOMPARE(catalogue.translate(ctx.constData(), src.constData()), english);
}

// The windows' own texts reach the catalogue under the sources it holds.
void TestCataloguesForms::windowsTranslateTheirOwnTexts()
{
    QVERIFY(catalogue.load(cataloguePath(English)));
    // Installed before the windows are made, as the login title is checked straight after
    // construction without a call to refLanguage().
    QVERIFY(QCoreApplication::installTranslator(&catalogue));

    Dialog_LogIn login;
    QCOMPARE(login.windowTitle(), QString("User login"));

    CustomChart chart;
    chart.refLanguage();
    auto *start = chart.findChild<QPushButton *>("btnStart");
    QVERIFY(start);
    QCOMPARE(start->text(), QString("Start"));
    // click() runs the connected slots before it returns, so the new caption can be read on the
    // next line. The button swaps between the two texts that codeTexts() checks under the
    // CustomChart context.
    start->click();
    QCOMPARE(start->text(), QString("Stop"));

    QString error;
    QVERIFY(!DriverInstaller::start(&error)); // the scratch folder has no installer
    // The path is put in with the platform's own separators, so the expected text is the same
    // message on systems that write paths with backslashes.
    QCOMPARE(error, QString("Driver installer not found: %1").arg(QDir::toNativeSeparators(DriverInstaller::programPath())));

    // The translator is still installed, so loading another file switches the language for later
    // lookups. refLanguage() then makes the existing window take its title again, which shows that
    // a language switch works without building the window anew.
    QVERIFY(catalogue.load(cataloguePath(Traditional)));
    login.refLanguage();
    QCOMPARE(login.windowTitle(), QString("用戶登錄"));
}

// Creates a full QApplication, which the widgets built here cannot do without.
QTEST_MAIN(TestCataloguesForms)
#include "tst_catalogues_forms.moc"
