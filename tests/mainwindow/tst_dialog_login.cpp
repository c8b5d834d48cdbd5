/*
 * Drives the log-in dialog as a user would: the tests find its widgets by object name, fill in
 * account and password, click the button and compare the answer box, the fields and the
 * result_lodin signal. Each test starts with a new dialog in an empty temporary working directory,
 * so access files do not leak from one test to the next. Tests that need known passwords or hash
 * costs write their own access file and build the dialog again. The answer arrives after the click
 * handler has returned, so they wait for it before comparing.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "core/accessstore.h"
#include "core/catalogue.h"
#include "mainwindow/dialog_login.h"
#include "tests/support/accessfile.h"
#include "tests/support/messageboxanswerer.h"
#include "widgets/windowplacement.h"

namespace {

// At file scope because a Qt message handler is a plain function pointer and cannot carry state of
// its own.
QStringList logged;

void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
}

} // namespace

class TestDialogLogIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithAccountModalAndCreatesAccessFile();
    void login_data();
    void login();
    void languageSwitchEmptiesFields();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void openingFillsGivenAccountAndClearsPassword();
    void windowAnswersWhileTheCheckRuns();
    void accountFromTheAccessFile();
    void changedEntryCountsAtOnce();

private:
    // Searched anew at each call, since several tests replace the dialog and a kept pointer would
    // dangle.
    QLineEdit *edit(const char *name) { return dialog->findChild<QLineEdit *>(name); }
    QPushButton *button() { return dialog->findChild<QPushButton *>("Button_LogIn"); }

    QTemporaryDir *dir = nullptr;
    QString oldCwd;
    // Has no parent and is deleted in cleanup(), so a test that deletes it must put a new one in
    // its place.
    Dialog_LogIn *dialog = nullptr;
};

void TestDialogLogIn::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, which needs the type known to the meta-type
    // system; the tests read the level back with value<uint8_t>().
    qRegisterMetaType<uint8_t>("uint8_t");
}

void TestDialogLogIn::init()
{
    oldCwd = QDir::currentPath();
    dir = new QTemporaryDir;
    QDir::setCurrent(dir->path());
    dialog = new Dialog_LogIn;
}

void TestDialogLogIn::cleanup()
{
    delete dialog;
    // Leaves the directory before it is removed; some platforms refuse to delete the current
    // directory of a running process.
    QDir::setCurrent(oldCwd);
    delete dir;
}

void TestDialogLogIn::startsWithAccountModalAndCreatesAccessFile()
{
    QCOMPARE(dialog->windowTitle(), QString("用户登录"));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(edit("Edit_Account")->text(), QString("QWT2473"));
    QCOMPARE(edit("Edit_Password")->text(), QString());
    QCOMPARE(edit("Edit_Password")->echoMode(), QLineEdit::Password);
    QCOMPARE(button()->text(), QString("登录"));
    // The directory began empty and this test writes nothing, so the file can only come from
    // building the dialog.
    QVERIFY(QFile::exists("config/access.json"));
}

// Level 0 means refused, 1 and 2 are the levels granted. The near misses pair one altered value
// with an otherwise valid one: "qwt2473" comes with the right level-2 password, so only the case
// of the account can cause the refusal, and "514207 " shows that blanks are not trimmed.
void TestDialogLogIn::login_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("level");
    QTest::newRow("first password") << "QWT2473" << "514207" << 1;
    QTest::newRow("second password") << "QWT2473" << "HXN730451" << 2;
    QTest::newRow("empty password") << "QWT2473" << "" << 0;
    QTest::newRow("wrong password") << "QWT2473" << "514208" << 0;
    QTest::newRow("password with blank") << "QWT2473" << "514207 " << 0;
    QTest::newRow("account with blank") << "QWT2473 " << "514207" << 0;
    QTest::newRow("account lower case") << "qwt2473" << "HXN730451" << 0;
    QTest::newRow("empty account") << "" << "514207" << 0;
    QTest::newRow("password as account") << "514207" << "514207" << 0;
    QTest::newRow("other account") << "QWT2474" << "HXN730451" << 0;
}

void TestDialogLogIn::login()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, level);
    // Cheap hashes keep the table quick; the built-in ones are the access store's tests.
    delete dialog;
    writeAccessFile(AccessStore::filePath(), "QWT2473", 2000);
    dialog = new Dialog_LogIn;
    dialog->show();
    edit("Edit_Account")->setText(account);
    edit("Edit_Password")->setText(password);
    QSignalSpy granted(dialog, &Dialog_LogIn::result_lodin);

    MessageBoxAnswerer answerer;
    QString captionWhileOpen;
    // These starting values fail the comparisons below, so a callback that never ran cannot pass
    // unnoticed.
    bool enabledWhileOpen = true;
    int signalsWhileOpen = -1;
    int boxWidth = 0;
    // Samples the dialog while the box is still open, as caption and button are restored once it
    // has closed.
    answerer.whileOpen = [&](QMessageBox *box) {
        boxWidth = box->width();
        captionWhileOpen = button()->text();
        enabledWhileOpen = button()->isEnabled();
        signalsWhileOpen = granted.count();
    };
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes.size(), 1, 60000);
    // The box being recorded does not yet mean the dialog is done; the button, disabled by the
    // click, becomes enabled again at the end of the attempt.
    QTRY_VERIFY(button()->isEnabled());
    qInstallMessageHandler(previous);

    QCOMPARE(answerer.boxes[0].title, QString("登录"));
    // Wide enough for the window manager to show the title beside its buttons.
    QVERIFY2(boxWidth >= QFontMetrics(QApplication::font()).horizontalAdvance("登录") + WindowPlacement::kTitleBarRoom,
             qPrintable(QString::number(boxWidth)));
    QCOMPARE(captionWhileOpen, QString("登录中..."));
    QVERIFY(!enabledWhileOpen);
    QCOMPARE(signalsWhileOpen, 0);  // the level follows the closing of the box
    QCOMPARE(button()->text(), QString("登录"));
    QVERIFY(button()->isEnabled());
    for (const QString &line : logged) {
        // Every string contains the empty string, so the row without a password would fail on any
        // message at all.
        if (!password.isEmpty())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }

    if (level == 0) {
        QCOMPARE(answerer.boxes[0].text, QString("登录失败!"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(granted.count(), 0);
        // A refusal keeps the dialog open with both entries as typed; a granted log-in hides it
        // and empties the password.
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit("Edit_Account")->text(), account);
        QCOMPARE(edit("Edit_Password")->text(), password);
    } else {
        QCOMPARE(answerer.boxes[0].text, QString("成功!"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Information);
        QCOMPARE(granted.count(), 1);
        QCOMPARE(granted[0][0].value<uint8_t>(), uint8_t(level));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(edit("Edit_Password")->text(), QString());
    }
}

void TestDialogLogIn::languageSwitchEmptiesFields()
{
    edit("Edit_Account")->setText("QWT2473");
    edit("Edit_Password")->setText("514207");
    // A marker that refLanguage() has to overwrite, proving that the title is set again and not
    // merely left alone.
    dialog->setWindowTitle("x");
    dialog->refLanguage();
    QCOMPARE(edit("Edit_Account")->text(), QString());
    QCOMPARE(edit("Edit_Password")->text(), QString());
    QCOMPARE(dialog->windowTitle(), QString("用户登录"));
    QCOMPARE(button()->text(), QString("登录"));
}

void TestDialogLogIn::captionsShowWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("simplified") << 0;
    QTest::newRow("traditional") << 1;
    QTest::newRow("English") << 2;
}

void TestDialogLogIn::captionsShowWhole()
{
    QFETCH(int, language);
    QTranslator catalogue;
    QVERIFY(catalogue.load(cataloguePath(language)));
    QCoreApplication::installTranslator(&catalogue);
    // Fetches the texts anew, so the catalogue must already be installed here.
    dialog->refLanguage();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::removeTranslator(&catalogue);
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // Compares the text's width in the label's own font with the room inside its margins: a
        // text of 60 px in 58 px would be cut off and fails.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->contentsRect().width() >= needed,
                 qPrintable(QString("\"%1\" in %2 of %3 px").arg(label->text()).arg(label->contentsRect().width()).arg(needed)));
    }
}

void TestDialogLogIn::openingFillsGivenAccountAndClearsPassword()
{
    edit("Edit_Account")->setText("someone");
    edit("Edit_Password")->setText("514207");
    // Unlike refLanguage(), this keeps the account and empties only the password.
    dialog->clearUi();
    QCOMPARE(edit("Edit_Account")->text(), QString("someone"));
    QCOMPARE(edit("Edit_Password")->text(), QString());
    dialog->setAccount("QWT2473");
    QCOMPARE(edit("Edit_Account")->text(), QString("QWT2473"));
}

// The check of the bounded, slowest hashes runs beside the event loop: timers
// keep firing between the click and the answer.
void TestDialogLogIn::windowAnswersWhileTheCheckRuns()
{
    delete dialog;
    writeAccessFile(AccessStore::filePath(), "QWT2473", AccessStore::maxIterations);
    dialog = new Dialog_LogIn;
    dialog->show();
    // The account is not typed, since the new dialog has already filled it from the access file.
    edit("Edit_Password")->setText("HXN730451");
    MessageBoxAnswerer answerer;
    int ticksWhileChecking = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        // Ticks count only until the box appears. The box runs an event loop of its own, so ticks
        // during it would let the test pass even if the check had blocked the window.
        if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) && answerer.boxes.isEmpty())
            ++ticksWhileChecking;
    });
    ticker.start(1);
    QSignalSpy granted(dialog, &Dialog_LogIn::result_lodin);

    QTest::mouseClick(button(), Qt::LeftButton);
    // Checked in the click handler, the answer box would have come and gone by now.
    QCOMPARE(answerer.boxes.size(), 0);
    QCOMPARE(button()->text(), QString("登录中..."));
    QVERIFY(!button()->isEnabled());
    // Runs the event loop until the signal comes, which is after the box has closed.
    QVERIFY(granted.wait(60000));
    QVERIFY(ticksWhileChecking > 0);
    QCOMPARE(granted[0][0].value<uint8_t>(), uint8_t(2));
}

void TestDialogLogIn::accountFromTheAccessFile()
{
    delete dialog;
    writeAccessFile(AccessStore::filePath(), "SERVICE-7", 2000);
    dialog = new Dialog_LogIn;
    QCOMPARE(edit("Edit_Account")->text(), QString("SERVICE-7"));
    QCOMPARE(dialog->account(), QString("SERVICE-7"));
    dialog->show();
    QSignalSpy granted(dialog, &Dialog_LogIn::result_lodin);
    // The password is right both times, but the file names SERVICE-7, so the first attempt is
    // refused and the spy, which spans both, ends with one signal of level 1.
    for (const char *account : {"QWT2473", "SERVICE-7"}) {
        MessageBoxAnswerer answerer;
        edit("Edit_Account")->setText(account);
        edit("Edit_Password")->setText("514207");
        QTest::mouseClick(button(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes.size(), 1, 60000);
        QTRY_VERIFY(button()->isEnabled());
    }
    QCOMPARE(granted.count(), 1);
    QCOMPARE(granted[0][0].value<uint8_t>(), uint8_t(1));
}

// An entry changed in the access file while the tool runs counts at the next
// attempt, and a changed account at the next opening: no restart is needed.
void TestDialogLogIn::changedEntryCountsAtOnce()
{
    delete dialog;
    writeAccessFile(AccessStore::filePath(), "QWT2473", 2000);
    dialog = new Dialog_LogIn;
    dialog->show();
    // The level granted, 0 for none, -1 when the check never ended.
    const auto attempt = [this](const QString &account, const QString &password) {
        // Made anew for each attempt, so the first entry belongs to this attempt and not to an
        // earlier one.
        QSignalSpy granted(dialog, &Dialog_LogIn::result_lodin);
        MessageBoxAnswerer answerer;
        edit("Edit_Account")->setText(account);
        edit("Edit_Password")->setText(password);
        QTest::mouseClick(button(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return answerer.boxes.size() == 1 && button()->isEnabled(); }, 60000))
            return -1;
        return granted.isEmpty() ? 0 : int(granted[0][0].value<uint8_t>());
    };
    QCOMPARE(attempt("QWT2473", "HXN730451"), 2);

    // A new level-2 password, as tools/access_entry.py makes it, and a new account.
    QFile file(AccessStore::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject entries = top.value("entries").toObject();
    entries.insert(AccessEntry::LoginLevel2, hashedAccessEntry("new level 2", 2000));
    // toObject() returned a copy, so the changed entries have to be put back; the level-1 entry
    // goes along untouched.
    top.insert("entries", entries);
    top.insert("account", "SERVICE-7");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(top).toJson());
    file.close();

    // The old level-2 password now gives 0, the new one 2, and the unchanged level-1 password
    // still 1, all in the dialog built before the file changed.
    QCOMPARE(attempt("SERVICE-7", "HXN730451"), 0);
    QCOMPARE(attempt("SERVICE-7", "new level 2"), 2);
    QCOMPARE(attempt("SERVICE-7", "514207"), 1);
    QCOMPARE(dialog->account(), QString("SERVICE-7"));
}

// Supplies a main() with a QApplication, which widgets need; the moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDialogLogIn)
#include "tst_dialog_login.moc"
