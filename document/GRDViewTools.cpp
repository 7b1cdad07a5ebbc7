// What the pointer tools of the channel views ask of the document: hit tests
// and selection, adding and deleting objects, marks, the layer-edit stroke,
// range operations on layers and the ends of the tools.
#include "GRDView.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/LayerPoint.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "engine/RadarFile.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"
#include "views/ViewMath.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QtEndian>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace {
bool validChan(int chan) { return chan >= 0 && chan < GRDView::MaxChannels; }

template <typename T> void deselectObject(QObject *obj)
{
    if (auto *o = qobject_cast<T *>(obj))
        o->deselect();
}

// Scan range {begin, end} of a tool, with the end inside the file.
bool rangeOf(const int *r, int scanCount, int *begin, int *end)
{
    if (!r || r[0] < 0)
        return false;
    *begin = r[0];
    *end = r[1] < 0 ? 0 : qMin(r[1], qMax(0, scanCount - 1));
    return true;
}
} // namespace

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
        for (Exception *e : m_excs[chan]) {
            if (e->contains(p)) {
                e->select();
                hit = e;
                break;
            }
        }
    }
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
    if (hit)
        m_selectedObj[chan] = hit;
    return hit;
}

void GRDView::unselect(int chan)
{
    if (!validChan(chan) || !m_selectedObj[chan])
        return;
    QObject *obj = m_selectedObj[chan];
    deselectObject<Explain>(obj); // anomalies too
    deselectObject<Layer>(obj);
    deselectObject<Target>(obj);
    m_selectedObj[chan] = nullptr;
}

void GRDView::setModified(int chan)
{
    if (validChan(chan))
        m_modified[chan] = true;
}

bool GRDView::isModified(int chan) const { return validChan(chan) && m_modified[chan]; }

void GRDView::repaintViews()
{
    if (!m_profileView)
        return;
    for (int c = 0; c < ProfileView::SlotCount; ++c) {
        if (QWaveView *v = m_profileView->waveView(c))
            v->update();
        if (OutputView *o = m_profileView->outputView(c))
            o->update();
    }
}

int GRDView::scanCount(int chan) const
{
    if (!validChan(chan) || chan >= m_files.size())
        return 0;
    return ::scanCount(m_files.at(chan).absoluteFilePath());
}

void GRDView::refreshView()
{
    if (!m_profileView)
        return;
    for (int c = 0; c < m_chanCount && c < m_files.size(); ++c) {
        QWaveView *v = m_profileView->waveView(c);
        const qint64 len = m_headers[c].scanLen();
        const int count = scanCount(c);
        if (!v || len <= 0)
            continue;
        QFile f(m_files.at(c).absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 006"));
            continue;
        }
        const int first = qBound(0, m_firstScan, qMax(0, count - 1));
        const int n = qMax(0, qMin(v->bufferScanCount(), count - first));
        v->clearImage();
        QVector<short> chunk;
        for (int done = 0; done < n; done += 1000) {
            const int scans = qMin(1000, n - done);
            chunk.resize(int(scans * len));
            if (!f.seek(RadarHeader::traceOffset(len, first + done)))
                break;
            const qint64 got = f.read(reinterpret_cast<char *>(chunk.data()), scans * len * 2);
            if (got <= 0)
                break;
            v->loadScans(chunk.constData(), uint(got), int(len), done);
        }
        v->setScanWindow(count, first);
        v->update();
    }
}

Layer *GRDView::zeroLayer(int chan)
{
    if (!validChan(chan))
        return nullptr;
    Layer &z = m_zeroLayers[chan];
    if (!z.isVisible()) {
        z.setName(tr("零点"));
        z.clear();
        const int n = scanCount(chan);
        for (int s = 0; s < n; ++s) {
            z.appendCurvePoint(s, 0);
            z.appendTime(new LayerPoint(0.f, s));
            z.thickList().append(new LayerPoint(0.f, s));
        }
        z.setVisible(true);
    }
    return &z;
}

void GRDView::addTarget(Target *target, int chan)
{
    if (!target || !validChan(chan))
        return;
    // Time, depth, chainage and distance of its position.
    const RadarHeader &h = m_headers[chan];
    const int s = roundHalfUp(target->pos().x());
    const int p = roundHalfUp(target->pos().y());
    const int len = qMax(1, h.scanLen());
    const float timeWnd = h.timeWnd();
    const float diel = h.dielConst() > 0 ? h.dielConst() : 9.f;
    const float maxDepth = timeWnd * (30.000002f / std::sqrt(diel)) / 200;
    target->setTime(timeWnd / len * (p + 1));
    target->setDepth(maxDepth / len * (p + 1));
    const PegRange peg = h.pegRange();
    const double b = peg.beginPeg * 1000.0 + peg.beginPegAdd, e = peg.endPeg * 1000.0 + peg.endPegAdd;
    const int count = scanCount(chan);
    target->setPeg(float(count > 0 ? b + (e - b) / count * s : b));
    const float inter = h.scanInter() < 1e-6f ? 5.f : h.scanInter();
    target->setDistance(inter * s / 100);
    target->setParent(this);
    m_targets[chan].append(target);
    setModified(chan);
    if (OutputView *o = m_profileView ? m_profileView->outputView(chan) : nullptr)
        o->update();
}

void GRDView::addExplain(Explain *explain, int chan)
{
    if (!explain || !validChan(chan))
        return;
    explain->setParent(this);
    m_explains[chan].append(explain);
    setModified(chan);
    explain->select();
    m_selectedObj[chan] = explain;
}

void GRDView::editExplainProp()
{
    const int c = m_curChan;
    auto *e = validChan(c) ? qobject_cast<Explain *>(m_selectedObj[c]) : nullptr;
    if (!e || qobject_cast<Exception *>(e))
        return;
    bool ok = false;
    const QString text = prompt::getText(this, tr("注释"), tr("注释内容:"), e->text(), &ok);
    if (!ok)
        return;
    e->setText(text);
    repaintViews();
    setModified(c);
    endAddExplain();
}

void GRDView::popupExcTypeMenu(QPoint)
{
    QMenu menu(this);
    menu.addAction(QString())->setData(-1);
    if (ViewHost *host = ViewHost::instance()) {
        const QList<QPair<QString, bool>> types = host->excTypes();
        for (int i = 0; i < types.size(); ++i)
            if (types.at(i).second)
                menu.addAction(types.at(i).first)->setData(i);
    }
    connect(&menu, &QMenu::triggered, this, &GRDView::onClickedExcMenu);
    menu.exec(QCursor::pos());
}

void GRDView::onClickedExcMenu(QAction *action)
{
    const int c = m_curChan;
    QWaveView *v = m_profileView && validChan(c) ? m_profileView->waveView(c) : nullptr;
    if (!action || !v)
        return;
    auto *exc = new Exception(v->selectedRegion(), this);
    exc->setTypeName(action->text());
    if (ViewHost *host = ViewHost::instance()) {
        const AnomalyOutlineStyle style = host->exceptionStyle();
        exc->setShape(style.shape);
        exc->setPenColor(style.frameColor);
        exc->setPenWidth(style.frameWidth);
    }
    const QRectF r = exc->rect();
    exc->setCenterScan((roundHalfUp(r.left()) + roundHalfUp(r.right())) / 2);
    unselect(c);
    exc->select();
    m_excs[c].append(exc);
    m_selectedObj[c] = exc;
    setModified(c);
    v->clearRegion();
    repaintViews();
}

void GRDView::deleteTargetsIn(const QRectF &rect)
{
    const int c = m_curChan;
    if (!validChan(c))
        return;
    QList<Target *> &list = m_targets[c];
    for (int i = list.size() - 1; i >= 0; --i) {
        Target *t = list.at(i);
        if (!rect.contains(t->pos()))
            continue;
        list.removeAt(i);
        if (m_selectedObj[c] == t)
            m_selectedObj[c] = nullptr;
        delete t;
        setModified(c);
    }
    repaintViews();
}

void GRDView::showScanOnMap(int)
{
    // The profile window has no map pane yet.
}

void GRDView::addMark(Mark *mark)
{
    if (!mark)
        return;
    const int scan = mark->scan();
    for (int c = 0; c < m_chanCount && c < MaxChannels; ++c) {
        QList<Mark *> &list = m_marks[c];
        const bool marked = std::any_of(list.begin(), list.end(), [scan](const Mark *m) { return m->scan() == scan; });
        if (!marked) {
            Mark *m = c == 0 ? mark : new Mark(scan, mark->value());
            const auto at = std::upper_bound(list.begin(), list.end(), scan,
                                             [](int s, const Mark *x) { return s < x->scan(); });
            list.insert(at, m);
            if (m == mark)
                mark = nullptr;
        }
        // The flag is bit 0x4000 of the scan's second word in the data file.
        if (c >= m_files.size())
            continue;
        const qint64 len = m_headers[c].scanLen();
        if (len < 2 || scan < 0 || scan >= scanCount(c))
            continue;
        QFile f(m_files.at(c).absoluteFilePath());
        qint16 word = 0;
        const qint64 at = RadarHeader::traceOffset(len, scan) + 2;
        if (!f.open(QIODevice::ReadWrite) || !f.seek(at) || f.read(reinterpret_cast<char *>(&word), 2) != 2) {
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 008"));
            continue;
        }
        const quint16 flagged = quint16(qFromLittleEndian(word)) | 0x4000;
        const qint16 out = qToLittleEndian(qint16(flagged));
        if (!f.seek(at) || f.write(reinterpret_cast<const char *>(&out), 2) != 2)
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 008"));
    }
    delete mark; // the scan was marked already in channel 0
}

int GRDView::pressScanValue(int scan, int sample, int chan)
{
    if (!validChan(chan) || chan >= m_files.size())
        return 0;
    const qint64 len = m_headers[chan].scanLen();
    if (len <= 0 || len > 8192 || sample < 0 || sample >= len || scan < 0)
        return 0;
    QFile f(m_files.at(chan).absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 008"));
        return 0;
    }
    qint16 value = 0;
    if (!f.seek(RadarHeader::traceOffset(len, scan) + 2 * sample)
        || f.read(reinterpret_cast<char *>(&value), 2) != 2)
        return 0;
    return qFromLittleEndian(value);
}

LayerPointList *GRDView::editAmps(int chan) { return validChan(chan) ? &m_editAmps[chan] : nullptr; }

void GRDView::beginLayerEdit(double scan, double sample, int chan)
{
    if (!validChan(chan))
        return;
    m_editLine[chan].clear();
    m_editAmps[chan].clear();
    auto *layer = qobject_cast<Layer *>(selectObjAt(scan, sample, chan));
    if (!layer)
        return;
    const int x = roundHalfUp(scan), y = roundHalfUp(sample);
    m_editLine[chan].setPen(layer->color(), layer->curve().width());
    m_editLine[chan].insert(x, y);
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
        if (stroke.count() > 2) {
            const int f = stroke.at(0)->scan(), l = stroke.at(stroke.count() - 1)->scan();
            layer->mergeCurve(stroke);
            layer->mergeAmps(m_editAmps[chan]);
            layer->calcTimes(f, l, m_headers[chan].timeWnd(), m_headers[chan].scanLen());
            const Layer *ref = m_groundLayers[chan].isVisible() ? &m_groundLayers[chan] : zeroLayer(chan);
            if (layer != ref)
                layer->updateThick(ref, f, l);
        }
    }
    m_editLine[chan].clear();
    m_editAmps[chan].clear();
    if (QWaveView *v = m_profileView ? m_profileView->waveView(chan) : nullptr)
        v->update();
    setModified(chan);
}

void GRDView::deleteLayerPart(int chan)
{
    if (!validChan(chan))
        return;
    auto *layer = qobject_cast<Layer *>(m_selectedObj[chan]);
    int begin, end;
    if (!layer || !rangeOf(m_delLayerRange[chan], scanCount(chan), &begin, &end))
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
    if (!layer || !rangeOf(m_markSegRange[chan], scanCount(chan), &begin, &end))
        return;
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
    if (!layer || !rangeOf(m_delSegRange[chan], scanCount(chan), &begin, &end))
        return;
    layer->removeVelocitySegments(begin, end);
    setModified(chan);
}

void GRDView::endTool()
{
    if (!m_profileView)
        return;
    for (int c = 0; c < ProfileView::SlotCount; ++c)
        if (QWaveView *v = m_profileView->waveView(c))
            v->setToolMode(ToolArrow);
}

void GRDView::endMarkExc() { endTool(); }
void GRDView::endMarkTarget() { endTool(); }
void GRDView::endAddExplain() { endTool(); }
void GRDView::endDelTarget() { endTool(); }
void GRDView::endEditLayer() { endTool(); }
void GRDView::endDelLayerPart() { endTool(); }
void GRDView::endMarkSeg() { endTool(); }
void GRDView::endDelSeg() { endTool(); }
void GRDView::endManualMark() { endTool(); }
