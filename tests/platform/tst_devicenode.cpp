// The device a serial port opened, told from what a path leads to later: a
// device by its number, a pseudo-terminal only as the very terminal, still
// there. Built of real nodes: devices any user may open, and pseudo-terminals.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/devicenode.h"
#include "tests/support/otherterminal.h"

namespace {

// What a port that opened `path` remembers of it; the port is closed again.
DeviceNode openedAt(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    DeviceNode node = DeviceNode::ofHandle(fd);
    if (fd >= 0)
        ::close(fd);
    return node;
}

} // namespace

class TestDeviceNode : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void reachedBy_data();
    void reachedBy();
    void terminalOfTheSameNumber();

private:
    // The path of what `what` names: a path as it is, "terminal", "another
    // terminal", or a name in the scratch folder holding "link to <what>",
    // a "regular file" or "nothing".
    QString make(const QString &what);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OtherTerminal> m_terminal;
    std::unique_ptr<OtherTerminal> m_other;
};

void TestDeviceNode::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_terminal = std::make_unique<OtherTerminal>();
    m_other = std::make_unique<OtherTerminal>();
    QVERIFY(!m_terminal->path().isEmpty() && !m_other->path().isEmpty());
}

void TestDeviceNode::cleanup()
{
    m_other.reset();
    m_terminal.reset();
    m_dir.reset();
}

QString TestDeviceNode::make(const QString &what)
{
    if (what == "terminal")
        return m_terminal->path();
    if (what == "another terminal")
        return m_other->path();
    if (what.startsWith('/'))
        return what;
    const QString path = m_dir->filePath("port");
    if (what.startsWith("link to "))
        QFile::link(make(what.mid(8)), path);
    else if (what == "regular file")
        QFile(path).open(QIODevice::WriteOnly);
    return path;
}

void TestDeviceNode::kinds_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("terminal");
    QTest::newRow("a pseudo-terminal") << "terminal" << true << true;
    QTest::newRow("a link to it") << "link to terminal" << true << true;
    QTest::newRow("a device that is no terminal") << "/dev/null" << true << false;
    QTest::newRow("a regular file") << "regular file" << false << false;
    QTest::newRow("a folder") << "/tmp" << false << false;
    QTest::newRow("nothing") << "nothing" << false << false;
}

void TestDeviceNode::kinds()
{
    QFETCH(QString, what);
    QFETCH(bool, device);
    QFETCH(bool, terminal);
    const DeviceNode node = DeviceNode::at(make(what));
    QCOMPARE(node.isDevice(), device);
    QCOMPARE(node.isPseudoTerminal(), terminal);
}

void TestDeviceNode::reachedBy_data()
{
    QTest::addColumn<QString>("opened");  // what the port opened
    QTest::addColumn<QString>("now");     // what its path leads to now
    QTest::addColumn<bool>("same");
    QTest::newRow("a device, again") << "/dev/null" << "/dev/null" << true;
    QTest::newRow("a device by a link") << "/dev/null" << "link to /dev/null" << true;
    QTest::newRow("another device") << "/dev/null" << "/dev/zero" << false;
    QTest::newRow("a terminal where a device was") << "/dev/null" << "terminal" << false;
    QTest::newRow("a regular file where a device was") << "/dev/null" << "regular file" << false;
    QTest::newRow("nothing where a device was") << "/dev/null" << "nothing" << false;
    QTest::newRow("the terminal, still there") << "terminal" << "terminal" << true;
    QTest::newRow("the terminal by a link") << "terminal" << "link to terminal" << true;
    QTest::newRow("another terminal") << "terminal" << "another terminal" << false;
    QTest::newRow("a device where a terminal was") << "terminal" << "/dev/null" << false;
    QTest::newRow("nothing where a terminal was") << "terminal" << "nothing" << false;
}

void TestDeviceNode::reachedBy()
{
    QFETCH(QString, opened);
    QFETCH(QString, now);
    QFETCH(bool, same);
    const DeviceNode port = openedAt(make(opened));
    QVERIFY(port.isDevice());
    QCOMPARE(port.reachedBy(DeviceNode::at(make(now))), same);
}

// The terminal's other side closed; the next program that asks for a
// terminal gets its number, and so its path in /dev/pts.
void TestDeviceNode::terminalOfTheSameNumber()
{
    const QString lostPath = m_terminal->path();
    const DeviceNode port = openedAt(lostPath);
    QVERIFY(port.reachedBy(DeviceNode::at(lostPath)));
    m_terminal->close();
    QVERIFY(!port.reachedBy(DeviceNode::at(lostPath)));

    // Other tests running meanwhile may take the number first: the
    // terminals asked for are held until one has it.
    std::vector<std::unique_ptr<OtherTerminal>> asked;
    while (asked.size() < 64 && (asked.empty() || asked.back()->path() != lostPath))
        asked.push_back(std::make_unique<OtherTerminal>());
    if (asked.back()->path() != lostPath)
        QSKIP("the number went to another program");
    const DeviceNode now = DeviceNode::at(lostPath);
    QVERIFY(now.isPseudoTerminal());
    QVERIFY(!port.reachedBy(now));
    // Reached by its own path, the new terminal is itself.
    QVERIFY(openedAt(lostPath).reachedBy(now));
}

QTEST_GUILESS_MAIN(TestDeviceNode)
#include "tst_devicenode.moc"
