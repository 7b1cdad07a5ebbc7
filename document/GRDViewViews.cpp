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
// Checks the array bounds and nothing more: a valid channel may still have no file or not be open.
bool validChan(int chan) { return chan >= 0 && chan < GRDView::MaxChannels; }

int *rangeOf(int (*ranges)[2], int chan) { return validChan(chan) ? ranges[chan] : nullptr; }
} // namespace

// The document becomes the parent and so deletes the layer with itself. The other append functions
// work the same way.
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

// Unlike addTarget, this neither marks the channel as modified nor tells the dock.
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
    // A mark scan still running for the channel is finished before its list is replaced.
    finishMarkScan(chan);
    // Marks found in both lists survive, so a caller may pass back a changed selection of the
    // current ones.
    for (Mark *m : m_marks[chan])
        if (!marks.contains(m))
            delete m;
    m_marks[chan] = marks;
    // Keeps marks in scan order. Those on the same scan stay in the order given.
    std::stable_sort(m_marks[chan].begin(), m_marks[chan].end(),
                     [](const Mark *a, const Mark *b) { return a->scan() < b->scan(); });
}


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
    // At least 1 even without files, so that channel 0 always counts as in use.
    m_chanCount = qMax(1, m_files.size());
    for (int c = 0; c < MaxChannels; ++c) {
        const qint64 size = c < m_files.size() ? m_files.at(c).size() : 0;
        // Depends on the headers, which must be filled in before this call. A trace length of 0 or
        // above the maximum leaves the channel closed with 0 scans.
        m_chanOpen[c] = c < m_files.size() && m_headers[c].scanLen() > 0
            && m_headers[c].scanLen() <= RadarHeader::MaxScanLen;
        m_scanCount[c] = m_chanOpen[c] ? int(qMin<qint64>(m_headers[c].scanCount(size), INT_MAX)) : 0;
    }
}


void GRDView::setDisplayedScans(int first, int last)
{
    m_firstScan = first;
    m_lastScan = last;
}


void GRDView::setPressPos(int scan, int sample, int chan)
{
    if (!validChan(chan))
        return;
    m_pressScanIndex[chan] = scan;
    m_pressZPos[chan] = sample;
}





// The headers take the unit's low byte at once, while setHorRulerUnit runs when control is back in
// the event loop. With this as the timer's context, the call is dropped if the window is destroyed
// first.
void GRDView::setHorRulerUnitLater(int unit)
{
    for (int c = 0; c < MaxChannels; ++c)
        m_headers[c].setHorRulerUnit(unit & 0xff);
    QTimer::singleShot(0, this, [this, unit] { setHorRulerUnit(unit); });
}
