// A document opened on the outputs of a processing job that then failed
// (an input that ran out, a full disk, a step the engine refused): it closes
// and leaves nothing of those outputs behind.
#include "GRDView.h"

#include "engine/FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "engine/OutputGeometry.h"
#include "platform/Prompt.h"

#include <QMdiSubWindow>
#include <QSet>
#include <memory>
#include <utility>

namespace {
// Removes the outputs of a failed job and every side file beside them; the
// files in keep (completed first by another run) stay. Those that cannot be
// removed are named with why.
void removeOutputs(const QList<QFileInfo> &files, const QSet<QString> &keep)
{
    writeio::FailedRemovals stayed;
    for (const QFileInfo &fi : files) {
        const QString path = fi.absoluteFilePath();
        if (keep.contains(path))
            continue;
        // A channel whose step completed before another failed goes too: the
        // outputs are one result, and their number is given out again. The
        // outputs' names were free of side files when they were given out:
        // every side file there now was made for them.
        QStringList sides;
        for (const char *suffix : {".rst", ".idx", ".dpm"})
            sides << GRDView::sideFilePath(fi, QLatin1String(suffix));
        stayed += removeOutput(path, sides);
    }
    if (!stayed.isEmpty())
        prompt::information(nullptr, GRDView::tr("提示"), FileProcessThread::removalFailures(stayed));
}
} // namespace

void GRDView::watchOutputJob(FileProcessThread *thread)
{
    m_outputJob = thread;
    if (!thread)
        return;
    // The job's own object receives the reports, so that outputs whose
    // document the user closed meanwhile are still cleared.
    const QList<QFileInfo> files = m_files;
    auto taken = std::make_shared<QSet<QString>>();
    connect(thread, &FileProcessThread::outputRefused, thread,
            [taken](const QString &path) { taken->insert(QFileInfo(path).absoluteFilePath()); });
    const QPointer<GRDView> doc(this);
    // Its messages still reach the user once the document is closed.
    connect(thread, &FileProcessThread::showProcessAlarm, thread, [doc](const QString &msg) {
        if (!doc)
            prompt::information(nullptr, tr("提示"), msg);
    });
    // The folders made for the outputs stay once the job completes; those of
    // a failed job go with its outputs while empty.
    const std::shared_ptr<writeio::MadeFolders> folders = m_outputFolders;
    const QStringList notes = std::exchange(m_outputNotes, {});
    connect(thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), thread,
            [doc, thread, files, taken, folders, notes](int code, QProcessParam *) {
                if (code != StepCode::JobDone && code != StepCode::JobStopped)
                    return;
                if (folders && code == StepCode::JobDone)
                    folders->keep();
                if (code == StepCode::JobDone)
                    for (const QString &note : notes)
                        prompt::information(nullptr, tr("提示"), note);
                if (!doc) {
                    if (code == StepCode::JobStopped) {
                        removeOutputs(files, *taken);
                        if (folders)
                            folders->removeEmpty();
                    }
                    return;
                }
                if (thread != doc->m_outputJob)
                    return;
                doc->m_outputJob = nullptr;
                if (code == StepCode::JobStopped) {
                    // Not while the job's message is still shown: this
                    // document is on the stack under it.
                    if (doc->m_alarmDepth > 0)
                        doc->m_dropPending = true;
                    else
                        doc->dropFailedOutput();
                }
            });
}

void GRDView::dropFailedOutput()
{
    m_dropPending = false;
    if (m_outputDropped)
        return;
    m_outputDropped = true;
    QSet<QString> taken;
    for (int c = 0; c < m_files.size() && c < MaxChannels; ++c)
        if (m_outputDisowned[c]) // completed first by another run: that run's
            taken.insert(m_files.at(c).absoluteFilePath());
    removeOutputs(m_files, taken);
    if (m_outputFolders)
        m_outputFolders->removeEmpty();
    // A document the user closed already is on its way out.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (sub->isVisible())
            sub->close();
    } else if (isVisible()) {
        close();
    }
}
