#pragma once
// Amplitude spectrum of one trace: magnitude on a dB axis against frequency
// in MHz, with zoom steps and two draggable band-edge lines.
#include <QFont>
#include <QRectF>
#include <QVector>
#include <QWidget>

class SpecWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxScanLen = 8192;

    explicit SpecWidget(QWidget *parent = nullptr);
    ~SpecWidget() override;

    // Take effect at the next initFFT.
    void setScanLen(int scanLen);
    void setTimeWnd(float timeWnd);
    // Plans the transform for the current length (a plan is kept while the
    // length stays) and restores the zoom.
    void initFFT();
    void releaseFFT();
    // Spectrum of one trace of scanLen samples; the first four never count.
    void setScanData(const short *scanData);

    // Fixes the dB reference to another spectrum's range.
    void setAmpRange(int minAmp, int maxAmp);
    void ampRange(int *minAmp, int *maxAmp) const;

    void setBandFreqLow(int freq);
    void setBandFreqHigh(int freq);
    void setBandFreqLowVisible(bool visible);
    void setBandFreqHighVisible(bool visible);
    int bandFreqLow() const { return bandLow; }
    int bandFreqHigh() const { return bandHigh; }

    void zoomIn();
    void zoomOut();
    void restoreZoom();
    // Largest frequency shown, whole MHz.
    int maxFreq() const;

    int visibleBinCount() const { return visibleBins; }
    int fftLength() const { return fftLen; }
    const QVector<float> &spectrum() const { return m_spectrum; }
    // Plot area of the last paint (widget pixels).
    QRectF plotArea() const { return plotRect; }
    // Vertical pixel of magnitude a in the current layout.
    double magnitudeY(double a) const;
    // Level in dB at the bottom edge of the plot: the smallest magnitude
    // below the largest; NaN while there is no largest magnitude.
    double bottomLevel() const;
    // Label of the left axis's major tick i (0 at the top .. 6 at the bottom).
    QString levelLabel(int i) const;
    // Label of the bottom axis's major tick i (0..10).
    int frequencyLabel(int i) const { return i * (maxFreq() / 10); }

signals:
    void bandFreqLowChanged(int low);
    void bandFreqHighChanged(int high);
    void mouseMoved(int freq, int amp);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layout();
    double pxPerMHz() const;
    void paintLeftAxis(QPainter &p);
    void paintBottomAxis(QPainter &p);
    void paintPlot(QPainter &p);

    qint16 trace[MaxScanLen] = {};
    float timeWnd = 30.f;
    int scanLen = 512;
    void *fftIn = nullptr;  // fftw_complex[fftLen]
    void *fftOut = nullptr; // fftw_complex[fftLen]
    void *plan = nullptr;   // fftw_plan
    bool planReady = false;
    int fftLen = 0;
    int visibleBins = 0;
    int ampMin = 100000;
    int ampMax = 0;
    QVector<float> m_spectrum;
    bool fixedRange = false;
    int fixedMin = 0;
    int fixedMax = 0;
    int bandLow = 10;
    int bandHigh = 100;
    bool bandLowVisible = false;
    bool bandHighVisible = false;
    bool pressed = false;
    bool onLow = false;
    bool onHigh = false;
    QRectF leftAxisRect;
    QRectF bottomAxisRect;
    QRectF plotRect;
    QFont titleFont;
    QFont bottomTitleFont;
    QFont tickFont;
};
