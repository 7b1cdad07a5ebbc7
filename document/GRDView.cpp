#include "GRDView.h"
#include "ui_GRDView.h"
#include "ChannelFileKeys.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "core/Target.h"
#include "engine/OutputGeometry.h"
#include "map/MapView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonControls.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QSplitter>
#include <cmath>

namespace {
const char *const SplitterStyle = "QSplitter::handle{background-color: rgb(255, 255, 255);}";
}

GRDView::GRDView(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), m_mainWindow(parent)
{
    ui = new Ui::GRDView;
    ui->setupUi(this);
    qRegisterMetaType<QList<QProcessParam *> >("QList<QProcessParam *>");
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    for (int c = 0; c < MaxChannels; ++c) {
        m_pressScanIndex[c] = 100;
        m_pressZPos[c] = 50;
        for (Layer *l : {&m_zeroLayers[c], &m_groundLayers[c]}) {
            l->setLabelCaption(tr("层号:"));
            l->setLabelText(QStringLiteral("0"));
            l->setColorIndex(0);
        }
        m_zeroLayers[c].setName(tr("零点"));
        m_groundLayers[c].setName(tr("地面"));
    }

    buildPanes();
    buildGainSlider();
    sizeStatusFields();
    createMenus();

    ui->splitter_main->setAutoFillBackground(true);
    ui->widget_status->setAutoFillBackground(true);
    setAutoFillBackground(true);
    for (QLabel *l : {ui->label_statusleft, ui->label_statusscanindex, ui->label_statusscanlenpos,
                      ui->label_statustimewnd, ui->label_statusdeep, ui->label_statusvalue, ui->label_statusmark})
        l->installEventFilter(this);
}

GRDView::~GRDView()
{
    if (finishDetection())
        saveResults();
    for (int c = 0; c < MaxChannels; ++c)
        stopMarkScan(c);
    for (int c = 0; c < MaxChannels; ++c) {
        qDeleteAll(m_marks[c]);
        qDeleteAll(m_processHistory[c]);
        qDeleteAll(m_layers[c]);
        qDeleteAll(m_targets[c]);
        qDeleteAll(m_excs[c]);
        qDeleteAll(m_explains[c]);
    }
    delete ui;
}

void GRDView::buildPanes()
{
    buildMapPane();
    m_profileView = new ProfileView(this);
    connect(m_profileView, &ProfileView::dockView, this, &GRDView::onDockView);
    connect(m_profileView, &ProfileView::viewResize, this, &GRDView::updateStatusBar);

    QSplitter *s = ui->splitter_main;
    delete ui->widget;
    delete ui->widget_2;
    ui->widget = ui->widget_2 = nullptr;
    s->insertWidget(0, m_mapView);
    s->insertWidget(1, m_profileView);
    m_mapView->installEventFilter(this);
    m_profileView->installEventFilter(this);
    s->widget(0)->hide();
    s->widget(1)->show();
    s->setSizes({50000, 50000});
    m_profileView->splitter()->setSizes(QList<int>() << 50000 << 50000 << 50000 << 50000 << 50000 << 50000);
    s->setStyleSheet(QLatin1String(SplitterStyle));
    m_profileView->splitter()->setStyleSheet(QLatin1String(SplitterStyle));
    connect(s, &QSplitter::splitterMoved, this, &GRDView::updateStatusBar);
}

void GRDView::closeEvent(QCloseEvent *event)
{
    finishDetection();
    saveOnClose();
    emit closeGrdView(docName());
    event->accept();
}

// --- panes ---------------------------------------------------------------------

QWidget *GRDView::mapPane() const { return ui->splitter_main->widget(0); }
QWidget *GRDView::profilePane() const { return ui->splitter_main->widget(1); }

void GRDView::showMapView(bool show)
{
    m_mapPaneShown = show;
    mapPane()->setVisible(show);
    ui->label_statuslonlat->setVisible(show);
    if (!show && !m_profilePaneShown) {
        m_profilePaneShown = true;
        profilePane()->show();
    }
    fitStatusStrip();
}

void GRDView::showProfileView(bool show)
{
    m_profilePaneShown = show;
    profilePane()->setVisible(show);
    if (!show && !m_mapPaneShown) {
        m_mapPaneShown = true;
        mapPane()->show();
        ui->label_statuslonlat->show();
        fitStatusStrip();
    }
}

void GRDView::switchView()
{
    if (m_idxFiles.isEmpty())
        return;
    const bool mapOn = !mapPane()->isHidden(), profileOn = !profilePane()->isHidden();
    if (mapOn && profileOn) { // both -> profile only
        showMapView(false);
    } else if (profileOn) {   // profile only -> map only
        showMapView(true);
        showProfileView(false);
    } else {                  // map only -> both
        showMapView(true);
        showProfileView(true);
    }
}

int GRDView::switchOrientation()
{
    QSplitter *s = ui->splitter_main;
    if (!m_idxFiles.isEmpty())
        s->setOrientation(s->orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    return s->orientation() == Qt::Horizontal ? 1 : 2;
}

void GRDView::setSplitterOrientation(int orientation)
{
    ui->splitter_main->setOrientation(Qt::Orientation(orientation));
}

int GRDView::screenImageWidth()
{
    qint64 sum = 0;
    for (const QScreen *s : QGuiApplication::screens())
        sum += s->geometry().width();
    if (sum <= 0)
        return 1920;
    sum = (sum + 3) / 4 * 4;
    return int(qMin<qint64>(sum, QWaveView::MaxImageWidth));
}

int GRDView::viewScans() const
{
    const QWaveView *v = waveView(0);
    const double pitch = v->scanWidth();
    if (!(pitch > 0))
        return 0;
    return qRound(v->plotRect().width() / pitch);
}

// --- profile and files ---------------------------------------------------------

QString GRDView::fileDir() const
{
    return m_files.isEmpty() ? QString() : m_files.at(0).path();
}

QString GRDView::filePath(int chan) const
{
    return chan >= 0 && chan < m_files.size() ? m_files.at(chan).absoluteFilePath() : QString();
}

QString GRDView::dataFilePath(int chan) const { return outputReadPath(filePath(chan)); }

bool GRDView::openDataFile(QFile &f, int chan) const { return openOutputForReading(f, filePath(chan)); }

QFileInfo GRDView::dataFileInfo(int chan) const { return outputReadInfo(filePath(chan)); }

int GRDView::chanOfFile(const QString &baseName) const
{
    const int c = channelOfFileKey(m_files, baseName);
    if (c < m_files.size())
        return c;
    // File names are compared as the field machines' file systems do.
    const QStringList keys = channelFileKeys(m_files);
    for (int k = 0; k < keys.size(); ++k)
        if (keys.at(k).compare(baseName, Qt::CaseInsensitive) == 0)
            return k;
    return m_chanCount;
}

QString GRDView::sideFilePath(const QFileInfo &dataFile, const QString &suffix)
{
    return dataFile.path() + QLatin1Char('/') + dataFile.baseName() + suffix;
}

// --- header values ---------------------------------------------------------------

float GRDView::scanInter(int chan) const
{
    const float v = m_headers[chan].scanInter();
    return v < 1e-6f ? 5.f : v;
}

int GRDView::maxScanCount() const
{
    int n = 0;
    for (int c = 0; c < m_chanCount; ++c)
        n = qMax(n, m_scanCount[c]);
    return n;
}

QString GRDView::pegType() const
{
    const int c = qBound(0, m_curChan, MaxChannels - 1);
    const QString t = m_headers[c].pegType();
    return t.isEmpty() ? QStringLiteral("K") : t;
}

float GRDView::maxDepth(int chan) const
{
    return waveView(chan)->maxDepth();
}

int GRDView::horRulerUnit() const
{
    const int unit = m_headers[0].horRulerUnit();
    if (unit != 0)
        return unit;
    return m_headers[0].workMode() == 2 ? 8 : 7; // distance wheel: metres, else traces
}

int GRDView::leftRulerUnit() const
{
    const int unit = m_headers[0].leftRulerUnit();
    return unit == 0 ? 1 : unit;
}

int GRDView::rightRulerUnit() const
{
    const int unit = m_headers[0].rightRulerUnit();
    return unit == 0 ? 2 : unit;
}

double GRDView::leftLongScaleInter(int chan) const
{
    const double v = m_headers[chan].leftLongScaleInter();
    if (std::abs(v) >= 1e-6)
        return v;
    return waveView(chan)->leftRulerAutoInter();
}

double GRDView::rightLongScaleInter(int chan) const
{
    const double v = m_headers[chan].rightLongScaleInter();
    if (std::abs(v) >= 1e-6)
        return v;
    return waveView(chan)->rightRulerAutoInter();
}

int GRDView::leftShortsInLong(int chan) const
{
    const int n = m_headers[chan].leftShortsInLong();
    return n == 0 ? 5 : n;
}

int GRDView::rightShortsInLong(int chan) const
{
    const int n = m_headers[chan].rightShortsInLong();
    return n == 0 ? 5 : n;
}

// --- channel views -----------------------------------------------------------------

QWaveView *GRDView::waveView(int chan) const { return m_profileView->waveView(chan); }
OutputView *GRDView::outputView(int chan) const { return m_profileView->outputView(chan); }

std::array<QWaveView *, GRDView::MaxChannels> GRDView::waveViews() const
{
    std::array<QWaveView *, MaxChannels> out;
    for (int c = 0; c < MaxChannels; ++c)
        out[c] = waveView(c);
    return out;
}

std::array<OutputView *, GRDView::MaxChannels> GRDView::outputViews() const
{
    std::array<OutputView *, MaxChannels> out;
    for (int c = 0; c < MaxChannels; ++c)
        out[c] = outputView(c);
    return out;
}

void GRDView::showScanData(const char *data, int bytes, int chan)
{
    QWaveView *v = waveView(chan);
    if (data && bytes > 0)
        v->loadScans(reinterpret_cast<const short *>(data), uint(bytes), scanLen(chan), 0);
    v->update();
}

void GRDView::repaintView(int chan) { waveView(chan)->update(); }

void GRDView::repaintViews()
{
    for (int c = 0; c < m_chanCount; ++c) {
        waveView(c)->update();
        outputView(c)->update();
    }
}

void GRDView::updateAllView()
{
    for (int c = 0; c < m_chanCount; ++c)
        waveView(c)->update();
}

void GRDView::setColorPalette(int index)
{
    for (QWaveView *v : waveViews())
        v->setPalette(index);
    for (OutputView *o : outputViews())
        o->setPalette(index);
}

int GRDView::colorPaletteIndex() const { return waveView(0)->paletteIndex(); }

void GRDView::setColorReverse(bool on, bool reload)
{
    for (QWaveView *v : waveViews())
        v->setColorInverted(on);
    if (reload)
        for (int c = 0; c < m_chanCount; ++c)
            loadChanView(c);
}

void GRDView::setColorAbs(bool on, bool reload)
{
    for (QWaveView *v : waveViews())
        v->setColorAbsolute(on);
    if (reload)
        for (int c = 0; c < m_chanCount; ++c)
            loadChanView(c);
}

bool GRDView::isColorReverse() const { return waveView(0)->colorInverted(); }
bool GRDView::isColorAbs() const { return waveView(0)->colorAbsolute(); }

void GRDView::setViewType(int type, bool reload)
{
    for (QWaveView *v : waveViews())
        v->setViewMode(type);
    for (OutputView *o : outputViews())
        o->setViewMode(type);
    if (!reload)
        return;
    m_lastScan = qMin(m_firstScan + waveView(0)->bufferScanCount() - 1, m_scanCount[0] - 1);
    for (int c = 0; c < m_chanCount; ++c)
        loadChanView(c);
    updateStatusBar();
}

int GRDView::viewType() const { return waveView(0)->viewMode(); }

void GRDView::setFillType(int type)
{
    for (QWaveView *v : waveViews())
        v->setFillMode(type);
}

void GRDView::setFillRange(int range)
{
    for (QWaveView *v : waveViews())
        v->setFillRange(range);
}

void GRDView::setShowInter(int inter)
{
    for (QWaveView *v : waveViews())
        v->setWiggleInter(inter);
}

int GRDView::fillType() const { return waveView(0)->fillMode(); }
int GRDView::fillRange() const { return waveView(0)->fillRange(); }
int GRDView::showInter() const { return waveView(0)->wiggleInter(); }

void GRDView::setCrossLinePen(QPen *pen)
{
    for (QWaveView *v : waveViews())
        v->setCrosshairPen(pen);
}

void GRDView::setGridLinePen(QPen *pen)
{
    for (QWaveView *v : waveViews())
        v->setDibGridPen(pen);
}

void GRDView::setRefLinePen(QPen *pen)
{
    for (QWaveView *v : waveViews())
        v->setRefLinePen(pen);
}

void GRDView::setLayerRangePen(QPen *pen)
{
    for (QWaveView *v : waveViews())
        v->setLayerRangePen(pen);
}

void GRDView::setViewScale(float hor, float ver)
{
    for (QWaveView *v : waveViews()) {
        v->setZoomRatio(hor, ver);
        v->updateLayout();
        v->applyVerticalZoom(0);
    }
}

void GRDView::viewScale(float *hor, float *ver) const { waveView(0)->zoomRatio(hor, ver); }

int GRDView::toolMode() const { return waveView(m_curChan)->toolMode(); }
bool GRDView::isLeftRulerShown() const { return waveView(m_curChan)->showLeftRuler(); }
bool GRDView::isRightRulerShown() const { return waveView(m_curChan)->showRightRuler(); }
bool GRDView::isHorRulerShown() const { return waveView(m_curChan)->showHorRuler(); }
bool GRDView::isGridShown() const { return waveView(m_curChan)->showGrid(); }
bool GRDView::isRulerShown() const
{
    const QWaveView *v = waveView(m_curChan);
    return v->showLeftRuler() || v->showRightRuler() || v->showHorRuler();
}
int GRDView::gridRuler() const { return waveView(m_curChan)->gridRuler(); }
QPen GRDView::gridLinePen() const { return waveView(m_curChan)->dibGridPen(); }
QPen GRDView::wigglePen() const { return waveView(m_curChan)->wigglePen(); }

void GRDView::setCutRange(int begScan, int endScan)
{
    for (QWaveView *v : waveViews())
        v->setCutScanRange(begScan, endScan);
}

int GRDView::refLines(QList<int> *out, int chan) const
{
    return out ? waveView(chan)->refLines(*out) : 0;
}

void GRDView::setRefLines(const QList<int> &lines, int chan)
{
    waveView(chan)->setRefLines(lines);
}

// --- output views ----------------------------------------------------------------

void GRDView::showOutputView(bool show)
{
    for (int c = 0; c < MaxChannels; ++c) {
        QSplitter *s = m_profileView->channelSplitter(c);
        if (s->count() > 1)
            s->widget(1)->setVisible(show);
    }
    QTimer::singleShot(5, this, &GRDView::updateAllView);
}

void GRDView::showOutputHorRuler(bool on)
{
    for (OutputView *o : outputViews())
        o->setShowHorRuler(on);
}

void GRDView::setDesignThick(int value)
{
    for (OutputView *o : outputViews())
        o->setDesignThick(value);
}

int GRDView::designThick() const { return outputView(m_curChan)->designThick(); }

void GRDView::setDesignThickColor(const QColor &color)
{
    for (OutputView *o : outputViews())
        o->setDesignThickColor(color);
}

QColor GRDView::designThickColor() const { return outputView(m_curChan)->designThickColor(); }
int GRDView::outputCurveType() const { return outputView(m_curChan)->outputMode(); }
bool GRDView::isLayerFillShown() const { return outputView(m_curChan)->layerFill(); }
bool GRDView::isDesignThickShown() const { return outputView(m_curChan)->showDesignThick(); }
bool GRDView::isExcDistShown() const { return outputView(m_curChan)->showExcDist(); }
bool GRDView::isTargetDistShown() const { return outputView(m_curChan)->showTargetDist(); }
bool GRDView::isOutputHorRulerShown() const { return outputView(m_curChan)->showHorRuler(); }
int GRDView::outputLeftRulerUnit() const { return outputView(m_curChan)->leftRulerUnit(); }
int GRDView::outputRightRulerUnit() const { return outputView(m_curChan)->rightRulerUnit(); }

void GRDView::leftRulerRange(double *begin, double *end, int chan) const
{
    waveView(chan)->leftRulerRange(begin, end);
}

void GRDView::rightRulerRange(double *begin, double *end, int chan) const
{
    waveView(chan)->rightRulerRange(begin, end);
}

// --- interpretation objects ------------------------------------------------------

Layer *GRDView::zeroLayer(int chan)
{
    Layer &l = m_zeroLayers[chan];
    if (!l.isVisible()) {
        l.clear();
        const int n = m_scanCount[chan];
        for (int s = 0; s < n; ++s) {
            l.appendCurvePoint(s, 0);
            l.appendTime(new LayerPoint(0.f, s));
            l.thickList().append(new LayerPoint(0.f, s));
        }
        l.setVisible(true);
    }
    return &l;
}

Layer *GRDView::layer(int index, int chan) const
{
    return validChan(chan) && index >= 0 && index < m_layers[chan].size() ? m_layers[chan].at(index) : nullptr;
}

Exception *GRDView::exc(int index, int chan) const
{
    return validChan(chan) && index >= 0 && index < m_excs[chan].size() ? m_excs[chan].at(index) : nullptr;
}

Explain *GRDView::explain(int index, int chan) const
{
    return validChan(chan) && index >= 0 && index < m_explains[chan].size() ? m_explains[chan].at(index) : nullptr;
}

Target *GRDView::target(int index, int chan) const
{
    return validChan(chan) && index >= 0 && index < m_targets[chan].size() ? m_targets[chan].at(index) : nullptr;
}

Layer *GRDView::selectedLayer(int chan) const
{
    return qobject_cast<Layer *>(selectedObj(chan));
}

void GRDView::unselect(int chan)
{
    QObject *o = selectedObj(chan);
    if (!o)
        return;
    if (auto *l = qobject_cast<Layer *>(o))
        l->deselect();
    else if (auto *e = qobject_cast<Explain *>(o)) // anomalies too
        e->deselect();
    else if (auto *t = qobject_cast<Target *>(o))
        t->deselect();
    m_selectedObj[chan] = nullptr;
    m_selectedExc[chan] = nullptr;
}

void GRDView::setModified(int chan) { m_modified[chan] = true; }

void GRDView::onShowProcessAlarm(QString msg)
{
    ++m_alarmDepth;
    prompt::information(nullptr, tr("提示"), msg);
    --m_alarmDepth;
    // A job that failed while its message was shown takes its outputs now.
    if (m_alarmDepth == 0 && m_dropPending)
        dropFailedOutput();
}
