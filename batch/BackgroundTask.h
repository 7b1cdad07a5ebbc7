#pragma once
// Runs one file tool on a worker thread while the calling dialog keeps
// handling events. The worker reports its progress as a percentage and waits
// until the GUI thread has taken each new value, so the bar follows the work
// and a stop requested from a progress handler takes effect at the next block.
#include "engine/FileTools.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

class QWidget;

class BackgroundTask : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(const std::atomic_bool &stop, const filetools::Progress &progress)>;

    explicit BackgroundTask(QObject *parent = nullptr);

    // Starts job on a new thread and returns when it has ended.
    void run(const Job &job);
    bool isRunning() const { return m_running; }
    // Asks the running job to end at its next block.
    void stop() { m_stop.store(true); }
    bool isStopRequested() const { return m_stop.load(); }

    // For the owning window's close handler: while a job runs, asks the
    // question and on Yes stops the job and notes that the window is to close
    // once it has ended; false then. True when nothing runs.
    bool allowClose(QWidget *parent, const QString &question);
    bool isCloseRequested() const { return m_closeRequested; }

    // Percentage of done / total, halves rounded up; 100 when total is 0.
    static int percent(qint64 done, qint64 total);

signals:
    void progressChanged(int percent);

private:
    std::atomic_bool m_stop{false};
    bool m_running = false;
    bool m_closeRequested = false;
};

// Disables the enabled children of a dialog (all but keep) while a task runs
// and enables them again afterwards.
class InputLock {
public:
    InputLock(QWidget *dialog, const QList<QWidget *> &keep);
    ~InputLock();
    InputLock(const InputLock &) = delete;
    InputLock &operator=(const InputLock &) = delete;

private:
    QList<QPointer<QWidget>> m_disabled;
};
