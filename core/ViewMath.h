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
