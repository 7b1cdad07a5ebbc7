/*
 * Turns a value range and a step into a list of ticks and paints them as an axis with labels and a
 * title. paint() chooses by orientation: the side rulers and the plain top ruler draw what ticks()
 * returns, the chainage ruler draws what chainageTicks() returns, and both top variants share one
 * routine for ticks and one for the title. Building the ticks can replace an unusable long step in
 * the object itself, so painting may change the settings that later calls see. Range, step and,
 * for chainage, the pegs and scan count must therefore be set before painting.
 */
#include "QRuler.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {
QFont rulerFont()
{
    return QFont(QStringLiteral("Times New Roman"), 10, 57);
}

bool isWhole(double v)
{
    return std::abs(v - std::trunc(v)) < 1e-9;
}

// Pixel coordinate as the painter takes it: truncated toward zero.
double px(double v)
{
    return std::trunc(v);
}
} // namespace

QRuler::QRuler(QObject *parent)
    : QObject(parent),
      m_titleFontVertical(rulerFont()),
      m_titleFontHorizontal(rulerFont()),
      m_labelFont(rulerFont()),
      m_axisPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::FlatCap),
      m_scalePen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::FlatCap)
{
    m_title = tr("标尺标题");
}

QRuler::~QRuler() = default;

QFont QRuler::titleFont() const
{
    // Any orientation other than RulerTop uses the vertical font, so the orientation must be set
    // before the font is read or stored.
    return m_orientation == RulerTop ? m_titleFontHorizontal : m_titleFontVertical;
}

void QRuler::setTitleFont(const QFont &f)
{
    if (m_orientation == RulerTop)
        m_titleFontHorizontal = f;
    else
        m_titleFontVertical = f;
}

void QRuler::setLongScaleInter(double step)
{
    m_longScaleInter = step;
    // This overwrites the decimals, so a caller wanting its own number calls setDecimals()
    // afterwards.
    m_decimals = isWhole(step) ? 0 : 2;
}

QString QRuler::caption(int unit)
{
    switch (unit) {
    case UnitTime: return tr("时间(ns)");
    case UnitDepth: return tr("深度(m)");
    case UnitSamples: return tr("采样点数");
    case UnitAmplitude: return tr("振幅");
    case UnitThickness: return tr("层厚(m)");
    case UnitTraces: return tr("道数");
    case UnitDistance: return tr("距离(m)");
    case UnitChainage: return tr("桩号");
    case UnitChannel: return tr("通道");
    default: return QString();
    }
}

void QRuler::setUnit(int unit)
{
    m_unit = unit;
    // Replaces any title set earlier; a custom title has to follow setUnit(). A unit without a
    // case in caption(), such as 6, leaves the title empty.
    m_title = caption(unit);
}

void QRuler::setAxisPen(int width, const QColor &color)
{
    m_axisPen.setWidth(width);
    m_axisPen.setColor(color);
}

void QRuler::setScalePen(int width, const QColor &color)
{
    m_scalePen.setWidth(width);
    m_scalePen.setColor(color);
}

void QRuler::setRange(double begin, double end)
{
    m_begin = begin;
    m_end = end;
}

void QRuler::range(double *begin, double *end) const
{
    if (begin)
        *begin = m_begin;
    if (end)
        *end = m_end;
}

// Takes the first row whose bound is not below the span: 300 falls in the row for 400 and gives
// step 50, while exactly 100 still gives 20. Rows must stay sorted by bound for this to work.
double QRuler::autoStep(double span, int *decimals)
{
    struct Row { double bound, step; int decimals; };
    static const Row rows[] = {
        {0.4, 0.1, 2}, {1, 0.2, 2},   {2, 0.25, 2},  {4, 0.5, 2},   {8, 1, 0},      {10, 2, 0},
        {20, 2.5, 2},  {40, 5, 0},    {80, 10, 0},   {100, 20, 0},  {200, 25, 0},   {400, 50, 0},
        {800, 100, 0}, {1024, 200, 0}, {2048, 400, 0}, {4096, 800, 0}};
    for (const Row &r : rows) {
        if (!(span > r.bound)) { // also NaN and spans of 0.4 or less
            if (decimals)
                *decimals = r.decimals;
            return r.step;
        }
    }
    // Beyond the table the span is cut into five: 5000 gives 1000 with no decimals, 5001 gives
    // 1000.2 with two.
    const double step = span / 5;
    if (decimals)
        *decimals = isWhole(step) ? 0 : 2;
    return step;
}

void QRuler::autoLongScaleInter()
{
    int d = 0;
    m_longScaleInter = autoStep(m_end - m_begin, &d);
    m_decimals = d;
}

void QRuler::setPegRange(double beginPeg, double endPeg, int showInter, int scanCount)
{
    Q_UNUSED(showInter)
    auto valid = [](double v) { return !(v < -1e-6 || v - 10000999.0 > 1e-6) ? v : 0.0; };
    // A chainage outside 0 to 10000999 m becomes 0, each end on its own, before the two are
    // compared.
    m_beginPeg = valid(beginPeg);
    m_endPeg = valid(endPeg);
    m_scanCount = scanCount;
    // Allows at most 10 m of chainage per scan: 500 scans may cover 5000 m. A wider range resets
    // both ends to 0, and equal ends make chainageTicks() return nothing.
    if (std::abs(m_endPeg - m_beginPeg) > double(scanCount) * 1000 / 100) {
        m_beginPeg = 0;
        m_endPeg = 0;
    }
}

int QRuler::thickness() const
{
    const QFontMetrics tfm(titleFont());
    const QFontMetrics lfm(m_labelFont);
    int extent;
    // A top ruler stacks its labels, so their height counts; a side ruler sets them beside the
    // axis, so the width of a sample "999.00" plus the suffix counts.
    if (m_orientation == RulerTop)
        extent = lfm.height();
    else
        extent = lfm.horizontalAdvance(QString::number(999.0, 'f', 2) + m_labelSuffix);
    return tfm.height() + m_longTickLength + extent;
}

QString QRuler::labelText(double v, int decimals)
{
    // Adding up steps can leave a tiny residue where zero is meant; clearing it keeps a minus sign
    // off the zero label.
    if (std::abs(v) < 1e-9)
        v = 0;
    return QString::number(v, 'f', decimals);
}

QString QRuler::pegText(const QString &pegType, double metres, int decimals)
{
    if (decimals <= 0) {
        const int m = qRound(metres);
        return pegType + QString::asprintf("%d+%.3d", m / 1000, m % 1000);
    }
    decimals = qMin(decimals, 3);
    const qint64 scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    // With two decimals 1999.999 becomes 200000 units and prints as 2+000.00; cutting first would
    // give 1+1000.00.
    const qint64 units = qRound64(metres * double(scale)); // rounded before it is cut into kilometres
    const qint64 perKm = 1000 * scale;
    // The width 4 + decimals is three metre digits, the point and the decimals, zero-padded: 5.25
    // prints as 005.25.
    return pegType + QString::asprintf("%lld+%0*.*f", units / perKm, 4 + decimals, decimals,
                                       double(units % perKm) / double(scale));
}

double QRuler::tickStep() const
{
    // The lower limit of 1 avoids dividing by zero when no short ticks are set; each tick then
    // falls on a long step.
    return m_longScaleInter / qMax(1, m_shortsInLong);
}

QVector<QRuler::Tick> QRuler::ticks(double origin, double length)
{
    QVector<Tick> out;
    const double span = m_end - m_begin;
    if (!(span > 0)) // an empty or reversed range has no ticks
        return out;
    double step = tickStep();
    // A step of 0.001 with 5 shorts over a span of 100 would need 500000 ticks, so the automatic
    // step 20 replaces it, giving short steps of 4. The new step and decimals stay in the object.
    if (!std::isfinite(step) || !(step > 0) || span / step > MaxTicks) {
        autoLongScaleInter();
        step = tickStep();
        // Still too dense means that the number of shorts is the cause, so only long ticks are
        // kept.
        if (span / step > MaxTicks)
            step = m_longScaleInter;
    }
    const double r = m_begin - std::trunc(m_begin / step) * step;
    // Starts at the range begin if that lies on a step, otherwise at the next multiple above it:
    // with step 1, 3.4 starts at 4. floor rather than trunc keeps this right below zero, where
    // -3.4 starts at -3.
    double v = std::abs(r) < 1e-6 ? m_begin : (std::floor(m_begin / step) + 1) * step;
    // The tolerance keeps a tick at the very end that accumulated rounding has pushed slightly
    // past it; the counter bounds the loop whatever the step.
    for (int n = 0; v - m_end < 1e-6 && n <= MaxTicks + 1; ++n, v += step) {
        const double offset = (v - m_begin) * length / span;
        if (offset < 0)
            continue;
        const double p = m_reversed ? origin + length - offset : origin + offset;
        // A tick is long when its value is a whole number of long steps, compared with a tolerance
        // because v is a running sum. Long ticks thus sit on round values, not at every fifth tick
        // from the start.
        const double q = v / m_longScaleInter;
        const bool isLong = std::abs(q - std::round(q)) < 1e-6;
        out.append({v, p, isLong, isLong ? labelText(v, m_decimals) : QString()});
    }
    return out;
}

QVector<QRuler::Tick> QRuler::chainageTicks(double left, double width)
{
    QVector<Tick> out;
    // Two scans are the minimum because the spacing below divides by the scan count less one.
    if (std::abs(m_endPeg - m_beginPeg) < 1e-6 || m_scanCount < 2)
        return out;
    // Here m_begin and m_end are trace positions and are converted to metres. Pegs 1000 to 1099
    // over 100 scans give 1 m per trace, so the range 10 to 60 covers 1010 to 1060.
    const double mps = std::abs(m_endPeg - m_beginPeg) / (m_scanCount - 1);
    const bool increasing = m_endPeg >= m_beginPeg;
    const double c0 = increasing ? m_beginPeg + m_begin * mps : m_beginPeg - m_begin * mps;
    const double c1 = increasing ? m_beginPeg + m_end * mps : m_beginPeg - m_end * mps;
    const double span = increasing ? c1 - c0 : c0 - c1;
    if (!(span > 0))
        return out;
    double step = tickStep();
    if (!std::isfinite(step) || !(step > 0) || span / step > MaxTicks) {
        // The step is chosen from the metres shown, not from the trace range that
        // autoLongScaleInter() measures; the decimals stay as they were.
        m_longScaleInter = autoStep(span, nullptr);
        step = tickStep();
        if (span / step > MaxTicks)
            step = m_longScaleInter;
    }
    // With falling chainage the first tick is the multiple below the start: from 1089 with step 2
    // it is 1088, and the loop then counts down.
    const double r = c0 - std::trunc(c0 / step) * step;
    double c;
    if (std::abs(r) < 1e-6)
        c = c0;
    else
        c = increasing ? (std::floor(c0 / step) + 1) * step : std::floor(c0 / step) * step;
    for (int n = 0; n <= MaxTicks + 1; ++n, c += increasing ? step : -step) {
        if (increasing ? !(c - c1 < 1e-6) : !(c - c1 > -1e-6))
            break;
        const double x = left + (increasing ? c - c0 : c0 - c) * width / span;
        if (x < left)
            continue;
        const double q = c / m_longScaleInter;
        const bool isLong = std::abs(q - std::round(q)) < 1e-6;
        out.append({c, x, isLong, isLong ? pegText(m_pegType, c, m_decimals) : QString()});
    }
    return out;
}

void QRuler::paint(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    switch (m_orientation) {
    case RulerLeft:
        paintSide(painter, rect, true);
        break;
    case RulerRight:
        paintSide(painter, rect, false);
        break;
    case RulerTop:
        if (m_unit == UnitChainage)
            paintChainage(painter, rect);
        else
            paintTop(painter, rect);
        break;
    default:
        break;
    }
}

namespace {
// Baseline of a label at tick y on a vertical ruler: below the tick near the
// top, centred on it in the middle, above it near the bottom.
double verticalBaseline(double y, double top, double bottom, const QFontMetrics &fm)
{
    // With height 16 and descent 3, a tick at y 4 under top 0 gets baseline 17, so the text box
    // spans 4 to 20 and stays inside the ruler.
    const int h = fm.height();
    const int half = h / 2;
    if (y - half < top)
        return y + h - fm.descent();
    if (y + half <= bottom)
        return y + half - fm.descent();
    return y - fm.descent();
}
} // namespace

// A side ruler. Its axis lies on the plot side of r: the right edge for the
// left ruler, the left edge for the right one; ticks and labels point away.
void QRuler::paintSide(QPainter *p, const QRectF &r, bool leftSide)
{
    // Written as negated comparisons so that a NaN size is refused as well.
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const double axis = leftSide ? px(r.x() + r.width()) : px(r.x());
    p->setPen(m_axisPen);
    p->drawLine(QLineF(axis, px(r.y()), axis, px(r.y() + r.height())));

    // Must come before any label is built or measured, as it may change the step and decimals.
    const QVector<Tick> list = ticks(r.y(), r.height());
    p->setPen(m_scalePen);
    p->setFont(m_labelFont);
    const QFontMetrics fm(m_labelFont);
    bool first = true;
    for (const Tick &t : list) {
        if (leftSide)
            p->drawLine(QLineF(axis, t.pos, axis - (t.isLong ? m_longTickLength : m_shortTickLength), t.pos));
        else
            p->drawLine(QLineF(axis, t.pos, axis + (t.isLong ? m_longTickLength + 2 : m_shortTickLength), t.pos));
        if (!t.isLong)
            continue;
        QString text = t.label;
        // Only the first long tick carries the suffix. It is appended before the width is
        // measured, so a left label still ends 2 pixels short of its tick.
        if (first)
            text += m_labelSuffix;
        first = false;
        const double x = leftSide ? axis - m_longTickLength - (fm.horizontalAdvance(text) + 2)
                                  : axis + m_longTickLength + 2;
        p->drawText(QPointF(px(x), px(verticalBaseline(t.pos, r.y(), r.y() + r.height(), fm))), text);
    }

    const QFontMetrics tfm(m_titleFontVertical);
    p->save();
    p->setFont(m_titleFontVertical);
    // After the clockwise turn the ascenders point right and the descenders left, so the baseline
    // is shifted to keep the glyphs within the outer edge on either side.
    const double titleX = leftSide ? px(r.x()) + tfm.descent() : px(r.x() + r.width()) - tfm.height() + tfm.descent();
    p->translate(titleX, r.y() + r.height() / 2 - tfm.horizontalAdvance(m_title) / 2);
    p->rotate(90);
    p->drawText(QPointF(0, 0), m_title);
    p->restore();
}

void QRuler::paintTopTicks(QPainter *p, const QRectF &r, const QVector<Tick> &list)
{
    const double bottom = px(r.y() + r.height());
    const double left = r.x(), right = r.x() + r.width();
    p->setPen(m_scalePen);
    p->setFont(m_labelFont);
    const QFontMetrics fm(m_labelFont);
    for (const Tick &t : list) {
        p->drawLine(QLineF(t.pos, bottom, t.pos, bottom - (t.isLong ? m_longTickLength : m_shortTickLength)));
        if (!t.isLong)
            continue;
        // Only appends; the callers clear the list first, otherwise positions from earlier paints
        // would pile up.
        m_scalePositions.append(t.pos);
        const int w = fm.horizontalAdvance(t.label);
        const int half = w / 2;
        double x;
        // Keeps labels inside the ruler: with width 40 on a ruler from 0 to 300, a tick at 10 has
        // its text start at 10, one at 150 at 130, and one at 290 at 250.
        if (t.pos - half < left)
            x = t.pos;
        else if (t.pos + half <= right)
            x = t.pos - half;
        else
            x = t.pos - w;
        p->drawText(QPointF(px(x), bottom - m_longTickLength - fm.descent()), t.label);
    }
}

void QRuler::paintHorizontalTitle(QPainter *p, const QRectF &r)
{
    p->setPen(m_scalePen);
    p->setFont(m_titleFontHorizontal);
    // Centred over the whole band when the owner gave one, so that a narrow
    // drawn part does not push the title out of view; left-aligned when it
    // is wider than the band.
    const bool band = m_titleSpanWidth > 0;
    const double left = band ? m_titleSpanLeft : r.x();
    const double width = band ? m_titleSpanWidth : r.width();
    const QFontMetrics fm(m_titleFontHorizontal);
    const double x = qMax(left, left + (width - fm.horizontalAdvance(m_title)) / 2);
    p->drawText(QPointF(px(x), r.y() + fm.ascent()), m_title);
}

void QRuler::paintTop(QPainter *p, const QRectF &r)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const double bottom = px(r.y() + r.height());
    const double left = px(r.x());
    p->setPen(m_axisPen);
    p->drawLine(QLineF(left, bottom, px(r.x() + r.width()), bottom));

    // Trace 1 is rarely a multiple of the step, so it gets its own long tick and label. This tick
    // is not entered in m_scalePositions.
    if (m_unit == UnitTraces && std::abs(m_begin - 1) < 1e-6) { // trace numbering starts at 1
        p->setPen(m_scalePen);
        p->setFont(m_labelFont);
        const QFontMetrics fm(m_labelFont);
        p->drawLine(QLineF(left, bottom, left, bottom - m_longTickLength));
        p->drawText(QPointF(left, bottom - m_longTickLength - fm.descent()), labelText(m_begin, m_decimals));
    }
    m_scalePositions.clear();
    paintTopTicks(p, r, ticks(r.x(), r.width()));
    paintHorizontalTitle(p, r);
}

void QRuler::paintChainage(QPainter *p, const QRectF &r)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const double bottom = px(r.y() + r.height());
    p->setPen(m_axisPen);
    p->drawLine(QLineF(px(r.x()), bottom, px(r.x() + r.width()), bottom));
    // Without a chainage span only the axis line is drawn, with neither ticks nor title.
    if (std::abs(m_endPeg - m_beginPeg) < 1e-6)
        return;
    m_scalePositions.clear();
    paintTopTicks(p, r, chainageTicks(r.x(), r.width()));
    paintHorizontalTitle(p, r);
}
