/*
 * Keeps one tracked line with its per-trace values, works out thickness from them, stores it all
 * as a binary record and paints it. calcTimes turns line samples into times, setVelocity gives
 * each line point a velocity, and applyVelocitySegments overrides it inside stored ranges.
 * calcThick then combines these with the times of a reference layer, so both layers need their
 * times first. Values are fetched by scan but appended in line order, which agrees only while the
 * line has one point per trace from 0. write and read must match field by field.
 */
#include "Layer.h"
#include "BinaryIO.h"
#include "DrawParam.h"
#include "RecordText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QSet>
#include <algorithm>

namespace {
constexpr double VelocityMin = 0.0333; // m/ns, usable segment velocities
constexpr double VelocityMax = 0.3;

// Both ends of the range count as usable, with a 1e-6 margin for rounding: 0.3 passes, 0.31 does
// not. NaN fails the comparison and is refused.
bool usableVelocity(double v)
{
    return v - VelocityMin >= -1e-6 && v - VelocityMax <= 1e-6;
}

// Each point is cloned, so the two lists never share an object; read uses this to take values over
// from its temporary lists.
void appendCopies(LayerPointList &to, const LayerPointList &from)
{
    for (int i = 0; i < from.count(); ++i)
        to.append(new LayerPoint(*from.at(i)));
}
} // namespace

Layer::Layer(QObject *parent)
    : QObject(parent), m_labelCaption(tr("层号:")), m_font(QStringLiteral("Times New Roman"), 11, 50)
{
    m_peg.showInter = 5;
}

Layer::~Layer() = default;

bool Layer::refCurveHasScan(int scan) const
{
    return m_refCurve && !m_refCurve->isEmpty() && m_refCurve->hasScan(scan);
}

// The line's node display is the inverse of line mode and must change with it, or LayerCurve::draw
// would show the other style.
void Layer::setLineMode(bool line)
{
    m_lineMode = line;
    m_curve.setShowNodes(!line);
}

QRgb Layer::indexColor(int index)
{
    switch (index) {
    case 0: return 0xff00ff00;
    case 1: return 0xffff0000;
    case 2: return 0xff0000ff;
    case 3: return 0xffffff00;
    case 4: return 0xffff00ff;
    default: return 0xff00ffff;
    }
}

QRgb Layer::color() const
{
    return m_customColorInUse ? m_customColor : indexColor(m_colorIndex);
}

void Layer::setPegRange(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter)
{
    m_peg.beginPeg = beginPeg;
    m_peg.beginPegAdd = beginPegAdd;
    m_peg.endPeg = endPeg;
    m_peg.endPegAdd = endPegAdd;
    m_peg.showInter = showInter;
}

void Layer::setDesignThick(qint16 designThick, qint16 errorN, qint16 errorP)
{
    m_designThick = designThick;
    m_errorN = errorN;
    m_errorP = errorP;
}

// Each output pointer may be null; that value is then left out.
void Layer::designThick(qint16 *designThick, qint16 *errorN, qint16 *errorP) const
{
    if (designThick) *designThick = m_designThick;
    if (errorN) *errorN = m_errorN;
    if (errorP) *errorP = m_errorP;
}

bool Layer::setDesignSegments(const QList<LayerSegment> &segments)
{
    if (segments.size() > MaxSegments)
        return false;
    m_designSegments = segments;
    return true;
}

bool Layer::setVelocitySegments(const QList<LayerSegment> &segments)
{
    if (segments.size() > MaxSegments)
        return false;
    m_velocitySegments = segments;
    return true;
}

// m_hasThick and m_hasVelocity keep their values while the lists they describe are emptied, so
// refill the lists before relying on the flags.
void Layer::clear()
{
    m_visible = false;
    m_curve.clear();
    m_ampList.clear();
    m_timeList.clear();
    m_velocityList.clear();
    m_thickList.clear();
}

void Layer::copyFrom(const Layer &other)
{
    if (&other == this)
        return;
    m_curve.copyFrom(other.m_curve);
    m_ampList.copyFrom(other.m_ampList);
    m_timeList.copyFrom(other.m_timeList);
    m_velocityList.copyFrom(other.m_velocityList);
    m_thickList.copyFrom(other.m_thickList);
    m_lineMode = other.m_lineMode;
    m_visible = other.m_visible;
    m_hasVelocity = other.m_hasVelocity;
    m_hasThick = other.m_hasThick;
    m_name = other.m_name;
    m_labelCaption = other.m_labelCaption;
    m_labelText = other.m_labelText;
    m_colorIndex = other.m_colorIndex;
    m_nodeSize = other.m_nodeSize;
    m_customColor = other.m_customColor;
    m_customColorInUse = other.m_customColorInUse;
    m_peg = other.m_peg;
    m_designThick = other.m_designThick;
    m_designSegments = other.m_designSegments;
    m_velocitySegments = other.m_velocitySegments;
}

void Layer::calcTimes(int beginScan, int endScan, float timeWindow, int samplesPerTrace)
{
    if (samplesPerTrace <= 0)
        return;
    // start carries the position returned by insertFrom into the next call, which suits the
    // ascending scans of the line.
    int start = 0;
    for (int i = 0; i < m_curve.count(); ++i) {
        const CurvePoint *p = m_curve.at(i);
        if (p->scan() < beginScan)
            continue;
        // The line runs in ascending scan order, so no later point can fall inside the range.
        if (p->scan() > endScan)
            break;
        // Samples count from 0, hence the + 1: sample 255 of 512 in a window of 100 gives 256 *
        // 100 / 512 = 50. An unpicked sample of -1 gives 0.
        const float t = float(p->sample() + 1) * timeWindow / float(samplesPerTrace);
        start = m_timeList.insertFrom(start, p->scan(), t);
    }
}

// Gives each line point the same velocity and drops earlier values, including those written by
// applyVelocitySegments, so segments must be applied again afterwards. Setting m_hasVelocity is
// what lets calcThick run.
void Layer::setVelocity(double velocity)
{
    m_velocityList.clear();
    for (int i = 0; i < m_curve.count(); ++i)
        m_velocityList.append(new LayerPoint(float(velocity), m_curve.at(i)->scan()));
    m_hasVelocity = true;
}

// Rebuilds the whole thickness list. The times are two-way, so the distance is half of time
// difference times velocity: times 30 and 10 with velocity 0.1 give 20 * 0.1 * 0.5 = 1. The times
// of both layers must be up to date before the call.
void Layer::calcThick(const Layer *reference, const std::atomic_bool *stop)
{
    if (!m_hasVelocity || !reference)
        return;
    m_thickList.clear();
    for (int i = 0; i < m_curve.count(); ++i) {
        // Relaxed order is enough, since the flag only asks the loop to end and no other data is
        // read on its account.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const CurvePoint *p = m_curve.at(i);
        const LayerPoint *rt = reference->m_timeList.at(p->scan());
        const LayerPoint *t = m_timeList.at(p->scan());
        const LayerPoint *v = m_velocityList.at(p->scan());
        if (!rt || !t || !v)
            continue;
        const float thick = p->sample() < 0 ? -1.0f : (t->value() - rt->value()) * v->value() * 0.5f;
        m_thickList.append(new LayerPoint(thick, p->scan()));
    }
    m_hasThick = true;
}

// Rewrites the thickness of one scan range, both ends included, without clearing the list as
// calcThick does. It does nothing until m_hasThick is set.
void Layer::updateThick(const Layer *reference, int beginScan, int endScan)
{
    if (!m_hasThick || !reference)
        return;
    int start = 0;
    for (int i = 0; i < m_curve.count(); ++i) {
        const CurvePoint *p = m_curve.at(i);
        if (p->scan() < beginScan)
            continue;
        if (p->scan() > endScan)
            break;
        const LayerPoint *rt = reference->m_timeList.at(p->scan());
        const LayerPoint *t = m_timeList.at(p->scan());
        const LayerPoint *v = m_velocityList.at(p->scan());
        if (!rt || !t || !v)
            continue;
        start = m_thickList.insertFrom(start, p->scan(), (t->value() - rt->value()) * v->value() * 0.5f);
    }
}

// Sample 0 counts as unpicked here, whereas draw leaves out only samples below 0. An empty line
// gives false.
bool Layer::hasUnpickedScan() const
{
    for (int i = 0; i < m_curve.count(); ++i)
        if (m_curve.at(i)->sample() <= 0)
            return true;
    return false;
}

// Overwrites existing entries, so the velocity list must be filled first. Thickness does not
// follow by itself: calcThick or updateThick has to run afterwards. Where two segments share a
// trace, the later one in the list wins.
void Layer::applyVelocitySegments()
{
    for (const LayerSegment &s : qAsConst(m_velocitySegments)) {
        if (!usableVelocity(s.velocity))
            continue;
        // The end is clamped to the list: with 100 entries, a segment 90..120 writes positions 90
        // to 99.
        const int last = qMin(s.endScan, m_velocityList.count() - 1);
        for (int pos = qMax(0, s.beginScan); pos <= last; ++pos)
            m_velocityList.at(pos)->setValue(float(s.velocity));
    }
}

// Only stores the segment; applyVelocitySegments later writes its velocity into the list and
// passes over one outside the usable range. The ends may come in either order but must differ, and
// a refusal leaves the stored segments unchanged.
bool Layer::addVelocitySegment(int beginScan, int endScan, double velocity)
{
    if (beginScan == endScan)
        return false;
    if (beginScan > endScan)
        std::swap(beginScan, endScan);
    if (m_velocitySegments.size() >= MaxSegments)
        return false;
    // Each line position in the range, both ends included, must exist and hold a sample of 1 or
    // more; a single gap refuses the whole segment.
    for (int pos = beginScan; pos <= endScan; ++pos) {
        const CurvePoint *p = m_curve.at(pos);
        if (!p || p->sample() < 1)
            return false;
    }
    for (const LayerSegment &s : qAsConst(m_velocitySegments)) {
        if ((beginScan >= s.beginScan && beginScan <= s.endScan)
            || (endScan >= s.beginScan && endScan <= s.endScan))
            return false;
    }
    LayerSegment seg;
    seg.beginScan = beginScan;
    seg.endScan = endScan;
    // The layer's current design values are copied in, so a later setDesignThick does not reach
    // this segment.
    seg.designThick = m_designThick;
    seg.errorP = m_errorP;
    seg.errorN = m_errorN;
    seg.velocity = velocity;
    m_velocitySegments.append(seg);
    std::stable_sort(m_velocitySegments.begin(), m_velocitySegments.end(), segmentLessThan);
    return true;
}

// Takes out segments that lie wholly between the two ends, given in either order. For 10..50,
// segment 20..40 goes while 40..60 stays. The velocity list keeps its values.
void Layer::removeVelocitySegments(int a, int b)
{
    if (a == b)
        return;
    const int lo = qMin(a, b), hi = qMax(a, b);
    // Walking backwards keeps the indexes still to be visited valid when removeAt shifts the tail.
    for (int i = m_velocitySegments.size() - 1; i >= 0; --i) {
        const LayerSegment &s = m_velocitySegments.at(i);
        if (s.beginScan >= lo && s.endScan <= hi)
            m_velocitySegments.removeAt(i);
    }
}

void Layer::removeVelocitySegmentAt(int index)
{
    if (index >= 0 && index < m_velocitySegments.size())
        m_velocitySegments.removeAt(index);
}

// The points span n - 1 intervals. From 12 + 500 to 13 + 500 with 1001 points, begin is 12500, end
// is 13500, and index 250 gives 12500 + 250 * 1000 / 1000 = 12750. The index is not clamped.
double Layer::pegAt(int index) const
{
    const double begin = m_peg.beginPeg * 1000.0 + m_peg.beginPegAdd;
    const double end = m_peg.endPeg * 1000.0 + m_peg.endPegAdd;
    const int n = m_curve.count();
    if (n < 2)
        return begin;
    return begin + index * (end - begin) / (n - 1);
}

// Inverse of pegAt: on a line from 12500 to 13500 with 1001 points, 12750.4 gives 250.4 and rounds
// to 250. Metres outside the range give an index outside the line, so check it before indexing.
int Layer::indexAtPeg(double metres) const
{
    const double begin = m_peg.beginPeg * 1000.0 + m_peg.beginPegAdd;
    const double end = m_peg.endPeg * 1000.0 + m_peg.endPegAdd;
    const int n = m_curve.count();
    if (n < 2)
        return 0;
    const float step = float((end - begin) / (n - 1));
    // Equal begin and end chainage leave no step to divide by.
    if (step == 0.0f)
        return 0;
    return rst::roundHalfUp((metres - begin) / step);
}

void Layer::designAt(double pegA, double pegB, int *designThick, int *errorN, int *errorP) const
{
    double lo = pegA, hi = pegB;
    // The ends are swapped only when pegA is larger by more than 0.01, the same tolerance as in
    // the range test below.
    if (pegA - pegB > 0.01)
        std::swap(lo, hi);
    qint16 d = m_designThick, n = m_errorN, p = m_errorP;
    for (const LayerSegment &s : m_designSegments) {
        // A segment must hold the whole interval, not just touch it, and one without a positive
        // design thickness is passed over.
        if (lo - pegAt(s.beginScan) > -0.01 && hi - pegAt(s.endScan) < 0.01 && s.designThick > 0) {
            d = s.designThick;
            n = s.errorN;
            p = s.errorP;
            break;
        }
    }
    if (designThick) *designThick = d;
    if (errorN) *errorN = n;
    if (errorP) *errorP = p;
}

// ---------------------------------------------------------------- record

bool Layer::write(QIODevice *dev) const
{
    BinWriter w(dev);
    w.u8(m_visible ? 1 : 0);
    w.u8(m_hasThick ? 1 : 0);
    w.u8(m_hasVelocity ? 1 : 0);
    if (!m_visible)
        return w.ok();
    // The counts go out as single bytes, so the loops below must run to these capped numbers;
    // otherwise the count and the segments that follow could disagree.
    const int velCount = qMin(m_velocitySegments.size(), int(MaxSegments));
    const int designCount = qMin(m_designSegments.size(), int(MaxSegments));
    m_curve.write(w);
    rst::writeText(w, m_labelText);
    rst::writeText(w, m_labelCaption);
    w.i32(m_colorIndex);
    rst::writeText(w, m_name);
    w.i32(m_peg.beginPeg);
    w.f32(m_peg.beginPegAdd);
    w.i32(m_peg.endPeg);
    w.f32(m_peg.endPegAdd);
    w.u32(m_customColor);
    w.i32(m_nodeSize);
    w.u8(quint8(velCount));
    w.u8(quint8(designCount));
    w.i16(m_errorN);
    w.i16(m_errorP);
    m_ampList.write(w);
    m_timeList.write(w);
    m_thickList.write(w);
    m_velocityList.write(w);
    w.i16(m_designThick);
    w.i16(m_evalLength);
    for (int i = 0; i < velCount; ++i)
        m_velocitySegments.at(i).write(w);
    for (int i = 0; i < designCount; ++i)
        m_designSegments.at(i).write(w);
    return w.ok();
}

bool Layer::read(QIODevice *dev)
{
    BinReader r(dev);
    const bool visible = r.u8() != 0;
    const bool hasThick = r.u8() != 0;
    const bool hasVelocity = r.u8() != 0;
    if (!r.ok())
        return false;
    // An invisible record changes only the three flags; the line, lists and settings already in
    // the layer stay.
    if (!visible) {
        m_visible = false;
        m_hasThick = hasThick;
        m_hasVelocity = hasVelocity;
        return true;
    }

    // Everything is read aside first, so that a damaged record leaves the
    // layer as it was.
    LayerCurve curve;
    curve.read(r);
    const QString labelText = rst::readText(r);
    const QString labelCaption = rst::readText(r);
    const qint32 colorIndex = r.i32();
    const QString name = rst::readText(r);
    // The copy carries over showInter, which the record does not store.
    PegRange peg = m_peg;
    peg.beginPeg = r.i32();
    peg.beginPegAdd = r.f32();
    peg.endPeg = r.i32();
    peg.endPegAdd = r.f32();
    const quint32 customColor = r.u32();
    const qint32 nodeSize = r.i32();
    const int velCount = r.u8();
    const int designCount = r.u8();
    qint16 errorN = r.i16();
    qint16 errorP = r.i16();
    LayerPointList amp, time, thick, velocity;
    amp.read(r);
    time.read(r);
    thick.read(r);
    velocity.read(r);
    const qint16 designThick = r.i16();
    qint16 evalLength = r.i16();
    if (!r.ok() || !r.count(qint64(velCount) + designCount, LayerSegment::RecordSize))
        return false;
    // draw uses the node size directly as a pixel distance, so a value outside 0..MaxNodeSize
    // refuses the whole record.
    if (nodeSize < 0 || nodeSize > MaxNodeSize)
        return false;
    QList<LayerSegment> velSegs, designSegs;
    for (int i = 0; i < velCount; ++i) {
        LayerSegment s;
        s.read(r);
        velSegs.append(s);
    }
    for (int i = 0; i < designCount; ++i) {
        LayerSegment s;
        s.read(r);
        designSegs.append(s);
    }
    if (!r.ok())
        return false;

    // No step from here on can refuse the record. Points and list values are appended, so a layer
    // meant to hold just this record needs clear() first; pen, texts, settings and segment lists
    // are replaced.
    m_visible = true;
    m_hasThick = hasThick;
    m_hasVelocity = hasVelocity;
    m_curve.setPen(curve.color(), curve.width());
    for (int i = 0; i < curve.count(); ++i)
        m_curve.append(curve.at(i)->scan(), curve.at(i)->sample());
    m_labelText = labelText;
    m_labelCaption = labelCaption;
    m_colorIndex = colorIndex;
    m_name = name;
    m_peg = peg;
    m_customColor = customColor;
    m_nodeSize = nodeSize;
    // Zero and negative values become 5, the starting value of these members; a stored 3 stays 3.
    if (errorN <= 0) errorN = 5;
    if (errorP <= 0) errorP = 5;
    if (evalLength <= 0) evalLength = 5;
    m_errorN = errorN;
    m_errorP = errorP;
    appendCopies(m_ampList, amp);
    appendCopies(m_timeList, time);
    appendCopies(m_thickList, thick);
    appendCopies(m_velocityList, velocity);
    m_designThick = designThick;
    m_evalLength = evalLength;
    m_velocitySegments = velSegs;
    m_designSegments = designSegs;
    return true;
}

// ---------------------------------------------------------------- painting

namespace {
// The cases follow the index order of indexColor, so a colour added there needs its shade here.
// Custom colours and yellow both get black.
QColor darkShade(int colorIndex, bool custom)
{
    if (custom)
        return Qt::black;
    switch (colorIndex) {
    case 0: return QColor(0, 128, 0);
    case 1: return QColor(128, 0, 0);
    case 2: return QColor(0, 0, 128);
    case 3: return Qt::black;
    case 4: return QColor(128, 0, 128);
    default: return QColor(0, 128, 128);
    }
}

QPen solidPen(const QColor &c, int width)
{
    return QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

void Layer::draw(QPainter *painter, const DrawParam &param)
{
    if (!m_visible)
        return;
    const QColor layerColor = QColor(color());
    const QColor dark = darkShade(m_colorIndex, m_customColorInUse);
    // Until a custom colour is set, m_customColor mirrors the index colour, so customColor() and
    // the record follow the colour last painted. This assignment is why draw is not const.
    if (!m_customColorInUse)
        m_customColor = indexColor(m_colorIndex);

    const QPen linePen = solidPen(layerColor, 4);
    const QPen pointPen = solidPen(layerColor, 1);
    // White at the same width as the normal pen, so points under the edit stroke cover exactly the
    // place of coloured ones.
    const QPen erasePen = solidPen(Qt::white, m_lineMode ? 4 : 1);
    const QPen darkLinePen = solidPen(dark, 4);
    const QPen darkPointPen = solidPen(dark, 1);

    const float tw = param.traceWidth(), sh = param.sampleHeight();
    const float ox = float(param.originX()), oy = float(param.originY());
    const int b = param.beginScan(), e = param.endScan();
    const int L = param.xLeft(), R = param.xRight(), T = param.yTop(), B = param.yBottom();
    const int n = m_nodeSize;

    // Traces under the edit stroke, looked up once per paint.
    QSet<int> strokeScans;
    if (m_refCurve)
        for (int i = 0; i < m_refCurve->count(); ++i)
            strokeScans.insert(m_refCurve->at(i)->scan());
    auto underStroke = [&](int scan) { return !strokeScans.isEmpty() && strokeScans.contains(scan); };

    // The X mark of a point, n pixels each way whatever the trace pitch (a
    // wiggle view's wide traces would blow it up); drawn only when it lies
    // wholly inside the plot.
    auto drawMark = [&](const CurvePoint *p) {
        const int sx = toPixel(float(p->scan() - b) * tw), sy = toPixel(float(p->sample()) * sh);
        const int y1 = int(oy) + sy - n, y2 = int(oy) + sy + n;
        const int x1 = int(ox) + sx - n, x2 = int(ox) + sx + n;
        if (T <= y1 && y2 <= B && L <= x1 && x2 <= R) {
            painter->drawLine(x1, y1, x2, y2);
            painter->drawLine(x2, y1, x1, y2);
        }
    };
    // Line-mode points beyond the plot are moved onto its border, not dropped: in a plot from 0 to
    // 400, 430 becomes 400.
    auto clampTo = [](double v, double lo, double hi) {
        if (v < lo - 1e-6) return lo;
        if (v > hi + 1e-6) return hi;
        return v;
    };

    if (m_lineMode) {
        QPolygonF run;
        QPen current;
        bool haveCurrent = false;
        // Paints the collected stretch and empties it. It must run before current changes, since
        // the stretch belongs to that pen.
        auto flush = [&] {
            if (!run.isEmpty()) {
                painter->setPen(current);
                painter->drawPolyline(run);
            }
            run.clear();
        };
        for (int i = 0; i < m_curve.count(); ++i) {
            const CurvePoint *p = m_curve.at(i);
            if (p->scan() > e)
                break;
            if (p->sample() < 0 || p->scan() < b)
                continue;
            // With first scan 100, trace width 2 and origin 40, scan 110 lands at x = 40 + 10 * 2
            // = 60 before clamping.
            const QPointF v(clampTo(ox + float(p->scan() - b) * tw, L, R), clampTo(oy + float(p->sample()) * sh, T, B));
            const QPen &pen = underStroke(p->scan()) ? erasePen : linePen;
            // Comparing colours is enough, because linePen and erasePen differ in nothing else in
            // line mode.
            if (!haveCurrent || pen.color() != current.color()) {
                flush();
                current = pen;
                haveCurrent = true;
            } else if (p->scan() == b || (i > 0 && m_curve.at(i - 1)->sample() < 0)) {
                // A point that follows an unpicked one starts a new stretch, so no line bridges
                // the gap.
                flush();
            }
            run << v;
        }
        // The last stretch has no following point to trigger its painting.
        flush();
    } else {
        for (int i = 0; i < m_curve.count(); ++i) {
            const CurvePoint *p = m_curve.at(i);
            if (p->scan() > e)
                break;
            if (p->sample() < 0 || p->scan() < b)
                continue;
            painter->setPen(underStroke(p->scan()) ? erasePen : pointPen);
            // Marks go on even positions only, which thins them out along the line.
            if (i % 2 == 0)
                drawMark(p);
        }
    }

    // Velocity segments in the dark shade; a segment's last trace is left out.
    for (const LayerSegment &s : qAsConst(m_velocitySegments)) {
        QPolygon poly;
        // Stays null while no point of the segment is in view, and the polyline is then skipped.
        const QPen *segPen = nullptr;
        for (int pos = qMax(0, s.beginScan); pos < s.endScan; ++pos) {
            const CurvePoint *p = m_curve.at(pos);
            if (!p || p->scan() > e)
                break;
            if (p->sample() < 0 || p->scan() < b)
                continue;
            const bool under = underStroke(p->scan());
            if (m_lineMode) {
                segPen = under ? &erasePen : &darkLinePen;
                poly << QPoint(int(ox + float(p->scan() - b) * tw), int(oy + float(p->sample()) * sh));
            } else {
                painter->setPen(under ? erasePen : darkPointPen);
                if (pos % 2 == 0)
                    drawMark(p);
            }
        }
        if (segPen) {
            painter->setPen(*segPen);
            painter->drawPolyline(poly);
        }
    }

    // Name label two samples below the deepest picked point.
    const QRect r = m_curve.boundingRect();
    painter->setFont(m_font);
    const QSize size = painter->fontMetrics().size(Qt::TextSingleLine, m_name);
    // Going through double keeps the subtraction and the + 2 from overflowing int at extreme scans
    // or samples.
    const QRect box(toPixel(ox + float(double(r.left()) - b) * tw), toPixel(oy + float(double(r.bottom()) + 2) * sh),
                    size.width(), size.height());
    // The label is all or nothing: a box that crosses a plot edge is not painted.
    if (box.left() >= L && box.top() >= T && box.left() + box.width() <= R && box.top() + box.height() <= B) {
        painter->fillRect(box, Qt::white);
        if (m_showLabel)
            painter->drawText(box, Qt::AlignCenter, m_name);
    }

    if (m_selected && param.selectionShown()) {
        // The frame spans the full plot width and takes only its height from the line; it is left
        // out when that height does not fit.
        const double top = oy + double(r.top()) * sh, bottom = oy + double(r.bottom()) * sh;
        if (top >= T && bottom <= B) {
            painter->setPen(QPen(QBrush(Qt::lightGray), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawRect(QRectF(L, top, R - L, bottom - top));
        }
    }
}
