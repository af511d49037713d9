// The embedded engine takes its memory pools from mmap in 64 KB extents and
// gives them back with munmap when a database closes: some 200 unmaps and
// 2,000 page faults for every test's database, each a costly TLB flush in a
// virtual machine, about half of the tests' processor time. A test program
// defines mmap64 and munmap itself (exported to the engine's library, which
// the dynamic loader binds to the program's definitions first) and keeps
// private anonymous mappings of up to 16 MB for the next test instead of
// unmapping them. A reused mapping is cleared first, as a new one would be:
// the engine sees memory it cannot tell from a fresh map. The same file is
// the library the test server is started with (LD_PRELOAD), on from its load.
#ifndef TAVORIN_ENGINE_MEMORY_PRELOAD
#include "TestDatabase.h"
#endif

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr size_t kLargestKeptMapping = 16 * 1024 * 1024;
constexpr size_t kMostKeptBytes = 96 * 1024 * 1024;
constexpr int kKeptProtection = PROT_READ | PROT_WRITE;
constexpr int kKeptFlags = MAP_PRIVATE | MAP_ANONYMOUS;

std::atomic<bool> g_memoryCacheOn{false};

struct TKeptMappings
{
    std::mutex mutex;
    // Mappings handed out that may be kept, by address: their sizes.
    std::map<char *, size_t> handedOut;
    // Kept mappings, free for reuse, by size.
    std::multimap<size_t, char *> free;
    size_t freeBytes = 0;
};

TKeptMappings &KeptMappings()
{
    static auto *kept = new TKeptMappings; // never destroyed: the engine unmaps after exit handlers
    return *kept;
}

void *SystemMap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return reinterpret_cast<void *>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int SystemUnmap(void *address, size_t length)
{
    return int(::syscall(SYS_munmap, address, length));
}

// Forgets the mappings handed out that [address, address + length) touches.
void ForgetRange(TKeptMappings &kept, char *address, size_t length)
{
    auto it = kept.handedOut.upper_bound(address);
    if (it != kept.handedOut.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second > address)
            it = before;
    }
    while (it != kept.handedOut.end() && it->first < address + length)
        it = kept.handedOut.erase(it);
}

} // namespace

#ifdef TAVORIN_ENGINE_MEMORY_PRELOAD
namespace {
__attribute__((constructor)) void KeepServerEngineMemory()
{
    g_memoryCacheOn = true;
}
} // namespace
#else
void KeepEngineMemoryBetweenTests()
{
    g_memoryCacheOn = true;
}
#endif

extern "C" {

void *mmap64(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    const bool keepable = g_memoryCacheOn && address == nullptr && protection == kKeptProtection &&
                          flags == kKeptFlags && fd == -1 && length > 0 && length <= kLargestKeptMapping &&
                          length % 4096 == 0;
    if (!keepable) {
        void *mapped = SystemMap(address, length, protection, flags, fd, offset);
        // Whatever was known of the range is gone (a fixed map replaces).
        if (mapped != MAP_FAILED && g_memoryCacheOn) {
            TKeptMappings &kept = KeptMappings();
            const std::lock_guard<std::mutex> lock(kept.mutex);
            ForgetRange(kept, static_cast<char *>(mapped), length);
        }
        return mapped;
    }
    TKeptMappings &kept = KeptMappings();
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.free.find(length);
        if (found != kept.free.end()) {
            char *reused = found->second;
            kept.free.erase(found);
            kept.freeBytes -= length;
            kept.handedOut.emplace(reused, length);
            std::memset(reused, 0, length);
            return reused;
        }
    }
    void *mapped = SystemMap(nullptr, length, protection, flags, -1, 0);
    if (mapped != MAP_FAILED) {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        ForgetRange(kept, static_cast<char *>(mapped), length);
        kept.handedOut.emplace(static_cast<char *>(mapped), length);
    }
    return mapped;
}

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return mmap64(address, length, protection, flags, fd, offset);
}

int munmap(void *address, size_t length)
{
    if (g_memoryCacheOn) {
        TKeptMappings &kept = KeptMappings();
        char *start = static_cast<char *>(address);
        const std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.handedOut.find(start);
        if (found != kept.handedOut.end() && found->second == length && kept.freeBytes + length <= kMostKeptBytes) {
            kept.handedOut.erase(found);
            kept.free.emplace(length, start);
            kept.freeBytes += length;
            return 0;
        }
        ForgetRange(kept, start, length);
    }
    return SystemUnmap(address, length);
}

// A mapping whose protection changes or that moves is no longer one to keep.
int mprotect(void *address, size_t length, int protection)
{
    if (g_memoryCacheOn) {
        TKeptMappings &kept = KeptMappings();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        ForgetRange(kept, static_cast<char *>(address), length);
    }
    return int(::syscall(SYS_mprotect, address, length, protection));
}

void *mremap(void *address, size_t oldLength, size_t newLength, int flags, ...)
{
    void *newAddress = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list arguments;
        va_start(arguments, flags);
        newAddress = va_arg(arguments, void *);
        va_end(arguments);
    }
    if (g_memoryCacheOn) {
        TKeptMappings &kept = KeptMappings();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        ForgetRange(kept, static_cast<char *>(address), oldLength);
        if (newAddress)
            ForgetRange(kept, static_cast<char *>(newAddress), newLength);
    }
    return reinterpret_cast<void *>(::syscall(SYS_mremap, address, oldLength, newLength, flags, newAddress));
}

} // extern "C"
