#pragma once
// A tracked interface of a radargram channel (the ground, the zero line or a
// numbered layer): its picked line, per-trace amplitude, time, velocity and
// thickness lists, display settings, chainage range, design values and the
// velocity, design and report segment lists. The value lists are looked up by
// list position = scan: they hold one entry per trace from trace 0.
#include "LayerCurve.h"
#include "LayerPointList.h"
#include "LayerSegment.h"
#include "RadarHeader.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QRgb>
#include <atomic>

class QIODevice;
class QPainter;
class DrawParam;

class Layer : public QObject {
    Q_OBJECT
public:
    // A segment list is stored with a one-byte count.
    static constexpr int MaxSegments = 255;

    explicit Layer(QObject *parent = nullptr);
    ~Layer() override;

    LayerCurve &curve() { return m_curve; }
    const LayerCurve &curve() const { return m_curve; }
    LayerPointList &ampList() { return m_ampList; }
    const LayerPointList &ampList() const { return m_ampList; }
    LayerPointList &timeList() { return m_timeList; }
    const LayerPointList &timeList() const { return m_timeList; }
    LayerPointList &velocityList() { return m_velocityList; }
    const LayerPointList &velocityList() const { return m_velocityList; }
    LayerPointList &thickList() { return m_thickList; }
    const LayerPointList &thickList() const { return m_thickList; }

    // The edit stroke drawn over this layer (not owned); null clears it.
    void setRefCurve(const LayerCurve *curve) { m_refCurve = curve; }
    bool refCurveHasScan(int scan) const;

    // Line mode paints a line; otherwise point marks (the line shows nodes).
    void setLineMode(bool line);
    bool isLineMode() const { return m_lineMode; }
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    void select() { m_selected = true; }
    void deselect() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    bool hasVelocity() const { return m_hasVelocity; }
    bool hasThick() const { return m_hasThick; }
    // Set when the thickness list holds computed values.
    void setHasThick(bool on) { m_hasThick = on; }

    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }
    void setLabelCaption(const QString &caption) { m_labelCaption = caption; }
    QString labelCaption() const { return m_labelCaption; }
    void setLabelText(const QString &text) { m_labelText = text; }
    QString labelText() const { return m_labelText; }
    void setFont(const QFont &font) { m_font = font; }
    QFont font() const { return m_font; }

    // 0 green, 1 red, 2 blue, 3 yellow, 4 magenta, any other cyan.
    void setColorIndex(int index) { m_colorIndex = index; }
    int colorIndex() const { return m_colorIndex; }
    void setCustomColor(QRgb color) { m_customColor = color; m_customColorInUse = true; }
    QRgb customColor() const { return m_customColor; }
    bool customColorInUse() const { return m_customColorInUse; }
    QRgb color() const; // the effective colour
    static QRgb indexColor(int index);

    void setNodeSize(int n) { m_nodeSize = n; }
    int nodeSize() const { return m_nodeSize; }
    void setShowLabel(bool show) { m_showLabel = show; }
    bool showLabel() const { return m_showLabel; }

    void setPegRange(int beginPeg, float beginPegAdd, int endPeg, float endPegAdd, int showInter);
    PegRange pegRange() const { return m_peg; }
    void setDesignThick(qint16 designThick, qint16 errorN, qint16 errorP);
    void designThick(qint16 *designThick, qint16 *errorN, qint16 *errorP) const;
    void setEvalLength(qint16 metres) { m_evalLength = metres; }
    qint16 evalLength() const { return m_evalLength; }

    int pointCount() const { return m_curve.count(); }
    QRect curveRect() const { return m_curve.boundingRect(); }
    bool curveContains(int scan, int sample) const { return m_curve.contains(QPoint(scan, sample)); }
    void prependCurvePoint(int scan, int sample) { m_curve.prepend(scan, sample); }
    void appendCurvePoint(int scan, int sample) { m_curve.append(scan, sample); }
    void appendAmp(LayerPoint *p) { m_ampList.append(p); }
    void appendTime(LayerPoint *p) { m_timeList.append(p); }
    void mergeCurve(const LayerCurve &other) { m_curve.merge(other); }
    void mergeAmps(const LayerPointList &other) { m_ampList.merge(other); }

    QList<LayerSegment> designSegments() const { return m_designSegments; }
    QList<LayerSegment> velocitySegments() const { return m_velocitySegments; }
    QList<LayerSegment> reportSegments() const { return m_reportSegments; }
    QList<int> selectedSegments() const { return m_selectedSegments; }
    // The stored lists hold at most MaxSegments entries: a longer list is
    // refused (false, nothing changes).
    bool setDesignSegments(const QList<LayerSegment> &segments);
    // Replaces the velocity segments only; the design segments stay.
    bool setVelocitySegments(const QList<LayerSegment> &segments);
    void setReportSegments(const QList<LayerSegment> &segments) { m_reportSegments = segments; }
    void setSelectedSegments(const QList<int> &flags) { m_selectedSegments = flags; }
    int velocitySegmentCount() const { return m_velocitySegments.size(); }

    // Invisible and empty; flags, texts, settings and segments stay.
    void clear();
    void copyFrom(const Layer &other);

    // Two-way time (sample + 1) * timeWindow / samplesPerTrace of the line
    // points in beginScan..endScan, written into the time list.
    void calcTimes(int beginScan, int endScan, float timeWindow, int samplesPerTrace);
    void setVelocity(double velocity);
    // Thickness against the reference layer for every line point; -1 where
    // the line is unpicked. The stop flag, set from another thread, ends the
    // work early.
    void calcThick(const Layer *reference, const std::atomic_bool *stop = nullptr);
    void updateThick(const Layer *reference, int beginScan, int endScan);
    bool hasUnpickedScan() const;

    void applyVelocitySegments();
    bool addVelocitySegment(int beginScan, int endScan, double velocity);
    void removeVelocitySegments(int a, int b);
    void removeVelocitySegmentAt(int index);

    // Chainage in metres of a line position, linear over the layer's range.
    double pegAt(int index) const;
    int indexAtPeg(double metres) const;
    // Design values of the first design segment that holds [pegA, pegB]
    // (either order); the layer's own values without one.
    void designAt(double pegA, double pegB, int *designThick, int *errorN, int *errorP) const;

    void draw(QPainter *painter, const DrawParam &param);

    // The record inside ".rst"; an invisible layer writes its three flag bytes.
    bool write(QIODevice *dev) const;
    // Appends to the line and lists; a damaged record changes nothing and fails.
    bool read(QIODevice *dev);

private:
    LayerCurve m_curve;
    LayerPointList m_ampList;
    LayerPointList m_timeList;
    LayerPointList m_velocityList;
    LayerPointList m_thickList;
    const LayerCurve *m_refCurve = nullptr;
    bool m_lineMode = false;
    bool m_visible = false;
    bool m_selected = false;
    bool m_hasVelocity = false;
    bool m_hasThick = false;
    QString m_name;
    QString m_labelCaption;
    QString m_labelText;
    QFont m_font;
    qint32 m_colorIndex = 1;
    qint32 m_nodeSize = 3;
    QRgb m_customColor = 0xff00ffff;
    bool m_customColorInUse = false;
    bool m_showLabel = true;
    PegRange m_peg;
    qint16 m_designThick = 100;
    qint16 m_evalLength = 5;
    qint16 m_errorN = 5;
    qint16 m_errorP = 5;
    QList<LayerSegment> m_designSegments;
    QList<LayerSegment> m_velocitySegments;
    QList<LayerSegment> m_reportSegments;
    QList<int> m_selectedSegments;
};
