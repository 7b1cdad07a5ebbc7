#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace dsp {

int workerCount(int requested, int chunks)
{
    int n = requested;
    if (n <= 0)
        n = int(std::thread::hardware_concurrency());
    return std::max(1, std::min(n, chunks));
}

void parallelRanges(int count, int chunk, int threads, const std::function<void(int, int)> &fn)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = (count + chunk - 1) / chunk;
    const int workers = workerCount(threads, chunks);
    if (workers == 1) {
        for (int b = 0; b < count; b += chunk)
            fn(b, std::min(count, b + chunk));
        return;
    }
    std::atomic<int> next{0};
    auto run = [&] {
        for (;;) {
            const int c = next.fetch_add(1);
            if (c >= chunks)
                return;
            const int b = c * chunk;
            fn(b, std::min(count, b + chunk));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (int i = 1; i < workers; ++i)
        pool.emplace_back(run);
    run();
    for (auto &t : pool)
        t.join();
}

} // namespace dsp
