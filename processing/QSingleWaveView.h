#pragma once
// One trace drawn vertically (time downwards, amplitude -32767..32767 across).
// Gain mode: the trace is shown times a gain curve whose dB points the user
// drags. Zero-point mode: a green line marks the time-zero sample.
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QWidget>

class QSingleWaveView : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxScanLen = 8192;
    static constexpr int MaxPoints = 9;
    static constexpr int MinDb = -20;
    static constexpr int MaxDb = 140;
    enum Mode { GainMode = 1, ZeroPointMode = 2 };

    explicit QSingleWaveView(QWidget *parent = nullptr);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    // Samples used by the trace and every curve (at most MaxScanLen).
    void setScanLen(int scanLen);
    int scanLength() const { return scanLen; }
    void setScanData(const short *data);
    const qint16 *scanData() const { return trace; }
    void setZeroPoint(int pt);
    double zeroPointValue() const { return zeroPoint; }
    // 3..9 points; clears the points and the restored base curve.
    void setPointCount(int count);
    int pointCountValue() const { return pointCount; }
    // All points 0 dB, base and point curves 1.0; the type curve stays.
    void resetPlus();
    void setBaseCurve(const double *curve);
    void setTypeCurve(const double *curve);
    // The product gain of the first scanLen samples.
    void plusCurve(double *out) const;
    double gainAt(int sample) const;
    int plusPoint(int i) const { return plusPoints[qBound(0, i, MaxPoints - 1)]; }
    int selectedPointIndex() const { return selectedPoint; }

    // Plot geometry in widget pixels.
    QRect plotRect() const;
    QPointF pointCentre(int i) const;
    double zeroLineY() const;

signals:
    void mouseMoved(int pos);
    void zeroPointChanged(int pt);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int hitPoint(const QPointF &pos) const;
    void updatePointCurve();

    QRgb backColor = 0xffffffff;
    QRgb frameColor = 0xff000000;
    int selectedPoint = 0;
    qint16 plusPoints[MaxPoints] = {};
    bool leftDrag = false;
    bool rightDrag = false;
    float pressValue = 0.f;
    QPointF lastPos;
    QPen framePen;
    QPen gridPen;
    QPen wavePen;
    QPen pointPen;
    QPen selectedPen;
    QFont font;
    int scanLen = 0;
    int pointCount = MaxPoints;
    qint16 trace[MaxScanLen] = {};
    double baseCurve[MaxScanLen];
    double pointCurve[MaxScanLen];
    double typeCurve[MaxScanLen];
    int m_mode = GainMode;
    double zeroPoint = 0.0;
    bool zeroDrag = false;
};
