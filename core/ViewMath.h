#pragma once
// Pixel to trace and sample arithmetic shared by the views.
#include <QtGlobal>
#include <climits>
#include <cmath>

// Nearest integer, halves upward: 2.5 gives 3, -2.5 gives -2. Values beyond
// the int range are clamped to it; NaN gives 0.
inline int roundHalfUp(double v)
{
    if (!(v == v))
        return 0;
    const double r = std::floor(v + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

// Smallest multiple of base whose pixel length reaches minPixels.
inline double rulerStep(double base, double pixelsPerUnit, double minPixels)
{
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        return base;
    return base * qMax(1.0, std::ceil(minPixels / (pixelsPerUnit * base)));
}

// Base long-tick step in centimetres of a distance ruler, by trace interval.
inline double distanceRulerBase(float scanInter)
{
    if (scanInter <= 0.2f)
        return 20;
    if (scanInter <= 1)
        return 50;
    if (scanInter <= 5)
        return 200;
    if (scanInter <= 20)
        return 1000;
    if (scanInter <= 100)
        return 5000;
    return 20000;
}

// Long-tick step in centimetres of a distance ruler at pxPerCm pixels per cm:
// multiples of the trace-interval base while one base is narrower than
// minPixels; zoomed in further, the finest 1-2-5 step (1 cm up) that still
// spans minPixels, so that labels stay about minPixels apart.
inline double distanceRulerStep(float scanInter, double pxPerCm, double minPixels)
{
    const double base = distanceRulerBase(scanInter);
    if (pxPerCm > 0 && std::isfinite(pxPerCm) && base * pxPerCm > minPixels) {
        for (double decade = 1; decade < base; decade *= 10)
            for (double f : {1.0, 2.0, 5.0})
                if (f * decade < base && f * decade * pxPerCm >= minPixels)
                    return f * decade;
    }
    return rulerStep(base, pxPerCm, minPixels);
}

// Long step in metres and label decimals of a distance ruler whose labels
// are labelWidth1 pixels wide with one decimal and labelWidth2 with two;
// labels stand at least two label widths apart.
inline double distanceRulerLongStep(float scanInter, double pxPerCm, double labelWidth1, double labelWidth2,
                                    int *decimals)
{
    double step = distanceRulerStep(scanInter, pxPerCm, 2 * labelWidth1);
    int d = 1;
    if (step < 10) { // centimetre steps need two decimals, and room for them
        step = distanceRulerStep(scanInter, pxPerCm, 2 * labelWidth2);
        d = step < 10 ? 2 : 1;
    }
    if (decimals)
        *decimals = d;
    return step * 0.01;
}

// Long-tick step in metres of a chainage ruler at pxPerMetre pixels a metre,
// with the decimals of its stakes. The stake display interval grows by whole
// metres until stakes labelWidth pixels wide stand two widths apart. A window
// that spans fewer than two such steps (wiggle traces, a deep zoom) would show
// one stake or none: it takes the finest 1-2-5 step below the interval, 1 cm
// up, whose stakes (fineLabelWidth wide with decimals) stand two widths apart.
inline double chainageRulerStep(int showInter, double pxPerMetre, double spanMetres, double labelWidth,
                                double fineLabelWidth, int *decimals)
{
    double n = qMax(1, showInter);
    const bool scaled = pxPerMetre > 0 && std::isfinite(pxPerMetre);
    if (scaled)
        n = qMax(n, std::ceil(2 * labelWidth / pxPerMetre));
    int d = 0;
    if (scaled && spanMetres < 2 * n) {
        bool found = false;
        for (double decade = 1; !found && decade < n * 100; decade *= 10) {
            for (double f : {1.0, 2.0, 5.0}) {
                const double cm = f * decade;
                if (cm >= n * 100)
                    break;
                if (cm / 100 * pxPerMetre >= 2 * (cm < 100 ? fineLabelWidth : labelWidth)) {
                    n = cm / 100;
                    d = cm < 10 ? 2 : cm < 100 ? 1 : 0;
                    found = true;
                    break;
                }
            }
        }
    }
    if (decimals)
        *decimals = d;
    return n;
}
