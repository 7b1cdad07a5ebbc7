// Selection and editing of interpretation objects: new anomalies from a drawn
// region or the detector, layer display and thickness, property dialogs.
#include "GRDView.h"
#include "document/DocumentBinding.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/LayerPoint.h"
#include "core/QProcessParam.h"
#include "core/Target.h"
#include "detection/Detection.h"
#include "detection/Detector.h"
#include "engine/FileProcessThread.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptionPropDialog.h"
#include "interpretation/ExplainPropDialog.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QAction>

namespace {
// Without a view host, new anomalies get a default-constructed style, so callers need no null
// check.
ExceptionStyle hostAnomalyStyle()
{
    const ViewHost *host = ViewHost::instance();
    return host ? host->anomalyStyle() : ExceptionStyle();
}

// The shape comes in separately and style.shape is not read here: drawn anomalies pass it
// unchanged, detected ones pass it with the unconfirmed bit added.
void applyStyle(Exception *exc, const ExceptionStyle &style, int shape)
{
    exc->setShape(shape);
    exc->setFont(style.font);
    exc->setColor(style.titleColor);
    exc->setPenColor(style.frameColor);
    exc->setPenWidth(style.frameWidth);
}
} // namespace

void GRDView::clearSelection(int chan)
{
    if (!validChan(chan))
        return;
    unselect(chan);
    repaintView(chan);
}

// Where anomalies overlap, the one earlier in the channel's list wins; null means an invalid
// channel or no hit.
Exception *GRDView::excAt(const QPointF &point, int chan) const
{
    if (!validChan(chan))
        return nullptr;
    for (Exception *e : m_excs[chan])
        if (e->contains(point))
            return e;
    return nullptr;
}

// Makes the document the parent of exc and marks it selected, but leaves m_selectedObj and
// m_selectedExc to the caller. A null exc or an invalid channel changes nothing.
void GRDView::addExc(Exception *exc, int chan)
{
    if (!exc || !validChan(chan))
        return;
    const ExceptionStyle style = hostAnomalyStyle();
    applyStyle(exc, style, style.shape);
    calcExcPos(exc, chan);
    exc->setParent(this);
    exc->select();
    m_excs[chan].append(exc);
    setModified(chan);
    emit addException2Dock(docName(), chanKey(chan), exc, m_chanCount);
    outputView(chan)->update();
}

void GRDView::onClickedExcMenu(QAction *action)
{
    const int c = m_curChan;
    if (!action || !validChan(c))
        return;
    QWaveView *v = waveView(c);
    // A refused edit still drops the drawn region, so it does not linger on the view.
    if (!resultsEditable(c)) {
        v->clearRegion();
        return;
    }
    auto *exc = new Exception(v->selectedRegion(), this);
    exc->setTypeName(action->text());
    // The old selection goes first: addExc marks the new anomaly selected, and the two pointers
    // set after it must name that same object.
    unselect(c);
    addExc(exc, c);
    m_selectedObj[c] = exc;
    m_selectedExc[c] = exc;
    v->clearRegion();
    repaintViews();
}

// Runs once per chunk, from onTargetsDetected. The old selection is dropped before the empty
// check, so even a chunk without detections clears it.
void GRDView::addDetections(const QList<Detection> &detections, int chan)
{
    if (!validChan(chan))
        return;
    const ExceptionStyle style = hostAnomalyStyle();
    if (m_selectedObj[chan])
        clearSelection(chan);
    if (detections.isEmpty())
        return;
    Detector detector;
    // One name is registered, so only class 0 has one; detections of another class get an empty
    // type name below.
    detector.setClassNames({AnomalyKinds[8]});
    for (int i = 0; i < detections.size(); ++i) {
        const Detection &d = detections.at(i);
        auto *exc = new Exception(QRectF(d.box), this);
        exc->setTypeName(d.classId == 0 ? detector.className(d.classId) : QString());
        // The OR keeps the style's own shape bits and adds the mark that tells a detected anomaly
        // from one the user drew.
        applyStyle(exc, style, int(quint32(style.shape) | Exception::UnconfirmedBit));
        calcExcPos(exc, chan);
        // Only the last detection of the chunk ends up selected: of three, the one at i = 2.
        if (i == detections.size() - 1) {
            exc->select();
            m_selectedObj[chan] = exc;
            m_selectedExc[chan] = exc;
        }
        m_excs[chan].append(exc);
    }
    // Adds up over the chunks of a job, since attachDetection sets it to zero: chunks of 3 and 2
    // give 5.
    m_autoExcCount += detections.size();
    setModified(chan);
    repaintView(chan);
    outputView(chan)->update();
}

// Applies one range to every layer of the channel and returns whether any layer's range differs
// afterwards.
bool GRDView::setLayerPegRanges(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter, int chan)
{
    if (!validChan(chan))
        return false;
    bool changed = false;
    for (Layer *l : qAsConst(m_layers[chan])) {
        const PegRange old = l->pegRange();
        // Set in a statement of its own: inside the || below it would be skipped for every layer
        // after the first change.
        l->setPegRange(beginPeg, beginPegAdd, endPeg, endPegAdd, showInter);
        changed = changed || !(l->pegRange() == old);
    }
    // The same range again has nothing to save.
    if (changed)
        setModified(chan);
    return changed;
}

void GRDView::toggleLayerFill()
{
    const int c = m_curChan;
    // The cast gives null both for no selection and for a selected object that is not a layer.
    auto *layer = validChan(c) ? qobject_cast<Layer *>(m_selectedObj[c]) : nullptr;
    if (!layer || !resultsEditable(c))
        return;
    layer->setLineMode(!layer->isLineMode());
    setModified(c);
    repaintViews();
}

void GRDView::calcLayerThick()
{
    const int c = m_curChan;
    auto *layer = validChan(c) ? qobject_cast<Layer *>(m_selectedObj[c]) : nullptr;
    ViewHost *host = ViewHost::instance();
    // The dialog comes last in the chain, so the user is asked for a velocity only once the layer,
    // host and channel have passed.
    if (!layer || !host || !resultsEditable(c) || host->execWaveVelocityDialog(this) != QDialog::Accepted)
        return;
    // Thickness is measured from the channel's ground layer while that is visible, otherwise from
    // its zero layer.
    Layer *reference = m_groundLayers[c].isVisible() ? &m_groundLayers[c] : zeroLayer(c);
    auto *step = new QProcessParam;
    step->setType(StepType::LayerThick);
    step->setChan(c);
    step->setFilePath(filePath(c));
    step->setScanNum(m_scanCount[c]);
    auto *block = new LayerThickParam;
    block->reference = reference;
    // The job holds a bare pointer to the layer, which can be deleted meanwhile;
    // onLayerThickCalculated therefore looks it up again.
    block->layer = layer;
    step->setParam(block);
    FileProcessThread *thread = startProcess({step}, this);
    // The unique connection keeps a thread that is already connected from delivering each result
    // twice.
    if (thread)
        connect(thread, &FileProcessThread::layerThickCalculated, this, &GRDView::onLayerThickCalculated,
                Qt::UniqueConnection);
    setModified(c);
    repaintView(c);
}

// Takes only a complete result that carries thickness, and replaces the layer's earlier thickness
// list as a whole.
void GRDView::onLayerThickCalculated(const LayerThickResult &result)
{
    const int c = result.chan;
    if (!validChan(c) || !result.complete || !result.hasThick)
        return;
    // The layer may have been deleted while the job ran: drop the result then.
    Layer *layer = nullptr;
    // Only addresses are compared; result.layer itself is never followed, as it may point to a
    // deleted layer.
    for (Layer *l : qAsConst(m_layers[c]))
        if (l == result.layer)
            layer = l;
    if (!layer)
        return;
    LayerPointList &list = layer->thickList();
    list.clear();
    // Stops at the shorter list: 100 scans with 98 thickness values give 98 points.
    for (int i = 0; i < result.scans.size() && i < result.thickness.size(); ++i)
        list.append(new LayerPoint(result.thickness.at(i), result.scans.at(i)));
    layer->setHasThick(true);
    layer->setLineMode(true);
    setModified(c);
}

void GRDView::showExcInfo()
{
    const int c = m_curChan;
    Exception *exc = validChan(c) ? m_selectedExc[c] : nullptr;
    if (!exc || !resultsEditable(c))
        return;
    calcExcPos(exc, c); // depths follow a ground tracked since
    ExcInfoDialog dialog;
    dialog.setGrdView(this);
    dialog.setException(exc);
    if (docbinding::execWhileOpen(&dialog, this) == QDialog::Accepted) {
        // Accepting without a change repaints but leaves the channel unmodified, so nothing is
        // saved for it.
        if (dialog.isModified()) {
            updateExcDock();
            setModified(c);
        }
        repaintView(c);
        outputView(c)->update();
    }
}

// Unlike showExcInfo, any accepted dialog marks the channel modified, whether or not a property
// changed.
void GRDView::editExcStyle()
{
    const int c = m_curChan;
    auto *exc = validChan(c) ? qobject_cast<Exception *>(m_selectedObj[c]) : nullptr;
    if (!exc || !resultsEditable(c))
        return;
    ExceptionPropDialog dialog;
    dialog.setException(exc);
    if (docbinding::execWhileOpen(&dialog, this) == QDialog::Accepted) {
        repaintView(c);
        setModified(c);
    }
}

void GRDView::editExplainProp()
{
    const int c = m_curChan;
    auto *e = validChan(c) ? qobject_cast<Explain *>(m_selectedObj[c]) : nullptr;
    // An anomaly that passes the cast to Explain is turned away here, as it has its own dialogs
    // above.
    if (!e || qobject_cast<Exception *>(e) || !resultsEditable(c))
        return;
    ExplainPropDialog dialog;
    dialog.setExplain(e);
    if (docbinding::execWhileOpen(&dialog, this) == QDialog::Accepted) {
        repaintViews();
        setModified(c);
        endAddExplain();
    }
}

