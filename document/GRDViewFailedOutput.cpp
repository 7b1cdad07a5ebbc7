// A document opened on the outputs of a processing job that then failed
// (an input that ran out, a full disk, a step the engine refused): it closes
// and leaves nothing of those outputs behind.
#include "GRDView.h"

#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"

#include <QFile>
#include <QMdiSubWindow>

void GRDView::watchOutputJob(FileProcessThread *thread)
{
    m_outputJob = thread;
    if (!thread)
        return;
    connect(thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), this,
            [this, thread](int code, QProcessParam *) {
                if (thread != m_outputJob)
                    return;
                if (code == StepCode::JobDone) {
                    m_outputJob = nullptr;
                } else if (code == StepCode::JobStopped) {
                    m_outputJob = nullptr;
                    // Not while the job's message is still shown: this
                    // document is on the stack under it.
                    if (m_alarmDepth > 0)
                        m_dropPending = true;
                    else
                        dropFailedOutput();
                }
            });
}

void GRDView::dropFailedOutput()
{
    m_dropPending = false;
    if (m_outputDropped)
        return;
    m_outputDropped = true;
    for (int c = 0; c < m_files.size() && c < MaxChannels; ++c) {
        // A file another run completed first under this name is that run's.
        if (m_outputDisowned[c])
            continue;
        const QString path = m_files.at(c).absoluteFilePath();
        discardOutputFile(path);
        // A channel whose step completed before another failed goes too: the
        // outputs are one result, and their number is given out again.
        QFile::remove(path);
        // The outputs' names were free of side files when they were given
        // out: every side file there now was made for them.
        for (const char *suffix : {".rst", ".idx", ".dpm"})
            QFile::remove(sideFilePath(m_files.at(c), QLatin1String(suffix)));
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
