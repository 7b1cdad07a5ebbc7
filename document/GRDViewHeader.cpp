// Settings that live in the channel files' headers: changed in memory, then
// written back to the file at once.
#include "GRDView.h"

#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

// Writes the channel's header at offset 0 of its file. A channel whose file
// was never opened is not written (its header in memory is not the file's).
bool GRDView::writeHeader(int c, const char *code)
{
    if (!m_chanOpen[c])
        return false;
    QFile f(filePath(c));
    // A file cut below its header is not grown by writing one.
    QString why;
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        why = QFileInfo::exists(f.fileName()) ? headercheck::writeProblem(f) : headercheck::readProblem(f);
    else if (f.size() < RadarHeader::Size)
        why = headercheck::sizeProblem(f.size());
    else if (!m_headers[c].write(&f) || !f.flush())
        why = headercheck::writeProblem(f);
    else
        return true;
    prompt::information(nullptr, tr("提示"), headercheck::withReason(tr(code).arg(f.fileName()), why));
    return false;
}

// Both channel views take the header's values, as at opening.
void GRDView::refreshViewHeader(int c)
{
    const RadarHeader &h = m_headers[c];
    const float spacing = scanInter(c);
    auto refresh = [&h, spacing](auto *v) {
        v->setTimeWnd(h.timeWnd());
        v->setDielConst(h.dielConst());
        v->setScanInter(spacing);
        v->setPegType(h.pegType());
        v->update();
    };
    refresh(waveView(c));
    refresh(outputView(c));
}

void GRDView::setDielConst(float value)
{
    for (int c = 0; c < m_chanCount; ++c) {
        m_headers[c].setDielConst(value);
        if (!writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 028")))
            continue;
        waveView(c)->setDielConst(value);
        waveView(c)->update();
        outputView(c)->setDielConst(value);
        outputView(c)->update();
    }
}

namespace {
double pegLength(const PegRange &r)
{
    return std::fabs((double(r.endPeg) * 1000 + double(r.endPegAdd)) - (double(r.beginPeg) * 1000 + double(r.beginPegAdd)));
}

// Chainage is given to the centimetre: a range moved as a whole keeps its
// length, and with it the trace interval.
bool sameLength(const PegRange &a, const PegRange &b)
{
    return std::fabs(pegLength(a) - pegLength(b)) < 0.005;
}

// Spreads the header's chainage length over the channel's traces: the trace
// interval in cm, computed in double from the exact length. The interval
// stays as it was when there is nothing to spread (a zero length, a single
// trace) or the result is not a usable interval.
void fitScanInter(RadarHeader &h, qint64 scans)
{
    const double len = pegLength(h.pegRange());
    if (scans < 2 || !(len > 1e-6) || !std::isfinite(len))
        return;
    RadarHeader fitted = h;
    fitted.setScanInter(float(len * 100 / double(scans - 1)));
    const float cm = fitted.scanInter();
    // Below 1e-6 the views take the interval as unset.
    if (std::isfinite(cm) && cm >= 1e-6f)
        h = fitted;
}
} // namespace

void GRDView::setPegRange(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter,
                          bool fitInterval)
{
    PegRange next;
    next.beginPeg = beginPeg;
    next.beginPegAdd = beginPegAdd;
    next.endPeg = endPeg;
    next.endPegAdd = endPegAdd;
    next.showInter = showInter;
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        const PegRange old = h.pegRange();
        // The same range again leaves the file untouched.
        if (!(old == next)) {
            h.setPegRange(next);
            // The traces follow a new length only: a range moved as a whole,
            // or a new display interval, keeps the trace interval.
            if (fitInterval && !sameLength(old, next))
                fitScanInter(h, m_scanCount[c]);
            if (!writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 029")))
                continue;
            refreshViewHeader(c);
            // The results' chainages follow the new range (the report
            // dialogs give their own layer the range first).
            setModified(c);
        }
        setLayerPegRanges(beginPeg, beginPegAdd, endPeg, endPegAdd, showInter, c);
        for (Exception *e : qAsConst(m_excs[c]))
            calcExcPos(e, c);
    }
}

void GRDView::setHorRulerUnit(int unit)
{
    for (int c = 0; c < m_chanCount; ++c) {
        m_headers[c].setHorRulerUnit(unit & 0xff);
        if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 030"))) {
            waveView(c)->update();
            outputView(c)->update();
        }
    }
}

void GRDView::saveFileHead(int c)
{
    if (c < 0 || c >= m_chanCount || !writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 032")))
        return;
    refreshViewHeader(c);
    const double velocity = m_headers[c].velocity();
    for (Layer *l : qAsConst(m_layers[c]))
        if (l->hasThick())
            l->setVelocity(velocity);
}

void GRDView::setLeftRulerUnit(int unit)
{
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        h.setLeftRulerUnit(unit & 0xff);
        h.setLeftLongScaleInter(0.f);
        h.setLeftShortsInLong(0);
        if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 043")))
            waveView(c)->update();
    }
}

void GRDView::setRightRulerUnit(int unit)
{
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        h.setRightRulerUnit(unit & 0xff);
        h.setRightLongScaleInter(0.f);
        h.setRightShortsInLong(0);
        if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 044")))
            waveView(c)->update();
    }
}

void GRDView::setLeftLongScaleInter(float value, int c)
{
    m_headers[c].setLeftLongScaleInter(value);
    if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 045")))
        waveView(c)->update();
}

void GRDView::setLeftShortsInLong(int count, int c)
{
    m_headers[c].setLeftShortsInLong(count);
    if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 046")))
        waveView(c)->update();
}

void GRDView::setRightLongScaleInter(float value, int c)
{
    m_headers[c].setRightLongScaleInter(value);
    if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 047")))
        waveView(c)->update();
}

void GRDView::setRightShortsInLong(int count, int c)
{
    m_headers[c].setRightShortsInLong(count);
    if (writeHeader(c, QT_TR_NOOP("打开数据文件%1失败！- 048")))
        waveView(c)->update();
}
