#pragma once
// The document window of one radar profile: one to six channel data files
// recorded together, their headers, processing histories, marks and
// interpretation objects, and the channel views that show them. Samples are
// never held whole: the displayed window is read from the files on demand.
#include "core/Layer.h"
#include "core/LayerCurve.h"
#include "core/LayerPointList.h"
#include "core/RadarHeader.h"
#include "core/TargetType.h"
#include "core/TraceIndexRecord.h"
#include "detection/Detection.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <array>
#include <memory>

class Exception;
class Explain;
class Mark;
class MarkScan;
namespace writeio { class BlockEdit; }
class FileProcessThread;
namespace writeio { class FileRewrite; }
class QProcessParam;
namespace writeio {
class CheckedFile;
class MadeFolders;
}
struct TrackedBlock;
struct Detection;
struct DetectedChunk;
struct LayerThickResult;
struct ProfileSnapshot;
class OutputView;
class ProfileView;
class MapView;
class QAction;
class QFile;
class QContextMenuEvent;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QWaveView;
class QToolWidget;
class Target;
struct LayerReportOpt;
struct RPLOpt;
struct TargetListOpt;
namespace Qtitan {
class RibbonSliderPane;
}
namespace Ui {
class GRDView;
}

class GRDView : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;
    // Scans read per chunk while a window is streamed into a view.
    static constexpr int ChunkScans = 1000;
    // Rows of every channel view's display image.
    static constexpr int ImageRows = 512;
    static bool validChan(int chan) { return chan >= 0 && chan < MaxChannels; }

    explicit GRDView(QWidget *parent = nullptr);
    ~GRDView() override;

    // --- opening -------------------------------------------------------------
    // Opens the channel files (one to six) as this profile; samples are read
    // later, window by window.
    void openFiles(const QList<QFileInfo> &files, const QString &profileName);
    // True when the channel's file was opened (a refused or unreadable file
    // stays closed: nothing is read from or written to it).
    bool isChanOpen(int chan) const { return chan >= 0 && chan < MaxChannels && m_chanOpen[chan]; }

    // --- panes ---------------------------------------------------------------
    void showMapView(bool show);
    void showProfileView(bool show);
    bool isMapViewShown() const { return m_mapPaneShown; }
    bool isProfileViewShown() const { return m_profilePaneShown; }
    void switchView();
    // 1 horizontal, 2 vertical.
    int switchOrientation();
    void setSplitterOrientation(int orientation);
    // Width of the channel views' display images: all screens side by side,
    // rounded up to a multiple of 4; 1920 without a screen.
    static int screenImageWidth();
    // Scans that fit in channel 0's view at its horizontal zoom.
    int viewScans() const;

    // --- profile and files ---------------------------------------------------
    QString profileName() const { return m_profileName; }
    // The document's tab title and its key in the docks: the profile name,
    // or a numbered form of it while a profile of the same name from other
    // files is open. Output names keep the profile name.
    QString docName() const { return m_docName.isEmpty() ? m_profileName : m_docName; }
    void setDocName(const QString &name) { m_docName = name; }
    QString fileDir() const;
    // The file the channel's traces are read from: filePath, or while a
    // processing job still writes it, the output's working file.
    QString dataFilePath(int chan) const;
    // Every reader of the channel's traces opens and looks at its file
    // through these: a working file the job placed under filePath between
    // the look and the read is read under filePath, without a word. Messages
    // name filePath.
    bool openDataFile(QFile &f, int chan) const;
    QFileInfo dataFileInfo(int chan) const;
    QString filePath(int chan) const;
    int chanCount() const { return m_chanCount; }
    QList<QFileInfo> fileList() const { return m_files; }
    // Channel whose key (chanKey) is baseName; chanCount when none is.
    int chanOfFile(const QString &baseName) const;
    bool hasIdxFile() const { return !m_idxFiles.isEmpty(); }
    void notifyViewClosed() {}
    void setFromProject(bool on) { m_fromProject = on; }
    bool isFromProject() const { return m_fromProject; }

    // --- header values -------------------------------------------------------
    // The channel's header as held by the document; callers may edit it and
    // write it back with saveFileHead.
    RadarHeader *header(int chan) { return &m_headers[chan]; }
    int scanLen(int chan) const { return validChan(chan) ? m_headers[chan].scanLen() : 0; }
    float timeWnd(int chan) const { return m_headers[chan].timeWnd(); }
    qint16 freq(int chan) const { return qint16(m_headers[chan].freq()); }
    // Centimetres; 5 when the stored interval is below 1e-6.
    float scanInter(int chan) const;
    float dielConst(int chan) const { return m_headers[chan].dielConst(); }
    int scanCount(int chan) const { return m_scanCount[chan]; }
    int maxScanCount() const;
    PegRange pegRange() const { return m_headers[0].pegRange(); }
    // Chainage prefix of the current channel, "K" when empty.
    QString pegType() const;
    float maxDepth(int chan) const;
    int horRulerUnit() const;
    int leftRulerUnit() const;
    int rightRulerUnit() const;
    // The stored main-scale step, or the step the channel view's ruler
    // chooses itself when none is stored.
    double leftLongScaleInter(int chan) const;
    double rightLongScaleInter(int chan) const;
    int leftShortsInLong(int chan) const;
    int rightShortsInLong(int chan) const;

    // --- header write-back (every channel unless a channel is given) ---------
    void setDielConst(float value);
    // A range equal to the stored one leaves the files as they are; a new
    // length (to the centimetre) spreads the traces over it unless
    // fitInterval is false; a range moved as a whole keeps the trace interval.
    // Every channel file takes the range or none does (false, after one message).
    bool setPegRange(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter,
                     bool fitInterval = true);
    bool setPegRange(const PegRange &r, bool fitInterval = true)
    {
        return setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter, fitInterval);
    }
    // Whether a range typed into chainage boxes (whole kilometres, metres
    // with two decimals) differs from the document's: boxes left as they
    // were filled show the stored metres rounded and do not count as a change.
    bool pegRangeDiffers(int beginPeg, double beginPegAdd, int endPeg, double endPegAdd) const;
    void setHorRulerUnit(int unit);
    void saveFileHead(int chan);
    // Writes the headers of chans, edited in place since they were before,
    // into every file or none: false, after one message, with the headers
    // as before. withPegRange: the edit carries a range staged by
    // stagePegRange, whose write comes first, so a file that does not open
    // is told with the range's message (029) rather than the header's (032).
    bool saveFileHeads(const QList<int> &chans, const QVector<RadarHeader> &before, bool withPegRange = false);
    // Sets the range in every channel's header in memory as setPegRange
    // does, without writing: the open channels it changed, for saveFileHeads
    // to write together with other edits, and pegRangeWritten once written.
    QList<int> stagePegRange(const PegRange &r, bool fitInterval);
    // The views, layers and anomalies follow the range now in the files of changed.
    void pegRangeWritten(const QList<int> &changed);
    void setLeftRulerUnit(int unit);
    void setRightRulerUnit(int unit);
    void setLeftLongScaleInter(float value, int chan);
    void setLeftShortsInLong(int count, int chan);
    void setRightLongScaleInter(float value, int chan);
    void setRightShortsInLong(int count, int chan);

    // --- cursor and press state ----------------------------------------------
    int curChan() const { return m_curChan; }
    int cursorScan() const { return m_cursorScan; }
    int cursorPos() const { return m_cursorPos; }
    int pressScanIndex(int chan) const { return validChan(chan) ? m_pressScanIndex[chan] : 0; }
    int pressZPos(int chan) const { return validChan(chan) ? m_pressZPos[chan] : 0; }
    int firstScan() const { return m_firstScan; }
    int lastScan() const { return m_lastScan; }

    // --- trace windows -------------------------------------------------------
    // Streams the displayed window into the channel's view in chunks.
    void loadChanView(int chan);
    // As loadChanView after a pan: the traces the view already holds are
    // moved, only those that came into view are read.
    void scrollChanView(int chan);
    // The displayed window (at most what channel 0's view shows + 1 scan) as
    // one new buffer that the caller frees with delete[]; bytes read. A file
    // that cannot be opened is reported (006) unless quiet is set.
    int readViewData(char **data, int chan, bool quiet = false);
    // The same into into, whose memory is kept for the next window of the
    // same size or smaller; into is left empty when nothing was read.
    int readViewData(QByteArray &into, int chan, bool quiet = false);
    // Takes back a preview: every channel's whole window is read again as
    // loadChanView reads it, whatever part of it the preview changed and
    // however wide the views are now. A channel whose file was cut short
    // meanwhile shows what the file still holds (the cut told once), never
    // the preview.
    void restoreAllView();
    // Scans begScan..endScan into the caller's buffer; bytes read, 0 on failure.
    int readScans(short *buffer, int begScan, int endScan, int chan);
    // The channel's last clicked scan (scanLen samples) into the caller's
    // buffer. A file that cannot be opened is reported (008) unless quiet is set.
    bool readPressScan(char *buffer, int chan, bool quiet = false);
    // Sample pos of the channel's last clicked scan; 0 beyond the scan.
    qint16 pressScanValue(int pos, int chan);
    // Sample of scan `scan`; 0 when the scan cannot be read.
    int pressScanValue(int scan, int sample, int chan);
    // Sample index of time zero on the channel's last clicked scan.
    int zeroPos(int chan);
    // Fills the layer's amplitudes from the file once its line is dense.
    void loadLayerAmps(Layer *layer, int chan);
    // Shows the window that starts at begScan on every channel.
    void showFromScan(int begScan, bool fit);
    void refreshView() { showFromScan(m_firstScan, true); }

    // --- processing history and results files --------------------------------
    void saveProcessParam(int chan);
    void saveProcessParams();
    void loadProcessParam(int chan);
    void saveResult(int chan);
    void saveResults();
    void loadResult(int chan);
    void writeLayers(QIODevice *dev, int chan) const;
    void writeExcs(QIODevice *dev, int chan) const;
    void writeTargets(QIODevice *dev, int chan) const;
    void writeExplains(QIODevice *dev, int chan) const;
    bool readLayers(QIODevice *dev, int chan);
    bool readExcs(QIODevice *dev, int chan);
    bool readTargets(QIODevice *dev, int chan);
    bool readExplains(QIODevice *dev, int chan);
    // Moves a damaged ".rst" of the channel to a name of its own (announced
    // when it was refused) so that new results never replace it; true when
    // nothing is left at the ".rst" name to protect; reason: why a move failed.
    bool keepDamagedResult(int chan, QString *reason = nullptr);
    // Tells a failed write of the ".rst" once (m_resultWriteProblem holds why).
    void resultWriteFailed(int chan, const QString &path);
    static QString sideFilePath(const QFileInfo &dataFile, const QString &suffix);

    // --- trace index ---------------------------------------------------------
    TraceIndexRecord idxRecord(int scanIndex, int chan) const;
    void showScanOnMap(int scanIndex);
    void updateMapTrack();
    // The map pane (pane 0 of the main splitter).
    MapView *mapView() const { return m_mapView; }

    // --- marks ---------------------------------------------------------------
    void loadMarks(int chan);
    // Takes ownership; every channel gets its own record, once every channel
    // file holds the mark (otherwise one message and no change).
    void addMark(Mark *mark);
    // Sets the mark word in every channel file, or in none with one message.
    bool writeMark(const Mark *mark);
    void deleteMark(int scan);
    // Removes the marks of those scans from every channel, clearing their words
    // in every file as one edit: when a file cannot take it, one message and
    // every mark stays.
    void deleteMarks(const QList<int> &scans);
    void clearMark(const Mark *mark, int chan);
    // Marks every step-th scan from begScan to endScan in every channel file.
    // Refused with a message, writing nothing, when a channel would hold more
    // marks than markLimit or a file cannot take every mark.
    void addMarks(bool byDistance, int begScan, int endScan, int scansInterval, float disInterval);
    // Most marks a channel keeps: max(2000, scans / 100).
    int markLimit(int chan) const;
    void deleteScan(int scan);
    int markCountUpTo(int scan, int chan) const;
    // Copy of the channel's whole mark list sorted by scan; the document keeps
    // the marks. Marks are read in the background after opening: these wait
    // for that pass.
    QList<Mark *> markList(int chan) const;
    int markCount(int chan) const;
    // The marks read so far (for drawing while the pass runs).
    QList<Mark *> marksSoFar(int chan) const { return validChan(chan) ? m_marks[chan] : QList<Mark *>(); }
    // Whether the channel's mark pass has finished (or none was needed).
    bool marksComplete(int chan) const;
    // Waits for the channel's mark pass and takes all it found.
    void finishMarkScan(int chan);

    // --- channel views -------------------------------------------------------
    QWaveView *waveView(int chan) const;
    OutputView *outputView(int chan) const;
    void showScanData(const char *data, int bytes, int chan);
    void repaintView(int chan);
    void repaintViews();
    void setColorPalette(int index);
    int colorPaletteIndex() const;
    void setColorReverse(bool on, bool reload);
    void setColorAbs(bool on, bool reload);
    bool isColorReverse() const;
    bool isColorAbs() const;
    void setViewType(int type, bool reload);
    int viewType() const;
    void setFillType(int type);
    void setFillRange(int range);
    void setShowInter(int inter);
    int fillType() const;
    int fillRange() const;
    int showInter() const;
    void setCrossLinePen(QPen *pen);
    void setGridLinePen(QPen *pen);
    void setRefLinePen(QPen *pen);
    void setLayerRangePen(QPen *pen);
    void setViewScale(float hor, float ver);
    void viewScale(float *hor, float *ver) const;
    int toolMode() const;
    bool isLeftRulerShown() const;
    bool isRightRulerShown() const;
    bool isHorRulerShown() const;
    bool isGridShown() const;
    bool isRulerShown() const;
    int gridRuler() const;
    QPen gridLinePen() const;
    QPen wigglePen() const;
    void setCutRange(int begScan, int endScan);
    // Appends the channel view's reference lines; returns how many are set.
    int refLines(QList<int> *out, int chan) const;
    void setRefLines(const QList<int> &lines, int chan);
    void leftRulerRange(double *begin, double *end, int chan) const;
    void rightRulerRange(double *begin, double *end, int chan) const;

    // --- output views (the pane under each radargram) ------------------------
    void showOutputView(bool show);
    void showOutputHorRuler(bool on);
    void setDesignThick(int value);
    int designThick() const;
    void setDesignThickColor(const QColor &color);
    QColor designThickColor() const;
    int outputCurveType() const;
    bool isLayerFillShown() const;
    bool isDesignThickShown() const;
    bool isExcDistShown() const;
    bool isTargetDistShown() const;
    bool isOutputHorRulerShown() const;
    int outputLeftRulerUnit() const;
    int outputRightRulerUnit() const;

    // --- display gain --------------------------------------------------------
    // Factor of a gain slider value: 2^(v/25).
    static float gainFactor(int sliderValue);
    // Slider value of a factor: 25 log2(factor), rounded half up.
    static int gainSliderValue(float factor);
    float showPlus() const { return m_showPlus; }
    // Sets the factor on every view and moves the slider without reloading.
    void setShowPlus(float factor);
    Qtitan::RibbonSliderPane *gainSlider() const { return m_gainSlider; }
    // The gain slider never gets narrower than this.
    static constexpr int GainSliderMinWidth = 120;

    // --- interpretation objects ----------------------------------------------
    Layer *zeroLayer(int chan);
    Layer *groundLayer(int chan) { return validChan(chan) ? &m_groundLayers[chan] : nullptr; }
    int layerCount(int chan) const { return validChan(chan) ? m_layers[chan].size() : 0; }
    Layer *layer(int index, int chan) const;
    int excCount(int chan) const { return validChan(chan) ? m_excs[chan].size() : 0; }
    Exception *exc(int index, int chan) const;
    int explainCount(int chan) const { return validChan(chan) ? m_explains[chan].size() : 0; }
    Explain *explain(int index, int chan) const;
    int targetCount(int chan) const { return validChan(chan) ? m_targets[chan].size() : 0; }
    Target *target(int index, int chan) const;
    int processParamCount(int chan) const { return m_processHistory[chan].size(); }
    QProcessParam *processParam(int index, int chan) const { return m_processHistory[chan].at(index); }
    QObject *selectedObj(int chan) const { return validChan(chan) ? m_selectedObj[chan] : nullptr; }
    Layer *selectedLayer(int chan) const;
    void setModified(int chan);
    bool isModified(int chan) const { return m_modified[chan]; }
    void unselect(int chan);

    // --- object lists -----------------------------------------------------------
    // Removes the layer from the channel's picked layers (the caller keeps
    // it) and numbers the rest 1, 2, ... again.
    void removeLayer(Layer *layer, int chan);
    // Context menu: deletes the current channel's selected layer after a
    // question (the ground layer is cleared instead).
    void deleteSelectedLayer();
    // Remove and destroy one object; false when the channel does not hold it.
    bool deleteExplain(Explain *explain, int chan);
    bool deleteTarget(Target *target, int chan);
    bool deleteExc(Exception *exc, int chan);
    // Removes the channel's anomalies: all, or the unconfirmed ones only.
    void deleteExcs(int chan, bool unconfirmedOnly);
    void sortTargets();
    void sortExcs();
    static bool targetLessThan(const Target *a, const Target *b);
    static bool excLessThan(const Exception *a, const Exception *b);

    // --- selection and editing --------------------------------------------------
    void clearSelection(int chan);
    // First anomaly of the channel whose outline (with its margin) holds point.
    Exception *excAt(const QPointF &point, int chan) const;
    // Styles, positions, selects, appends and announces a new anomaly.
    void addExc(Exception *exc, int chan);
    // One unconfirmed anomaly per detector result.
    void addDetections(const QList<Detection> &detections, int chan);
    // Whether a layer's range changed (the channel is then marked changed).
    bool setLayerPegRanges(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter, int chan);
    // Line or point display of the current channel's selected layer.
    void toggleLayerFill();
    // Thickness of the selected layer: wave velocity, then a job.
    void calcLayerThick();
    // Property dialogs of the current channel's selected object.
    void showExcInfo();
    void editExcStyle();
    int autoExcCount() const { return m_autoExcCount; }

    // --- derived positions ---------------------------------------------------
    // Chainage in metres at a scan of the channel.
    double pegAtScan(int scan, int chan) const;
    // Depth in metres at a sample of the channel.
    double depthAtSample(int sample, int chan) const;
    void calcExcPos(Exception *exc, int chan);
    // Anomaly depths follow a tracked, flattened or deleted ground.
    void groundChanged(int chan);
    void updateExcPos(Exception *exc, int chan);
    // A target's time, depth, chainage and distance from its position.
    void calcTargetPos(Target *target, int chan);
    // Position of target index: prefix + "km+m.mm" by chainage, else its
    // distance in m ("%.3f"); empty for an index outside the list.
    QString targetPosText(int index, bool byPeg, int chan) const;
    // Spacing in m to the previous target (|chainage difference| by
    // chainage, signed distance difference otherwise); 0 for the first
    // target or an index outside the list.
    double targetSpacing(int index, bool byPeg, int chan) const;
    // Depth in m of target index; 0 outside the list.
    double targetDepth(int index, int chan) const;
    // Sample of the channel's tracked ground line at a scan; -1 where the
    // channel has no ground there.
    int groundSampleAt(int scan, int chan) const;
    // Depth in m below the surface: from the ground line where the channel
    // has one at the scan, else from the first sample.
    double depthBelowSurface(int scan, int sample, int chan) const;
    // Note under a table of the channel's target (anomaly) depths: the
    // reference they are counted from; empty without targets (anomalies).
    // Anomalies are taken at their centre scan.
    QString targetDepthNote(int chan) const;
    QString excDepthNote(int chan) const;


    // --- used by the channel views ---
    // Take ownership and append to the channel's list.
    void appendLayer(Layer *layer, int chan);
    void appendExc(Exception *exc, int chan);
    void appendTarget(Target *target, int chan);
    void appendExplain(Explain *explain, int chan);
    // Takes ownership of the marks; the channel's old marks are freed.
    void setMarks(const QList<Mark *> &marks, int chan);
    void setSelectedObj(QObject *obj, int chan);
    // Tool state of a channel: the layer-edit stroke and the picked scan
    // ranges {begin, end} of three range tools (-1 = not set).
    LayerCurve *editLine(int chan);
    int *delLayerRange(int chan);
    int *markSegRange(int chan);
    int *delSegRange(int chan);

    // Channel files (the channel's header is set through header()).
    void setChannelFiles(const QList<QFileInfo> &files);
    void setDisplayedScans(int first, int last);
    void setPressPos(int scan, int sample, int chan);
    ProfileView *profileView() const { return m_profileView; }
    // Points the document at another channel container (its own stays a child).
    void setProfileView(ProfileView *view)
    {
        if (view)
            m_profileView = view;
    }
    // Changes the horizontal ruler unit in memory at once and writes it to
    // the channel files from the event loop (painting must not write files).
    void setHorRulerUnitLater(int unit);

    // --- used by the pointer tools ---
    // Hit test at (scan, sample): annotations, anomalies, the ground layer,
    // the picked layers, then the targets; the first hit is selected and
    // returned. Nothing is deselected here.
    QObject *selectObjAt(double scan, double sample, int chan);
    // The target type new targets take: the row of the main window's table
    // picked in the tool panel (a type set with setCurTargetType without a
    // main window).
    TargetType curTargetType() const;
    void setCurTargetType(const TargetType &type) { m_curTargetType = type; }
    int targetTypeIndex() const { return m_targetTypeIndex; }
    // Take ownership and append to the channel's list.
    void addTarget(Target *target, int chan);
    void addExplain(Explain *explain, int chan);
    void editExplainProp();
    // The anomaly-type menu at the cursor; a chosen entry makes an anomaly
    // of the region drawn in the current channel's view.
    void popupExcTypeMenu(QPoint pos);
    // Deletes the current channel's targets inside rect (scans, samples).
    void deleteTargetsIn(const QRectF &rect);
    // The layer-edit stroke of a channel.
    LayerPointList *editAmps(int chan);
    void beginLayerEdit(double scan, double sample, int chan);
    void endLayerEdit(int chan);
    // Range operations on the channel's selected layer over its picked range.
    void deleteLayerPart(int chan);
    void addVelocitySeg(int chan);
    void removeVelocitySegs(int chan);
    // --- tool modes -----------------------------------------------------------
    // The interpretation tool panel; null before the files are opened.
    QToolWidget *toolWidget() const { return m_toolWidget; }
    void createToolWidget();
    void setArrowTool();
    // Mode of a processing dialog on one channel, the arrow on the others.
    void setVelocityEstTool(int chan);
    void setKirchhoffTool(int chan);
    void setCutProfileTool();
    void endCutProfileTool();
    void setGroundTrackTool();
    void setLayerTrackTool();
    void setEditLayerTool();
    void startMarkExc();
    // Shows the panel's target-type bar; the mode follows the picked type.
    void startMarkTarget();
    void startAddExplain();
    void startDelTarget();
    void startManualMark();
    void startDelLayerPart();
    void startMarkSeg();
    void startDelSeg();
    // End a tool: its panel action off, every channel view back to the arrow.
    void endMarkExc();
    void endMarkTarget();
    void endAddExplain();
    void endDelTarget();
    void endEditLayer();
    void endDelLayerPart();
    void endMarkSeg();
    void endDelSeg();
    void endManualMark();
    // Ends every tool: arrow on every view, manual marking off.
    void resetTools();
    // Hands the current channel's clicked scan to the dialogs that preview
    // on it (through the view host).
    void handOverPressScan();

    // --- context menus ----------------------------------------------------------
    enum class MenuAction {
        TrackPositive, TrackNegative, CancelTrack, Spectrum, Amplitude, SaveProfile, GridLeft, GridRight, RefLines,
        HorScans, HorDistance, HorPeg, LeftTime, LeftDepth, LeftSamples, LeftProps, RightTime, RightDepth,
        RightSamples, RightProps, MapPane, ProfilePane, OutputPane, DeleteBadScan, AmpCurve, LayerCurve, ExcDist,
        TargetDist, OutputHorRuler, DesignThick, LayerFill, DeleteTarget, DeleteExplain, DeleteExc, ExcStyle,
        DeleteLayer, DeleteLayerPart, MarkSeg, DeleteSeg, SegReport, LayerThick, LayerPointLine, ThickReport,
        ExportThick, FlattenGround, DeleteGround, GroundPointLine, Count
    };
    enum class ContextMenu { Track, Wave, WiggleScan, Output, Map, Target, Explain, Exc, Layer, Ground, Count };
    QAction *menuAction(MenuAction a) const { return m_menuActions[int(a)]; }
    QMenu *contextMenu(ContextMenu m) const { return m_contextMenus[int(m)]; }
    // The menu a right click on pane (a channel view, an output view or the
    // map pane) opens, with its checks and enabled states set; null for none.
    QMenu *prepareContextMenu(QObject *pane);

    // --- navigation -----------------------------------------------------------
    // Selects the object in the channel whose list holds it and shows the
    // window around it; an object no channel holds is ignored.
    void gotoExc(Exception *exc);
    void gotoTarget(Target *target);
    // Page channel 0's view (and with it every channel) left or right.
    void scrollLeft();
    void scrollRight();
    // Key of a channel in the docks: its file's base name, with the channel
    // number added when an earlier channel's file has the same base name.
    QString chanKey(int chan) const;
    // Refill the anomaly / target dock with every channel's list, one entry
    // per channel key.
    void updateExcDock();
    void updateTargetDock();
    // The first channel whose file is open (0 when none is): the view that
    // leads zoom and paging.
    int leadChan() const;

signals:
    void closeGrdView(QString profileName);
    void setLineProp(int index);
    void openFileFinished();
    void fillExceptionDock(QString profileName, QMap<QString, QList<Exception *> > excMap);
    void addException2Dock(QString profileName, QString fileBaseName, Exception *pExc, int chanNum);
    void fillTargetDock(QString profileName, QMap<QString, QList<Target *> > targetMap);
    void addTarget2Dock(QString profileName, QString fileBaseName, Target *pTarget, int chanNum);

public slots:
    void onDockView() {}
    void onPressScanViewDib(float chanWidth, long scanIndex, int zPos);
    void onMouseMoveScanViewDib(long scanIndex, int pos);
    void fillAllView();
    void updateAllView();
    void updateStatusBar();
    void onSetShowPlus(int value);
    void on_lineEdit_showplus_returnPressed();
    void onShowProcessAlarm(QString msg);
    void onShowAlarm(QString msg) { onShowProcessAlarm(msg); }
    // --- used by the pointer tools ---
    void onClickedExcMenu(QAction *action);
    // The tool panel's actions.
    void onToolBarActionGroup(QAction *action);
    // Context menus.
    void onShowContextMenu(QContextMenuEvent *event);
    void onClickedMenu(QAction *action);
    // One finished chunk of a detection job: its anomalies, and the
    // channel's window moves to end at the chunk's last trace.
    void onTargetsDetected(const DetectedChunk &chunk);
    // Thicknesses of a layer-thickness job; dropped when the layer is gone.
    void onLayerThickCalculated(const LayerThickResult &result);
    // --- navigation ---
    void onZoomScanView(int dir, int type, QPointF point, double valueX, double valueY);
    void onFillZoomScanView(long begScanIndex, long mouseScanIndex);
    void onPanScanView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly);
    void onPanOutputView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly);
    void onPanColorBar(int scans);
    void onShowScanWave(bool show);
    void onZoominScanViewRegion(double, double, double, double, double, double) {}

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override {}
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Hands one chunk of the displayed window to the channel's view.
    virtual void deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column);
    void loadChanWindow(int chan, bool scroll);

private:
    // The status strip for the cursor trace and sample as they stand.
    void showStatusBar();
    // Opens the channel file in f at the first displayed scan: the bytes of
    // the displayed window (readViewData), 0 when there is nothing to read.
    qint64 openViewData(QFile &f, int chan, bool quiet);
    void buildPanes();
    void buildMapPane();
    void createMenus();
    void preparePaneEntries();
    // Selects obj in chan (a former selection ends) and shows the window
    // centred on scan.
    void gotoObject(QObject *obj, int chan, int scan);
    // Connects a channel's views to the navigation slots (once per view).
    void connectChannelViews(int chan);
    // Recreates every open channel's image for channel view v's zoom.
    void recreateImages(const QWaveView *v);
    void buildGainSlider();
    void configureViews(int chan);
    bool openChanFile(int chan);
    void refreshViewHeader(int chan);
    bool writeHeaders(const QList<int> &chans, const QVector<RadarHeader> &before, const char *code);
    QVector<RadarHeader> headersNow() const;
    QList<int> allChans() const;
    void updateOpenWaveViews();
    bool checkedScan(int chan, int scan) const;
    // Applies a change of mark words to the channel files; when a file cannot
    // take it, nothing is changed and the one message of the command is shown
    // (026 or 027 when a file to be cleared or marked does not open for writing).
    bool applyMarkEdit(writeio::BlockEdit &edit, bool clearing);
    QString shortFileReason(qint64 scan) const;
    // The message of a command that left its data files as they were.
    void reportUnchangedFile(const QString &path, const QString &reason) const;
    // The one message of a command whose new file contents could not all be
    // written (path, the reason on a line of its own): every channel file as
    // it was, or the files in unrestored changed all the same.
    void reportUnwrittenFiles(const QString &path, const QString &reason, const QStringList &unrestored) const;
    // Whether path is one of the profile's index files.
    bool isIndexFile(const QString &path) const;
    void clearResults(int chan);
    // Scans between generated marks: the interval, or the distance over the
    // channel's trace spacing; at least 1.
    qint64 markStep(bool byDistance, int scansInterval, float disInterval, int chan) const;
    void shiftResultsAfterDelete(int chan, int scan);
    // Writes to out the index file in without the record of scan (failures
    // go to rewrite).
    void copyIdxWithoutRecord(QFile &in, writeio::CheckedFile &out, int scan, writeio::FileRewrite &rewrite) const;
    void applyDeletedScan(int chan, int scan);
    QVector<qint16> readScanBuffer(int scan, int chan, const char *code);
    QWidget *mapPane() const;
    std::array<QWaveView *, MaxChannels> waveViews() const;
    std::array<OutputView *, MaxChannels> outputViews() const;
    QWidget *profilePane() const;
    // --- used by the pointer tools ---
    void endTool();
    // The mode on every open channel's view.
    void setToolModeAll(int mode);
    // The manual-mark action of the main window's ribbon.
    void setManualMarkAction(bool on);
    // Unchecks one of the panel's actions (none without a panel).
    void uncheckPanelAction(QAction *(QToolWidget::*action)() const);
    // Every channel's view and output view with or without the panel's margin.
    void applyToolMargins(bool on);
    // --- small screens ---
    // Sets the status strip up to fit itself to the window (fitStatusStrip).
    void sizeStatusFields();
    // Sizes every status field for the widest text it can show and lays the
    // strip out for its width: the data folder takes the room left, then
    // latitude goes under longitude, the along-track bar narrows, and last
    // the readouts move to a second row.
    void fitStatusStrip();
    // The widest texts each readout of the strip can show for this profile,
    // in the order of statusReadouts(); one line for each text that may be
    // the widest.
    QStringList widestStatusTexts() const;
    QList<QLabel *> statusReadouts() const;
    // The tool panel in as many columns as the profile pane's height needs;
    // the views' margin follows its width.
    void fitToolPanel();

    QWidget *m_mainWindow = nullptr;
    bool m_gainSyncing = false;
    bool m_profilePaneShown = true;
    bool m_mapPaneShown = true;
    QList<QFileInfo> m_files;
    QMap<QString, QFileInfo> m_idxFiles;
    // Longitude and latitude of the last fix shown, "%.8f"; empty before one.
    QString m_statusLon, m_statusLat;
    // The along-track bar's width in a roomy strip, and the least it yields to.
    int m_alongTrackMinWidth = 0;
    static constexpr int AlongTrackLeastWidth = 60;
    // The readouts' second row of the status strip, used when one row is
    // too narrow for them.
    QHBoxLayout *m_readoutRow = nullptr;
    bool m_readoutsBelow = false;
    bool m_toolPanelFitPending = false; // a postponed fitToolPanel is due
    QString m_dataDir;
    int m_chanCount = 1;
    int m_curChan = 0;
    int m_cursorScan = 0;
    int m_cursorPos = 0;
    int m_lastPressChan = 0;
    int m_pressScanIndex[MaxChannels];
    int m_pressZPos[MaxChannels];
    int m_firstScan = 0;
    int m_lastScan = 0;
    int m_scanCount[MaxChannels] = {};
    bool m_chanOpen[MaxChannels] = {};
    quint64 m_fileEdits = 0; // writes of the document to its own data files
    RadarHeader m_headers[MaxChannels];
    QString m_profileName;
    QString m_docName;
    ProfileView *m_profileView = nullptr;
    MapView *m_mapView = nullptr;
    Qtitan::RibbonSliderPane *m_gainSlider = nullptr;
    float m_showPlus = 1.0f;
    QList<Mark *> m_marks[MaxChannels];
    // The background pass reading each channel's marks.
    MarkScan *m_markScan[MaxChannels] = {};
    void takeScannedMarks(int chan);
    void stopMarkScan(int chan);
    void showMarkScanProgress();
    QList<QProcessParam *> m_processHistory[MaxChannels];
    Layer m_zeroLayers[MaxChannels];
    Layer m_groundLayers[MaxChannels];
    QList<Layer *> m_layers[MaxChannels];
    QList<Target *> m_targets[MaxChannels];
    QList<Exception *> m_excs[MaxChannels];
    QList<Explain *> m_explains[MaxChannels];
    QObject *m_selectedObj[MaxChannels] = {};
    Exception *m_selectedExc[MaxChannels] = {};
    bool m_modified[MaxChannels] = {};
    // The ".rst" file could not be read: it stays until the user's results
    // are written, and then moves aside.
    bool m_resultDamaged[MaxChannels] = {};
    // Where that file is kept once new results are written (told to the user).
    QString m_resultKeptPath[MaxChannels];
    // A failed write of the ".rst" has been reported (until one succeeds).
    bool m_resultWriteReported[MaxChannels] = {};
    // Why the last write of the ".rst" failed (empty: it did not).
    QString m_resultWriteProblem[MaxChannels];
    // The ".dpm" could not be read whole: the history is unknown, and neither
    // that file nor (for outputs of this channel) a history claiming to be
    // whole is ever written.
    bool m_historyRefused[MaxChannels] = {};
    // The ".dpm" could not be written (tried again with the results), and
    // that failure has been reported.
    bool m_historyUnsaved[MaxChannels] = {};
    bool m_historyWriteReported[MaxChannels] = {};
    QString m_historyWriteProblem[MaxChannels];
    // Index files whose failure to open has been reported; the status bar
    // reads records as the mouse moves, so the user hears of it once.
    mutable QSet<QString> m_idxOpenReported;
    QToolWidget *m_toolWidget = nullptr;
    QAction *m_menuActions[int(MenuAction::Count)] = {};
    QMenu *m_contextMenus[int(ContextMenu::Count)] = {};
    int m_targetTypeIndex = 0;
    LayerCurve m_editLine[MaxChannels];
    LayerPointList m_editAmps[MaxChannels];
    // Scan ranges {begin, end} of three range tools; -1 while unset.
    int m_delLayerRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int m_markSegRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int m_delSegRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    bool m_fromProject = false;
    int m_autoExcCount = 0;
    Ui::GRDView *ui = nullptr;

    // --- used by the pointer tools ---
    TargetType m_curTargetType;

    // --- processing pipeline ---
public:
    // Names and creates the outputs of steps (one per channel, in channel
    // order), opens them as a new document with this document's history plus
    // the steps, and starts the job that fills them. Takes the steps over.
    void applyProcess(const QList<QProcessParam *> &steps);
    // Names and creates every step's output. On any failure the outputs
    // already created for the list are removed and false is returned.
    bool createProcessFiles(const QList<QProcessParam *> &steps);
    bool createProcessFile(QProcessParam *step);
    // The folder rule (sameFolder: the input is itself processed) and the next
    // free output number for one step; false when the input cannot be read or
    // the folder cannot be made.
    bool processOutNumber(QProcessParam *step, bool &sameFolder, int &number);
    static QString processOutPath(GRDView *view, QProcessParam *step, int number, bool sameFolder);
    // Starts a step-list job reporting to view; the thread deletes itself
    // when done. With outputs, view shows the files the job writes
    // (watchOutputJob).
    static FileProcessThread *startProcess(const QList<QProcessParam *> &steps, GRDView *view, bool outputs = false);
    void flattenGround();
    // Number for the next export file "<baseName>-<n><suffix>" in folder,
    // which made makes when it is missing.
    static bool nextFileNumber(writeio::MadeFolders &made, const QString &folder, const QString &baseName,
                               const QString &suffix, int &number);

    // Tracking of the current channel's picked phase (+1 or -1).
    void trackGround(int phase);
    void trackLayer(int phase);
    void prepareGroundTrack(int chan);
    // A new picked layer numbered after the channel's last; not yet listed.
    Layer *newLayer(int chan);
    void fillLayerTimes(Layer *layer, int chan);
    void updateLayerTimes(Layer *layer, int chan);

public slots:
    void onProcessProgressChanged(int code, QProcessParam *param);

private:
    void onJobProgress(QProcessParam *step);
    void onJobBlockDone(QProcessParam *step);
    void onStepDone(QProcessParam *step);
    void onJobFinished(QProcessParam *step);
    void applyTrackBlock(const TrackedBlock &block);
    void applyAlignBlock(QProcessParam *step);
    // Shows channel c's window from scan first on.
    void showChanFrom(int c, int first);
    // The picked layer a tracking job of the channel fills; null once deleted.
    QPointer<Layer> m_trackedLayer[MaxChannels];
    // Output files and side-file copies made by createProcessFiles.
    QStringList m_createdOutputs;
    // The side files createProcessFiles could not copy, one message each.
    QStringList m_sideCopyFailures;
    // The output folders applyProcess made: they go again, while empty, when
    // the outputs are not made (they pass to the output's document).
    std::shared_ptr<writeio::MadeFolders> m_madeFolders;

    // --- outputs another run completed first (GRDViewDisowned.cpp) ---
public:
    // The step-list job found path, one of this document's channel files,
    // completed by another run (another computer saving into the folder)
    // before its own output: the file is that run's, so this document no
    // longer writes the channel's processing history beside it.
    void disownOutput(const QString &path);
    bool isOutputDisowned(int chan) const { return validChan(chan) && m_outputDisowned[chan]; }

private:
    bool m_outputDisowned[MaxChannels] = {};

    // --- the output of a processing job (GRDViewFailedOutput.cpp) ---
public:
    // This document shows the outputs of a step-list job that is still
    // writing them. Should the job fail, the document closes after the job's
    // message and takes its outputs with it: the data files, the side files
    // made for them, and no history written, so that the output number is
    // free again.
    void watchOutputJob(FileProcessThread *thread);
    bool isWaitingForOutput() const { return !m_outputJob.isNull(); }
    // True once a failed job's outputs were removed: nothing is written
    // beside them any more.
    bool isOutputDropped() const { return m_outputDropped; }

private:
    void dropFailedOutput();
    QPointer<FileProcessThread> m_outputJob;
    // The folders made for the outputs, removed with them while empty.
    std::shared_ptr<writeio::MadeFolders> m_outputFolders;
    bool m_outputDropped = false;
    // Messages told once the job completes its outputs (a side file they
    // come without), and dropped with outputs it does not complete.
    QStringList m_outputNotes;
    bool m_dropPending = false; // the job failed while its message was shown
    int m_alarmDepth = 0;       // job messages being shown

    // --- data files changed under the document (GRDViewFileState.cpp) ---
public:
    enum class DataFileState { Present, Short, Gone };
    // The channel's data file against the traces the document holds: gone
    // (deleted, moved, its share unreachable), shorter than the document's
    // traces (cut by another program, a copy interrupted), or present.
    DataFileState dataFileState(int chan) const;
    // Whether the channel's data file (or the output a job still writes)
    // exists: nothing is written beside a data file that is gone.
    bool dataFileExists(int chan) const;
    // Interpretation results are kept beside the data file: a command that
    // adds, changes or deletes them on a channel whose file is gone is
    // refused with one message. chan -1: every channel of the document.
    bool resultsEditable(int chan);
    // The same for a command that changes the results of these channels.
    bool resultsEditableIn(const QList<int> &chans);
    // Sorts each channel's list that is out of order once those channels may
    // be edited, and marks them changed; false when refused.
    template <typename T, typename Less>
    bool sortChannels(QList<T *> (&lists)[MaxChannels], Less less);
    // Saves results and histories as the document closes and tells, in one
    // message, every channel whose results (or history) could not be saved,
    // with the reason; OK tries once more (a file put back or a disk with
    // room by then gets them).
    void saveOnClose();

private:
    enum class ReadReport { Quiet, Once, Always };
    // True when the channel's file holds every trace the document shows.
    // Otherwise false, and the user is told: at every call (Always, the
    // commands), or once until the file is whole again, in one message for
    // every channel file found changed (Once, the views, clicks and the
    // status bar).
    bool dataFileReady(int chan, ReadReport report);
    QString dataFileChange(int chan, DataFileState state) const;
    // After a command told the user of its files: the views do not tell the
    // changes found now once more.
    void fileChangesTold();
    // The change each channel's file was last reported with (Present: none).
    DataFileState m_fileChangeReported[MaxChannels] = {};
    // The unsaved results were told as the document closed.
    bool m_unsavedResultsTold = false;
    // Saving as the document closes: a failed save is told in the one
    // message of the close, not on its own.
    bool m_savingOnClose = false;
    // Readers of the clicked scan for the views: told once.
    bool readPressScanFor(char *buffer, int chan, ReadReport report);

    // --- automatic detection jobs (GRDViewDetect.cpp) ---
public:
    // Whether a detection job of this document is running.
    bool isDetecting() const;
    // False, after telling the user, while a detection job runs here.
    bool canStartDetection() const;
    // Registers a detection job before it starts: its chunks come to
    // onTargetsDetected, and closing or destroying the document stops it
    // first. Refused with a message while another one runs.
    bool attachDetection(FileProcessThread *thread);

private:
    // Stops a running detection job, waits for it and handles what it sent,
    // so that its anomalies are in the lists before they are written.
    bool finishDetection();
    QPointer<FileProcessThread> m_detectJob;

    // --- reports and exports ---
public:
    // Channel file base name -> its trace-index file, found when opened.
    QMap<QString, QFileInfo> idxFileMap() const { return m_idxFiles; }
    // The folder exports propose: the folder of dataPath, or the project's
    // report folder for a profile opened from a project.
    QString reportFolder(const QString &dataPath) const;
    // Output paths for channel names: one name through a save dialog that
    // proposes name + suffix, several through a folder dialog (name + suffix
    // + ext each). Empty when the user cancels or keeps the files of those
    // names (the save dialog asks about one, one question names several).
    // *folder gets the chosen file's folder (one name) or the chosen one
    // (several).
    QStringList chooseOutputFiles(const QStringList &fileBaseNames, const QString &suffix, const QString &ext,
                                  const QString &filter, QString *folder = nullptr);
    // Workbooks of the named channel files: anomalies, targets, rebar check.
    void exportExcReportForms(const QStringList &fileBaseNames);
    void exportTargetList(const QStringList &fileBaseNames, TargetListOpt opt);
    void exportRPLReport(const QStringList &fileBaseNames, RPLOpt opt);
    // Anomaly centres as CSV (GB18030) and KML 2.1 (UTF-8).
    void exportExcCoor(const QStringList &fileBaseNames);
    void exportExcKml(const QStringList &fileBaseNames);
    // Per-point thickness of the current channel's selected layer.
    void exportLayerThick();
    // Opens the layer-thickness report dialog of the main window for this
    // document (the context menu's thickness report).
    void showLayerReport();
    // Runs a thickness workbook job (mode 0 report, 1 per-point thickness)
    // under a modal progress dialog of the given kind; alarms come to this
    // document. The dialog and the worker are deleted when it ends.
    void runReportJob(const LayerReportOpt &opt, int mode, int kind, QWidget *dialogParent);

    // --- anomaly report ---
    // The anomaly report of the named channel files as word-processor
    // documents, one per file, under a modal progress window.
    void exportExcReport(const QStringList &fileBaseNames);

private:
    // Refreshes the positions of the channel's anomalies; an index file that
    // cannot be read is reported once and gives zero coordinates.
    void refreshExcPositions(int chan);
    // The names whose anomaly positions can be written, positions refreshed;
    // the others are named to the user once.
    QStringList namesWithExcPositions(const QStringList &fileBaseNames);
    // False for an anomaly whose centre trace has no fix (0, 0).
    static bool hasExcPosition(const Exception *e);

    // --- pictures of the document ---
public:
    // Copy of what the profile-image export draws: display settings, rulers,
    // palette, channel files and copies of the interpretation objects (with
    // objects false: settings and files only).
    std::shared_ptr<ProfileSnapshot> profileSnapshot(bool objects = true) const;
    // Folder of the screen pictures: beside the data, or the project's image folder.
    QString imageFolder() const;
    // The profile pane as one picture of its left ruler, radargram and right ruler.
    void saveProfileImage();
    // Up to 512 traces around the cursor of the current channel as a JPG.
    void saveProfile2Jpg();
    // The map pane, and the map and profile panes together, as pictures.
    void saveMapImage();
    void saveMapProfileImage();

private:
    // Asks for a name in the image folder (default letter + next number)
    // and saves the picture there; false when nothing was saved.
    bool saveScreenPicture(const QImage &picture, QChar letter);
    // While it lives, the radargrams paint as pictures and, when asked, the
    // channel views give up their tool margins and the tool panel hides;
    // afterwards all of it is as it was.
    class PictureViews;
};
