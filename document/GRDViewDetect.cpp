// Automatic detection jobs of the document: each chunk's results become
// unconfirmed anomalies, and a running job ends before the document does.
#include "GRDView.h"

#include "detection/Detection.h"
#include "engine/FileProcessThread.h"
#include "platform/Prompt.h"
#include "views/QWaveView.h"

#include <QCoreApplication>
#include <QEvent>

void GRDView::onTargetsDetected(const DetectedChunk &chunk)
{
    const int c = chunk.chan;
    if (c < 0 || c >= m_chanCount)
        return;
    addDetections(chunk.detections, c);
    int start = chunk.progress - waveView(0)->visibleScanCount();
    if (start <= 0)
        start = 0;
    if (start != m_firstScan)
        showChanFrom(c, start);
}

bool GRDView::isDetecting() const
{
    return m_detectJob && !m_detectJob->isFinished();
}

bool GRDView::canStartDetection() const
{
    if (!isDetecting())
        return true;
    prompt::information(nullptr, tr("提示"), tr("自动识别正在进行，请稍候！"));
    return false;
}

bool GRDView::attachDetection(FileProcessThread *thread)
{
    if (!thread || !canStartDetection())
        return false;
    m_detectJob = thread;
    m_autoExcCount = 0;
    connect(thread, &FileProcessThread::targetsDetected, this, &GRDView::onTargetsDetected);
    return true;
}

bool GRDView::finishDetection()
{
    FileProcessThread *thread = m_detectJob;
    if (!thread)
        return false;
    m_detectJob = nullptr;
    thread->onStop();
    thread->wait();
    // Chunks and codes the job sent before it ended are queued for this
    // document: handle them now, so nothing is lost and no handed-over step
    // is left behind.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return true;
}
