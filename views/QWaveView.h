#pragma once
// The radargram of one channel: the traces (scans) the profile document
// streams in become an 8-bit indexed image or wiggle traces, with rulers,
// a title and an optional single-scan panel at the right.
#include "QRuler.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>
#include <QVector>
#include <QWidget>
#include <vector>

class DrawParam;
class GRDView;
class QColorPalette;
class QContextMenuEvent;

enum ViewMode { ViewImage = 1, ViewWiggle = 2 };
enum FillMode { FillPositive = 0, FillNegative = 1, FillBoth = 2, FillColor = 3, FillNone = 4 };

// Interaction mode of a radargram.
enum ToolMode {
    ToolArrow = 1,
    ToolAnomaly = 2,
    ToolTarget = 3,
    ToolExplain = 4,
    ToolDeleteTarget = 8,
    ToolVelocityHyperbola = 9,
    ToolMigrationHyperbola = 10,
    ToolVelocityCalibration = 11,
    ToolGroundRange = 12,
    ToolLayerRange = 13,
    ToolEditLayer = 14,
    ToolDeleteLayerPart = 15,
    ToolManualMark = 16,
    ToolCutRange = 17,
    ToolMarkSegment = 18,
    ToolDeleteSegment = 19
};

class QWaveView : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxImageWidth = 100000;
    static constexpr int PanelWidth = 181;
    // Upper bound of the wiggle sample buffer (int16 samples).
    static constexpr qint64 MaxWiggleSamples = qint64(1) << 26;
    // Longest scan the wiggle painter draws.
    static constexpr int MaxWiggleScanLen = 1 << 20;

    explicit QWaveView(QWidget *parent = nullptr);
    ~QWaveView() override;

    // --- channel description and display settings ---------------------------
    void setGrdView(GRDView *view) { m_grdView = view; }
    GRDView *grdView() const { return m_grdView; }
    void setDisplayKind(int kind) { m_displayKind = quint8(kind); }
    void setChanNum(int chan) { m_chanNum = chan; }
    int chanNum() const { return m_chanNum; }
    void setViewMode(int mode) { m_viewMode = quint8(mode); }
    int viewMode() const { return m_viewMode; }
    void setFillMode(int mode);
    void setFillRange(int range);
    void setWiggleInter(int inter);
    int fillMode() const { return m_fillMode; }
    int fillRange() const { return m_fillRange; }
    int wiggleInter() const { return m_wiggleInter; }
    void setShowLeftRuler(bool on);
    void setShowRightRuler(bool on);
    void setShowScanWave(bool on);
    void setShowTitle(bool on);
    void setShowCrosshair(bool on);
    // Pictures of the view show the profile and its objects only: no
    // selection marks, cross, picked trace or tool figures.
    void setPictureMode(bool on) { m_pictureMode = on; }
    bool pictureMode() const { return m_pictureMode; }
    void setShowGrid(bool on);
    void setShowHorRuler(bool on);
    bool showHorRuler() const { return m_showHorRuler; }
    bool showLeftRuler() const { return m_showLeftRuler; }
    bool showRightRuler() const { return m_showRightRuler; }
    bool isScanWaveShown() const { return m_showScanWave; }
    bool showTitle() const { return m_showTitle; }
    bool showGrid() const { return m_showGrid; }
    bool showContent() const { return m_showContent; }
    void setScanLen(int len);
    int scanLen() const { return m_scanLen; }
    void setTimeWnd(float ns) { m_timeWnd = ns; }
    float timeWnd() const { return m_timeWnd; }
    void setDielConst(float v);
    float dielConst() const { return m_dielConst; }
    void setScanInter(float cm) { m_scanInter = cm; }
    float scanInter() const { return m_scanInter; }
    void setPegType(const QString &type);
    void setShowPlus(float factor) { m_showPlus = factor; }
    float showPlus() const { return m_showPlus; }
    void setColorInverted(bool on);
    bool colorInverted() const;
    void setColorAbsolute(bool on);
    bool colorAbsolute() const;
    int paletteIndex() const;
    QColorPalette *colorPalette() const { return m_palette; }
    void setCursorScan(int scan);
    // While the pointer is over the view, makes the trace and sample under it
    // in the window shown now the shared cursor, as a move there would; false
    // when the pointer is elsewhere.
    bool takePointerTrace();
    static int cursorScan() { return s_cursorScan; }
    static int zPos() { return s_zPos; }
    static bool crosshairActive() { return s_crosshairActive; }
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setTitleAlignment(int alignment) { m_titleAlignment = alignment; }
    void setGridRuler(int ruler);
    int gridRuler() const { return m_gridRuler; }
    void setSelectedScan(int scan) { m_selectedScan = scan; }
    int selectedScan() const { return m_selectedScan; }
    // Pens of the main window; the view draws with the borrowed pen from then on.
    void setCrosshairPen(QPen *pen);
    void setDibGridPen(QPen *pen);
    void setRefLinePen(QPen *pen);
    void setLayerRangePen(QPen *pen);
    QPen dibGridPen() const { return *m_gridPen; }
    QPen wigglePen() const { return m_wigglePen; }

    // Pixels per scan: the zoom in image mode, 16 x zoom in wiggle mode.
    float scanWidth() const;
    // Depth at the end of the time window, metres.
    float maxDepth() const;
    float leftRulerAutoInter();
    float rightRulerAutoInter();
    void leftRulerRange(double *begin, double *end) const { m_leftRuler.range(begin, end); }
    void rightRulerRange(double *begin, double *end) const { m_rightRuler.range(begin, end); }

    // --- tool modes ---------------------------------------------------------
    void setToolMode(int mode);
    int toolMode() const { return m_toolMode; }
    // Rows of the tracking range: out[0] the upper (at least 4), out[1] the lower.
    void layerRange(int out[2]) const;

    // --- overlays and tool figures -------------------------------------------
    // At most three reference lines (sample rows), each below scanLen.
    void setRefLines(const QList<int> &lines);
    // Appends the three stored rows and returns how many are in use.
    int refLines(QList<int> &out) const;
    void setShowRefLines(bool on);
    bool showRefLines() const { return m_showRefLines; }
    // Velocity-calibration lines, samples; -1 hides a line.
    void setGrdPos(int sample);
    void setLayerPos(int sample);
    int grdPos() const { return m_grdPos; }
    int layerPos() const { return m_layerPos; }
    void setCutScanRange(int begScan, int endScan);
    // The outline drawn with the anomaly tool, in scans and samples.
    QRectF selectedRegion() const;
    // (scan, sample) under a widget pixel, clamped to the image and the profile.
    QPointF pixelToProfile(double x, double y) const;
    void fillDrawParam(DrawParam &param) const;

    // A colour, or a pen's, made to read on the view's background: the
    // foreground black becomes white on a dark one.
    QColor inkOf(const QColor &color) const;
    QPen inkPen(QPen pen) const;
    // --- painters, in the order the paint event calls them -------------------
    void drawLeftRuler(QPainter *painter);
    void drawTopRuler(QPainter *painter);
    void drawRightRuler(QPainter *painter);
    void drawTitle(QPainter *painter);
    void drawLegend(QPainter *painter);
    void drawPanelGrid(QPainter *painter);
    void drawScanWave(QPainter *painter);
    void drawLayers(QPainter *painter, DrawParam param);
    void drawEditLine(QPainter *painter, DrawParam param);
    void drawLayerPartRange(QPainter *painter, DrawParam param);
    void drawMarkSegRange(QPainter *painter, DrawParam param);
    void drawDelSegRange(QPainter *painter, DrawParam param);
    void drawExceptions(QPainter *painter, DrawParam param);
    void drawTargets(QPainter *painter, DrawParam param);
    void drawExplains(QPainter *painter, DrawParam param);
    void drawCrosshair(QPainter *painter);
    void drawDragRect(QPainter *painter);
    void drawVelocityHyperbola(QPainter *painter);
    void drawMigrationHyperbola(QPainter *painter);
    void drawVelocityCalLines(QPainter *painter);
    void drawGrid(QPainter *painter);
    void drawRefLines(QPainter *painter);
    void drawLayerRange(QPainter *painter, DrawParam param);
    void drawCutRange(QPainter *painter, DrawParam param);

    // --- image and wiggle buffer --------------------------------------------
    void createImage(int width, int height);
    void initImage(int width, int height);
    void clearImage();
    void loadScans(const short *samples, uint bytes, int scanLen, int startColumn);

    // The traces a window load put into the image (or wiggle buffer): traces
    // first .. first + count - 1 of one source at columns 0 .. count - 1.
    struct TraceWindow {
        QString source;   // the file they were read from
        qint64 size = -1; // its size and modification time (ms) then
        qint64 modified = 0;
        quint64 edits = 0; // the document's count of its own writes to its files then
        int scanLen = 0;
        int first = 0;
        int count = 0;
        bool sameSource(const TraceWindow &o) const
        {
            return source == o.source && size == o.size && modified == o.modified && edits == o.edits
                && scanLen == o.scanLen;
        }
    };
    // Columns first .. last (inclusive) of a window that still need traces.
    struct ColumnRange {
        int first = 0;
        int last = -1;
    };
    // Records the window the image now holds, loaded in full or scrolled.
    void setLoadedWindow(const TraceWindow &window);
    // Forgets the loaded window: the next window is loaded in full.
    void forgetLoadedWindow() { m_loaded = TraceWindow(); }
    const TraceWindow &loadedWindow() const { return m_loaded; }
    // Moves the held traces to their columns in the new window of the same
    // source, clears the columns that lost their trace, and lists in ranges
    // the columns still to load. False (nothing changed) when the image does
    // not hold a window of that source with the current display settings, or
    // when no trace of it stays in view: the window must be loaded in full.
    bool scrollLoadedWindow(const TraceWindow &window, QVector<ColumnRange> &ranges);
    void setPalette(int index);
    using QWidget::setPalette;
    void drawImage(QPainter *painter);
    void drawWiggle(QPainter *painter, int firstSample, int lastSample);
    const QImage &image() const { return m_image; }
    int imageWidth() const { return m_imageWidth; }
    int imageHeight() const { return m_imageHeight; }

    // Largest sample of the positive half-wave ending at i / most negative of the negative one.
    static int positiveLobePeak(const short *s, int i);
    static int negativeLobePeak(const short *s, int i);

    // --- layout, scan window and zoom ---------------------------------------
    void updateLayout();
    QRectF plotRect() const { return m_plotArea; }
    QRectF panelInnerRect() const;
    QRectF legendRect() const;
    QRectF imageRect() const { return m_imageArea; }
    QRectF leftRulerRect() const { return m_leftBand; }
    QRectF rightRulerRect() const { return m_rightBand; }
    QRectF topRulerRect() const { return m_topBand; }
    QRectF plotDrawnRect() const { return m_plotDrawn; }
    int bufferScanCount() const;
    int visibleScanCount() const;
    int drawnScanCount() const;
    int begScan() const { return m_begScan; }
    int endScan() const { return m_endScan; }
    int scanCount() const { return m_scanCount; }
    void setScanWindow(int scanCount, int begScan);
    void zoomStep(int dir, int type);
    void setZoomAnchor(double x);
    double zoomAnchor() const { return m_zoomAnchorX; }
    void setZoomRatio(float x, float y) { m_zoomX = x; m_zoomY = y; }
    void zoomRatio(float *x, float *y) const;
    bool isVerZoomed() const { return m_verZoomed; }
    void applyVerticalZoom(double sample);
    void setToolMargin(bool on, int width);
    // What the user sees of the view's layout: the tool margin, the drawn
    // rectangles, the traces shown and the zoom anchors. A temporary change
    // (a picture without the margin) puts it back with setFrame; a zoom
    // ratio still waiting to be applied stays waiting.
    struct Frame {
        bool toolMarginOn = true;
        int toolMarginWidth = 0;
        QRectF leftRulerDrawn, rightRulerDrawn, topRulerDrawn, plotDrawn, imageArea;
        int begScan = 0, endScan = 0;
        double verZoomAnchor = 0, zoomAnchorX = 0;
    };
    Frame frame() const;
    void setFrame(const Frame &frame);
    void fillZoom(long begScanIndex, long mouseScanIndex);
    void resetView();
    void restoreZoom();

    // --- zoom, pan, wheel and pointer tools ----------------------------------
    // Moves the view by offset pixels (positive x shows earlier scans) and
    // emits panScanView unless it is already at the profile's start.
    void pan(QPointF offset);
    // Follows a horizontal pan of another channel view.
    void panBy(double dx);
    // The follower of a pan inside the loaded traces: window and widths only.
    void setScanWindowRange(int begScan, int endScan);
    void setFitOnNextWindow(bool on) { m_fitOnNextWindow = on; }
    // Brings the top of the image back to the top of the plot.
    void resetVerticalPan();
    // Empties the outline drawn with the anomaly tool.
    void clearRegion();
    float chanWidth() const { return m_chanWidth; }
    int anchorScan() const { return m_anchorScan; }
    double verZoomAnchor() const { return m_verZoomAnchor; }
    void cutScanRange(int *begScan, int *endScan) const;
    int layerRangeEdge() const { return m_layerRangeEdge; }
    int anomalyHandle() const { return m_anomalyHandle; }
    bool isRefLineDragging() const { return m_refLineDragging; }

signals:
    void pressScanViewDib(float chanWidth, long scanIndex, int zPos);
    void mouseMoveScanViewDib(long scanIndex, int pos);
    void wheelScanViewDib(float chanWidth, long scanIndex, int zPos);
    void zoomScanView(int dir, int type, QPointF wheelPos, double valueX, double valueY);
    void fillZoomScanView(long begScanIndex, long mouseScanIndex);
    void panScanView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly);
    void showScanWave(bool bShow);
    void showContextMenu(QContextMenuEvent *event);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // --- zoom, pan, wheel and pointer tools ---
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // --- zoom, pan, wheel and pointer tools ---
    // Sample under pixel y of a drawn rectangle; y moves when the sample is clamped.
    double anchorSample(double *y, const QRectF &drawn) const;
    void rescaleVertically(double y);
    void refitHorizontally();
    void setCursorFromProfile(const QPointF &p);
    int refLineNear(double sample) const;
    // Horizontal scan step of a drag: one drawn scan (wiggle: one shown scan).
    double dragScanStep() const;
    void arrowDrag(const QPointF &pos, const QPointF &p);
    // Range and layer tools.
    void toolPress(const QPointF &pos, const QPointF &p, bool inPlot);
    void toolRightPress();
    void toolMove(QMouseEvent *event, const QPointF &pos, const QPointF &p, bool inPlot);
    void toolRelease();
    int *scanRangeOfTool() const;
    void strokeTo(const QPointF &p);
    void edgeScroll(const QPointF &pos);

    void drawSideRuler(QPainter *painter, QRuler &ruler, int unit, const QRectF &drawn, const QRectF &band,
                       double longStep, int shortsInLong);
    void allocWiggleBuffer();
    // The window holds traces to show.
    bool hasTraces() const;
    // Vertical part of the image area: the drawn plot within the layout plot.
    void updateImageAreaVertical();
    void drawRangeShade(QPainter *painter, const DrawParam &param, const int *range, const QColor &color);
    void drawHyperbola(QPainter *painter, bool migration);
    // The last clicked scan of the channel, read once per scan and window.
    const QVector<qint16> &pressScanSamples();
    void updateIndexTable();
    // What the conversion of traces to columns depends on.
    struct ConversionKey {
        quint64 content = 0; // changes with every change of the image or buffer not made by a window load
        int viewMode = 0, flags = 0, scanLen = 0;
        float gain = 0;
        bool operator==(const ConversionKey &o) const
        {
            return content == o.content && viewMode == o.viewMode && flags == o.flags && scanLen == o.scanLen
                && gain == o.gain;
        }
    };
    ConversionKey conversionKey(int scanLen) const;
    void fitScanWindowWidth();
    int wiggleBufferScans() const;

    GRDView *m_grdView = nullptr;
    quint8 m_displayKind = 1;
    QImage m_image;
    QImage m_zoomed; // the shown part of the image at the horizontal zoom
    struct ZoomedKey {
        qint64 image = 0;
        int scaledWidth = 0, shownWidth = 0, top = 0, rows = 0;
        bool operator==(const ZoomedKey &o) const
        {
            return image == o.image && scaledWidth == o.scaledWidth && shownWidth == o.shownWidth && top == o.top
                && rows == o.rows;
        }
    } m_zoomedKey;
    QColorPalette *m_palette = nullptr;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    quint8 m_viewMode = ViewImage;
    QRgb m_backgroundColor = qRgb(255, 255, 255);
    QRgb m_foregroundColor = qRgb(0, 0, 0);
    int m_scanCount = 0;
    int m_scanLen = 512;
    float m_timeWnd = 30;
    int m_widthSteps = 1;
    float m_dielConst = 9;
    float m_widthRange = 2.0f;
    float m_scanInter = 5;
    QPointF m_pressPos;
    QPen m_panelFramePen;
    QPen m_panelGridPen;
    QPen m_scanWavePen;
    QPen m_ownCrosshairPen;
    QPen *m_crosshairPen = &m_ownCrosshairPen;
    QFont m_titleFont;
    QPen m_ownGridPen;
    QPen *m_gridPen = &m_ownGridPen;
    QPen m_ownRefLinePen;
    QPen *m_refLinePen = &m_ownRefLinePen;
    QPen m_ownLayerRangePen;
    QPen *m_layerRangePen = &m_ownLayerRangePen;
    QRectF m_leftBand, m_rightBand, m_panelRect, m_plotArea, m_topBand;
    QRectF m_leftRulerDrawn, m_rightRulerDrawn;
    QRectF m_plotDrawn;
    QRectF m_imageArea;
    QRectF m_topRulerDrawn;
    bool m_showLeftRuler = false;
    bool m_showRightRuler = false;
    bool m_showContent = true;
    bool m_showScanWave = false;
    bool m_showHorRuler = true;
    bool m_showTitle = false;
    bool m_showGrid = false;
    bool m_showCrosshair = false;
    bool m_pictureMode = false;
    bool m_toolMarginOn = true;
    bool m_showRefLines = false;
    QRuler m_leftRuler;
    QRuler m_rightRuler;
    QRuler m_horRuler;
    QPen m_wigglePen;
    int m_fillRange = 30;
    int m_wigglePitch = 16;
    std::vector<qint16> m_wiggleBuffer; // capacity N x scanLen samples
    int m_wiggleScans = 0;              // N
    int m_fillMode = FillPositive;
    int m_wiggleInter = 2;
    int m_selectedScan = -1;
    float m_chanWidth = 0;
    QString m_title;
    int m_begScan = 0;
    int m_endScan = 0;
    int m_anchorScan = 0;
    double m_verZoomAnchor = 0;
    float m_showPlus = 1.0f;
    float m_zoomX = 1.0f;
    float m_zoomY = 1.0f;
    int m_toolMarginWidth = 32;
    double m_zoomAnchorX = 0;
    bool m_fitOnNextWindow = true;
    bool m_skipNextWindow = false;
    quint8 m_toolMode = ToolArrow;
    QPolygonF m_dragPolygon;
    QPolygonF m_regionPolygon;
    bool m_contextMenuAllowed = true;
    bool m_wheelZoomEnabled = true;
    bool m_mouseToolsEnabled = true;
    bool m_verPanLocked = false;
    bool m_verZoomed = false;
    int m_chanNum = 0;
    QPointF m_apexPos;
    int m_titleAlignment = Qt::AlignLeft;
    int m_grdPos = -1;
    int m_layerPos = -1;
    int m_refLines[3] = {0, 0, 0};
    int m_refLineCount = 0;
    int m_dragRefLine = 0;
    int m_anomalyHandle = 0;
    QRectF m_handleRect; // the pressed anomaly's rectangle as the press found it
    int m_moveRefused = -1; // moving the selection in this press: -1 not tried, 0 allowed, 1 refused
    int m_layerRangeA = 0;
    int m_layerRangeB = 0;
    int m_layerRangeEdge = -1;
    int m_cutBegin = 0;
    int m_cutEnd = 0;
    int m_cutGrip = -1;
    double m_panAccumX = 0;
    int m_wheelAccum = 0;
    int m_gridRuler = 1;
    bool m_refLineDragging = false;
    bool m_refLineLabel[3] = {false, false, false};

    // Samples of the last clicked scan and what they were read for.
    QVector<qint16> m_pressScan;
    struct PressScanKey {
        const GRDView *doc = nullptr;
        int chan = -1, scan = -1, scanLen = 0;
        quint64 generation = 0;
        bool operator==(const PressScanKey &o) const
        {
            return doc == o.doc && chan == o.chan && scan == o.scan && scanLen == o.scanLen
                && generation == o.generation;
        }
    } m_pressScanKey;
    quint64 m_dataGeneration = 1; // changes whenever the document loads traces
    quint64 m_contentGeneration = 1; // changes with each change of the image or buffer
    TraceWindow m_loaded;            // count 0: nothing to scroll
    ConversionKey m_loadedKey;

    // Sample value (+32768) to colour index for the current gain and flags.
    QVector<uchar> m_indexTable;
    float m_indexTableGain = 0;
    int m_indexTableFlags = -1;

    static int s_cursorScan;
    static int s_zPos;
    static bool s_crosshairActive;
};
