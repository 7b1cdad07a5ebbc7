#pragma once
// Runs independent pieces of work (trace ranges of a block) on several threads.
// Every item is computed by exactly one call, so results do not depend on the
// thread count.
#include <functional>

namespace dsp {

// Threads to use: requested when positive, else the default thread count;
// never more than there are chunks of work.
int workerCount(int requested, int chunks);

// Threads used when a routine is asked for 0 (all cores): the machine's core
// count unless set to a positive number here (0 restores the core count).
void setDefaultThreadCount(int threads);
int defaultThreadCount();

// Calls fn(begin, end) for consecutive ranges of [0, count) of at most chunk
// items, spread over up to `threads` threads (0 = the default count). Returns
// when all ranges are done. The threads come from one pool that lives as long
// as the program; a call made while the pool is busy with another thread's
// job runs on threads of its own, a call from inside fn on the calling thread.
void parallelRanges(int count, int chunk, int threads, const std::function<void(int begin, int end)> &fn);

// Pieces of [first, end) whose inner bounds fall on multiples of align, so
// that threads writing neighbouring pieces of a trace never share a cache
// line: their count, and piece i as [begin, stop).
inline int alignedPieceCount(int first, int end, int align)
{
    return first < end ? (end - 1) / align - first / align + 1 : 0;
}
inline void alignedPiece(int first, int end, int align, int i, int &begin, int &stop)
{
    const int base = (first / align + i) * align;
    begin = base > first ? base : first;
    stop = base + align < end ? base + align : end;
}

} // namespace dsp
