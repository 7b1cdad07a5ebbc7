// Keeping the channel views in step: a zoom or pan of one view is repeated on
// the others and the displayed window is read again when it moved; keyboard
// paging, the scroll-position bar and going to an object of the docks.
#include "GRDView.h"
#include "ui_GRDView.h"
#include "ChannelFileKeys.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "platform/ribbon/RibbonControls.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QColorBar.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QKeyEvent>
#include <cmath>

// Turns input on one channel's view into matching movement on the rest. The signals hooked up here
// reach handlers that use sender() to leave the originating view out, then move the other views
// and, where the window changed, scroll or load each channel's data. The fill and pan handlers
// share m_firstScan and m_lastScan, the scan window last worked out, and paging hands the first of
// them to the map. Paging and the colour bar act on the first open channel's view alone. Unique
// connections let a channel be configured again without a handler running twice for one signal.
void GRDView::connectChannelViews(int c)
{
    QWaveView *v = waveView(c);
    OutputView *o = outputView(c);
    const auto unique = Qt::UniqueConnection;
    connect(v, &QWaveView::pressScanViewDib, this, &GRDView::onPressScanViewDib, unique);
    connect(v, &QWaveView::mouseMoveScanViewDib, this, &GRDView::onMouseMoveScanViewDib, unique);
    connect(v, &QWaveView::zoomScanView, this, &GRDView::onZoomScanView, unique);
    connect(v, &QWaveView::fillZoomScanView, this, &GRDView::onFillZoomScanView, unique);
    connect(v, &QWaveView::panScanView, this, &GRDView::onPanScanView, unique);
    connect(v, &QWaveView::showScanWave, this, &GRDView::onShowScanWave, unique);
    connect(v, &QWaveView::showContextMenu, this, &GRDView::onShowContextMenu, unique);
    connect(o, &OutputView::showContextMenu, this, &GRDView::onShowContextMenu, unique);
    connect(o, &OutputView::panView, this, &GRDView::onPanOutputView, unique);
    connect(o, &OutputView::zoominScanViewRegion, this, &GRDView::onZoominScanViewRegion, unique);
}

// Picks the first open channel, whose zoom and visible width then stand for the whole document.
// With none open it falls back to 0, so callers can index a view without testing the result.
int GRDView::leadChan() const
{
    for (int c = 0; c < m_chanCount; ++c)
        if (m_chanOpen[c])
            return c;
    return 0;
}

// The keys are worked out from the whole file list at each call, so m_files must be set before any
// key is stored. A channel without a file gets an empty string.
QString GRDView::chanKey(int chan) const
{
    return chan >= 0 && chan < m_files.size() ? channelFileKeys(m_files).at(chan) : QString();
}

// --- zoom ------------------------------------------------------------------------

void GRDView::onZoomScanView(int dir, int type, QPointF point, double, double)
{
    if (dir == 2)
        return; // each view zooms vertically by itself
    const QObject *from = sender();
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c])
            continue;
        QWaveView *v = waveView(c);
        if (v != from) {
            // The anchor goes in before the step, so that the views are stepped with the sender's
            // horizontal position already in place.
            v->setZoomAnchor(point.x());
            v->zoomStep(dir == 1 ? 1 : dir, type);
        }
        OutputView *o = outputView(c);
        o->setZoomAnchor(point.x());
        o->zoomStep(1, type);
    }
}

// Gives the open channels images of one common width, taken from the horizontal zoom of v, so that
// the same scan window fits each of them.
void GRDView::recreateImages(const QWaveView *v)
{
    float zoom = 1.f;
    v->zoomRatio(&zoom, nullptr);
    double w = screenImageWidth();
    if (zoom > 0)
        w = std::ceil(w / double(zoom));
    // Rounded up to a multiple of 4, then capped. A screen width of 1001 at zoom 0.5 gives 2002,
    // and (2002 + 3) / 4 * 4 makes 2004.
    const int width = int(qMin<double>((qint64(w) + 3) / 4 * 4, QWaveView::MaxImageWidth));
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c])
            continue;
        QWaveView *view = waveView(c);
        // A file that changed under the document cannot be read again: its
        // channel keeps the picture it has.
        if (dataFileState(c) != DataFileState::Present && view->imageWidth() == width
            && view->loadedWindow().count > 0)
            continue;
        view->createImage(width, ImageRows);
        view->forgetLoadedWindow(); // the new image holds no traces yet
    }
}

void GRDView::onFillZoomScanView(long begScanIndex, long mouseScanIndex)
{
    auto *from = qobject_cast<QWaveView *>(sender());
    // Without a wave view as the sender, the lead channel's view supplies the scale.
    const QWaveView *s = from ? from : waveView(leadChan());
    const int n = maxScanCount();
    const double sw = s->scanWidth();
    // Scans that fit the screen image: 1200 pixels at 0.5 pixel per scan hold 2400, so a window
    // starting at scan 100 ends at 2499 or at the last scan, whichever comes first.
    const int shown = sw > 0 ? int(screenImageWidth() / sw) : screenImageWidth();
    m_firstScan = int(qBound<long>(0, begScanIndex, qMax(0, n - 1)));
    m_lastScan = qMin(m_firstScan + shown - 1, n - 1);
    // Must come before the loads below: it can replace an image and forget its window, and only a
    // load fills that image again.
    recreateImages(s);
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c])
            continue;
        QWaveView *v = waveView(c);
        if (v != from)
            v->fillZoom(begScanIndex, mouseScanIndex);
        // The sender is loaded too. It is spared only the fillZoom call, as its image may have
        // been replaced like the others.
        loadChanView(c);
        outputView(c)->fillZoom(begScanIndex, mouseScanIndex);
    }
    updateStatusBar();
}

// --- pan -------------------------------------------------------------------------

void GRDView::onPanScanView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly)
{
    // The sender may be any one of the wave views. It is not panned again, but its output view
    // still is, and without panOnly its channel is scrolled like the rest.
    const QObject *from = sender();
    const double dx = offset.x();
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c] || m_scanCount[c] <= 0)
            continue;
        QWaveView *v = waveView(c);
        OutputView *o = outputView(c);
        if (v != from)
            v->panBy(dx);
        o->panBy(dx);
        // Channels can differ in length, so the window is worked out for each. A start of 800 in a
        // channel of 500 scans becomes 499, its last scan. After the loop the members hold the
        // window of the last channel handled.
        m_firstScan = begScanIndex < m_scanCount[c] ? int(qMax<long>(0, begScanIndex)) : m_scanCount[c] - 1;
        m_lastScan = qMin(m_firstScan + v->bufferScanCount() - 1, m_scanCount[c] - 1);
        // With panOnly the views just receive the new range; otherwise the channel is scrolled,
        // which relies on the window members set above.
        if (panOnly) {
            if (v != from)
                v->setScanWindowRange(int(begScanIndex), int(endScanIndex));
            o->setScanWindowRange(int(begScanIndex), int(endScanIndex));
        } else {
            scrollChanView(c);
        }
        v->setCursorScan(m_cursorScan);
    }
    updateStatusBar();
}

// Counterpart for a pan that began in an output view. The wave views are not panned here, and with
// panOnly the shared window stays as it was.
void GRDView::onPanOutputView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly)
{
    const QObject *from = sender();
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_chanOpen[c] || m_scanCount[c] <= 0)
            continue;
        OutputView *o = outputView(c);
        if (o != from) {
            o->panBy(offset.x());
            if (panOnly)
                o->setScanWindowRange(int(begScanIndex), int(endScanIndex));
        }
        if (!panOnly) {
            // The scan count test at the top of the loop keeps the upper bound from falling below
            // 0.
            m_firstScan = int(qBound<long>(0, begScanIndex, m_scanCount[c] - 1));
            m_lastScan = qMin(m_firstScan + waveView(c)->bufferScanCount() - 1, m_scanCount[c] - 1);
            scrollChanView(c);
        }
    }
    updateStatusBar();
}

// Turns a number of scans into pixels for the lead view. The sign flips because moving on to later
// scans shifts the picture left: 20 scans at 2 pixels each give an offset of -40.
void GRDView::onPanColorBar(int scans)
{
    QWaveView *v = waveView(leadChan());
    v->pan(QPointF(-double(scans) * v->scanWidth(), 0));
}

void GRDView::onShowScanWave(bool show)
{
    for (int c = 0; c < m_chanCount; ++c) {
        QWaveView *v = waveView(c);
        v->setShowScanWave(show);
        // A size change makes the view lay itself out again.
        v->resize(v->width(), v->height() - 1);
        // height() is read afresh after the first resize, so this restores the old size: 600, then
        // 599, then 600.
        v->resize(v->width(), v->height() + 1);
        outputView(c)->setShowScanWave(show);
    }
}

// --- keys and paging ---------------------------------------------------------------

namespace {
// Scans one page moves: the visible count less an overlap of 50 scans, at
// least half a view on narrow views.
int pageScans(int visible)
{
    // With 300 scans visible a page is 250, with 100 it is 50. The lower limit of 1 keeps paging
    // alive when a single scan or none is visible.
    return visible > 100 ? visible - 50 : qMax(1, visible / 2);
}
} // namespace

// A positive offset moves the picture right and so brings earlier scans into view; scrollRight
// uses the negative one.
void GRDView::scrollLeft()
{
    QWaveView *v = waveView(leadChan());
    v->pan(QPointF(pageScans(v->visibleScanCount()) * double(v->scanWidth()), 0));
    v->update();
}

void GRDView::scrollRight()
{
    QWaveView *v = waveView(leadChan());
    v->pan(QPointF(-pageScans(v->visibleScanCount()) * double(v->scanWidth()), 0));
    v->update();
}

// Handled keys are accepted at the end, Escape included. Any other key is ignored, which lets Qt
// offer it to the parent widget.
void GRDView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        scrollLeft();
        // Read after the scroll, because the pan handler is what writes m_firstScan.
        showScanOnMap(m_firstScan);
        break;
    case Qt::Key_Right:
        scrollRight();
        showScanOnMap(m_firstScan);
        break;
    case Qt::Key_Up:
        // An exact comparison, not a bit test: Ctrl+Shift+Up steps the gain instead of resetting
        // the vertical pan.
        if (event->modifiers() == Qt::ShiftModifier) {
            for (int c = 0; c < m_chanCount; ++c)
                if (m_chanOpen[c])
                    waveView(c)->resetVerticalPan();
        } else {
            m_gainSlider->setValue(qMin(m_gainSlider->value() + 1, 100));
        }
        break;
    case Qt::Key_Down:
        m_gainSlider->setValue(qMax(m_gainSlider->value() - 1, -100));
        break;
    case Qt::Key_Escape:
        // A document is closed through its window, never hidden by a key.
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

// --- go to an object -----------------------------------------------------------------

namespace {
// The last channel whose list holds obj; -1 when none does.
template <typename T>
int holder(const QList<T *> *lists, int count, const T *obj)
{
    int chan = -1;
    // The lists hold non-const pointers, hence the cast; the object is only compared. A null obj
    // matches nothing and leaves -1.
    for (int c = 0; c < count; ++c)
        if (obj && lists[c].contains(const_cast<T *>(obj)))
            chan = c;
    return chan;
}
} // namespace

// Expects a valid channel: it indexes m_selectedObj directly, so gotoExc and gotoTarget return
// first when no list holds the object.
void GRDView::gotoObject(QObject *obj, int chan, int scan)
{
    if (m_selectedObj[chan])
        unselect(chan);
    m_selectedObj[chan] = obj;
    // Puts the scan in the middle of the view: scan 500 with 300 visible starts the window at 350.
    // Near the beginning the start stays at 0.
    showFromScan(qMax(0, scan - waveView(leadChan())->visibleScanCount() / 2), false);
}

void GRDView::gotoExc(Exception *exc)
{
    const int chan = holder(m_excs, m_chanCount, exc);
    if (chan < 0)
        return;
    gotoObject(exc, chan, exc->centerScan());
    // Selecting comes after gotoObject, which first drops the channel's earlier selection. Going
    // to the same object twice therefore still ends with it selected.
    exc->select();
    m_selectedExc[chan] = exc;
}

void GRDView::gotoTarget(Target *target)
{
    const int chan = holder(m_targets, m_chanCount, target);
    if (chan < 0)
        return;
    gotoObject(target, chan, int(target->pos().x()));
    target->select();
}

// --- docks -------------------------------------------------------------------------

void GRDView::updateExcDock()
{
    // Runs over the files, not m_chanCount, which is 1 even for an empty document. Keys must
    // differ between channels, since an insert under an equal key replaces the earlier list.
    QMap<QString, QList<Exception *> > map;
    for (int c = 0; c < m_files.size(); ++c)
        map.insert(chanKey(c), m_excs[c]);
    emit fillExceptionDock(docName(), map);
}

void GRDView::updateTargetDock()
{
    QMap<QString, QList<Target *> > map;
    for (int c = 0; c < m_files.size(); ++c)
        map.insert(chanKey(c), m_targets[c]);
    emit fillTargetDock(docName(), map);
}
