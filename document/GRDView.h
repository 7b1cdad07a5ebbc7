#pragma once
// The document window of one radar profile: one to six channel data files
// recorded together, their headers, marks and interpretation objects, and
// the channel views that show them.
#include "core/Layer.h"
#include "core/LayerCurve.h"
#include "core/RadarHeader.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>

class Exception;
class Explain;
class Mark;
class ProfileView;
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
};
