/*
 * Tests a crash handler from outside by letting a helper program crash in a chosen way with its
 * own home folder. The main test runs one crash per row, then reads the text report line by line
 * and the binary dump section by section. Values gathered from the report, such as registers,
 * fault address and call stack, are then looked up in the dump, so the two files must agree. The
 * other tests cover a program that tries to replace the handler and a home folder that cannot be
 * used.
 */
#include <QtTest>

#include "core/bytes.h"

#include <csignal>

// Runs a program that crashes on purpose and reads what its crash handler left
// below the home folder it was given.

namespace {

// The order matters: the report must print the registers, and the dump must store them, in exactly
// this sequence.
const char *const registerNames[] = {
    "RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RSP", "RBP", "R8",
    "R9", "R10", "R11", "R12", "R13", "R14", "R15", "RIP", "EFlags",
};
const int kRegistersPerLine = 4;
// The longest call stack a report may hold; the stack overflow row expects it to be reached.
const int kMaxFrames = 64;

// What one run of the helper left behind. The fields crashed and signal mean something only when
// ended is true, since a helper killed after the timeout also counts as crashed.
struct CrashRun {
    bool ended = false;
    bool crashed = false;
    int signal = 0;
    QByteArray out;
    QByteArray err;
    QDateTime started;
    QDateTime finished;
};

CrashRun runHelper(const QString &mode, const QString &home)
{
    CrashRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper inherits everything else from the test's environment; only its home folder is
    // replaced, so its files land where the test looks for them.
    environment.insert("HOME", home);
    process.setProcessEnvironment(environment);
    // Taken before the start, and its counterpart after the end, so that the time in the crash
    // file names must lie between the two.
    run.started = QDateTime::currentDateTime();
    process.start(CRASH_HELPER, {mode});
    // Generous: only a handler that hangs comes near it.
    run.ended = process.waitForFinished(120000);
    // A hanging helper is killed and waited for, so that no process outlives the test and the
    // output can still be read.
    if (!run.ended) {
        process.kill();
        process.waitForFinished();
    }
    run.finished = QDateTime::currentDateTime();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    // For a process ended by a signal, QProcess on Unix gives the signal number as the exit code.
    run.signal = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString helperPath()
{
    // Links are resolved because the tests compare this path for equality with the program and
    // module paths in the report.
    return QFileInfo(CRASH_HELPER).canonicalFilePath();
}

QString dumpFolder(const QString &home)
{
    return home + "/KYZ/dump/KYZTools-TQ-NV";
}

// A dump taken apart by parseDump. The other fields are to be trusted only while error is empty,
// because parsing stops at the first bad section and leaves the rest at their defaults.
struct Dump {
    QString error;
    quint32 signal = 0;
    quint64 faultAddress = 0;
    // Kept beside the map, which sorts by name and so loses the order in the file.
    QStringList registerOrder;
    QMap<QString, quint64> registers;
    quint64 stackStart = 0;
    QByteArray stack;
    QByteArray maps;
};

// Reads the dump strictly by its documented layout: every section in its
// place and the last one ending where the file ends.
Dump parseDump(const QByteArray &bytes)
{
    Dump dump;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int size = bytes.size();
    // The size is tested first, so the reads of the 16 header bytes stay inside the data.
    if (size < 16 || bytes.left(8) != "KYZCRASH" || get32be(data + 8) != 1 || get32be(data + 12) != 4) {
        dump.error = "bad header";
        return dump;
    }
    const char *const tags[] = {"SIGN", "REGS", "STAK", "MAPS"};
    int offset = 16;
    // Each section is a 4-byte tag, a 4-byte length and the payload. The first one starts at 16,
    // so a SIGN payload of 32 bytes lies at 24 and the next tag is expected at 56.
    for (const char *tag : tags) {
        if (offset + 8 > size || bytes.mid(offset, 4) != tag) {
            dump.error = QString("section %1 missing at %2").arg(tag).arg(offset);
            return dump;
        }
        const int length = int(get32be(data + offset + 4));
        const int start = offset + 8;
        if (start + length > size) {
            dump.error = QString("section %1 runs past the end").arg(tag);
            return dump;
        }
        const uint8_t *p = data + start;
        if (qstrcmp(tag, "SIGN") == 0 && length == 32) {
            dump.signal = get32be(p);
            dump.faultAddress = get64be(p + 16);
        } else if (qstrcmp(tag, "REGS") == 0 && length >= 4 && length == 4 + int(get32be(p)) * 16) {
            // The payload is a 4-byte count followed by 16 bytes for each register, so 18
            // registers need a length of 4 + 18 * 16 = 292. The condition above has matched the
            // count to the length, which keeps this loop inside the section.
            for (quint32 i = 0; i < get32be(p); ++i) {
                const uint8_t *entry = p + 4 + i * 16;
                // Names take 8 bytes, filled up with zeros that must go before they can be
                // compared.
                const QString name = QString::fromLatin1(reinterpret_cast<const char *>(entry), 8).remove(QChar(0));
                dump.registerOrder << name;
                dump.registers[name] = get64be(entry + 8);
            }
        } else if (qstrcmp(tag, "STAK") == 0 && length >= 8) {
            // The first 8 bytes are the address where the copied stack begins; the rest is the
            // memory itself.
            dump.stackStart = get64be(p);
            dump.stack = bytes.mid(start + 8, length - 8);
        } else if (qstrcmp(tag, "MAPS") == 0) {
            dump.maps = bytes.mid(start, length);
        } else {
            // The tag was matched above, so only a length that does not fit its section leads
            // here.
            dump.error = QString("section %1 has a bad length %2").arg(tag).arg(length);
            return dump;
        }
        offset = start + length;
    }
    if (offset != size)
        dump.error = QString("%1 bytes after the last section").arg(size - offset);
    return dump;
}

// The time in a crash file name, "<prefix>yyyy-MM-dd hh-mm-ss<suffix>".
QDateTime nameTime(const QString &name, const QString &prefix, const QString &suffix)
{
    // For "dump2024-05-01 08-30-00.dmp" this takes 27 - 4 - 4 = 19 characters from position 4.
    // Text that is no time gives an invalid QDateTime.
    const QString time = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return QDateTime::fromString(time, "yyyy-MM-dd hh-mm-ss");
}

quint64 hexValue(const QString &text)
{
    // Bad text would give 0 unnoticed, so callers pass only digits that a pattern has already
    // matched.
    return text.toULongLong(nullptr, 16);
}

} // namespace

class TestCrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void crashLeavesReportAndDump_data();
    void crashLeavesReportAndDump();
    void lockKeepsHandler();
    void unusableHomeStillEnds();
};

void TestCrashHandler::crashLeavesReportAndDump_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("signalName");
    // Pattern of the line after the exception code; empty: no such line.
    QTest::addColumn<QString>("addressLine");
    // Module of the faulting instruction: "helper" or a part of a library name.
    QTest::addColumn<QString>("faultModule");
    // Frames of the call stack that lie in the helper program, at least.
    QTest::addColumn<int>("helperFrames");
    // Whether the stack pointer must lie in readable memory; after an
    // overflow it may lie past the end of the stack.
    QTest::addColumn<bool>("stackReadable");

    // The faulting function and main: a function that calls nothing keeps no
    // frame record, so the chain goes on at its caller's caller.
    QTest::newRow("write through null") << "write-null" << int(SIGSEGV) << "SIGSEGV"
                                        << "^Write Address:  0000000000000000$" << "helper" << 2 << true;
    QTest::newRow("read through null") << "read-null" << int(SIGSEGV) << "SIGSEGV"
                                       << "^Read Address:  0000000000000000$" << "helper" << 2 << true;
    // No memory address belongs to this signal, so the empty pattern says that the report goes
    // straight on to the instruction bytes.
    QTest::newRow("integer division by zero") << "divide-zero" << int(SIGFPE) << "SIGFPE" << "" << "helper" << 2
                                              << true;
    // Inside the C library, whose code keeps no frame chain.
    QTest::newRow("abort") << "abort" << int(SIGABRT) << "SIGABRT" << "" << "libc" << 0 << true;
    // Above the faulting function lies the C++ library's thread start.
    QTest::newRow("null write in a second thread") << "thread" << int(SIGSEGV) << "SIGSEGV"
                                                   << "^Write Address:  0000000000000000$" << "helper" << 1 << true;
    // The exact address depends on where the stack ends, so any 16 digits will do. At least 64
    // helper frames, with 64 also the upper limit, means that the list is full and each frame lies
    // in the helper.
    QTest::newRow("stack overflow") << "stack-overflow" << int(SIGSEGV) << "SIGSEGV"
                                    << "^Write Address:  [0-9A-F]{16}$" << "helper" << kMaxFrames << false;
}

void TestCrashHandler::crashLeavesReportAndDump()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(QString, signalName);
    QFETCH(QString, addressLine);
    QFETCH(QString, faultModule);
    QFETCH(int, helperFrames);
    QFETCH(bool, stackReadable);

    // A fresh home for each row, so the files counted below come from this crash alone.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const CrashRun run = runHelper(mode, home.path());
    QVERIFY2(run.ended, "the crashed program did not end");
    QVERIFY(run.crashed);
    QCOMPARE(run.signal, signal);

    // The whole folder tree, the log folders empty.
    for (const char *folder : {"/KYZ/log/KYZTools-TQ-NV", "/KYZ/dump/KYZTools-TQ-NV"})
        QVERIFY2(QFileInfo(home.path() + folder).isDir(), folder);
    QVERIFY(QDir(home.path() + "/KYZ/log/KYZTools-TQ-NV").isEmpty());

    const QStringList files = QDir(dumpFolder(home.path())).entryList(QDir::Files, QDir::Name);
    // Sorted by name, "addr2Line" comes before "dump", which the two indexes below rely on.
    QCOMPARE(files.size(), 2);
    const QString reportName = files.at(0);
    const QString dumpName = files.at(1);
    QVERIFY2(QRegularExpression("^addr2Line\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.txt$").match(reportName).hasMatch(),
             qPrintable(reportName));
    QVERIFY2(QRegularExpression("^dump\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.dmp$").match(dumpName).hasMatch(),
             qPrintable(dumpName));
    // Local time of the crash, to the second.
    const QDateTime earliest = run.started.addMSecs(-run.started.time().msec());
    // The names carry no milliseconds: a run started at 10:00:00.700 may leave the stamp 10:00:00,
    // which is why the lower bound was cut to the full second.
    for (const QDateTime &stamp : {nameTime(reportName, "addr2Line", ".txt"), nameTime(dumpName, "dump", ".dmp")})
        QVERIFY2(stamp >= earliest && stamp <= run.finished, qPrintable(stamp.toString()));

    QFile reportFile(dumpFolder(home.path()) + "/" + reportName);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(reportFile.readAll());
    // With a newline at the end, split would add an empty last line, and that would be taken for a
    // call stack frame.
    QVERIFY(!report.endsWith('\n'));
    const QStringList lines = report.split('\n');
    int at = 0;
    // Hands out the report's lines in order. Past the end it gives an empty string, so a report
    // cut short fails a comparison instead of reading outside the list.
    auto next = [&]() { return at < lines.size() ? lines.at(at++) : QString(); };

    QVERIFY2(next().startsWith("Linux:  " + QSysInfo::kernelVersion() + ", "), qPrintable(lines.value(0)));
    QCOMPARE(next(), "Process:  " + helperPath());
    // Group 1 is the address and group 3 the module path; the module part may be missing, which
    // leaves group 3 empty.
    const QRegularExpressionMatch addr =
        QRegularExpression("^Exception Addr:  ([0-9A-F]{16})  ( Module: (.+))?$").match(next());
    QVERIFY2(addr.hasMatch(), qPrintable(lines.value(at - 1)));
    const QString module = addr.captured(3);
    if (faultModule == "helper")
        QCOMPARE(module, helperPath());
    else
        QVERIFY2(module.contains(faultModule), qPrintable(module));
    // Eight hexadecimal digits in capitals: SIGSEGV, 11 on Linux, gives 0000000B.
    QCOMPARE(next(), "Exception Code:  " + QString("%1").arg(signal, 8, 16, QChar('0')).toUpper() + "  " + signalName);
    QString faultAddress;
    // The line is taken only where the row expects one. Should a report have it anyway, the
    // instruction pattern below meets it and fails.
    if (!addressLine.isEmpty()) {
        const QString line = next();
        QVERIFY2(QRegularExpression(addressLine).match(line).hasMatch(), qPrintable(line));
        // Everything after the first double space, which is the 16 digits alone.
        faultAddress = line.section("  ", 1);
    }
    QVERIFY2(QRegularExpression("^Instruction: ( [0-9A-F]{2}){16}$").match(next()).hasMatch(),
             qPrintable(lines.value(at - 1)));
    QCOMPARE(next(), QString("Registers: "));
    QMap<QString, QString> reportRegisters;
    const int registerCount = int(sizeof(registerNames) / sizeof(registerNames[0]));
    // 18 registers at four to a line make five lines, the last with only RIP and EFlags; qMin
    // keeps the inner loops from running past the names.
    for (int first = 0; first < registerCount; first += kRegistersPerLine) {
        QStringList pattern;
        for (int i = first; i < qMin(first + kRegistersPerLine, registerCount); ++i)
            pattern << QString("%1: ([0-9A-F]{16})").arg(registerNames[i]);
        const QString line = next();
        const QRegularExpressionMatch match = QRegularExpression("^" + pattern.join("  ") + "$").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // Group 0 is the whole match, so the captures start at 1: for RSI, index 4 on the line
        // that starts at 4, it is group 1.
        for (int i = first; i < qMin(first + kRegistersPerLine, registerCount); ++i)
            reportRegisters[registerNames[i]] = match.captured(i - first + 1);
    }
    QCOMPARE(reportRegisters.value("RIP"), addr.captured(1));
    QCOMPARE(next(), QString("Call Stack:"));
    const QStringList frames = lines.mid(at);
    QVERIFY(!frames.isEmpty());
    QVERIFY(frames.size() <= kMaxFrames);
    // The walk starts at the faulting instruction itself, so the first frame repeats the exception
    // address and its module.
    QCOMPARE(frames.first(), addr.captured(1) + "  " + module);
    int framesInHelper = 0;
    for (const QString &frame : frames) {
        // The module may be empty, but the two spaces after the address must still be there.
        QVERIFY2(QRegularExpression("^[0-9A-F]{16}  (/.*)?$").match(frame).hasMatch(), qPrintable(frame));
        framesInHelper += frame.endsWith("  " + helperPath()) ? 1 : 0;
    }
    QVERIFY2(framesInHelper >= helperFrames, qPrintable(frames.join('\n')));

    QFile dumpFile(dumpFolder(home.path()) + "/" + dumpName);
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    // The dump holds raw stack memory, so neither the group nor others may read it.
    QCOMPARE(dumpFile.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const Dump dump = parseDump(dumpFile.readAll());
    QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));
    QCOMPARE(int(dump.signal), signal);
    // Rows without an address line have nothing in the report to compare the dump's address with.
    if (!faultAddress.isEmpty())
        QCOMPARE(dump.faultAddress, hexValue(faultAddress));
    QCOMPARE(dump.registerOrder.size(), registerCount);
    for (int i = 0; i < registerCount; ++i) {
        QCOMPARE(dump.registerOrder.at(i), QString(registerNames[i]));
        QCOMPARE(dump.registers.value(registerNames[i]), hexValue(reportRegisters.value(registerNames[i])));
    }
    // The copy starts at the stack pointer, so the memory below it is not part of the dump.
    QCOMPARE(dump.stackStart, dump.registers.value("RSP"));
    QVERIFY(dump.stack.size() <= 64 * 1024);
    if (stackReadable) {
        QVERIFY(!dump.stack.isEmpty());
        // The return addresses the walk found are stored in the stack bytes.
        for (const QString &frame : frames.mid(1)) {
            // The first frame is left out of the loop because it is an instruction and not a
            // return address. The others are turned into the byte order of the stack, so that
            // 0000000000401136 is searched for as 36 11 40 and five zeros.
            const quint64 address = qToLittleEndian(hexValue(frame.left(16)));
            QVERIFY2(dump.stack.contains(QByteArray(reinterpret_cast<const char *>(&address), 8)),
                     qPrintable(frame));
        }
    }
    QVERIFY(dump.maps.contains(helperPath().toLocal8Bit()));
}

// A later attempt to take SIGSEGV over succeeds in the caller's eyes but
// leaves the crash handler in charge.
void TestCrashHandler::lockKeepsHandler()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const CrashRun run = runHelper("replace", home.path());
    QVERIFY(run.ended);
    // The helper prints what it saw of both ways to set a handler: sigaction returned 0, as for a
    // success, and the old handler was kept each time.
    QCOMPARE(run.out, QByteArray("sigaction 0 kept\nsignal kept\n"));
    QVERIFY(run.crashed);
    QCOMPARE(run.signal, int(SIGSEGV));
    const QStringList files = QDir(dumpFolder(home.path())).entryList(QDir::Files);
    // Ending by SIGSEGV alone would also happen without any handler; the two files show that the
    // crash handler ran.
    QCOMPARE(files.size(), 2);
}

// With a home folder where nothing can be created the handler says so and
// the program still ends by its signal.
void TestCrashHandler::unusableHomeStillEnds()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString notAFolder = scratch.path() + "/home";
    // A plain file stands where the home folder should be, so no folder can be created below it.
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const CrashRun run = runHelper("write-null", notAFolder);
    QVERIFY(run.ended);
    QVERIFY(run.crashed);
    QCOMPARE(run.signal, int(SIGSEGV));
    QVERIFY2(run.err.contains("dumpFile not vaild"), run.err.constData());
    // Only the plain file is left, so the handler has not put its folders beside it instead.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"home"});
}

QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
