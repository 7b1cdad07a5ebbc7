#pragma once
// Mapping from (trace, sample) to pixels of the widget or image being painted.
// The view fills every field before it hands the record to a painter:
//   x = originX + (scan - beginScan) * traceWidth,  y = originY + sample * sampleHeight.
#include <QColor>
#include <QPoint>
#include <QtGlobal>

// A pixel coordinate computed in floating point, limited to a range where
// integer arithmetic on it cannot overflow (NaN goes to the upper limit).
inline int toPixel(double v)
{
    constexpr double Limit = 1 << 28;
    return int(qBound(-Limit, v, Limit));
}

class DrawParam {
public:
    DrawParam() = default;

    float traceWidth() const { return m_traceWidth; }
    void setTraceWidth(float w) { m_traceWidth = w; }
    float sampleHeight() const { return m_sampleHeight; }
    void setSampleHeight(float h) { m_sampleHeight = h; }

    QPoint origin() const { return QPoint(m_originX, m_originY); }
    void setOrigin(int x, int y) { m_originX = x; m_originY = y; }
    int originX() const { return m_originX; }
    int originY() const { return m_originY; }

    int beginScan() const { return m_beginScan; }
    void setBeginScan(int scan) { m_beginScan = scan; }
    int endScan() const { return m_endScan; }
    void setEndScan(int scan) { m_endScan = scan; }

    // Pixel bounds of the plot area.
    void setXRange(int left, int right) { m_xLeft = left; m_xRight = right; }
    void xRange(int *left, int *right) const { if (left) *left = m_xLeft; if (right) *right = m_xRight; }
    void setYRange(int top, int bottom) { m_yTop = top; m_yBottom = bottom; }
    void yRange(int *top, int *bottom) const { if (top) *top = m_yTop; if (bottom) *bottom = m_yBottom; }
    int xLeft() const { return m_xLeft; }
    int xRight() const { return m_xRight; }
    int yTop() const { return m_yTop; }
    int yBottom() const { return m_yBottom; }

    // Whether selected objects show as selected (handles, frames, white
    // fill); pictures show every object plain.
    bool selectionShown() const { return m_selectionShown; }
    void setSelectionShown(bool on) { m_selectionShown = on; }

    // Overlays that stand on the view's plain background (the wiggle display)
    // take colours that read on it: rule(colour, background). Unset (the
    // image display, exported images), overlays keep their own colours.
    using InkRule = QColor (*)(const QColor &color, const QColor &background);
    void setInk(const QColor &background, InkRule rule) { m_background = background; m_inkRule = rule; }
    QColor ink(const QColor &color) const
    {
        return m_inkRule && m_background.isValid() ? m_inkRule(color, m_background) : color;
    }

private:
    float m_traceWidth = 1.0f;   // pixels per trace
    float m_sampleHeight = 1.0f; // pixels per sample
    qint32 m_originX = 0;        // pixel x of beginScan
    qint32 m_originY = 0;        // pixel y of sample 0
    qint32 m_beginScan = 0;
    qint32 m_endScan = 0;
    qint32 m_xLeft = 0, m_xRight = 0;
    qint32 m_yTop = 0, m_yBottom = 0;
    bool m_selectionShown = true;
    QColor m_background;
    InkRule m_inkRule = nullptr;
};
