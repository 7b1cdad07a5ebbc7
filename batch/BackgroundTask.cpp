/*
 * Keeps a window responsive during a long job by spinning a local event loop until the worker
 * thread ends; an InputLock switches off the dialog's inputs for as long as it lives. allowClose
 * and the job share the atomic stop flag, which run clears at its start.
 */
#include "BackgroundTask.h"

#include "platform/Prompt.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <cmath>

BackgroundTask::BackgroundTask(QObject *parent) : QObject(parent) {}

int BackgroundTask::percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    // 1 of 8 is 12.5 percent; plus 0.5 the floor gives 13.
    return int(std::floor(double(done) / double(total) * 100.0 + 0.5));
}

void BackgroundTask::run(const Job &job)
{
    m_stop.store(false);
    m_running = true;
    // Outside 0 to 100, so a first report of 0 is sent too.
    int last = -1;
    // The worker hands each new percentage to this thread and waits for it.
    const filetools::Progress report = [this, &last](qint64 done, qint64 total) {
        const int p = percent(done, total);
        if (p == last)
            return;
        last = p;
        QMetaObject::invokeMethod(this, [this, p] { emit progressChanged(p); }, Qt::BlockingQueuedConnection);
    };
    QThread *thread = QThread::create([&] { job(m_stop, report); });
    QEventLoop loop;
    // quit comes queued from the worker thread, so a job that ends before exec() still ends the
    // loop.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    m_running = false;
}

bool BackgroundTask::allowClose(QWidget *parent, const QString &question)
{
    if (!m_running)
        return true;
    // Once a stop is requested, a further close is refused without asking again.
    if (!m_stop.load()
        && prompt::question(parent, tr("询问"), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        stop();
        m_closeRequested = true;
    }
    return false;
}

InputLock::InputLock(QWidget *dialog, const QList<QWidget *> &keep)
{
    static const char *const inputs[] = {"QAbstractButton", "QLineEdit", "QAbstractSpinBox", "QComboBox",
                                         "QAbstractItemView", "QTabBar", "QTextEdit"};
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // Widgets that are already disabled are left out, or the destructor would enable them.
        if (!w->isEnabled() || keep.contains(w))
            continue;
        bool input = false;
        for (const char *cls : inputs)
            input = input || w->inherits(cls);
        if (!input)
            continue;
        w->setEnabled(false);
        m_disabled << w;
    }
}

InputLock::~InputLock()
{
    // A QPointer is null once its widget has been deleted.
    for (const QPointer<QWidget> &w : qAsConst(m_disabled))
        if (w)
            w->setEnabled(true);
}
