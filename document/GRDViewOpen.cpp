// Opening a profile and its first display.
#include "GRDView.h"
#include "ui_GRDView.h"

#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "core/ReadFile.h"
#include "core/Target.h"
#include "map/MapView.h"
#include "platform/Prompt.h"
#include "interpretation/QToolWidget.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"

#include <QFile>
#include <QSplitter>
#include <QTimer>
#include <cmath>

// Takes a document from a list of files to its first picture. Each channel passes through
// openChanFile, which alone decides whether it counts as open and how many scans it has; only then
// are its marks loaded and its views configured from the header. The first window is drawn later,
// from the event loop, by fillAllView and showFromScan. Loops elsewhere depend on the m_chanCount,
// m_chanOpen and m_scanCount values set on this path.
void GRDView::openFiles(const QList<QFileInfo> &files, const QString &profileName)
{
    createToolWidget();
    setWindowTitle(profileName);
    m_profileView->setWindowTitle(profileName + tr("-剖面"));
    m_mapView->setWindowTitle(profileName + tr("-轨迹"));
    m_files = files.mid(0, MaxChannels);

    // m_files is already assigned here because chanKey, used for the entries below, derives its
    // keys from it.
    m_idxFiles.clear();
    for (int c = 0; c < m_files.size(); ++c) {
        const QFileInfo idx(sideFilePath(m_files.at(c), QStringLiteral(".idx")));
        if (!idx.isFile())
            continue;
        // A file shorter than its header holds no position: it is refused,
        // and left as it is (no track, no records shifted in it).
        if (!TraceIndexRecord::isUsableSize(idx.size())) {
            prompt::information(nullptr, tr("提示"),
                                tr("索引文件%1已损坏，未加载位置信息！- 110").arg(idx.absoluteFilePath()));
            continue;
        }
        m_idxFiles.insert(chanKey(c), idx);
    }
    m_dataDir = m_files.isEmpty() ? QString() : m_files.at(0).path();
    m_profileName = profileName;
    // Decided after the loop: one accepted index file is enough to show the map.
    showMapView(!m_idxFiles.isEmpty());
    // At least 1, so an empty document still has channel 0 for the loops that run over its views.
    m_chanCount = qMax(1, m_files.size());

    for (int c = 0; c < m_files.size(); ++c) {
        loadProcessParam(c);
        loadResult(c);
        if (!openChanFile(c)) {
            const QString path = m_files.at(c).absoluteFilePath();
            prompt::information(nullptr, tr("提示"),
                                headercheck::withReason(tr("打开数据文件") + path + tr("失败！- 004"),
                                                        headercheck::fileProblem(path)));
            // One failed channel does not stop the others. It keeps its loaded parameters and
            // results but gets no marks and no view setup.
            continue;
        }
        loadMarks(c);
        configureViews(c);
    }

    for (int c = m_chanCount; c < MaxChannels; ++c)
        m_profileView->channelSplitter(c)->hide();
    showOutputView(false);

    // Runs once control is back in the event loop. With this as the context object, Qt drops the
    // call if the document is destroyed first.
    QTimer::singleShot(5, this, &GRDView::fillAllView);
}

// Reads the header and counts the scans. A file whose header fails the
// validity check (no samples, a scan longer than the readers hold, shorter
// than its header) stays closed, so that nothing divides by its values or
// writes into it.
bool GRDView::openChanFile(int c)
{
    // Reset first, so that each early return below leaves a closed channel with no scans.
    m_chanOpen[c] = false;
    m_scanCount[c] = 0;
    readfile::File f;
    if (!openDataFile(f, c))
        return false;
    RadarHeader h;
    const bool whole = h.read(&f);
    const qint64 size = f.size();
    f.close();
    if (!whole || !h.isValid(size))
        return false;
    m_headers[c] = h;
    // The 64-bit count is capped before the cast, as scan indices are int throughout.
    m_scanCount[c] = int(qMin<qint64>(h.scanCount(size), INT_MAX));
    m_chanOpen[c] = true;
    return true;
}

// Needs the header that openChanFile stored, so it runs only for a channel that opened. Both views
// get the same scale values, which keeps their rulers comparable.
void GRDView::configureViews(int c)
{
    const RadarHeader &h = m_headers[c];
    QWaveView *v = waveView(c);
    // Without a tool widget the margin set below is just the 5 pixels.
    const int toolWidth = m_toolWidget ? m_toolWidget->width() : 0;
    v->setChanNum(c);
    v->setScanLen(h.scanLen());
    v->setTimeWnd(h.timeWnd());
    v->setDielConst(h.dielConst());
    v->setScanInter(scanInter(c));
    v->setPegType(h.pegType());
    v->setDisplayKind(1);
    v->setShowLeftRuler(true);
    v->setShowRightRuler(true);
    v->setShowHorRuler(true);
    v->setShowScanWave(false);
    v->setShowTitle(false);
    v->setTitle(tr("通道1"));
    v->setToolMargin(true, toolWidth + 5);
    v->setShowCrosshair(true);
    v->initImage(screenImageWidth(), ImageRows);
    v->setGrdView(this);
    v->resetView();
    v->update();

    connectChannelViews(c);

    OutputView *o = outputView(c);
    o->setChanNum(c);
    // The starting mode; onStepDone switches to 2 when a layer thickness step is done.
    o->setOutputMode(1);
    o->setScanLen(h.scanLen());
    o->setTimeWnd(h.timeWnd());
    o->setDielConst(h.dielConst());
    o->setScanInter(scanInter(c));
    o->setPegType(h.pegType());
    o->setShowLeftRuler(true);
    o->setShowRightRuler(true);
    o->setShowHorRuler(false);
    o->setShowScanWave(false);
    o->setShowTitle(false);
    o->setToolMargin(true, toolWidth + 5);
    o->setGrdView(this);
    o->resetView();
    o->update();
}

void GRDView::fillAllView()
{
    for (int c = 0; c < m_chanCount; ++c) {
        waveView(c)->resetView();
        outputView(c)->resetView();
    }
    showFromScan(0, true);
    updateMapTrack();
    m_profileView->setFocus();

    // Installing the same filter object again does not make Qt call it twice.
    for (int i = 0; i < ui->splitter_main->count(); ++i)
        ui->splitter_main->widget(i)->installEventFilter(this);
    updateExcDock();
    updateTargetDock();
    emit openFileFinished();
}

// Moves all channels to a window starting at begScan, held within the document's scans. An empty
// document ends with first 0 and last -1.
void GRDView::showFromScan(int begScan, bool fit)
{
    const int n = maxScanCount();
    const int lead = leadChan();
    const QWaveView *first = waveView(lead);
    m_firstScan = qBound(0, begScan, qMax(0, n - 1));
    recreateImages(first);
    // bufferScanCount() is asked after recreateImages, which may have changed the image width.
    m_lastScan = qMin(m_firstScan + first->bufferScanCount() - 1, n - 1);
    // Half of what is really on screen: 300 visible but only 120 scans gives 60. Tracking passes
    // this index on as its pickScan.
    const int press = qMin(first->visibleScanCount(), m_scanCount[lead]) / 2;
    for (int c = 0; c < m_chanCount; ++c) {
        waveView(c)->setFitOnNextWindow(fit);
        loadChanView(c);
        m_pressScanIndex[c] = press;
    }
    updateStatusBar();
}
