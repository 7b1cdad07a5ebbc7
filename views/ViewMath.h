#pragma once
// Pixel to trace and sample arithmetic shared by the views.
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
