// What the pointer tools of the channel views ask of the document: hit tests
// and selection, adding and deleting objects, the layer-edit stroke,
// range operations on layers and the ends of the tools.
#include "GRDView.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/LayerPoint.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"
#include "views/ViewMath.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <cmath>

namespace {
// Scan range {begin, end} of a tool, with the end inside the file.
bool rangeOf(const int *r, int scanCount, int *begin, int *end)
{
    // A negative start is the mark left by clearRanges. An end past the file is cut: {10, 5000} in
    // a file of 1000 scans gives 10 to 999.
    if (!r || r[0] < 0)
        return false;
    *begin = r[0];
    *end = r[1] < 0 ? 0 : qMin(r[1], qMax(0, scanCount - 1));
    return true;
}
} // namespace

// Tests the kinds of object in a fixed order and stops at the first hit: explanation texts,
// anomalies, the ground line, layers, then targets. Where objects overlap, the earlier kind is
// selected.
QObject *GRDView::selectObjAt(double scan, double sample, int chan)
{
    if (!validChan(chan))
        return nullptr;
    const QPointF p(scan, sample);
    QObject *hit = nullptr;
    for (Explain *e : m_explains[chan]) {
        if (e->textRect().contains(p)) {
            e->select();
            hit = e;
            break;
        }
    }
    if (!hit) {
        if (Exception *e = excAt(p, chan)) {
            e->select();
            hit = e;
            m_selectedExc[chan] = e;
        }
    }
    // Curves are tested at whole scans and samples, while the rectangles take the exact point.
    const QPoint q(roundHalfUp(scan), roundHalfUp(sample));
    if (!hit && m_groundLayers[chan].curveContains(q.x(), q.y())) {
        m_groundLayers[chan].select();
        hit = &m_groundLayers[chan];
    }
    if (!hit) {
        for (Layer *l : m_layers[chan]) {
            if (l->curveContains(q.x(), q.y())) {
                l->select();
                hit = l;
                break;
            }
        }
    }
    if (!hit) {
        for (Target *t : m_targets[chan]) {
            if (t->rect().contains(p)) {
                t->select();
                hit = t;
                break;
            }
        }
    }
    // A miss keeps the earlier selection, so callers must use the return value to learn what was
    // hit.
    if (hit)
        m_selectedObj[chan] = hit;
    return hit;
}

// Takes the target over. It is deleted if the channel's results cannot be edited, so the caller
// must not use it afterwards.
void GRDView::addTarget(Target *target, int chan)
{
    if (!target || !validChan(chan))
        return;
    if (!resultsEditable(chan)) {
        delete target;
        return;
    }
    // The position is worked out before the signal, so the dock receives a target that already has
    // it.
    calcTargetPos(target, chan);
    target->setParent(this);
    m_targets[chan].append(target);
    setModified(chan);
    emit addTarget2Dock(docName(), chanKey(chan), target, m_chanCount);
    if (OutputView *o = outputView(chan))
        o->update();
}

void GRDView::popupExcTypeMenu(QPoint)
{
    QMenu menu(this);
    // The empty entry carries -1, the others their index in the host's full list and not their
    // row. If just types 0 and 2 are enabled, the rows carry -1, 0 and 2.
    menu.addAction(QString())->setData(-1);
    if (ViewHost *host = ViewHost::instance()) {
        const QList<QPair<QString, bool>> types = host->excTypes();
        for (int i = 0; i < types.size(); ++i)
            if (types.at(i).second)
                menu.addAction(types.at(i).first)->setData(i);
    }
    connect(&menu, &QMenu::triggered, this, &GRDView::onClickedExcMenu);
    // Runs until the menu closes, which is why it can live on the stack.
    menu.exec(QCursor::pos());
}

LayerPointList *GRDView::editAmps(int chan) { return validChan(chan) ? &m_editAmps[chan] : nullptr; }

void GRDView::beginLayerEdit(double scan, double sample, int chan)
{
    if (!validChan(chan))
        return;
    // The old stroke goes first, so a press that hits no layer leaves an empty stroke and not the
    // last one.
    m_editLine[chan].clear();
    m_editAmps[chan].clear();
    // The cast fails when something other than a layer lies on top at this point, and no stroke
    // begins. The ground line is a Layer too and can be edited.
    auto *layer = qobject_cast<Layer *>(selectObjAt(scan, sample, chan));
    if (!layer)
        return;
    if (!resultsEditable(chan)) {
        // Takes back the selection that selectObjAt has just made.
        unselect(chan);
        return;
    }
    const int x = roundHalfUp(scan), y = roundHalfUp(sample);
    m_editLine[chan].setPen(layer->color(), layer->curve().width());
    m_editLine[chan].insert(x, y);
    // Each stroke point has an amplitude stored under the same scan, so the two lists can be
    // merged into the layer together.
    const LayerPoint amp(float(pressScanValue(x, y, chan)), x);
    m_editAmps[chan].insert(&amp);
    setModified(chan);
}

void GRDView::endLayerEdit(int chan)
{
    if (!validChan(chan))
        return;
    if (auto *layer = qobject_cast<Layer *>(m_selectedObj[chan])) {
        layer->setRefCurve(nullptr);
        LayerCurve &stroke = m_editLine[chan];
        // A stroke of one or two points, such as a plain click, does not change the curve.
        if (stroke.count() > 2) {
            const int f = stroke.at(0)->scan(), l = stroke.at(stroke.count() - 1)->scan();
            layer->mergeCurve(stroke);
            layer->mergeAmps(m_editAmps[chan]);
            // Times are derived after the merge and just for the scans f to l that the stroke
            // covers. The thickness follows last.
            layer->calcTimes(f, l, m_headers[chan].timeWnd(), m_headers[chan].scanLen());
            // Thickness is measured from the ground line when it is visible, otherwise from the
            // zero layer. A layer that is itself the reference gets none.
            const Layer *ref = m_groundLayers[chan].isVisible() ? &m_groundLayers[chan] : zeroLayer(chan);
            if (layer != ref)
                layer->updateThick(ref, f, l);
        }
        setModified(chan);
    }
    // Runs without a selected layer too, so no stroke outlives the end of the edit.
    m_editLine[chan].clear();
    m_editAmps[chan].clear();
    repaintView(chan);
}

// Blanks the points in the range and does not remove them: sample and thickness become -1, and the
// lists keep their length.
void GRDView::deleteLayerPart(int chan)
{
    if (!validChan(chan))
        return;
    auto *layer = qobject_cast<Layer *>(m_selectedObj[chan]);
    int begin, end;
    if (!layer || !rangeOf(m_delLayerRange[chan], scanCount(chan), &begin, &end) || !resultsEditable(chan))
        return;
    // Points are found by their scan, so a sparse line is handled too.
    for (int i = begin; i <= end; ++i) {
        if (CurvePoint *p = layer->curve().findByScan(i))
            p->setSample(-1);
        if (layer->hasVelocity())
            for (int k = 0; k < layer->thickList().count(); ++k)
                if (LayerPoint *t = layer->thickList().at(k); t->scan() == i)
                    t->setValue(-1.0f);
    }
    setModified(chan);
}

void GRDView::addVelocitySeg(int chan)
{
    if (!validChan(chan))
        return;
    auto *layer = qobject_cast<Layer *>(m_selectedObj[chan]);
    int begin, end;
    if (!layer || !rangeOf(m_markSegRange[chan], scanCount(chan), &begin, &end) || !resultsEditable(chan))
        return;
    // Without a host the velocity is 0, which fails the range test below and so gives way to the
    // one in channel 0's header. A value of 0.1 is kept, while 0.5 is replaced too.
    double v = ViewHost::instance() ? ViewHost::instance()->waveVelocity() : 0;
    if (v < 0.0333 - 1e-6 || v > 0.3 + 1e-6)
        v = m_headers[0].velocity();
    layer->addVelocitySegment(begin, end, v);
    setModified(chan);
}

void GRDView::removeVelocitySegs(int chan)
{
    if (!validChan(chan))
        return;
    auto *layer = qobject_cast<Layer *>(m_selectedObj[chan]);
    int begin, end;
    if (!layer || !rangeOf(m_delSegRange[chan], scanCount(chan), &begin, &end) || !resultsEditable(chan))
        return;
    layer->removeVelocitySegments(begin, end);
    setModified(chan);
}

// Resets the mode in the views but leaves the panel's buttons alone. The named stoppers uncheck
// those.
void GRDView::endTool() { setToolModeAll(ToolArrow); }
