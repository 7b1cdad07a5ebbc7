// What the channel views read of the document: interpretation objects, tool
// state, display settings and the two trace readers they use.
#include "GRDView.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <new>

namespace {
bool validChan(int chan) { return chan >= 0 && chan < GRDView::MaxChannels; }

template <typename T> T *itemAt(const QList<T *> *lists, int index, int chan)
{
    if (!validChan(chan) || index < 0 || index >= lists[chan].size())
        return nullptr;
    return lists[chan].at(index);
}

int *rangeOf(int (*ranges)[2], int chan) { return validChan(chan) ? ranges[chan] : nullptr; }
} // namespace

Layer *GRDView::groundLayer(int chan) { return validChan(chan) ? &m_groundLayers[chan] : nullptr; }
int GRDView::layerCount(int chan) const { return validChan(chan) ? m_layers[chan].size() : 0; }
Layer *GRDView::layer(int index, int chan) const { return itemAt(m_layers, index, chan); }
int GRDView::excCount(int chan) const { return validChan(chan) ? m_excs[chan].size() : 0; }
Exception *GRDView::exc(int index, int chan) const { return itemAt(m_excs, index, chan); }
int GRDView::targetCount(int chan) const { return validChan(chan) ? m_targets[chan].size() : 0; }
Target *GRDView::target(int index, int chan) const { return itemAt(m_targets, index, chan); }
int GRDView::explainCount(int chan) const { return validChan(chan) ? m_explains[chan].size() : 0; }
Explain *GRDView::explain(int index, int chan) const { return itemAt(m_explains, index, chan); }

void GRDView::appendLayer(Layer *layer, int chan)
{
    if (!layer || !validChan(chan))
        return;
    layer->setParent(this);
    m_layers[chan].append(layer);
}

void GRDView::appendExc(Exception *exc, int chan)
{
    if (!exc || !validChan(chan))
        return;
    exc->setParent(this);
    m_excs[chan].append(exc);
}

void GRDView::appendTarget(Target *target, int chan)
{
    if (!target || !validChan(chan))
        return;
    target->setParent(this);
    m_targets[chan].append(target);
}

void GRDView::appendExplain(Explain *explain, int chan)
{
    if (!explain || !validChan(chan))
        return;
    explain->setParent(this);
    m_explains[chan].append(explain);
}

void GRDView::setMarks(const QList<Mark *> &marks, int chan)
{
    if (!validChan(chan))
        return;
    for (Mark *m : m_marks[chan])
        if (!marks.contains(m))
            delete m;
    m_marks[chan] = marks;
    std::stable_sort(m_marks[chan].begin(), m_marks[chan].end(),
                     [](const Mark *a, const Mark *b) { return a->scan() < b->scan(); });
}

QObject *GRDView::selectedObj(int chan) const { return validChan(chan) ? m_selectedObj[chan] : nullptr; }

void GRDView::setSelectedObj(QObject *obj, int chan)
{
    if (validChan(chan))
        m_selectedObj[chan] = obj;
}

LayerCurve *GRDView::editLine(int chan) { return validChan(chan) ? &m_editLine[chan] : nullptr; }
int *GRDView::delLayerRange(int chan) { return rangeOf(m_delLayerRange, chan); }
int *GRDView::markSegRange(int chan) { return rangeOf(m_markSegRange, chan); }
int *GRDView::delSegRange(int chan) { return rangeOf(m_delSegRange, chan); }

void GRDView::setChannelFiles(const QList<QFileInfo> &files)
{
    m_files = files.mid(0, MaxChannels);
    m_chanCount = qMax(1, m_files.size());
}

int GRDView::scanLen(int chan) const { return validChan(chan) ? m_headers[chan].scanLen() : 0; }

void GRDView::setDisplayedScans(int first, int last)
{
    m_firstScan = first;
    m_lastScan = last;
}

int GRDView::pressScanIndex(int chan) const { return validChan(chan) ? m_pressScanIndex[chan] : 0; }
int GRDView::pressZPos(int chan) const { return validChan(chan) ? m_pressZPos[chan] : 0; }

void GRDView::setPressPos(int scan, int sample, int chan)
{
    if (!validChan(chan))
        return;
    m_pressScanIndex[chan] = scan;
    m_pressZPos[chan] = sample;
}

bool GRDView::isColorReverse() const
{
    const QWaveView *v = m_profileView ? m_profileView->waveView(0) : nullptr;
    return v && v->colorInverted();
}

bool GRDView::isColorAbs() const
{
    const QWaveView *v = m_profileView ? m_profileView->waveView(0) : nullptr;
    return v && v->colorAbsolute();
}

bool GRDView::readPressScan(char *data, int chan, bool quiet)
{
    if (!data || chan < 0 || chan >= m_files.size())
        return false;
    QFile f(m_files.at(chan).absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (!quiet)
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 008"));
        return false;
    }
    const qint64 len = m_headers[chan].scanLen();
    const qint64 scan = m_pressScanIndex[chan];
    if (len > 0 && scan >= 0 && f.seek(RadarHeader::traceOffset(len, scan)))
        f.read(data, 2 * len);
    return true;
}

int GRDView::readViewData(char **data, int chan, bool quiet)
{
    if (!data)
        return 0;
    *data = nullptr;
    if (m_firstScan == m_lastScan || chan < 0 || chan >= m_files.size())
        return 0;
    QFile f(m_files.at(chan).absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (!quiet)
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + f.fileName() + tr("失败！- 006"));
        return 0;
    }
    const qint64 len = m_headers[chan].scanLen();
    if (len <= 0 || m_firstScan < 0 || m_lastScan < m_firstScan)
        return 0;
    qint64 count = qint64(m_lastScan) - m_firstScan + 1;
    if (const QWaveView *v = m_profileView ? m_profileView->waveView(0) : nullptr)
        count = qMin(count, qint64(v->visibleScanCount()) + 1);
    // No more than the file holds from the first displayed trace on.
    const qint64 offset = RadarHeader::traceOffset(len, m_firstScan);
    count = qMin(count, qMax<qint64>(0, (f.size() - offset) / (2 * len)));
    if (count <= 0 || !f.seek(offset))
        return 0;
    const qint64 bytes = count * len * 2;
    if (bytes > std::numeric_limits<int>::max())
        return 0;
    char *buf = new (std::nothrow) char[size_t(bytes)];
    if (!buf)
        return 0;
    const qint64 got = f.read(buf, bytes);
    if (got <= 0) {
        delete[] buf;
        return 0;
    }
    *data = buf;
    return int(got);
}

void GRDView::setHorRulerUnitLater(int unit)
{
    for (int c = 0; c < MaxChannels; ++c)
        m_headers[c].setHorRulerUnit(unit & 0xff);
    QTimer::singleShot(0, this, [this, unit] { setHorRulerUnit(unit); });
}
