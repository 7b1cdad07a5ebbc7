#include "ChunkedDetection.h"

#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

int chunkBuffers(int sessions, int windowsPerChunk, qint64 chunkBytes, qint64 maxBytes)
{
    if (windowsPerChunk <= 0 || chunkBytes <= 0)
        return 1;
    // The chunk being finished, the one the sessions go on with and one more
    // read ahead, counted in windows for every session.
    const qint64 want = std::max<qint64>(2, (qint64(std::max(1, sessions)) * 3 + windowsPerChunk - 1) / windowsPerChunk);
    return int(std::clamp<qint64>(std::min(want, maxBytes / chunkBytes), 1, 64));
}

namespace {
// The chunks handed to the sessions: their windows in file order, and each
// chunk's boxes window by window until all of its windows are done.
class ChunkQueue : public WindowSource {
public:
    struct Chunk {
        int index = 0;                       // in the run's chunk list
        int traces = 0;                      // whole traces read
        int buffer = 0;                      // the buffer it was read into
        int pending = 0;                     // windows not yet done
        std::vector<QList<Detection>> found; // per window, in window order
    };

    // Adds a chunk read into data; its windows go behind those queued.
    void add(int index, int buffer, const qint16 *data, int traces, int samples, const QVector<TraceSpan> &windows)
    {
        std::lock_guard<std::mutex> lock(m);
        auto c = std::make_shared<Chunk>();
        c->index = index;
        c->traces = traces;
        c->buffer = buffer;
        c->pending = windows.size();
        c->found.resize(size_t(windows.size()));
        chunks.push_back(c);
        for (int k = 0; k < windows.size(); ++k)
            queued.push_back({WindowTask{data, samples, windows[k], nextId++}, c, k});
        ready.notify_all();
    }
    // No more chunks: the sessions end once the queued windows are taken.
    void close()
    {
        std::lock_guard<std::mutex> lock(m);
        closed = true;
        ready.notify_all();
    }
    // Stopped: the windows not yet taken are dropped, and the sessions end
    // once those they examine are done.
    void cancel()
    {
        std::lock_guard<std::mutex> lock(m);
        queued.clear();
        closed = true;
        ready.notify_all();
    }
    // Waits until the oldest chunk not yet taken back has all its windows
    // done and takes it back; null when none is left.
    std::shared_ptr<Chunk> takeFinished()
    {
        std::unique_lock<std::mutex> lock(m);
        if (chunks.empty())
            return nullptr;
        finished.wait(lock, [&] { return chunks.front()->pending == 0; });
        std::shared_ptr<Chunk> c = chunks.front();
        chunks.pop_front();
        return c;
    }

    bool next(WindowTask &task) override
    {
        std::unique_lock<std::mutex> lock(m);
        ready.wait(lock, [&] { return !queued.empty() || closed; });
        if (queued.empty())
            return false;
        task = queued.front().task;
        taken.emplace(task.id, std::move(queued.front()));
        queued.pop_front();
        return true;
    }
    void done(const WindowTask &task, QList<Detection> boxes) override
    {
        std::lock_guard<std::mutex> lock(m);
        const auto it = taken.find(task.id);
        if (it == taken.end())
            return;
        Chunk &c = *it->second.chunk;
        c.found[size_t(it->second.window)] = std::move(boxes);
        taken.erase(it);
        if (--c.pending == 0)
            finished.notify_all();
    }

private:
    struct Window {
        WindowTask task;
        std::shared_ptr<Chunk> chunk;
        int window; // index within the chunk
    };
    std::mutex m;
    std::condition_variable ready, finished;
    std::deque<Window> queued;     // not yet taken by a session
    std::map<int, Window> taken;   // being examined, by task id
    std::deque<std::shared_ptr<Chunk>> chunks; // added, not yet taken back
    int nextId = 0;
    bool closed = false;
};
} // namespace

bool detectInChunks(Detector &d, const QVector<TraceSpan> &chunks, int samples, int overlap, int windowsPerChunk,
                    const ChunkedDetection &io)
{
    if (samples <= 0)
        return false;
    qint64 longest = 0;
    for (const TraceSpan &c : chunks)
        longest = std::max<qint64>(longest, c.count);
    const qint64 chunkValues = longest * samples;
    if (chunkValues > std::numeric_limits<int>::max() / 2)
        return false;
    if (chunks.isEmpty() || longest <= 0 || !d.isLoaded())
        return true; // nothing to read, or nothing to examine it with
    const int bufferCount = std::min<int>(chunkBuffers(d.sessionCount(), windowsPerChunk,
                                                       chunkValues * qint64(sizeof(qint16))),
                                          chunks.size());
    std::vector<std::unique_ptr<qint16[]>> buffers;
    for (int i = 0; i < bufferCount; ++i)
        buffers.emplace_back(new qint16[size_t(chunkValues)]);
    std::vector<int> freeBuffers;
    for (int i = bufferCount - 1; i >= 0; --i)
        freeBuffers.push_back(i);

    ChunkQueue queue;
    // The sessions work on a thread of their own, so that this one reads
    // ahead and publishes while they examine windows; they end once the
    // queue is closed and empty, however this one leaves.
    std::thread sessions([&] { d.examineWindows(queue); });
    struct Join {
        ChunkQueue &queue;
        std::thread &thread;
        ~Join()
        {
            queue.close();
            thread.join();
        }
    } join{queue, sessions};

    QList<Detection> pending; // unmerged boxes the next chunk may still see again
    int done = 0;
    int added = 0;
    bool ended = false;
    for (;;) {
        while (!ended && !freeBuffers.empty()) {
            if (added == chunks.size() || (io.stopped && io.stopped())) {
                ended = true;
                break;
            }
            const TraceSpan &c = chunks.at(added);
            const int b = freeBuffers.back();
            const qint64 t = io.read(c, buffers[size_t(b)].get());
            if (t <= 0) {
                ended = true; // the end of the readable traces
                break;
            }
            freeBuffers.pop_back();
            queue.add(added++, b, buffers[size_t(b)].get(), int(t), samples,
                      Detector::windows(int(t), d.inputSize(), overlap));
            if (t < c.count || added == chunks.size())
                ended = true;
        }
        if (ended)
            queue.close();
        const std::shared_ptr<ChunkQueue::Chunk> c = queue.takeFinished();
        if (!c)
            break;
        freeBuffers.push_back(c->buffer);
        const int first = chunks.at(c->index).first;
        for (const QList<Detection> &found : c->found) {
            for (Detection det : found) {
                det.box.translate(first, 0);
                pending.append(det);
            }
        }
        const bool last = c->index + 1 == chunks.size() || c->traces < chunks.at(c->index).count;
        const int boundary = last ? std::numeric_limits<int>::max() : chunks.at(c->index + 1).first;
        done = first + c->traces;
        io.publish(done, d.takeSettled(pending, boundary));
        if (io.progress)
            io.progress(done);
        // A stop ends the run after the chunk published last, as if no chunk
        // had been read ahead.
        if (io.stopped && io.stopped()) {
            queue.cancel();
            break;
        }
    }
    // Boxes of finished chunks held back for a chunk that will not come.
    if (!pending.isEmpty())
        io.publish(done, d.takeSettled(pending, std::numeric_limits<int>::max()));
    return true;
}
