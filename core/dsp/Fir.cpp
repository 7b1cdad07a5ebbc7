/*
 * Designs windowed-sinc filters and convolves traces with them. The apply routines divide the
 * cut-offs by the sampling frequency, and the design computes half of the symmetric coefficients
 * and mirrors them. The row-block and 16-bit routines then describe each output row as a list of
 * taps into a tile and hand that list over for summing, while the int32 and realtime routines sum
 * in their own loops.
 */
#include "Fir.h"
#include "ParallelFor.h"
#include "RowBlock.h"
#include "TapSum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dsp {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Traces per piece of work of the row-block filter.
constexpr int TraceStrip = 128;

using WindowFn = double (*)(int kind, int L, int n, double beta);

double windowPlain(int kind, int L, int n, double)
{
    return windowCoefficient(kind, L, n);
}

double windowScan(int kind, int L, int n, double beta)
{
    return windowCoefficientScan(kind, L, n, beta);
}

// Fills h from both ends at once. Order 30 computes taps 0 to 14, mirrors them to 30 to 16 and
// sets tap 15 separately; order 5 mirrors 0 to 2 and has no centre tap.
int design(int order, int kind, double f1, double f2, int window, double *h, WindowFn w, double beta)
{
    const int half = (order + 1) / 2; // ceil(order / 2)
    if (!isBandKind(kind) || order < 0)
        return half - 1;
    const double w1 = 2 * Pi * f1, w2 = 2 * Pi * f2;
    const double tau = order / 2.0;
    const int L = order + 1;
    for (int i = 0; i < half; ++i) {
        // x is never 0 in this loop, so the divisions below hold: an even order stops one short of
        // the centre, and an odd order has half-integer distances.
        const double x = i - tau;
        double p = 0;
        switch (kind) {
        case BandLowPass:
            p = std::sin(w2 * x) / (Pi * x);
            break;
        case BandHighPass:
            // Full-band sinc minus the low-pass up to f1. The first sine is needed for odd orders,
            // where x is a half-integer and the sine is +-1.
            p = (std::sin(Pi * x) - std::sin(w1 * x)) / (Pi * x);
            break;
        case BandPass:
            p = (std::sin(w2 * x) - std::sin(w1 * x)) / (Pi * x);
            break;
        case BandStop:
            p = (std::sin(w1 * x) + std::sin(Pi * x) - std::sin(w2 * x)) / (Pi * x);
            break;
        }
        h[i] = h[order - i] = w(window, L, i, beta) * p;
    }
    // The centre tap is the limit of the formulas above at x = 0, where sin(w x) / (Pi x) tends to
    // w / Pi; a low-pass with f2 = 0.1 gets 0.2. It takes no window factor because each window is
    // 1 at its centre.
    if (order % 2 == 0) {
        double c = 0;
        switch (kind) {
        case BandLowPass:
            c = w2 / Pi;
            break;
        case BandHighPass:
            c = 1 - w1 / Pi;
            break;
        case BandPass:
            c = (w2 - w1) / Pi;
            break;
        case BandStop:
            c = (w1 + Pi - w2) / Pi;
            break;
        }
        h[order / 2] = c;
    }
    return half - 1;
}

bool designFor(std::vector<double> &h, int nSamples, int timeWindow, int order, int kind, int window, double low,
               double high)
{
    if (!isBandKind(kind) || order < 0 || order > MaxFirOrder || timeWindow <= 0 || nSamples <= 0)
        return false;
    const double fs = samplingFrequency(nSamples, timeWindow);
    h.assign(size_t(order) + 1, 0.0);
    designFirFilter(order, kind, low / fs, high / fs, window, h.data());
    return true;
}

qint32 truncToInt32(double v)
{
    // NaN fails both comparisons below, and casting it or an out-of-range value to an integer is
    // undefined, so these cases are settled before the cast. -2.9 becomes -2.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace

double besselI0(double x)
{
    // t holds (x / 2)^k / k!, whose squares are the terms of the series. For x = 2 they are 1, 1,
    // 0.25, 0.028 and so on, summing to about 2.28.
    const double half = x / 2;
    double t = 1, sum = 1;
    for (int k = 1; k <= 25; ++k) {
        t = t * half / k;
        sum += t * t;
        if (t * t < 1e-8 * sum)
            break;
    }
    return sum;
}

double kaiserWindow(int n, int L, double beta)
{
    if (L <= 1)
        return 1.0;
    // Maps n = 0..L - 1 to r = -1..1, so the ends get 1 / I0(beta) and the centre 1. The clamp
    // below keeps the root defined for an n outside that range.
    const double r = 2.0 * n / (L - 1) - 1.0;
    const double a = 1.0 - r * r;
    return besselI0(beta * std::sqrt(a > 0 ? a : 0.0)) / besselI0(beta);
}

double windowCoefficient(int kind, int L, int n)
{
    if (L <= 1)
        return 1.0;
    const double m = L - 1;
    switch (kind) {
    case WindowTukey: {
        // g sets the length of the cosine tapers. L = 31 gives g = 2: n = 0, 1, 2 get 0, 0.25,
        // 0.75, n = 28, 29, 30 the mirror image, and the samples between stay 1.
        const int g = (L - 2) / 10;
        double w = 1.0;
        if (n <= g)
            w = (1 - std::cos(n * Pi / (g + 1))) / 2;
        if (n >= L - g - 1)
            w = (1 - std::cos((L - n - 1) * Pi / (g + 1))) / 2;
        return w;
    }
    case WindowTriangular:
        return 1 - std::fabs(1 - 2.0 * n / m);
    case WindowHann:
        return (1 - std::cos(2 * Pi * n / m)) / 2;
    case WindowHamming:
        return 0.54 - 0.46 * std::cos(2 * Pi * n / m);
    case WindowBlackman:
        return 0.42 - 0.5 * std::cos(2 * Pi * n / m) + 0.08 * std::cos(4 * Pi * n / m);
    default:
        return 1.0;
    }
}

double windowCoefficientScan(int kind, int L, int n, double beta)
{
    if (kind == WindowKaiser)
        return kaiserWindow(n, L, beta);
    return windowCoefficient(kind, L, n);
}

int designFirFilter(int order, int kind, double f1, double f2, int window, double *h)
{
    return design(order, kind, f1, f2, window, h, windowPlain, 0.0);
}

int designFirFilterScan(int order, int kind, double f1, double f2, int window, double *h, double beta)
{
    return design(order, kind, f1, f2, window, h, windowScan, beta);
}

bool applyFirFilter(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow, int order,
                    int kind, int window, double low, double high, int threads)
{
    std::vector<double> h;
    if (!out || !in || nTraces <= 0 || !designFor(h, nSamples, timeWindow, order, kind, window, low, high))
        return false;
    // For an odd order c is rounded down, so the output lags the input by half a sample.
    const int c = order / 2;
    std::vector<int> back(size_t(order) + 1);
    for (int k = 0; k <= order; ++k)
        back[size_t(k)] = k;
    // Traces are independent: strips of them run on the pool's threads, each
    // trace summed in the same order whatever the split.
    parallelRanges(nTraces, TraceStrip, threads, [&](int b, int e) {
        std::vector<double> &tile = threadTile(nSamples);
        std::vector<TapRow> rows(static_cast<size_t>(nSamples));
        for (int g = b; g < e; g += TapLanes) {
            const int lanes = std::min(TapLanes, e - g);
            loadTile(tile.data(), in, nSamples, g, lanes);
            for (int j = 0; j < nSamples; ++j) {
                // input row r = c + j - k must lie in 0..nSamples-1
                const int kLo = std::max(0, c + j - (nSamples - 1));
                // With 100 samples and order 30, row 0 uses taps 0 to 15 on input rows 15 down to
                // 0, and row 99 taps 15 to 30 on rows 99 down to 84. kLo never exceeds c, so each
                // row has at least one tap.
                const int kHi = std::min(order, c + j);
                rows[size_t(j)] = {out[j] + g, nullptr, tile.data() + size_t(c + j - kLo) * TapLanes, back.data(),
                                   h.data() + kLo, kHi - kLo + 1};
            }
            tapSums(rows.data(), nSamples, lanes);
        }
    });
    return true;
}

bool applyFirFilterTraces(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd, int timeWindow,
                          int order, int kind, int window, double low, double high)
{
    std::vector<double> h;
    if (!traces || nTraces <= 0 || !designFor(h, nSamples, timeWindow, order, kind, window, low, high))
        return false;
    rowFirst = std::max(0, rowFirst);
    rowEnd = std::min(nSamples, rowEnd);
    if (rowFirst >= rowEnd)
        return true;
    const int c = order / 2;
    std::vector<int> back(size_t(order) + 1);
    for (int k = 0; k <= order; ++k)
        back[size_t(k)] = k;
    // The row list below holds raw pointers into both thread buffers, so neither may be resized
    // before filterTraceTiles returns.
    std::vector<double> &tile = threadTile(nSamples);
    std::vector<float> &sums = threadOutTile(nSamples);
    // Only the rows written back are summed.
    std::vector<TapRow> rows(static_cast<size_t>(rowEnd - rowFirst));
    for (int j = rowFirst; j < rowEnd; ++j) {
        const int kLo = std::max(0, c + j - (nSamples - 1));
        const int kHi = std::min(order, c + j);
        rows[size_t(j - rowFirst)] = {sums.data() + size_t(j) * TapLanes, nullptr,
                                      tile.data() + size_t(c + j - kLo) * TapLanes, back.data(), h.data() + kLo,
                                      kHi - kLo + 1};
    }
    filterTraceTiles(traces, nTraces, nSamples, rowFirst, rowEnd, rows.data(), int(rows.size()));
    return true;
}

bool applyFirFilterInt(qint32 *out, const qint32 *in, int nSamples, int timeWindow, int order, int kind,
                       int window, double low, double high)
{
    std::vector<double> h;
    if (!out || !in || !designFor(h, nSamples, timeWindow, order, kind, window, low, high))
        return false;
    const int c = order / 2;
    std::vector<qint32> result(nSamples); // out may be in
    for (int j = 0; j < nSamples; ++j) {
        const int kLo = std::max(0, c + j - (nSamples - 1));
        const int kHi = std::min(order, c + j);
        double s = 0;
        for (int k = kLo; k <= kHi; ++k)
            s += h[k] * in[c + j - k];
        result[j] = truncToInt32(s);
    }
    std::copy(result.begin(), result.end(), out);
    return true;
}

// in and out must not overlap: outputs are stored while later ones still read up to 15 samples
// back.
int applyFirFilterScan(const qint16 *in, int nSamples, int timeWindow, int, int kind, double low, double high,
                       int window, qint16 *out, double kaiserBeta)
{
    constexpr int Order = 30, Half = Order / 2;
    if (!in || !out || !isBandKind(kind) || timeWindow <= 0 || nSamples <= 0)
        return 0;
    const double fs = samplingFrequency(nSamples, timeWindow);
    double h[Order + 1];
    designFirFilterScan(Order, kind, low / fs, high / fs, window, h, kaiserBeta);
    const int last = nSamples - 1;
    const auto one = [&](int i) {
        // Taps that would read before sample 0 are dropped: i = 4 stops at k = 19, which reads
        // in[0].
        const int kHi = i < Half ? i + Half : Order;
        float acc = 0.f;
        for (int k = 0; k <= kHi; ++k) {
            // With 100 samples and i = 95, taps 0 to 10 are clamped to in[99].
            const int idx = std::min(i + Half - k, last);
            acc = float(double(acc) + h[k] * double(in[idx]));
        }
        out[i] = toInt16(acc);
    };
    int i = 4;
    for (; i < std::min(Half, nSamples); ++i)
        one(i);
    // Inside the trace eight outputs run side by side: each keeps its own
    // rounded running sum, so the result is the same as one at a time.
    constexpr int Lanes = 8;
    // The last lane reads in[i + 7 + 15] at k = 0, which must not pass last, and i >= 15 keeps the
    // lowest read at or above 0. With 512 samples the blocks cover outputs 15 to 494 and the loop
    // below does 495 to 511.
    for (; i + Lanes - 1 + Half <= last; i += Lanes) {
        float acc[Lanes] = {};
        for (int k = 0; k <= Order; ++k) {
            const double hk = h[k];
            const qint16 *x = in + i + Half - k;
            for (int l = 0; l < Lanes; ++l)
                acc[l] = float(double(acc[l]) + hk * double(x[l]));
        }
        for (int l = 0; l < Lanes; ++l)
            out[i + l] = toInt16(acc[l]);
    }
    for (; i < nSamples; ++i)
        one(i);
    return 1;
}

} // namespace dsp
