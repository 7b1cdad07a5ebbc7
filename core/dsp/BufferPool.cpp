#include "BufferPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <mutex>
#include <vector>

namespace dsp::pool {

namespace {
// From this size on storage is mapped on its own (page-aligned).
constexpr size_t MapBytes = size_t(64) << 10;
constexpr size_t HugeBytes = size_t(2) << 20;

struct Spare {
    Storage storage;
    size_t capacity = 0;
};

std::mutex g_lock;
std::vector<Spare> g_spares;
size_t g_spareBytes = 0;
} // namespace

void Free::operator()(char *p) const
{
    if (mapped)
        ::munmap(p, mapped);
    else
        std::free(p);
}

Storage take(size_t bytes, size_t &capacity)
{
    bytes = (std::max<size_t>(bytes, 1) + 63) & ~size_t(63);
    {
        // The smallest spare that is large enough, so that large arrays are
        // left for large requests.
        std::lock_guard<std::mutex> lock(g_lock);
        size_t best = g_spares.size();
        for (size_t i = 0; i < g_spares.size(); ++i)
            if (g_spares[i].capacity >= bytes
                && (best == g_spares.size() || g_spares[i].capacity < g_spares[best].capacity))
                best = i;
        if (best < g_spares.size()) {
            Storage storage = std::move(g_spares[best].storage);
            capacity = g_spares[best].capacity;
            g_spareBytes -= capacity;
            g_spares.erase(g_spares.begin() + std::ptrdiff_t(best));
            return storage;
        }
    }
    capacity = bytes;
    if (bytes >= HugeBytes) {
        // Whole huge pages, aligned on them: one fault per 2 MB instead of
        // one per 4 kB where the system backs the range with huge pages.
        capacity = (bytes + HugeBytes - 1) & ~(HugeBytes - 1);
        void *m = ::mmap(nullptr, capacity + HugeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        const auto at = reinterpret_cast<uintptr_t>(m);
        const uintptr_t start = (at + HugeBytes - 1) & ~uintptr_t(HugeBytes - 1);
        if (start > at)
            ::munmap(m, start - at);
        if (start + capacity < at + capacity + HugeBytes)
            ::munmap(reinterpret_cast<void *>(start + capacity), at + HugeBytes - start);
        ::madvise(reinterpret_cast<void *>(start), capacity, MADV_HUGEPAGE);
        return Storage(reinterpret_cast<char *>(start), Free{capacity});
    }
    if (bytes >= MapBytes) {
        capacity = (bytes + 4095) & ~size_t(4095);
        void *m = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        return Storage(static_cast<char *>(m), Free{capacity});
    }
    char *p = static_cast<char *>(std::aligned_alloc(64, bytes));
    if (!p)
        throw std::bad_alloc();
    return Storage(p);
}

void give(Storage storage, size_t capacity)
{
    if (!storage)
        return;
    if (capacity > MaxSpareBytes)
        return; // freed here
    std::vector<Spare> dropped; // freed after the lock
    std::lock_guard<std::mutex> lock(g_lock);
    // The newest spares are kept: the step at work uses its own sizes again.
    g_spareBytes += capacity;
    g_spares.push_back({std::move(storage), capacity});
    size_t old = 0;
    while (g_spareBytes > MaxSpareBytes)
        g_spareBytes -= g_spares[old++].capacity;
    for (size_t i = 0; i < old; ++i)
        dropped.push_back(std::move(g_spares[i]));
    g_spares.erase(g_spares.begin(), g_spares.begin() + std::ptrdiff_t(old));
}

size_t spareBytes()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_spareBytes;
}

} // namespace dsp::pool
