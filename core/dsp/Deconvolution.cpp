#include "Deconvolution.h"
#include "ParallelFor.h"
#include "TapSum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

namespace {

// Sum of s[i] * s[i + lag] over the trace (double accumulation).
double autocorrelation(const float *s, int n, int lag)
{
    double sum = 0;
    for (int i = 0; i + lag < n; ++i)
        sum += double(s[i]) * double(s[i + lag]);
    return sum;
}

// In-place inverse of the L x L matrix a (row-major floats) by Gauss-Jordan
// elimination with full pivoting.
bool invertGaussJordan(std::vector<float> &a, int L)
{
    std::vector<int> rowSwap(L), colSwap(L);
    auto at = [&](int r, int c) -> float & { return a[size_t(r) * L + c]; };
    for (int p = 0; p < L; ++p) {
        int pr = p, pc = p;
        float big = 0;
        for (int r = p; r < L; ++r)
            for (int c = p; c < L; ++c)
                if (std::fabs(at(r, c)) > big) {
                    big = std::fabs(at(r, c));
                    pr = r;
                    pc = c;
                }
        if (!(big > 0))
            return false;
        if (pr != p)
            for (int c = 0; c < L; ++c)
                std::swap(at(p, c), at(pr, c));
        if (pc != p)
            for (int r = 0; r < L; ++r)
                std::swap(at(r, p), at(r, pc));
        rowSwap[p] = pr;
        colSwap[p] = pc;
        const double inv = 1.0 / double(at(p, p));
        at(p, p) = float(inv);
        for (int c = 0; c < L; ++c)
            if (c != p)
                at(p, c) = float(double(at(p, c)) * inv);
        for (int r = 0; r < L; ++r) {
            if (r == p)
                continue;
            const double f = at(r, p);
            for (int c = 0; c < L; ++c)
                if (c != p)
                    at(r, c) = float(double(at(r, c)) - f * double(at(p, c)));
        }
        for (int r = 0; r < L; ++r)
            if (r != p)
                at(r, p) = float(-double(at(r, p)) * inv);
    }
    // A row exchange of the matrix is a column exchange of its inverse and
    // vice versa; undo them in reverse order.
    for (int p = L - 1; p >= 0; --p) {
        if (rowSwap[p] != p)
            for (int r = 0; r < L; ++r)
                std::swap(at(r, p), at(r, rowSwap[p]));
        if (colSwap[p] != p)
            for (int c = 0; c < L; ++c)
                std::swap(at(p, c), at(colSwap[p], c));
    }
    return true;
}

} // namespace

bool designPredictionFilter(const float *s, float *h, int n, int L, int alpha, double eps)
{
    if (L < 1 || alpha < 1) {
        // No prediction: the error filter passes the trace unchanged.
        const int taps = std::max(0, L) + std::max(0, alpha);
        if (taps > 0) {
            std::fill(h, h + taps, 0.f);
            h[0] = 1.f;
        }
        return true;
    }
    // Normal equations of the convolution matrix X (column m = s delayed by m)
    // against the trace advanced by alpha: R = X'X + eps I is the Toeplitz
    // autocorrelation matrix and g[m] the autocorrelation at lag m + alpha.
    std::vector<double> ac(size_t(L + alpha), 0.0);
    for (int lag = 0; lag < L + alpha && lag < n; ++lag)
        ac[lag] = autocorrelation(s, n, lag);
    std::vector<float> R(size_t(L) * L);
    std::vector<float> g(L);
    for (int r = 0; r < L; ++r) {
        for (int c = 0; c < L; ++c)
            R[size_t(r) * L + c] = float(ac[std::abs(r - c)] + (r == c ? eps : 0.0));
        g[r] = float(ac[r + alpha]);
    }
    if (!invertGaussJordan(R, L))
        return false;
    h[0] = 1.f;
    for (int k = 1; k < alpha; ++k)
        h[k] = 0.f;
    for (int k = 0; k < L; ++k) {
        double f = 0;
        for (int c = 0; c < L; ++c)
            f += double(R[size_t(k) * L + c]) * double(g[c]);
        h[alpha + k] = float(-f);
    }
    return true;
}

void convolveTruncated(float *y, const float *x, const float *h, int n, int L, int alpha)
{
    const int taps = std::max(0, L) + std::max(0, alpha);
    for (int t = 0; t < n; ++t) {
        double sum = 0;
        const int kEnd = std::min(taps, t + 1);
        for (int k = 0; k < kEnd; ++k)
            sum += double(h[k]) * double(x[t - k]);
        y[t] = float(sum);
    }
}

DeconvolutionFilter designDeconvolutionFilter(const float *s, int nSamples, int L, int alpha, double eps)
{
    const int taps = std::max(1, std::max(0, L) + std::max(0, alpha));
    std::vector<float> h(taps, 0.f);
    h[0] = 1.f;
    if (!designPredictionFilter(s, h.data(), nSamples, L, alpha, eps)) {
        std::fill(h.begin(), h.end(), 0.f);
        h[0] = 1.f;
    }
    // Only the non-zero taps take part; the sum over them runs in tap order,
    // exactly as in convolveTruncated.
    DeconvolutionFilter f;
    for (int k = 0; k < taps; ++k)
        if (h[k] != 0.f)
            f.taps.push_back(k);
    f.h.assign(h.begin(), h.end());
    return f;
}

void applyDeconvolutionFilter(float **out, const float *const *in, int nSamples, int traceBegin, int traceEnd,
                              const DeconvolutionFilter &filter)
{
    // Tiles of neighbouring traces, each converted once; row t sums the taps
    // that reach back no further than the first sample.
    std::vector<double> &tile = threadTile(nSamples);
    const int nTaps = int(filter.taps.size());
    std::vector<double> coef(static_cast<size_t>(nTaps));
    for (int n = 0; n < nTaps; ++n)
        coef[size_t(n)] = filter.h[size_t(filter.taps[size_t(n)])];
    std::vector<TapRow> rows(static_cast<size_t>(nSamples));
    for (int g = traceBegin; g < traceEnd; g += TapLanes) {
        const int lanes = std::min(TapLanes, traceEnd - g);
        loadTile(tile.data(), in, nSamples, g, lanes);
        int nt = 0;
        for (int t = 0; t < nSamples; ++t) {
            while (nt < nTaps && filter.taps[size_t(nt)] <= t)
                ++nt;
            rows[size_t(t)] = {out[t] + g, nullptr, tile.data() + size_t(t) * TapLanes, filter.taps.data(),
                               coef.data(), nt};
        }
        tapSums(rows.data(), nSamples, lanes);
    }
}

void applyDeconvolutionFilterTraces(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd,
                                    const DeconvolutionFilter &filter)
{
    rowFirst = std::max(0, rowFirst);
    rowEnd = std::min(nSamples, rowEnd);
    if (!traces || nTraces <= 0 || rowFirst >= rowEnd)
        return;
    std::vector<double> &tile = threadTile(nSamples);
    std::vector<float> &sums = threadOutTile(nSamples);
    const int nTaps = int(filter.taps.size());
    std::vector<double> coef(static_cast<size_t>(nTaps));
    for (int n = 0; n < nTaps; ++n)
        coef[size_t(n)] = filter.h[size_t(filter.taps[size_t(n)])];
    // Only the rows written back are summed.
    std::vector<TapRow> rows(static_cast<size_t>(rowEnd - rowFirst));
    int nt = 0;
    for (int t = 0; t < rowEnd; ++t) {
        while (nt < nTaps && filter.taps[size_t(nt)] <= t)
            ++nt;
        if (t >= rowFirst)
            rows[size_t(t - rowFirst)] = {sums.data() + size_t(t) * TapLanes, nullptr,
                                          tile.data() + size_t(t) * TapLanes, filter.taps.data(), coef.data(), nt};
    }
    filterTraceTiles(traces, nTraces, nSamples, rowFirst, rowEnd, rows.data(), int(rows.size()));
}

void applyPredictiveDeconvolution(float **out, const float *const *in, int nSamples, int nTraces, int L,
                                  int alpha, double eps, int threads)
{
    if (nSamples <= 0 || nTraces <= 0)
        return;
    std::vector<float> design(nSamples);
    const int d = deconvolutionDesignTrace(nTraces);
    for (int t = 0; t < nSamples; ++t)
        design[t] = in[t][d];
    const DeconvolutionFilter filter = designDeconvolutionFilter(design.data(), nSamples, L, alpha, eps);
    parallelRanges(nTraces, 128, threads,
                   [&](int b, int e) { applyDeconvolutionFilter(out, in, nSamples, b, e, filter); });
}

} // namespace dsp
