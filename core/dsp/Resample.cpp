/*
 * Changes the length of radargram rows, traces and images by linear interpolation, and shifts
 * sample rows up with zero fill. The resampling routines share one mapping: tapAt turns a target
 * index into a source index and weight, which the float, 16-bit block and single-scan variants
 * then apply. For 16-bit trace blocks, resampleTracesNeeded gives the source range that
 * resampleTracesHorizontal will read for the same t0 and t1. Image resizing uses its own mapping
 * in resizeLine, which pins both end points.
 */
#include "Resample.h"
#include "Clones.h"
#include "ParallelFor.h"
#include "RowBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace dsp {

namespace {

// Source index and weight of the neighbour for each target index.
struct Tap {
    int i;
    double frac; // weight of v[i + 1]; 0 when v[i] stands alone
};

// The step is oldLen / newLen, so the last target need not land on the last source value. Going
// from 4 to 8 values, k = 3 gives x = 1.5, hence i = 1 and frac = 0.5; k = 7 gives x = 3.5, where
// no right neighbour exists, so value 3 is held with frac = 0.
Tap tapAt(int oldLen, int newLen, int k)
{
    const double x = double(oldLen) / double(newLen) * k;
    int i = int(std::floor(x));
    if (i > oldLen - 1)
        i = oldLen - 1;
    return {i, i + 1 < oldLen ? x - i : 0.0};
}

std::vector<Tap> linearTaps(int oldLen, int newLen)
{
    std::vector<Tap> taps(newLen);
    for (int k = 0; k < newLen; ++k)
        taps[k] = tapAt(oldLen, newLen, k);
    return taps;
}

template <typename T>
double lerp(const T *v, const Tap &t)
{
    // Returning early keeps v[i + 1] unread, which for the last source value would lie past the
    // end.
    if (t.frac == 0.0)
        return double(v[t.i]);
    return (1.0 - t.frac) * double(v[t.i]) + t.frac * double(v[t.i + 1]);
}

// One line of n values to m values (see resizeImage16).
void resizeLine(const qint16 *src, int srcStride, int n, qint16 *dst, int dstStride, int m)
{
    // Also keeps n - 1 and m - 1 from being zero divisors below.
    if (n == 1 || m == 1) {
        for (int t = 0; t < m; ++t)
            dst[t * dstStride] = src[0];
        return;
    }
    if (m >= n) {
        // place source values, interpolate between them
        int prevPos = 0;
        double prevVal = src[0];
        dst[0] = src[0];
        for (int i = 1; i < n; ++i) {
            // With m >= n the positions are at least one apart, so pos - prevPos is never zero.
            // For n = 3 and m = 6, the source values land on targets 0, 3 and 5.
            const int pos = i == n - 1 ? m - 1 : int(std::floor(double(i) * (m - 1) / (n - 1) + 0.5));
            const double val = src[i * srcStride];
            for (int d = prevPos + 1; d <= pos; ++d) {
                const double v = prevVal + (val - prevVal) * double(d - prevPos) / double(pos - prevPos);
                dst[d * dstStride] = qint16(std::lround(v));
            }
            prevPos = pos;
            prevVal = val;
        }
    } else {
        for (int t = 0; t < m; ++t) {
            // Shrinking picks the nearest source value without averaging: for n = 6 and m = 3,
            // targets 0, 1 and 2 take sources 0, 3 and 5.
            int i = int(std::floor(double(t) * (n - 1) / (m - 1) + 0.5));
            if (i > n - 1)
                i = n - 1;
            dst[t * dstStride] = src[i * srcStride];
        }
    }
}

} // namespace

bool resampleVertical(float **out, const float *const *in, int oldLen, int nTraces, int newLen)
{
    if (oldLen < 1 || nTraces < 1 || newLen < 1)
        return false;
    const std::vector<Tap> taps = linearTaps(oldLen, newLen);
    for (int k = 0; k < newLen; ++k) {
        const Tap t = taps[k];
        float *o = out[k];
        const float *a = in[t.i];
        if (t.frac == 0.0) {
            for (int i = 0; i < nTraces; ++i)
                o[i] = a[i];
        } else {
            const float *b = in[t.i + 1];
            const double wa = 1.0 - t.frac, wb = t.frac;
            for (int i = 0; i < nTraces; ++i)
                o[i] = float(wa * a[i] + wb * b[i]);
        }
    }
    // Row 1 ends up as an exact copy of input row 1, replacing the interpolated row from the loop.
    if (newLen > 1 && oldLen > 1)
        std::memcpy(out[1], in[1], sizeof(float) * size_t(nTraces));
    return true;
}

bool resampleHorizontal(float **out, const float *const *in, int nRows, int oldScans, int newScans)
{
    if (nRows < 1 || oldScans < 1 || newScans < 1)
        return false;
    const std::vector<Tap> taps = linearTaps(oldScans, newScans);
    // Rows are independent: groups of them run on the pool's threads.
    parallelRanges(nRows, 8, 0, [&](int r0, int r1) {
        for (int j = r0; j < r1; ++j) {
            const float *v = in[j];
            float *o = out[j];
            for (int k = 0; k < newScans; ++k)
                o[k] = float(lerp(v, taps[k]));
        }
    });
    return true;
}

namespace {
// One output trace from its two neighbours (b unread where wb is 0).
MIRDALE_TARGET_CLONES("avx2", "default")
void lerpTrace(qint16 *__restrict o, const qint16 *__restrict a, const qint16 *__restrict b, double wa, double wb,
               int first, int end)
{
    if (wb == 0.0) {
        for (int j = first; j < end; ++j)
            o[j] = toInt16f(float(double(a[j])));
        return;
    }
    for (int j = first; j < end; ++j)
        o[j] = toInt16f(float(wa * double(a[j]) + wb * double(b[j])));
}
} // namespace

void resampleTracesHorizontal(qint16 *out, const qint16 *in, int inFirst, int scanLen, int first, int oldScans,
                              int newScans, int t0, int t1)
{
    if (oldScans < 1 || newScans < 1 || scanLen < 1)
        return;
    // Slot 0 of out stands for trace t0 even when t0 is negative, and in begins at source trace
    // inFirst. Samples before first are left unwritten.
    for (int k = std::max(0, t0); k < std::min(t1, newScans); ++k) {
        const Tap t = tapAt(oldScans, newScans, k);
        const qint16 *a = in + qint64(t.i - inFirst) * scanLen;
        lerpTrace(out + qint64(k - t0) * scanLen, a, t.frac == 0.0 ? a : a + scanLen, 1.0 - t.frac, t.frac, first,
                  scanLen);
    }
}

void resampleTracesNeeded(int oldScans, int newScans, int t0, int t1, int &lo, int &hi)
{
    t0 = std::max(0, t0);
    t1 = std::min(t1, newScans);
    lo = hi = 0;
    if (oldScans < 1 || newScans < 1 || t0 >= t1)
        return;
    // Taps move forward with the output trace.
    const Tap a = tapAt(oldScans, newScans, t0), b = tapAt(oldScans, newScans, t1 - 1);
    lo = a.i;
    // hi is exclusive and counts the right neighbour only if it is read. For 4 to 8 traces with t0
    // = 2 and t1 = 6, the taps run from 1.0 to 2.5, giving [1, 4).
    hi = b.i + (b.frac == 0.0 ? 1 : 2);
}

bool shiftSamplesUp(float **out, const float *const *in, int nSamples, int nTraces, int shift)
{
    if (nSamples < 1 || nTraces < 1 || shift < 0)
        return false;
    const size_t bytes = sizeof(float) * size_t(nTraces);
    // Ascending order lets out and in be the same rows: each source row is read before it is
    // overwritten or cleared.
    for (int j = 0; j < nSamples; ++j) {
        if (j + shift < nSamples) {
            if (out[j] != in[j + shift])
                std::memmove(out[j], in[j + shift], bytes);
        } else {
            std::memset(out[j], 0, bytes);
        }
    }
    return true;
}

bool resampleScan(qint16 *out, const qint16 *in, int oldLen, int newLen)
{
    if (oldLen < 1 || newLen < 1)
        return false;
    const std::vector<Tap> taps = linearTaps(oldLen, newLen);
    // The cast truncates toward zero, so 3.5 becomes 3 and -3.5 becomes -3.
    for (int k = 0; k < newLen; ++k)
        out[k] = qint16(lerp(in, taps[k])); // stays within the input's range
    return true;
}

bool resizeImage16(const qint16 *const *src, qint16 **dst, int srcRows, int srcCols, int dstRows, int dstCols)
{
    if (srcRows < 1 || srcCols < 1 || dstRows < 1 || dstCols < 1)
        return false;
    // rows first (srcRows x dstCols), then columns
    std::vector<qint16> mid(size_t(srcRows) * size_t(dstCols));
    for (int r = 0; r < srcRows; ++r)
        resizeLine(src[r], 1, srcCols, mid.data() + size_t(r) * dstCols, 1, dstCols);
    std::vector<qint16> outCol(dstRows);
    for (int c = 0; c < dstCols; ++c) {
        resizeLine(mid.data() + c, dstCols, srcRows, outCol.data(), 1, dstRows);
        for (int r = 0; r < dstRows; ++r)
            dst[r][c] = outCol[r];
    }
    return true;
}

} // namespace dsp
