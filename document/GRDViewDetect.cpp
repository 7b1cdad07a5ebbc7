// Automatic detection on the document: the job's chunks become unconfirmed
// anomalies, and a running job ends before the document does.
#include "GRDView.h"

#include "core/Exception.h"
#include "detection/Detection.h"
#include "detection/Detector.h"
#include "engine/FileProcessThread.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QCoreApplication>
#include <QEvent>

void GRDView::addDetections(const QList<Detection> &detections, int chan)
{
    if (chan < 0 || chan >= m_chanCount)
        return;
    const ViewHost *host = ViewHost::instance();
    const ExceptionStyle style = host ? host->anomalyStyle() : ExceptionStyle();
    if (m_selectedObj[chan]) {
        unselect(chan);
        repaintView(chan);
    }
    if (detections.isEmpty())
        return;
    Detector names;
    names.setClassNames({tr("管线")});
    for (int i = 0; i < detections.size(); ++i) {
        const Detection &d = detections.at(i);
        auto *exc = new Exception(QRectF(d.box), this);
        exc->setTypeName(d.classId == 0 ? names.className(d.classId) : QString());
        exc->setShape(int(quint32(style.shape) | Exception::UnconfirmedBit));
        exc->setFont(style.font);
        exc->setColor(style.titleColor);
        exc->setPenColor(style.frameColor);
        exc->setPenWidth(style.frameWidth);
        calcExcPos(exc, chan);
        if (i == detections.size() - 1) {
            exc->select();
            m_selectedObj[chan] = exc;
            m_selectedExc[chan] = exc;
        }
        m_excs[chan].append(exc);
    }
    m_autoExcCount += detections.size();
    setModified(chan);
    repaintView(chan);
    outputView(chan)->update();
}

void GRDView::deleteExcs(int chan, bool unconfirmedOnly)
{
    if (chan < 0 || chan >= m_chanCount)
        return;
    unselect(chan);
    QList<Exception *> &list = m_excs[chan];
    bool removed = false;
    for (int i = list.size() - 1; i >= 0; --i) {
        Exception *e = list.at(i);
        if (unconfirmedOnly && !e->isUnconfirmed())
            continue;
        list.removeAt(i);
        delete e;
        removed = true;
    }
    if (!removed)
        return;
    // The dock lists the anomalies themselves: it must not keep deleted ones.
    updateExcDock();
    setModified(chan);
    repaintView(chan);
    outputView(chan)->update();
}

void GRDView::updateExcDock()
{
    QMap<QString, QList<Exception *>> excMap;
    for (int c = 0; c < m_files.size() && c < MaxChannels; ++c)
        excMap.insert(m_files.at(c).baseName(), m_excs[c]);
    emit fillExceptionDock(m_profileName, excMap);
}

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
