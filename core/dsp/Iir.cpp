/*
 * Designs Butterworth filters and runs them as recursions over traces. The design starts from an
 * analogue section with numerator d and denominator c, indexed by power of s; transformBand moves
 * it to the wanted band and bilinearTransform turns it into b and a, indexed by delay. The apply
 * routines get their coefficients from designIirForTrace, start with no history and go forward in
 * time, because each output needs up to order earlier ones.
 */
#include "Iir.h"
#include "ParallelFor.h"
#include "RowBlock.h"
#include "TapSum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace dsp {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Traces per piece of work of the row-block filter.
constexpr int TraceStrip = 128;
constexpr int PolySize = 2 * MaxIirSectionOrder + 1;

// Swapping the coefficient order of both polynomials replaces s by 1 / s, which turns a low-pass
// into a high-pass; the common factor s^m cancels.
void reverse(double *p, int m)
{
    std::reverse(p, p + m + 1);
}

// s -> (s^2 + w0) / (w s): degree m becomes 2m.
void bandPassSubstitute(double *p, int m, double w, double w0)
{
    // The result is multiplied by (w s)^m to stay a polynomial, which cancels as long as numerator
    // and denominator use the same m. The binomial expansion puts term i, k at power m + i - 2k: p
    // = {1, 1} becomes w0 + w s + s^2.
    double q[PolySize] = {};
    for (int i = 0; i <= m; ++i)
        for (int k = 0; k <= i; ++k)
            q[m + i - 2 * k] += p[i] * std::pow(w, m - i) * factorial(i) / (factorial(k) * factorial(i - k))
                                * std::pow(w0, k);
    std::copy(q, q + 2 * m + 1, p);
}

qint32 truncToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

struct Coeffs {
    double b[MaxIirSectionOrder + 1];
    double a[MaxIirSectionOrder + 1];
    int order = 0;
};

} // namespace

double factorial(int n)
{
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

void butterworthSection(int L, int k, int maxIndex, double *d, double *c)
{
    for (int i = 0; i <= maxIndex; ++i)
        d[i] = c[i] = 0.0;
    d[0] = c[0] = 1.0;
    // True only for odd L. Other sections get a conjugate pole pair: L = 2, k = 0 gives 1 + 1.414
    // s + s^2. c[2] is written there, so maxIndex must be at least 2.
    if (double(k + 1) - (L + 1) / 2.0 == 0.0) {
        c[1] = 1.0; // the real pole of an odd prototype
    } else {
        c[1] = -2.0 * std::cos((2.0 * (k + 1) + L - 1) * Pi / (2.0 * L));
        c[2] = 1.0;
    }
}

void bilinearTransform(const double *d, const double *c, double *b, double *a, int n)
{
    // t[j][i] is the coefficient of z^-i in (1 - z^-1)^j (1 + z^-1)^(n - j), which s^j becomes
    // under s = (1 - z^-1) / (1 + z^-1). For n = 2 the rows are 1 2 1, 1 0 -1 and 1 -2 1.
    double t[MaxIirSectionOrder + 1][MaxIirSectionOrder + 1];
    for (int i = 0; i <= n; ++i)
        t[0][i] = factorial(n) / (factorial(i) * factorial(n - i));
    for (int j = 1; j <= n; ++j) {
        t[j][0] = 1.0;
        for (int i = 1; i <= n; ++i)
            t[j][i] = t[j - 1][i] - t[j][i - 1] - t[j - 1][i - 1];
    }
    for (int i = 0; i <= n; ++i) {
        double sb = 0, sa = 0;
        for (int j = 0; j <= n; ++j) {
            sb += t[j][i] * d[j];
            sa += t[j][i] * c[j];
        }
        b[i] = sb;
        a[i] = sa;
    }
    // Kept apart because the loop overwrites a[0] first. The recursions leave a[0] out of their
    // sums, so they rely on it being 1.
    const double a0 = a[0];
    for (int i = 0; i <= n; ++i) {
        b[i] /= a0;
        a[i] /= a0;
    }
    a[0] = 1.0;
}

void transformBand(double *d, double *c, int n, int kind, double fLow, double fHigh, double *b, double *a)
{
    // The tangent makes up for the frequency warping of the bilinear transform, so the cut-off
    // lands where asked; f = 0.25 gives 1.
    const double w1 = std::tan(Pi * fLow), w2 = std::tan(Pi * fHigh);
    int m = 0;
    // Both polynomials have to use one common degree m, the highest with a nonzero coefficient in
    // either.
    for (int i = 0; i <= n; ++i)
        if (c[i] != 0.0 || d[i] != 0.0)
            m = i;
    switch (kind) {
    case BandHighPass:
        reverse(d, m);
        reverse(c, m);
        Q_FALLTHROUGH();
    case BandLowPass: {
        double p = 1.0;
        for (int i = 0; i <= m; ++i) {
            d[i] /= p;
            c[i] /= p;
            p *= w1;
        }
        break;
    }
    case BandStop:
        reverse(d, m);
        reverse(c, m);
        Q_FALLTHROUGH();
    case BandPass:
        // w is the bandwidth and w0 the squared centre frequency on the analogue axis. The degree
        // becomes 2 m, so n must be at least that.
        bandPassSubstitute(d, m, w2 - w1, w1 * w2);
        bandPassSubstitute(c, m, w2 - w1, w1 * w2);
        break;
    default:
        break;
    }
    bilinearTransform(d, c, b, a, n);
}

bool designIirFilter(int kind, int ns, int n, double f1, double f2, double f3, double f4, double *b, double *a)
{
    if (!isBandKind(kind) || ns < 1 || n < 1 || n > MaxIirSectionOrder)
        return false;
    // Each kind reads its own arguments: low-pass f1, high-pass f2, band-pass f2 and f3, band-stop
    // f1 and f4.
    const double fLow = (kind == BandLowPass || kind == BandStop) ? f1 : f2;
    const double fHigh = kind <= BandPass ? f3 : f4;
    for (int k = 0; k < ns; ++k) {
        double d[PolySize], c[PolySize];
        std::fill(d, d + PolySize, 0.0);
        std::fill(c, c + PolySize, 0.0);
        butterworthSection(2 * ns, k, 4, d, c);
        transformBand(d, c, n, kind, fLow, fHigh, b + k * (n + 1), a + k * (n + 1));
    }
    return true;
}

bool designIirForTrace(int nSamples, int timeWindow, int kind, double low, double high, double *b, double *a,
                       int *order)
{
    if (!isBandKind(kind) || nSamples <= 0 || timeWindow <= 0)
        return false;
    const double fs = samplingFrequency(nSamples, timeWindow);
    const double fl = low / fs, fh = high / fs;
    // Both limits are excluded, and NaN fails as well. Only the band kinds also take a lower edge
    // of exactly 0.
    const auto inside = [](double f) { return f > 0.0 && f < 0.5; };
    bool ok = false;
    switch (kind) {
    case BandLowPass:
        ok = inside(fh) && designIirFilter(BandLowPass, 1, 2, fh, 0, 0, 0, b, a);
        *order = 2;
        break;
    case BandHighPass:
        ok = inside(fl) && designIirFilter(BandHighPass, 1, 2, 0, fl, 0, 0, b, a);
        *order = 2;
        break;
    case BandPass:
        ok = (fl == 0.0 || inside(fl)) && inside(fh) && designIirFilter(BandPass, 1, 4, 0, fl, fh, 0, b, a);
        *order = 4;
        break;
    case BandStop:
        ok = (fl == 0.0 || inside(fl)) && inside(fh) && designIirFilter(BandStop, 1, 4, fl, 0, 0, fh, b, a);
        *order = 4;
        break;
    }
    // Refuses coefficients that came out infinite or NaN. *order is already set then, so callers
    // must go by the return value.
    if (ok) {
        for (int k = 0; k <= *order; ++k)
            if (!std::isfinite(b[k]) || !std::isfinite(a[k]))
                return false;
    }
    return ok;
}

bool applyIirFilter(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow, int kind,
                    double low, double high, int threads)
{
    Coeffs f;
    if (!out || !in || nTraces <= 0 || !designIirForTrace(nSamples, timeWindow, kind, low, high, f.b, f.a, &f.order))
        return false;
    // Taps of the output at t, in the order of the sum: the inputs t - k
    // (k = 0..order) forwards, then the outputs t - k (k = 1..order) backwards.
    // A tile row pair 2j, 2j + 1 holds input j and output j of its traces,
    // so both reach back from the input row of t.
    const int order = f.order;
    // The first samples have fewer predecessors, so each history length kMax gets its own tap
    // list, stored end to end. Order 2 gives lists of 1, 3 and 5 taps starting at 0, 1 and 4.
    std::vector<int> back;
    std::vector<double> coef;
    std::vector<int> firstTap(size_t(order) + 1); // by kMax
    std::vector<int> tapCount(size_t(order) + 1);
    for (int kMax = 0; kMax <= order; ++kMax) {
        firstTap[size_t(kMax)] = int(back.size());
        for (int k = 0; k <= kMax; ++k) {
            back.push_back(2 * k);
            coef.push_back(f.b[k]);
        }
        for (int k = 1; k <= kMax; ++k) {
            back.push_back(2 * k - 1);
            // Negated because the feedback terms are subtracted while the taps are summed. Output
            // t - k lies in tile row 2(t - k) + 1, which is 2k - 1 above row 2t.
            coef.push_back(-f.a[k]);
        }
        tapCount[size_t(kMax)] = int(back.size()) - firstTap[size_t(kMax)];
    }
    // Traces are independent: strips of them run on the pool's threads.
    parallelRanges(nTraces, TraceStrip, threads, [&](int b, int e) {
        std::vector<double> &tile = threadTile(2 * nSamples);
        std::vector<TapRow> rows(static_cast<size_t>(nSamples));
        for (int g = b; g < e; g += TapLanes) {
            const int lanes = std::min(TapLanes, e - g);
            for (int t = 0; t < nSamples; ++t) {
                double *x = tile.data() + size_t(2 * t) * TapLanes;
                int v = 0;
                for (; v < lanes; ++v)
                    x[v] = double(in[t][g + v]);
                // A last group with fewer traces would otherwise keep the previous group's values
                // in its spare lanes.
                for (; v < TapLanes; ++v)
                    x[v] = 0.0;
            }
            for (int t = 0; t < nSamples; ++t) {
                const int kMax = std::min(order, t);
                const size_t first = size_t(firstTap[size_t(kMax)]);
                // The second pointer is tile row 2t + 1, where later samples read this output
                // back, so the rows must be computed in order of t. At t = 5 with order 2 the taps
                // read inputs from rows 10, 8, 6 and outputs from rows 9, 7.
                rows[size_t(t)] = {out[t] + g, tile.data() + size_t(2 * t + 1) * TapLanes,
                                   tile.data() + size_t(2 * t) * TapLanes, back.data() + first, coef.data() + first,
                                   tapCount[size_t(kMax)]};
            }
            tapSums(rows.data(), nSamples, lanes);
        }
    });
    return true;
}

bool applyIirFilterInt(qint32 *out, const qint32 *in, int nSamples, int timeWindow, int kind, double low,
                       double high)
{
    Coeffs f;
    if (!out || !in || !designIirForTrace(nSamples, timeWindow, kind, low, high, f.b, f.a, &f.order))
        return false;
    std::vector<qint32> y(nSamples); // out may be in
    for (int t = 0; t < nSamples; ++t) {
        const int kMax = std::min(f.order, t);
        double s = 0;
        for (int k = 0; k <= kMax; ++k)
            s += f.b[k] * in[t - k];
        for (int k = 1; k <= kMax; ++k)
            s -= f.a[k] * y[t - k];
        // The truncated value is what later samples feed back, unlike applyIirFilterScan, which
        // recurses on doubles and converts at the end.
        y[t] = truncToInt32(s);
    }
    std::copy(y.begin(), y.end(), out);
    return true;
}

bool applyIirFilterScan(qint16 *out, const qint16 *in, int nSamples, int timeWindow, int kind, double low,
                        double high)
{
    if (!out || !in || nSamples <= 0)
        return false;
    Coeffs f;
    if (!designIirForTrace(nSamples, timeWindow, kind, low, high, f.b, f.a, &f.order)) {
        // A refused design clears the output, so a trace filtered in place is lost, whereas the
        // null and length checks above return without writing.
        std::memset(out, 0, sizeof(qint16) * size_t(nSamples));
        return false;
    }
    std::vector<double> y(nSamples);
    for (int t = 0; t < nSamples; ++t) {
        const int kMax = std::min(f.order, t);
        double s = 0;
        for (int k = 0; k <= kMax; ++k)
            s += f.b[k] * in[t - k];
        for (int k = 1; k <= kMax; ++k)
            s -= f.a[k] * y[t - k];
        y[t] = s;
    }
    for (int t = 0; t < nSamples; ++t)
        out[t] = toInt16(y[t]);
    return true;
}

} // namespace dsp
