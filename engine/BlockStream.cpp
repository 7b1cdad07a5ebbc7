#include "BlockStream.h"
#include "core/dsp/ParallelFor.h"

#include <memory>
#include <thread>
#include <utility>

void BlockStream::lower(qint64 k, End why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (k < m_limit.load()) {
        m_limit.store(k);
        m_end = why;
    }
    m_blockDone.notify_all();
}

BlockStream::End BlockStream::run(const Stages &stages, const std::atomic<bool> &stop, int threads)
{
    const qint64 blocks = qint64(m_pieces.size());
    m_limit.store(blocks);
    m_end = End::Done;
    std::vector<int> remaining = m_pieces; // pieces of each block still to do
    std::vector<char> written(m_pieces.size(), 0);
    std::vector<std::pair<qint64, int>> order; // (block, piece) in file order
    for (qint64 k = 0; k < blocks; ++k)
        for (int i = 0; i < m_pieces[size_t(k)]; ++i)
            order.emplace_back(k, i);
    std::vector<int> readTickets(m_pieces.size(), -1), writeTickets(m_pieces.size(), -1);

    // Blocks written so far, told from this thread only.
    qint64 reported = 0;
    const auto report = [&](SerialWorker &writer, bool wait) {
        for (; reported < blocks; ++reported) {
            bool ran = true, ok = false;
            const int ticket = writeTickets[size_t(reported)];
            if (wait)
                writer.wait(ticket);
            else
                ran = writer.ran(ticket, ok);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!ran || !written[size_t(reported)])
                    return;
            }
            if (stages.written)
                stages.written(reported);
        }
    };

    {
        // Light reads are done by the writer: block k + slots is read into
        // the slot right after block k is written from it, in the same task,
        // so the pieces waiting for that read wake with no hand-over in
        // between. A reader thread of its own takes reads of whole blocks,
        // which would hold up the writes. The first blocks are read first.
        std::vector<char> readOk(m_pieces.size(), 0);
        const auto readBlock = [&](qint64 k) {
            if (k < blocks)
                readOk[size_t(k)] = k < m_limit.load() && stages.read(k, int(k % m_slots));
        };
        // The writer goes first when the scope ends: each write waits for its
        // block's read, so once the writer's queue is done the reader has
        // nothing left either.
        std::unique_ptr<SerialWorker> reader(stages.wholeBlockReads ? new SerialWorker : nullptr);
        SerialWorker writer;
        SerialWorker &reads = reader ? *reader : writer;
        for (qint64 k = 0; k < m_slots && !reader; ++k)
            readTickets[size_t(k)] = writer.post([&, k] {
                readBlock(k);
                return true;
            });
        for (qint64 k = 0; k < blocks; ++k) {
            const int slot = int(k % m_slots);
            if (reader) {
                const int freed = k >= m_slots ? writeTickets[size_t(k - m_slots)] : -1;
                readTickets[size_t(k)] = reader->post([&, k, freed] {
                    if (freed >= 0)
                        writer.wait(freed);
                    readBlock(k);
                    return true;
                });
            }
            const auto writeBlock = [&, k, slot] {
                if (reader)
                    reader->wait(readTickets[size_t(k)]);
                if (!readOk[size_t(k)]) {
                    lower(k, End::ReadFailed);
                    return false;
                }
                if (stop.load())
                    lower(k, End::Stopped);
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_blockDone.wait(lock, [&] { return remaining[size_t(k)] == 0 || k >= m_limit.load(); });
                    if (k >= m_limit.load())
                        return false;
                }
                if (!stages.write(k, slot)) {
                    lower(k, End::WriteFailed);
                    return false;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                written[size_t(k)] = 1;
                return true;
            };
            writeTickets[size_t(k)] = writer.post([&, writeBlock, k] {
                const bool ok = writeBlock();
                if (!reader)
                    readBlock(k + m_slots); // skipped past the limit
                return ok;
            });
            if (!reader && k + m_slots < blocks)
                readTickets[size_t(k + m_slots)] = writeTickets[size_t(k)];
        }

        // The pieces, taken in file order by this thread and the pool's. A
        // thread takes a piece only once its block is read: one that wakes
        // late from that wait then holds up no piece (others took them).
        const std::thread::id self = std::this_thread::get_id();
        const int total = int(order.size());
        std::atomic<int> next{0};
        const int workers = dsp::workerCount(threads, total);
        dsp::parallelRanges(workers, 1, workers, [&](int, int) {
            for (;;) {
                int i = next.load();
                if (i >= total)
                    break;
                const qint64 k = order[size_t(i)].first;
                const auto readFailed = [&] {
                    reads.wait(readTickets[size_t(k)]);
                    return !readOk[size_t(k)];
                };
                if (k < m_limit.load() && !stop.load() && readFailed()) {
                    lower(k, End::ReadFailed);
                    // The pieces of this block are not run; they are taken
                    // and counted below like any beyond the limit.
                }
                if (!next.compare_exchange_strong(i, i + 1))
                    continue; // taken meanwhile: look again
                if (k >= m_limit.load())
                    continue;
                if (stop.load()) {
                    lower(k, End::Stopped);
                    continue;
                }
                stages.piece(k, int(k % m_slots), order[size_t(i)].second);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (--remaining[size_t(k)] == 0)
                        m_blockDone.notify_all();
                }
                if (std::this_thread::get_id() == self)
                    report(writer, false);
            }
        });
        // Every write ends now: each block is complete or beyond the limit.
        report(writer, true);
    }
    return m_end;
}
