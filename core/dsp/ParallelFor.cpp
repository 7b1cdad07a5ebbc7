#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace dsp {

namespace {

std::atomic<int> g_defaultThreads{0};
// Set while a thread works on a pool job: a call from inside fn never waits
// for the pool it is part of.
thread_local bool t_inJob = false;

// The cores this process may run on (a cpuset or taskset narrows them),
// read once: every parallel call asks for it.
int coreCount()
{
    static const int count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
            return int(CPU_COUNT(&set));
        return std::max(1, int(std::thread::hardware_concurrency()));
    }();
    return count;
}

// One job at a time: its chunks are taken by index from a shared counter by
// the caller and by the workers that joined it.
struct Job {
    const std::function<void(int, int)> *fn = nullptr;
    int count = 0;
    int chunk = 1;
    int chunks = 0;
    std::atomic<int> next{0};

    void work()
    {
        const bool outer = t_inJob;
        t_inJob = true;
        for (;;) {
            const int c = next.fetch_add(1);
            if (c >= chunks)
                break;
            const int b = c * chunk;
            (*fn)(b, std::min(count, b + chunk));
        }
        t_inJob = outer;
    }
};

class Pool {
public:
    static Pool &instance()
    {
        // Left to the end of the process: workers sleep on the condition and
        // need no shutdown.
        static Pool *pool = new Pool;
        return *pool;
    }

    // Runs job on the caller and up to helpers workers; false when the pool
    // is busy with another job.
    bool run(Job &job, int helpers)
    {
        if (t_inJob)
            return false;
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (int(m_threads.size()) < helpers)
                m_threads.emplace_back([this] { loop(); });
            m_job = &job;
            m_wanted = helpers;
            m_active = 0;
            ++m_generation;
        }
        m_wake.notify_all();
        job.work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wanted = 0; // workers that did not join yet stay out
        m_done.wait(lock, [this] { return m_active == 0; });
        m_job = nullptr;
        return true;
    }

private:
    void loop()
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen && m_wanted > 0; });
            seen = m_generation;
            --m_wanted;
            ++m_active;
            Job *job = m_job;
            lock.unlock();
            job->work();
            lock.lock();
            if (--m_active == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_busy;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    Job *m_job = nullptr;
    int m_wanted = 0;
    int m_active = 0;
    unsigned m_generation = 0;
};

} // namespace

void setDefaultThreadCount(int threads)
{
    g_defaultThreads.store(std::max(0, threads));
}

int defaultThreadCount()
{
    const int n = g_defaultThreads.load();
    return n > 0 ? n : coreCount();
}

int workerCount(int requested, int chunks)
{
    const int n = requested > 0 ? requested : defaultThreadCount();
    return std::max(1, std::min(n, chunks));
}

void parallelRanges(int count, int chunk, int threads, const std::function<void(int, int)> &fn)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = (count + chunk - 1) / chunk;
    // Inside a pool job every thread is taken already: a nested call runs on
    // the calling thread.
    const int workers = t_inJob ? 1 : workerCount(threads, chunks);
    if (workers == 1) {
        for (int b = 0; b < count; b += chunk)
            fn(b, std::min(count, b + chunk));
        return;
    }
    Job job;
    job.fn = &fn;
    job.count = count;
    job.chunk = chunk;
    job.chunks = chunks;
    if (Pool::instance().run(job, workers - 1))
        return;
    std::vector<std::thread> own;
    own.reserve(workers - 1);
    for (int i = 1; i < workers; ++i)
        own.emplace_back([&job] { job.work(); });
    job.work();
    for (auto &t : own)
        t.join();
}

} // namespace dsp
