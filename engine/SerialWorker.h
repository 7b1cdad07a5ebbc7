#pragma once
// One background thread that runs posted tasks in the order they were posted.
// Each task returns whether it succeeded; wait(ticket) blocks until that task
// ran and gives its result. Used to overlap a step's reading and writing with
// its computation.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SerialWorker {
public:
    SerialWorker() : m_thread([this] { loop(); }) {}
    ~SerialWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Queues a task; returns its ticket (0, 1, 2, ... in posting order).
    int post(std::function<bool()> task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_results.push_back(-1);
        m_wake.notify_all();
        return int(m_results.size()) - 1;
    }
    // The result of the task with this ticket, once it ran.
    bool wait(int ticket)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_results[size_t(ticket)] >= 0; });
        return m_results[size_t(ticket)] == 1;
    }
    // Whether the task with this ticket ran already (its result in ok).
    bool ran(int ticket, bool &ok)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = m_results[size_t(ticket)] == 1;
        return m_results[size_t(ticket)] >= 0;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || !m_tasks.empty(); });
            if (m_tasks.empty())
                return; // quitting with nothing left
            std::function<bool()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            const size_t ticket = m_next++;
            lock.unlock();
            const bool ok = task();
            lock.lock();
            m_results[ticket] = ok ? 1 : 0;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::function<bool()>> m_tasks;
    std::vector<int> m_results; // -1 pending, 0 failed, 1 done
    size_t m_next = 0;
    bool m_quit = false;
    std::thread m_thread; // last: started once the rest is set up
};
