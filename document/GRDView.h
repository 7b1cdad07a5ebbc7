#pragma once
// The document window of one radar profile: one to six channel data files
// recorded together, their headers, marks and interpretation objects, and
// the channel views that show them.
#include "core/Layer.h"
#include "core/LayerCurve.h"
#include "core/LayerPointList.h"
#include "core/RadarHeader.h"
#include "core/TargetType.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>

class Exception;
class Explain;
class Mark;
class ProfileView;
class QAction;
class Target;

class GRDView : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;

    explicit GRDView(QWidget *parent = nullptr);
    ~GRDView() override;

    // --- profile and files ---------------------------------------------------
    int chanCount() const { return m_chanCount; }
    QList<QFileInfo> fileList() const { return m_files; }
    int curChan() const { return m_curChan; }

    // --- header values (channel 0 .. chanCount - 1) -------------------------
    // The channel's header as held by the document; callers may edit it.
    RadarHeader *header(int chan) { return &m_headers[chan]; }
    PegRange pegRange() const { return m_headers[0].pegRange(); }
    // Chainage prefix of the current channel, "K" when empty.
    QString pegType() const;
    int horRulerUnit() const;
    int leftRulerUnit() const;
    int rightRulerUnit() const;
    // The stored main-scale step; 0 when none is stored (the ruler then
    // chooses its automatic step).
    double leftLongScaleInter(int chan) const;
    double rightLongScaleInter(int chan) const;
    int leftShortsInLong(int chan) const;
    int rightShortsInLong(int chan) const;
    // Stores the horizontal ruler unit in every channel header and writes
    // each header back to its file.
    void setHorRulerUnit(int unit);

    // --- marks ---------------------------------------------------------------
    // Copy of the channel's marks sorted by scan; the document keeps them.
    QList<Mark *> markList(int chan) const { return m_marks[chan]; }
    int markCount(int chan) const { return m_marks[chan].size(); }

    // --- used by the channel views ---
    // Interpretation objects of a channel (0..5). The document owns them; an
    // index or channel out of range gives null or 0.
    Layer *groundLayer(int chan);
    int layerCount(int chan) const;
    Layer *layer(int index, int chan) const;
    int excCount(int chan) const;
    Exception *exc(int index, int chan) const;
    int targetCount(int chan) const;
    Target *target(int index, int chan) const;
    int explainCount(int chan) const;
    Explain *explain(int index, int chan) const;
    // Take ownership and append to the channel's list.
    void appendLayer(Layer *layer, int chan);
    void appendExc(Exception *exc, int chan);
    void appendTarget(Target *target, int chan);
    void appendExplain(Explain *explain, int chan);
    // Takes ownership of the marks; the channel's old marks are freed.
    void setMarks(const QList<Mark *> &marks, int chan);
    QObject *selectedObj(int chan) const;
    void setSelectedObj(QObject *obj, int chan);
    // Tool state of a channel: the layer-edit stroke and the picked scan
    // ranges {begin, end} of three range tools (-1 = not set).
    LayerCurve *editLine(int chan);
    int *delLayerRange(int chan);
    int *markSegRange(int chan);
    int *delSegRange(int chan);

    // Channel files (the channel's header is set through header()).
    void setChannelFiles(const QList<QFileInfo> &files);
    int scanLen(int chan) const;
    // Displayed window of scans, shared by all channels.
    int firstScan() const { return m_firstScan; }
    int lastScan() const { return m_lastScan; }
    void setDisplayedScans(int first, int last);
    // Last clicked scan and sample of a channel.
    int pressScanIndex(int chan) const;
    int pressZPos(int chan) const;
    void setPressPos(int scan, int sample, int chan);
    float showPlus() const { return m_showPlus; }
    void setShowPlus(float factor) { m_showPlus = factor; }
    // Colour flags of the palette of the first channel's radargram.
    bool isColorReverse() const;
    bool isColorAbs() const;
    ProfileView *profileView() const { return m_profileView; }
    void setProfileView(ProfileView *view) { m_profileView = view; }

    // Reads the last clicked scan of a channel (scanLen samples) into the
    // caller's buffer. A file that cannot be opened is reported (008) unless
    // quiet is set; false then, and for a channel without a file.
    bool readPressScan(char *data, int chan, bool quiet = false);
    // Reads the displayed window (at most the traces the first view shows,
    // plus one) into a new buffer the caller frees with delete[]; returns the
    // bytes read, 0 when nothing was read (failure 006 reported unless quiet).
    int readViewData(char **data, int chan, bool quiet = false);
    // Changes the horizontal ruler unit in memory at once and writes it to
    // the channel files from the event loop (painting must not write files).
    void setHorRulerUnitLater(int unit);

    // --- used by the pointer tools ---
    // Hit test at (scan, sample): annotations, anomalies, the ground layer,
    // the picked layers, then the targets; the first hit is selected and
    // returned. Nothing is deselected here.
    QObject *selectObjAt(double scan, double sample, int chan);
    void unselect(int chan);
    void setModified(int chan);
    bool isModified(int chan) const;
    void repaintViews();
    // Reads the displayed window again into every channel view.
    void refreshView();
    // Scans in the channel's file.
    int scanCount(int chan) const;
    // The channel's zero layer: sample 0 at every scan, built when first asked for.
    Layer *zeroLayer(int chan);
    // The target type new targets take.
    TargetType curTargetType() const { return m_curTargetType; }
    void setCurTargetType(const TargetType &type) { m_curTargetType = type; }
    // Take ownership and append to the channel's list.
    void addTarget(Target *target, int chan);
    void addExplain(Explain *explain, int chan);
    void editExplainProp();
    // The anomaly-type menu at the cursor; a chosen entry makes an anomaly
    // of the region drawn in the current channel's view.
    void popupExcTypeMenu(QPoint pos);
    // Deletes the current channel's targets inside rect (scans, samples).
    void deleteTargetsIn(const QRectF &rect);
    void showScanOnMap(int scanIndex);
    // Takes ownership; marks the scan in every channel and its data file.
    void addMark(Mark *mark);
    // Sample value of a scan of the channel's file; 0 when it cannot be read.
    int pressScanValue(int scan, int sample, int chan);
    // The layer-edit stroke of a channel.
    LayerPointList *editAmps(int chan);
    void beginLayerEdit(double scan, double sample, int chan);
    void endLayerEdit(int chan);
    // Range operations on the channel's selected layer over its picked range.
    void deleteLayerPart(int chan);
    void addVelocitySeg(int chan);
    void removeVelocitySegs(int chan);
    // End a tool: every channel view back to the arrow.
    void endMarkExc();
    void endMarkTarget();
    void endAddExplain();
    void endDelTarget();
    void endEditLayer();
    void endDelLayerPart();
    void endMarkSeg();
    void endDelSeg();
    void endManualMark();

public slots:
    void onClickedExcMenu(QAction *action);

private:
    void endTool();

private:
    QWidget *m_mainWindow = nullptr;
    QList<QFileInfo> m_files;
    int m_chanCount = 1;
    int m_curChan = 0;
    RadarHeader m_headers[MaxChannels];
    QList<Mark *> m_marks[MaxChannels];

    // --- used by the channel views ---
    Layer m_groundLayers[MaxChannels];
    QList<Layer *> m_layers[MaxChannels];
    QList<Exception *> m_excs[MaxChannels];
    QList<Target *> m_targets[MaxChannels];
    QList<Explain *> m_explains[MaxChannels];
    QObject *m_selectedObj[MaxChannels] = {};
    LayerCurve m_editLine[MaxChannels];
    int m_delLayerRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int m_markSegRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int m_delSegRange[MaxChannels][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int m_firstScan = 0;
    int m_lastScan = 0;
    int m_pressScanIndex[MaxChannels] = {100, 100, 100, 100, 100, 100};
    int m_pressZPos[MaxChannels] = {50, 50, 50, 50, 50, 50};
    float m_showPlus = 1.0f;
    ProfileView *m_profileView = nullptr;

    // --- used by the pointer tools ---
    bool m_modified[MaxChannels] = {};
    Layer m_zeroLayers[MaxChannels];
    LayerPointList m_editAmps[MaxChannels];
    TargetType m_curTargetType;
};
