#pragma once
// The pane under a channel's radargram: for the traces the radargram shows
// it draws the amplitude of the last clicked sample row, the thickness curves
// of the channel's layers, or the distribution of its anomalies and targets,
// with value rulers, an optional distance ruler and a scan-wave panel.
#include "QRuler.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QVector>
#include <QWidget>

class GRDView;
class QColorPalette;
class QContextMenuEvent;

enum OutputMode { OutputAmplitude = 1, OutputLayerThick = 2, OutputDistribution = 3 };

class OutputView : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 121;

    explicit OutputView(QWidget *parent = nullptr);
    ~OutputView() override;

    // --- channel and display settings ---------------------------------------
    void setGrdView(GRDView *view) { m_grdView = view; }
    GRDView *grdView() const { return m_grdView; }
    void setChanNum(int chan) { m_chanNum = chan; }
    int chanNum() const { return m_chanNum; }
    void setOutputMode(int mode);
    int outputMode() const { return m_outputMode; }
    int leftRulerUnit() const { return m_leftRuler.unit(); }
    int rightRulerUnit() const { return m_rightRuler.unit(); }
    void setScanLen(int len) { m_scanLen = len; }
    int scanLen() const { return m_scanLen; }
    void setTimeWnd(float ns) { m_timeWnd = ns; }
    float timeWnd() const { return m_timeWnd; }
    void setScanInter(float cm) { m_scanInter = cm; }
    float scanInter() const { return m_scanInter; }
    void setDielConst(float v);
    float dielConst() const { return m_dielConst; }
    void setPegType(const QString &type);
    QString pegType() const { return m_topRuler.pegType(); }
    void setPalette(int index);
    using QWidget::setPalette;
    QColorPalette *colorPalette() const { return m_palette; }
    void setViewMode(int mode) { m_viewMode = quint8(mode); }
    int viewMode() const { return m_viewMode; }
    void setShowLeftRuler(bool on);
    void setShowRightRuler(bool on);
    void setShowTitle(bool on);
    bool showLeftRuler() const { return m_showLeftRuler; }
    bool showRightRuler() const { return m_showRightRuler; }
    bool showTitle() const { return m_showTitle; }
    void setShowHorRuler(bool on);
    bool showHorRuler() const { return m_showHorRuler; }
    void setShowScanWave(bool on);
    bool isScanWaveShown() const { return m_showScanWave; }
    void setShowExcDist(bool on);
    bool showExcDist() const { return m_showExcDist; }
    void setShowTargetDist(bool on);
    bool showTargetDist() const { return m_showTargetDist; }
    void setShowDesignThick(bool on);
    bool showDesignThick() const { return m_showDesignThick; }
    void setLayerFill(bool on) { m_layerFill = on; }
    bool layerFill() const { return m_layerFill; }
    void setDesignThick(int mm);
    int designThick() const { return m_designThick; }
    void setDesignThickColor(const QColor &color);
    QColor designThickColor() const { return m_designThickColor; }

    // Pixels per trace: the zoom in image mode, 16 x zoom in wiggle mode.
    float scanWidth() const;
    float zoomRatio() const { return m_hRatio; }
    // Depth at the end of the time window, metres.
    float maxDepth() const;

    // --- layout, scan window, pan and zoom ----------------------------------
    void updateLayout();
    QRectF plotRect() const { return m_plotArea; }
    QRectF panelRect() const { return m_panelRect; }
    QRectF leftRulerRect() const { return m_leftBand; }
    QRectF rightRulerRect() const { return m_rightBand; }
    QRectF topRulerRect() const { return m_topBand; }
    // Where the content is drawn: the drawn left edge and width, the plot's
    // top and height.
    QRectF contentRect() const { return m_contentDrawn; }
    QRectF topRulerDrawnRect() const { return m_topRulerDrawn; }
    int drawnScanCount() const;
    int begScan() const { return m_begScan; }
    int endScan() const { return m_endScan; }
    int scanCount() const { return m_scanCount; }
    void setScanWindow(int scanCount, int begScan);
    void setScanWindowRange(int begScan, int endScan);
    void zoomStep(int dir, int type);
    void setZoomAnchor(double x);
    double zoomAnchor() const { return m_zoomAnchor; }
    void fillZoom(long begScanIndex, long mouseScanIndex);
    void pan(double dx);
    void panBy(double dx);
    void resetView();
    void restoreZoom();
    void setToolMargin(bool on, int width);
    bool hasToolMargin() const { return m_toolMargin; }
    int toolMarginWidth() const { return m_toolWidth; }
    double dragAccum() const { return m_dragAccum; }
    // Forgets the traces read for the amplitude curve and the scan wave.
    void invalidateData() { ++m_dataGeneration; }

    // A colour made to read on the pane's background: the foreground black
    // becomes white on a dark one.
    QColor inkOf(const QColor &color) const;
    // A marker's or outline's fixed colour under the current style on the
    // pane's background (theme::overlayInk).
    QColor overlayInkOf(const QColor &color) const;
    // --- painters ------------------------------------------------------------
    void paintLeftRuler(QPainter *painter);
    void paintRightRuler(QPainter *painter);
    void paintHorRuler(QPainter *painter);
    void paintAmplitudeCurve(QPainter *painter);
    void paintLayerCurves(QPainter *painter);
    void paintDistribution(QPainter *painter);
    // Pixels per trace and per sample of the distribution plot; false when
    // there is nothing to plot.
    bool distributionSteps(double *xStep, double *yStep) const;
    void paintExcDist(QPainter *painter);
    void paintTargetDist(QPainter *painter);
    // The drawing box of the scan-wave panel.
    QRectF panelBox() const;
    void paintColorBar(QPainter *painter);
    void paintScanWaveFrame(QPainter *painter);
    void paintScanWave(QPainter *painter);

signals:
    void pressScanViewDib(float chanWidth, long scanIndex, int zPos);
    void mouseMoveScanViewDib(long scanIndex, int pos);
    void wheelScanViewDib(float chanWidth, long scanIndex, int zPos);
    void zoomScanView(int dir, int type, QPointF wheelPos, double valueX, double valueY);
    void panView(QPointF offset, long begScanIndex, long endScanIndex, bool panOnly);
    void zoominScanViewRegion(double horRatio, double verRatio, double x1, double x2, double y1, double y2);
    void showScanWave(bool bShow);
    void showContextMenu(QContextMenuEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintValueRuler(QPainter *painter, QRuler &ruler, bool left, const QRectF &drawn);
    void fitDrawnWidth(bool limitToPlot);
    void setDrawnLeft(double x);
    void relayoutWindow();
    void toggleScanWave();
    // Samples of the displayed traces, read once per window.
    const QByteArray &viewData();
    const QVector<qint16> &pressScanSamples();

    GRDView *m_grdView = nullptr;
    QColorPalette *m_palette = nullptr;
    quint8 m_viewMode = 1;
    QRgb m_backgroundColor = qRgb(255, 255, 255);
    QRgb m_foregroundColor = qRgb(0, 0, 0);
    qint32 m_scanCount = 0;
    qint32 m_scanLen = 512;
    float m_timeWnd = 30;
    float m_dielConst = 9;
    float m_scanInter = 5;
    QPointF m_pressPoint;
    QPen m_framePen;
    QPen m_gridPen;
    QPen m_wavePen;
    QFont m_titleFont;
    QRectF m_leftBand, m_rightBand, m_panelRect, m_plotArea, m_topBand;
    QRectF m_leftRulerDrawn, m_rightRulerDrawn, m_contentDrawn, m_topRulerDrawn;
    bool m_showLeftRuler = false;
    bool m_showRightRuler = false;
    bool m_showScanWave = false;
    bool m_showHorRuler = false;
    bool m_showTitle = false;
    bool m_toolMargin = true;
    QRuler m_leftRuler;
    QRuler m_rightRuler;
    QRuler m_topRuler;
    qint32 m_begScan = 0;
    qint32 m_endScan = 0;
    float m_hRatio = 1.0f;
    qint32 m_toolWidth = 32;
    double m_zoomAnchor = 0;
    bool m_firstWindow = true;
    bool m_skipNextWindow = false;
    qint32 m_chanNum = -1;
    qint32 m_outputMode = OutputAmplitude;
    bool m_showExcDist = false;
    bool m_showTargetDist = false;
    bool m_layerFill = true;
    bool m_showDesignThick = false;
    qint32 m_designThick = 100;
    QColor m_designThickColor = Qt::blue;
    double m_dragAccum = 0;

    // Traces read from the document and what they were read for.
    struct DataKey {
        const GRDView *doc = nullptr;
        int chan = -1, first = 0, last = 0, scanLen = 0;
        quint64 generation = 0;
        bool operator==(const DataKey &o) const
        {
            return doc == o.doc && chan == o.chan && first == o.first && last == o.last && scanLen == o.scanLen
                && generation == o.generation;
        }
    };
    QByteArray m_viewData;
    DataKey m_viewDataKey;
    QVector<qint16> m_pressScan;
    DataKey m_pressScanKey;
    quint64 m_dataGeneration = 1;
};
