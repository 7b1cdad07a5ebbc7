// Settings that live in the channel files' headers: changed in memory, then
// written back to the file at once.
#include "GRDView.h"
#include "core/ReadFile.h"

#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cmath>

// Writes the headers of chans at offset 0 of their files as one edit: every
// file or none. A channel whose file was never opened is not written (its
// header in memory is not the file's). On failure the headers go back to
// before (but where a file kept its new header), one message names the file
// and false is returned.
bool GRDView::writeHeaders(const QList<int> &chans, const QVector<RadarHeader> &before, const char *code)
{
    writeio::BlockEdit edit;
    QList<int> written;
    QVector<RadarHeader> stamped;
    for (int c : chans) {
        if (c < 0 || c >= m_chanCount || !m_chanOpen[c] || written.contains(c))
            continue;
        RadarHeader h = m_headers[c];
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        h.write(&buf);
        edit.add(filePath(c), 0, bytes);
        written << c;
        stamped << h;
    }
    if (written.isEmpty())
        return false;
    if (edit.apply()) {
        for (int i = 0; i < written.size(); ++i)
            m_headers[written.at(i)] = stamped.at(i);
        return true;
    }
    const QStringList unrestored = edit.unrestored();
    for (int c = 0; c < MaxChannels && c < before.size(); ++c) {
        const int i = written.indexOf(c);
        m_headers[c] = i >= 0 && unrestored.contains(filePath(c)) ? stamped.at(i) : before.at(c);
    }
    fileChangesTold(); // the one message of this command names the file
    const QString path = edit.failedPath();
    switch (edit.failure()) {
    case writeio::BlockEdit::Protected:
    case writeio::BlockEdit::OpenFailed:
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr(code).arg(path), edit.reason()));
        break;
    case writeio::BlockEdit::FileShort:
        // A file cut below its header is not grown by writing one.
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr(code).arg(path), headercheck::sizeProblem(QFileInfo(path).size())));
        break;
    default:
        reportUnwrittenFiles(path, edit.reason(), unrestored);
        break;
    }
    for (int c : qAsConst(written))
        if (unrestored.contains(filePath(c)))
            refreshViewHeader(c);
    return false;
}

QVector<RadarHeader> GRDView::headersNow() const
{
    return QVector<RadarHeader>(m_headers, m_headers + MaxChannels);
}

QList<int> GRDView::allChans() const
{
    QList<int> chans;
    for (int c = 0; c < m_chanCount; ++c)
        chans << c;
    return chans;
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
    const QVector<RadarHeader> before = headersNow();
    for (int c = 0; c < m_chanCount; ++c)
        m_headers[c].setDielConst(value);
    if (!writeHeaders(allChans(), before, QT_TR_NOOP("打开数据文件%1失败！- 028")))
        return;
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c])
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

bool GRDView::setPegRange(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter,
                          bool fitInterval)
{
    PegRange next;
    next.beginPeg = beginPeg;
    next.beginPegAdd = beginPegAdd;
    next.endPeg = endPeg;
    next.endPegAdd = endPegAdd;
    next.showInter = showInter;
    const QVector<RadarHeader> before = headersNow();
    const QList<int> changed = stagePegRange(next, fitInterval);
    if (!changed.isEmpty() && !writeHeaders(changed, before, QT_TR_NOOP("打开数据文件%1失败！- 029")))
        return false;
    pegRangeWritten(changed);
    return true;
}

QList<int> GRDView::stagePegRange(const PegRange &next, bool fitInterval)
{
    QList<int> changed;
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        const PegRange old = h.pegRange();
        // The same range again leaves the file untouched.
        if (old == next)
            continue;
        h.setPegRange(next);
        // The traces follow a new length only: a range moved as a whole,
        // or a new display interval, keeps the trace interval.
        if (fitInterval && !sameLength(old, next))
            fitScanInter(h, m_scanCount[c]);
        if (m_chanOpen[c])
            changed << c;
    }
    return changed;
}

void GRDView::pegRangeWritten(const QList<int> &changed)
{
    const PegRange r = m_headers[0].pegRange();
    for (int c = 0; c < m_chanCount; ++c) {
        if (changed.contains(c)) {
            refreshViewHeader(c);
            // The results' chainages follow the new range (the report
            // dialogs give their own layer the range first).
            setModified(c);
        }
        setLayerPegRanges(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter, c);
        for (Exception *e : qAsConst(m_excs[c]))
            calcExcPos(e, c);
    }
}

void GRDView::setHorRulerUnit(int unit)
{
    const QVector<RadarHeader> before = headersNow();
    for (int c = 0; c < m_chanCount; ++c)
        m_headers[c].setHorRulerUnit(unit & 0xff);
    if (!writeHeaders(allChans(), before, QT_TR_NOOP("打开数据文件%1失败！- 030")))
        return;
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c])
            continue;
        waveView(c)->update();
        outputView(c)->update();
    }
}

bool GRDView::saveFileHeads(const QList<int> &chans, const QVector<RadarHeader> &before, bool withPegRange)
{
    const char *code = withPegRange ? QT_TR_NOOP("打开数据文件%1失败！- 029") : QT_TR_NOOP("打开数据文件%1失败！- 032");
    if (!writeHeaders(chans, before, code))
        return false;
    for (int c : chans) {
        if (c < 0 || c >= m_chanCount)
            continue;
        refreshViewHeader(c);
        const double velocity = m_headers[c].velocity();
        for (Layer *l : qAsConst(m_layers[c]))
            if (l->hasThick())
                l->setVelocity(velocity);
    }
    return true;
}

void GRDView::saveFileHead(int c)
{
    if (c < 0 || c >= m_chanCount)
        return;
    QVector<RadarHeader> before = headersNow();
    // What the file holds now: the edit was made in the header itself.
    readfile::File f(filePath(c));
    if (readfile::open(f))
        before[c].read(&f);
    saveFileHeads({c}, before);
}

void GRDView::setLeftRulerUnit(int unit)
{
    const QVector<RadarHeader> before = headersNow();
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        h.setLeftRulerUnit(unit & 0xff);
        h.setLeftLongScaleInter(0.f);
        h.setLeftShortsInLong(0);
    }
    if (writeHeaders(allChans(), before, QT_TR_NOOP("打开数据文件%1失败！- 043")))
        updateOpenWaveViews();
}

void GRDView::setRightRulerUnit(int unit)
{
    const QVector<RadarHeader> before = headersNow();
    for (int c = 0; c < m_chanCount; ++c) {
        RadarHeader &h = m_headers[c];
        h.setRightRulerUnit(unit & 0xff);
        h.setRightLongScaleInter(0.f);
        h.setRightShortsInLong(0);
    }
    if (writeHeaders(allChans(), before, QT_TR_NOOP("打开数据文件%1失败！- 044")))
        updateOpenWaveViews();
}

void GRDView::setLeftLongScaleInter(float value, int c)
{
    const QVector<RadarHeader> before = headersNow();
    m_headers[c].setLeftLongScaleInter(value);
    if (writeHeaders({c}, before, QT_TR_NOOP("打开数据文件%1失败！- 045")))
        waveView(c)->update();
}

void GRDView::setLeftShortsInLong(int count, int c)
{
    const QVector<RadarHeader> before = headersNow();
    m_headers[c].setLeftShortsInLong(count);
    if (writeHeaders({c}, before, QT_TR_NOOP("打开数据文件%1失败！- 046")))
        waveView(c)->update();
}

void GRDView::setRightLongScaleInter(float value, int c)
{
    const QVector<RadarHeader> before = headersNow();
    m_headers[c].setRightLongScaleInter(value);
    if (writeHeaders({c}, before, QT_TR_NOOP("打开数据文件%1失败！- 047")))
        waveView(c)->update();
}

void GRDView::setRightShortsInLong(int count, int c)
{
    const QVector<RadarHeader> before = headersNow();
    m_headers[c].setRightShortsInLong(count);
    if (writeHeaders({c}, before, QT_TR_NOOP("打开数据文件%1失败！- 048")))
        waveView(c)->update();
}

void GRDView::updateOpenWaveViews()
{
    for (int c = 0; c < m_chanCount; ++c)
        if (m_chanOpen[c])
            waveView(c)->update();
}
