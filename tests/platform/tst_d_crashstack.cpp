/*
 * Fills siginfo_t and ucontext_t by hand, has d_CrashStack turn them into text, and compares that
 * with text built here from the same values, so no signal is raised. initTestCase runs the setup
 * calls before the first report is made. instructionBytes and callStack share the memory of
 * m_page, and each writes the bytes or frame records it needs before use, so neither depends on
 * the other having run. Expected module paths come from the dynamic linker.
 */
#include <QtTest>

#include "platform/crashsetup.h"
#include "platform/crashtext.h"
#include "platform/d_crashstack.h"
#include "platform/memoryprobe.h"
#include "platform/processmaps.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

// The report text from signal contexts made up in the test: the layout, the
// guarded instruction read and the bounded frame-chain walk.

namespace {

// Code addresses that lie in this program, and one that lies in the C library.
__attribute__((noinline)) void codeA()
{
    asm volatile("");
}

__attribute__((noinline)) void codeB()
{
    asm volatile("");
}

// One byte past the entry, the address lies inside the function, as a return address does, and the
// byte before it still belongs to the same function.
uintptr_t programCode(int which)
{
    return reinterpret_cast<uintptr_t>(which == 0 ? &codeA : &codeB) + 1;
}

uintptr_t libraryCode()
{
    return reinterpret_cast<uintptr_t>(&::getpid);
}

// Sixteen bytes, as many as the Instruction line prints. The array's own address also serves as an
// address that is in the program but is no code, kind 3 in callStack.
const uint8_t knownBytes[16] = {0x0F, 0x0B, 0x90, 0xC3, 0x48, 0x8B, 0x05, 0x00,
                                0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0xFF};

QString programPath()
{
    // Needs no application object, which QTEST_APPLESS_MAIN does not create.
    return QFileInfo("/proc/self/exe").canonicalFilePath();
}

// The file and load address of an address, as the dynamic linker knows them.
QString moduleOf(uintptr_t address, uintptr_t *base = nullptr)
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(address), &info) == 0 || !info.dli_fname)
        return QString();
    if (base)
        *base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    const QString path = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
    // The linker may know the main program by the bare name it was started with. That need not
    // lead to a file from the current folder; canonicalFilePath() is then empty and the program's
    // own path stands in.
    return path.isEmpty() ? programPath() : path;
}

QString hex16(quint64 value)
{
    return QString("%1").arg(value, 16, 16, QChar('0')).toUpper();
}

// One readable page followed by one that cannot be touched.
struct GuardedPage {
    GuardedPage()
    {
        size = size_t(sysconf(_SC_PAGESIZE));
        // Both pages come from one mapping, so the guard page follows the readable one without a
        // gap and reading on past the first page faults.
        void *p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
        if (base)
            mprotect(base + size, size, PROT_NONE);
    }
    ~GuardedPage()
    {
        if (base)
            munmap(base, 2 * size);
    }
    // The first address that cannot be read: guard() - 4 leaves exactly four readable bytes.
    uintptr_t guard() const { return reinterpret_cast<uintptr_t>(base + size); }

    uint8_t *base = nullptr;
    size_t size = 0;
};

// All fields start at zero, so a test sets just those it needs. The pointers refer to the object's
// own members, which is why a Crash is handed on by reference and must outlive its use.
struct Crash {
    siginfo_t info {};
    ucontext_t context {};
    CrashPointers pointers {&info, &context};
};

QString reportOf(const Crash &crash)
{
    // Static to keep 64 KiB off the stack. The next call overwrites it, but the returned QString
    // holds its own decoded copy.
    static char buffer[64 * 1024];
    CrashText out(buffer, sizeof(buffer));
    d_CrashStack(&crash.pointers).GetExceptionInfo(out);
    return QString::fromUtf8(out.data(), int(out.size()));
}

QString callStackOf(const Crash &crash)
{
    static char buffer[64 * 1024];
    CrashText out(buffer, sizeof(buffer));
    d_CrashStack::GetCallStack(&crash.pointers, out);
    return QString::fromUtf8(out.data(), int(out.size()));
}

} // namespace

class TestCrashStack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void report_data();
    void report();
    void instructionBytes_data();
    void instructionBytes();
    void callStack_data();
    void callStack();
    void moduleOfAddress_data();
    void moduleOfAddress();

private:
    GuardedPage m_page;
};

void TestCrashStack::initTestCase()
{
    // When a check fails here, Qt Test skips the test functions, so they use m_page.base without
    // testing it for null.
    QVERIFY(m_page.base);
    CrashSetup::prepare();
    QVERIFY(MemoryProbe::prepare());
    QVERIFY(ProcessMaps::load());
}

void TestCrashStack::report_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("write");
    QTest::addColumn<quint64>("address");
    QTest::addColumn<QString>("codeLines");

    QTest::newRow("write to null") << int(SIGSEGV) << int(SEGV_MAPERR) << true << quint64(0)
                                   << "Exception Code:  0000000B  SIGSEGV\nWrite Address:  0000000000000000\n";
    QTest::newRow("read of a protected page") << int(SIGSEGV) << int(SEGV_ACCERR) << false << quint64(0xDEADBEE0)
                                              << "Exception Code:  0000000B  SIGSEGV\nRead Address:  00000000DEADBEE0\n";
    // si_addr shares its storage with the sender's process and user id, so a signal that was sent
    // carries no fault address. No address line is expected, though write and address are set.
    QTest::newRow("SIGSEGV sent by another process") << int(SIGSEGV) << int(SI_USER) << true << quint64(0x4092)
                                                     << "Exception Code:  0000000B  SIGSEGV\n";
    QTest::newRow("abort") << int(SIGABRT) << int(SI_TKILL) << false << quint64(0)
                           << "Exception Code:  00000006  SIGABRT\n";
    QTest::newRow("integer division by zero") << int(SIGFPE) << int(FPE_INTDIV) << false << quint64(0)
                                              << "Exception Code:  00000008  SIGFPE\n";
    // The address line goes with SIGSEGV: none is expected here, although a write and an address
    // are given.
    QTest::newRow("bus error") << int(SIGBUS) << int(BUS_ADRERR) << true << quint64(0x1000)
                               << "Exception Code:  00000007  SIGBUS\n";
    QTest::newRow("illegal instruction") << int(SIGILL) << int(ILL_ILLOPN) << false << quint64(0)
                                         << "Exception Code:  00000004  SIGILL\n";
}

// The instruction address points at data of this program: it has a module
// and readable bytes, but is no code, so the call stack stays empty.
void TestCrashStack::report()
{
    QFETCH(int, signal);
    QFETCH(int, code);
    QFETCH(bool, write);
    QFETCH(quint64, address);
    QFETCH(QString, codeLines);

    Crash crash;
    crash.info.si_signo = signal;
    crash.info.si_code = code;
    crash.info.si_addr = reinterpret_cast<void *>(address);
    greg_t *r = crash.context.uc_mcontext.gregs;
    const uintptr_t pc = reinterpret_cast<uintptr_t>(knownBytes);
    r[REG_RIP] = greg_t(pc);
    // Bit 1 of the x86 page-fault error code marks a write: 0x6 has it set and gives "Write
    // Address", 0x4 has not and gives "Read Address".
    r[REG_ERR] = write ? 0x6 : 0x4;
    r[REG_RAX] = 0xAA;
    r[REG_RBX] = 0xBB;
    r[REG_RCX] = 0xCC;
    r[REG_RDX] = 0xDD;
    r[REG_RSI] = 0x51;
    r[REG_RDI] = 0xD1;
    r[REG_RSP] = 0x7FFC0000;
    r[REG_RBP] = 0x7FFC0100;
    // The number sits in the top byte, R8 as 08 and R15 as 0F, so a value cut to 32 bits or two
    // registers swapped would show.
    for (int i = 0; i < 8; ++i)
        r[REG_R8 + i] = greg_t(0x8 + i) << 56;
    r[REG_EFL] = 0x246;

    const QString expected = "Process:  " + programPath() + "\n"
        "Exception Addr:  " + hex16(pc) + "   Module: " + programPath() + "\n"
        + codeLines
        + "Instruction:  0F 0B 90 C3 48 8B 05 00 11 22 33 44 55 66 77 FF\n"
          "Registers: \n"
          "RAX: 00000000000000AA  RBX: 00000000000000BB  RCX: 00000000000000CC  RDX: 00000000000000DD\n"
          "RSI: 0000000000000051  RDI: 00000000000000D1  RSP: 000000007FFC0000  RBP: 000000007FFC0100\n"
          "R8: 0800000000000000  R9: 0900000000000000  R10: 0A00000000000000  R11: 0B00000000000000\n"
          "R12: 0C00000000000000  R13: 0D00000000000000  R14: 0E00000000000000  R15: 0F00000000000000\n"
          "RIP: " + hex16(pc) + "  EFlags: 0000000000000246\n"
          "Call Stack:";
    const QString report = reportOf(crash);
    const QString systemLine = report.section('\n', 0, 0);
    // This line depends on the machine, so only its start is checked; everything after it is
    // compared exactly.
    QVERIFY2(systemLine.startsWith("Linux:  " + QSysInfo::kernelVersion() + ", "), qPrintable(systemLine));
    QCOMPARE(report.section('\n', 1), expected);
}

void TestCrashStack::instructionBytes_data()
{
    QTest::addColumn<int>("readable");
    QTest::addColumn<QString>("line");
    QTest::newRow("all readable") << 16 << "Instruction:  0F 0B 90 C3 48 8B 05 00 11 22 33 44 55 66 77 FF";
    QTest::newRow("last four bytes before a guard page")
        << 4 << "Instruction:  0F 0B 90 C3 ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??";
    QTest::newRow("jump to a guard page") << 0 << "Instruction:  ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??";
    QTest::newRow("call through null") << -1 << "Instruction:  ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??";
}

// The bytes at the instruction address are read without faulting, whatever
// lies there.
void TestCrashStack::instructionBytes()
{
    QFETCH(int, readable);
    QFETCH(QString, line);
    memcpy(m_page.base + m_page.size - 16, knownBytes, sizeof(knownBytes));
    Crash crash;
    crash.info.si_signo = SIGSEGV;
    crash.context.uc_mcontext.gregs[REG_RIP] = readable < 0 ? 0 : greg_t(m_page.guard() - uintptr_t(readable));
    memcpy(m_page.base + m_page.size - uintptr_t(qMax(readable, 0)), knownBytes, size_t(qMax(readable, 0)));
    const QStringList lines = reportOf(crash).split('\n');
    const int at = lines.indexOf(QRegularExpression("^Instruction:.*"));
    // Rejects -1, no such line, as well as 0, the place of the system line.
    QVERIFY(at > 0);
    QCOMPARE(lines.at(at), line);
}

void TestCrashStack::callStack_data()
{
    // Frame records laid out in a page in rising order. next: index of the
    // record the saved frame pointer points at; -1 the guard page, -2 null.
    // code: the return address of each record; 0 and 1 this program, 2 the C
    // library, 3 data. pcCode likewise for the instruction address.
    QTest::addColumn<QVector<int>>("next");
    QTest::addColumn<QVector<int>>("code");
    QTest::addColumn<int>("pcCode");
    QTest::addColumn<int>("entries");

    QTest::newRow("ends at a null frame pointer") << QVector<int>{1, 2, -2} << QVector<int>{1, 2, 0} << 0 << 4;
    // The instruction address counts as an entry: here it is followed by the return addresses of
    // records 0 and 1, and the unreadable record adds none.
    QTest::newRow("ends at a frame record that cannot be read") << QVector<int>{1, -1} << QVector<int>{0, 1} << 0
                                                                << 3;
    // Record 1 points back to record 0. Its own return address is still listed, but record 0 is
    // not visited twice, so the walk cannot loop.
    QTest::newRow("ends where a frame points back down") << QVector<int>{1, 0} << QVector<int>{1, 0} << 0 << 3;
    QTest::newRow("ends where a frame points at itself") << QVector<int>{0} << QVector<int>{1} << 0 << 2;
    // Record 1 returns into data, so the list ends before it and record 2 is never reached,
    // although its address is code.
    QTest::newRow("ends at a return address that is no code") << QVector<int>{1, 2, -2} << QVector<int>{1, 3, 0}
                                                              << 0 << 2;
    QTest::newRow("nothing when the instruction address is no code") << QVector<int>{-2} << QVector<int>{0} << 3
                                                                     << 0;
    QVector<int> rising(100);
    QVector<int> codes(100);
    for (int i = 0; i < rising.size(); ++i) {
        rising[i] = i + 1 < rising.size() ? i + 1 : -2;
        codes[i] = i % 2;
    }
    // The chain offers 101 addresses, the instruction address and 100 records. kMaxFrames has to
    // stay below that for the limit to be what ends the walk; above it, callStack would look up
    // index -2. The alternating codes make a skipped record show.
    QTest::newRow("a chain longer than the limit") << rising << codes << 1 << d_CrashStack::kMaxFrames;
}

void TestCrashStack::callStack()
{
    QFETCH(QVector<int>, next);
    QFETCH(QVector<int>, code);
    QFETCH(int, pcCode);
    QFETCH(int, entries);

    auto *records = reinterpret_cast<uintptr_t *>(m_page.base);
    // Records past this page would be written into the guard page; 100 of them take 1600 bytes.
    QVERIFY(size_t(next.size()) * 2 * sizeof(uintptr_t) <= m_page.size);
    const uintptr_t data = reinterpret_cast<uintptr_t>(knownBytes);
    auto addressOf = [&](int kind) { return kind == 3 ? data : kind == 2 ? libraryCode() : programCode(kind); };
    auto recordAt = [&](int index) {
        return index == -1 ? m_page.guard() : index == -2 ? 0 : reinterpret_cast<uintptr_t>(records + 2 * index);
    };
    for (int i = 0; i < next.size(); ++i) {
        // The layout a function with a frame pointer leaves on the stack: the caller's saved frame
        // pointer, then the return address in the next word.
        records[2 * i] = recordAt(next.at(i));
        records[2 * i + 1] = addressOf(code.at(i));
    }
    Crash crash;
    crash.info.si_signo = SIGSEGV;
    crash.context.uc_mcontext.gregs[REG_RIP] = greg_t(addressOf(pcCode));
    crash.context.uc_mcontext.gregs[REG_RBP] = greg_t(recordAt(0));

    // The instruction address, then the return addresses along the chain.
    QString expected;
    uintptr_t address = addressOf(pcCode);
    int index = 0;
    for (int n = 0; n < entries; ++n) {
        expected += "\n" + hex16(address) + "  " + moduleOf(address);
        // No step follows the last entry: index may be -1 or -2 by then, which is no position in
        // the vectors.
        if (n + 1 < entries) {
            address = addressOf(code.at(index));
            index = next.at(index);
        }
    }
    QCOMPARE(callStackOf(crash), expected);
}

void TestCrashStack::moduleOfAddress_data()
{
    QTest::addColumn<quintptr>("address");
    QTest::addColumn<bool>("inModule");
    QTest::newRow("code of this program") << quintptr(programCode(0)) << true;
    // The same address yields no call stack entry in callStack: lying in a module does not make it
    // code.
    QTest::newRow("data of this program") << quintptr(reinterpret_cast<uintptr_t>(knownBytes)) << true;
    QTest::newRow("code of the C library") << quintptr(libraryCode()) << true;
    QTest::newRow("anonymous memory") << quintptr(reinterpret_cast<uintptr_t>(m_page.base)) << false;
    QTest::newRow("null") << quintptr(0) << false;
}

void TestCrashStack::moduleOfAddress()
{
    QFETCH(quintptr, address);
    QFETCH(bool, inModule);
    char buffer[4096];
    CrashText path(buffer, sizeof(buffer));
    // Both bases start from this value, so when no module is found the last comparison proves that
    // the call left its base argument alone.
    const uintptr_t untouched = 0x5A5A;
    uintptr_t base = untouched;
    QCOMPARE(d_CrashStack::GetModuleByRetAddr(address, base, path), inModule);
    uintptr_t expectedBase = untouched;
    const QString expectedPath = inModule ? moduleOf(address, &expectedBase) : QString();
    QCOMPARE(QFile::decodeName(path.data()), expectedPath);
    QCOMPARE(quint64(base), quint64(expectedBase));
}

QTEST_APPLESS_MAIN(TestCrashStack)
#include "tst_d_crashstack.moc"
