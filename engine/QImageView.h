#pragma once
// Off-screen renderer of one section (a range of traces) of one channel of a
// profile: the radargram with its rulers and overlays (profile section) and
// the output pane's curves (output section), drawn as the document's views
// draw them. Everything it shows comes from a ProfileSnapshot and the
// channel's data file, so it runs in a worker thread.
#include "ProfileSnapshot.h"
#include "core/QRuler.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <memory>
#include <vector>

class DrawParam;
class QPainter;

class QImageView : public QObject {
    Q_OBJECT
public:
    // Plot height of every exported section.
    static constexpr int PlotHeight = 512;
    static constexpr int MaxScans = 100000;

    explicit QImageView(QObject *parent = nullptr);
    ~QImageView() override;

    void setSnapshot(std::shared_ptr<ProfileSnapshot> snapshot) { m_snap = std::move(snapshot); }
    void setChanNum(int chan) { m_chan = chan; }
    void setScanRange(int begScan, int endScan)
    {
        m_begScan = begScan;
        m_endScan = endScan;
    }
    int pixelsPerScan() const;

    // Lays out rulers and plot for scanCount traces and returns the section
    // size. The output section is made exactly as high as the profile section.
    QSize calcImageSize(int scanCount, int plotHeight, bool outputView);
    // The sample store of the profile section; false above MaxScans traces or
    // when memory cannot hold it (the section then shows no traces).
    bool initImage(int scanCount, int plotHeight);
    // One block of whole traces (as stored in the file) whose first trace is
    // trace firstScan of the section.
    void setTraceData(const char *samples, qint64 bytes, int samplesPerScan, int firstScan);
    void drawProfileView(QPainter *painter);
    void drawOutputView(QPainter *painter, QPointF offset);

    QRectF plotRect() const { return m_plotRect; }
    QRectF leftRect() const { return m_leftRect; }
    QRectF rightRect() const { return m_rightRect; }
    QRectF horRect() const { return m_horRect; }
    const QImage &image() const { return m_image; }

private:
    const ChannelSnapshot *chan() const;
    bool leftOn() const;
    bool rightOn() const;
    bool topOn(bool outputView) const;
    void paintSideRuler(QPainter *p, QRuler &ruler, int unit, double longStep, int shorts, const QRectF &rect);
    void paintHorRuler(QPainter *p, bool outputView);
    void fillDrawParam(DrawParam &param) const;
    void drawTraces(QPainter *p);
    void drawOverlays(QPainter *p, const DrawParam &param);
    void drawGrid(QPainter *p);
    void paintOutputRuler(QPainter *p, QRuler &ruler, int unit, bool left, const QRectF &rect);
    void drawAmplitudeCurve(QPainter *p);
    void drawLayerCurves(QPainter *p);
    void drawDistributions(QPainter *p);
    // x of a trace on the output section's plot.
    double scanX(double scan) const;
    double depthScale() const;

    std::shared_ptr<ProfileSnapshot> m_snap;
    int m_chan = 0;
    int m_begScan = 0, m_endScan = 0;
    QImage m_image;                 // image mode: palette indexes
    std::vector<qint16> m_scanBuffer; // wiggle mode: traces of the section
    int m_bufferScans = 0, m_bufferScanLen = 0;
    QVector<uchar> m_indexTable;
    QRgb m_backColor = qRgb(255, 255, 255);
    QRgb m_foreColor = qRgb(0, 0, 0);
    QRectF m_leftRect, m_rightRect, m_plotRect, m_horRect;
    QRuler m_leftRuler, m_rightRuler, m_horRuler;
    int m_totalWidth = 0, m_totalHeight = 0;
};
