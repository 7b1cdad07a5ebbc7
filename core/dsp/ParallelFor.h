#pragma once
// Runs independent pieces of work (trace ranges of a block) on several threads.
// Every item is computed by exactly one call, so results do not depend on the
// thread count.
#include <functional>

namespace dsp {

// Threads to use: requested when positive, else the machine's core count;
// never more than there are chunks of work.
int workerCount(int requested, int chunks);

// Calls fn(begin, end) for consecutive ranges of [0, count) of at most chunk
// items, spread over up to `threads` threads (0 = all cores). Returns when all
// ranges are done.
void parallelRanges(int count, int chunk, int threads, const std::function<void(int begin, int end)> &fn);

} // namespace dsp
