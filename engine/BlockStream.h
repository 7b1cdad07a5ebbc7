#pragma once
// Blocks of a step streamed through three stages that overlap: each block is
// read (or made ready) into a slot of a ring, the pool's threads work on
// pieces of consecutive blocks in file order (pieces of the next blocks keep
// every thread busy while a block is finished, with no wait for the slowest
// thread between blocks), and a writer thread finishes and writes each block
// in file order once all its pieces are done. A block is read into a slot once
// the block before in that slot was written: by the writer right after that
// write, or by a reader thread of its own for reads of whole blocks.
//
// A stop request, a failed read or a failed write sets a limit: the blocks
// before it are all processed and written, the blocks from it on are not.
#include "SerialWorker.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class BlockStream {
public:
    enum class End { Done, Stopped, ReadFailed, WriteFailed };

    struct Stages {
        // Writer or reader thread: reads block k into slot (or readies the
        // slot for pieces that read their own traces); false when it fails.
        std::function<bool(qint64 k, int slot)> read;
        // read takes a whole block: it runs on a reader thread of its own,
        // beside the writes.
        bool wholeBlockReads = false;
        // Pool: piece i (numbered within block k) of block k in slot.
        std::function<void(qint64 k, int slot, int i)> piece;
        // Writer thread, in block order once every piece of block k is done:
        // finishes and writes it; false when the write fails.
        std::function<bool(qint64 k, int slot)> write;
        // This thread, in block order: blocks [0, k] are written.
        std::function<void(qint64 k)> written;
    };

    // pieces[k]: the pieces of block k (0 for a block the writer finishes
    // alone). slotCount: blocks in flight at most.
    BlockStream(std::vector<int> pieces, int slotCount)
        : m_pieces(std::move(pieces)), m_slots(qMax(1, qMin(slotCount, int(m_pieces.size()))))
    {
    }

    // Runs every block on up to threads threads of the pool (0 = the default
    // count); stop is tested before every piece and every write.
    End run(const Stages &stages, const std::atomic<bool> &stop, int threads);

    // The first block that is not written (the block count when all are).
    qint64 limit() const { return m_limit.load(); }

private:
    void lower(qint64 k, End why);

    std::vector<int> m_pieces;
    int m_slots;
    std::atomic<qint64> m_limit{0};
    End m_end = End::Done;
    std::mutex m_mutex;
    std::condition_variable m_blockDone;
};
