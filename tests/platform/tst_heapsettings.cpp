#include <QtTest>
#include <cstdlib>
#include <malloc.h>

#include "platform/heapsettings.h"

class TestHeapSettings : public QObject
{
    Q_OBJECT
private slots:
    void largeBlocksKeepPagesOfTheirOwn();
};

namespace {

// A block the compiler cannot leave out.
void *touchedBlock(size_t size)
{
    auto *block = static_cast<volatile char *>(std::malloc(size));
    block[size - 1] = 1;
    return const_cast<char *>(block);
}

} // namespace

// Freeing a large block would otherwise raise the limit past the next one,
// which then lands in the heap.
void TestHeapSettings::largeBlocksKeepPagesOfTheirOwn()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer brings its own allocator");
#endif
    HeapSettings::apply();
    std::free(touchedBlock(8 * 1024 * 1024));
    const size_t mapped = mallinfo2().hblks;
    void *block = touchedBlock(256 * 1024);
    QCOMPARE(mallinfo2().hblks, mapped + 1);
    std::free(block);
    QCOMPARE(mallinfo2().hblks, mapped);
}

QTEST_GUILESS_MAIN(TestHeapSettings)
#include "tst_heapsettings.moc"
