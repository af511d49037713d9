// The test programs keep the engine's anonymous mappings for reuse
// (tests/support/db/EngineMemoryCache.cpp): what they hand out again must be
// what a new mapping would be.
#include "TestDatabase.h"

#include <QTemporaryFile>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace {

constexpr size_t kExtent = 64 * 1024;

char *MapExtent()
{
    void *mapped = ::mmap(nullptr, kExtent, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mapped, MAP_FAILED);
    return static_cast<char *>(mapped);
}

bool AllZero(const char *bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

TEST(EngineMemoryCache, AReusedMappingIsClearedLikeANewOne)
{
    KeepEngineMemoryBetweenTests();
    char *first = MapExtent();
    std::memset(first, 0x5a, kExtent);
    ASSERT_EQ(::munmap(first, kExtent), 0);
    // The kept one comes back (it is the only one of its size given back);
    // several turns, as tests open database after database.
    for (int turn = 0; turn < 3; ++turn) {
        char *again = MapExtent();
        EXPECT_TRUE(AllZero(again, kExtent)) << "turn " << turn;
        std::memset(again, 0x5a, kExtent);
        ASSERT_EQ(::munmap(again, kExtent), 0);
    }
}

TEST(EngineMemoryCache, AMappingWhoseProtectionChangedOrThatMovedIsNotHandedOutAgain)
{
    KeepEngineMemoryBetweenTests();
    // Made read-only in part, then given back: a reuse would fault on the
    // first write.
    char *guarded = MapExtent();
    ASSERT_EQ(::mprotect(guarded, 4096, PROT_READ), 0);
    ASSERT_EQ(::munmap(guarded, kExtent), 0);
    // Moved away: the old address may become anyone's mapping.
    char *moved = MapExtent();
    void *grown = ::mremap(moved, kExtent, 4 * kExtent, MREMAP_MAYMOVE);
    ASSERT_NE(grown, MAP_FAILED);
    ASSERT_EQ(::munmap(grown, 4 * kExtent), 0);

    for (int turn = 0; turn < 4; ++turn) {
        char *next = MapExtent();
        std::memset(next, 1, kExtent);
        ASSERT_EQ(::munmap(next, kExtent), 0);
    }
}

TEST(EngineMemoryCache, AFileMappedWhereAKeptMappingWasIsUnmappedForReal)
{
    KeepEngineMemoryBetweenTests();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.resize(qint64(kExtent)));
    // Given back in halves: the address is free again, for anyone.
    char *halves = MapExtent();
    ASSERT_EQ(::munmap(halves + kExtent / 2, kExtent / 2), 0);
    ASSERT_EQ(::munmap(halves, kExtent / 2), 0);
    void *shared = ::mmap(halves, kExtent, PROT_READ | PROT_WRITE, MAP_SHARED, file.handle(), 0);
    ASSERT_NE(shared, MAP_FAILED);
    ASSERT_EQ(::munmap(shared, kExtent), 0);
    // Handed out as fresh memory, the file's pages would take these writes.
    for (int turn = 0; turn < 4; ++turn) {
        char *next = MapExtent();
        std::memset(next, 1, kExtent);
        ASSERT_EQ(::munmap(next, kExtent), 0);
    }
    file.seek(0);
    const QByteArray content = file.readAll();
    ASSERT_EQ(content.size(), qint64(kExtent));
    EXPECT_TRUE(AllZero(content.constData(), kExtent));
}

} // namespace
