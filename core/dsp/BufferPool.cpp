#include "BufferPool.h"

#include <mutex>
#include <vector>

namespace dsp::pool {

namespace {
struct Spare {
    std::unique_ptr<char[]> storage;
    size_t capacity = 0;
};

std::mutex g_lock;
std::vector<Spare> g_spares;
size_t g_spareBytes = 0;
} // namespace

std::unique_ptr<char[]> take(size_t bytes, size_t &capacity)
{
    bytes = (bytes + 15) & ~size_t(15);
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
            std::unique_ptr<char[]> storage = std::move(g_spares[best].storage);
            capacity = g_spares[best].capacity;
            g_spareBytes -= capacity;
            g_spares[best] = std::move(g_spares.back());
            g_spares.pop_back();
            return storage;
        }
    }
    capacity = bytes;
    return std::unique_ptr<char[]>(new char[bytes]);
}

void give(std::unique_ptr<char[]> storage, size_t capacity)
{
    if (!storage)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_spareBytes + capacity > MaxSpareBytes)
        return; // freed here
    g_spareBytes += capacity;
    g_spares.push_back({std::move(storage), capacity});
}

size_t spareBytes()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_spareBytes;
}

} // namespace dsp::pool
