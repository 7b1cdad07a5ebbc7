#include "Background.h"
#include "Clones.h"
#include "ParallelFor.h"
#include "RowBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace dsp {

namespace {

// Rows per piece of work of the across-trace routines.
constexpr int RowGroup = 8;

void copyBlock(float **out, const float *const *in, int nSamples, int nTraces)
{
    for (int j = 0; j < nSamples; ++j)
        if (out[j] != in[j])
            std::memcpy(out[j], in[j], sizeof(float) * size_t(nTraces));
}

// Index of trace k in a block of n traces, mirrored about both end traces.
int mirrorIndex(long long k, int n)
{
    if (n <= 1)
        return 0;
    const long long period = 2LL * (n - 1);
    long long m = k % period;
    if (m < 0)
        m += period;
    return int(m >= n ? period - m : m);
}

// One realtime running-mean step; returns the new mean of sample i.
// `recursive` is fixed per trace; see the callers.
inline double runningMean(double x, float &s, qint32 nc, int window, bool recursive)
{
    const double m = recursive ? (x + double(s) * (window - 1)) / window : (x + double(s) * (nc - 1)) / nc;
    s = float(m);
    return m;
}

// out = f(in) sample by sample. Large blocks spread rows over the pool's
// threads and look f up for whole values in the 16-bit range (the usual content);
// the results are the same as computing every sample.
template <typename F>
void mapSamples(float **out, const float *const *in, int nSamples, int nTraces, F f)
{
    constexpr int Lo = -32767, Hi = 32767;
    // The table pays off once a block holds several times its size.
    const long long count = 1LL * nSamples * nTraces;
    if (count < 4LL * (Hi - Lo + 1)) {
        for (int r = 0; r < nSamples; ++r)
            for (int i = 0; i < nTraces; ++i)
                out[r][i] = f(in[r][i]);
        return;
    }
    std::vector<float> table(Hi - Lo + 1);
    parallelRanges(Hi - Lo + 1, 4096, 0, [&](int a, int b) {
        for (int k = a; k < b; ++k)
            table[size_t(k)] = f(float(k + Lo));
    });
    parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            const float *x = in[r];
            float *o = out[r];
            for (int i = 0; i < nTraces; ++i) {
                const float v = x[i];
                if (v >= float(Lo) && v <= float(Hi)) {
                    const int k = int(v);
                    if (float(k) == v) {
                        o[i] = table[size_t(k - Lo)];
                        continue;
                    }
                }
                o[i] = f(v);
            }
        }
    });
}

} // namespace

int dewowHalfWindow(int nSamples, int frequency, double timeWindow, double ratio)
{
    if (nSamples <= 0 || frequency <= 0 || !(timeWindow > 0) || !(ratio > 0))
        return 0;
    const double w = double(nSamples) * 1000.0 / (double(frequency) * timeWindow) * 0.5 / ratio;
    if (!(w < double(nSamples)))
        return nSamples; // beyond any usable window
    return int(w);
}

bool dewow(float **out, const float *const *in, int nSamples, int nTraces, int frequency, float timeWindow,
           float ratio)
{
    if (!out || !in || nTraces <= 0)
        return false;
    const int w = dewowHalfWindow(nSamples, frequency, timeWindow, ratio);
    if (w <= 0 || w > nSamples / 2)
        return false;
    const int len = 2 * w;
    const double div = len;
    std::vector<double> head(nTraces, 0.0), tail(nTraces, 0.0);
    for (int r = 0; r < len; ++r) {
        const float *a = in[r], *b = in[nSamples - len + r];
        for (int i = 0; i < nTraces; ++i) {
            head[i] += a[i];
            tail[i] += b[i];
        }
    }
    for (int k = 0; k < std::min(w, nSamples); ++k) {
        const float *x = in[k];
        float *o = out[k];
        for (int i = 0; i < nTraces; ++i)
            o[i] = float(x[i] - head[i] / div);
    }
    // centred windows [k - w, k + w), slid from [0, 2w)
    std::vector<double> sum(head);
    int k = w;
    for (; k + w < nSamples; ++k) {
        const float *x = in[k], *add = in[k + w], *sub = in[k - w];
        float *o = out[k];
        for (int i = 0; i < nTraces; ++i) {
            o[i] = float(x[i] - sum[i] / div);
            sum[i] += double(add[i]) - double(sub[i]);
        }
    }
    for (; k < nSamples; ++k) {
        const float *x = in[k];
        float *o = out[k];
        for (int i = 0; i < nTraces; ++i)
            o[i] = float(x[i] - tail[i] / div);
    }
    return true;
}

bool dewowScan(const qint16 *in, qint16 *out, int nSamples, int frequency, int timeWindow)
{
    if (!in || !out || nSamples <= 0 || frequency <= 0 || timeWindow <= 0)
        return false;
    const double wd = 1000.0 / (double(frequency) * timeWindow) * nSamples * 0.5;
    if (!(wd < double(nSamples)))
        return false;
    const int w = int(wd);
    if (w <= 0 || 2 * w > nSamples)
        return false;
    std::vector<qint32> prefix;
    try {
        prefix.resize(size_t(nSamples) + 1);
    } catch (const std::bad_alloc &) {
        if (out != in)
            std::memcpy(out, in, sizeof(qint16) * size_t(nSamples));
        return false;
    }
    prefix[0] = 0;
    for (int i = 0; i < nSamples; ++i)
        prefix[i + 1] = prefix[i] + in[i];
    const int len = 2 * w;
    for (int k = 0; k < 4 && k < nSamples; ++k)
        out[k] = in[k];
    for (int k = 4; k < nSamples; ++k) {
        int from;
        if (k < w)
            from = 0;
        else if (k + w > nSamples)
            from = nSamples - len;
        else
            from = k - w;
        const double mean = double(prefix[from + len] - prefix[from]) / len;
        out[k] = toInt16(in[k] - mean);
    }
    return true;
}

namespace {
// Rows handled side by side by the running-window routines.
constexpr int Rows = 8;

// removeBackground on n <= Rows rows: the means of the first and last b
// traces at the ends, between them the centred window of 2c + 1 traces.
template <int N>
void removeBackgroundFixed(float *const *out, const float *const *in, int nTraces, int b, int c, double div)
{
    double first[N], last[N], centred[N];
    for (int v = 0; v < N; ++v) {
        first[v] = 0;
        last[v] = 0;
        for (int k = 0; k < b; ++k) {
            first[v] += in[v][k];
            last[v] += in[v][nTraces - b + k];
        }
    }
    for (int v = 0; v < N; ++v) {
        const double meanFirst = first[v] / div;
        for (int j = 0; j < c; ++j)
            out[v][j] = float(in[v][j] - meanFirst);
        centred[v] = first[v]; // traces j - c .. j + c for j = c
    }
    int j = c;
    for (; j + c + 1 < nTraces; ++j) {
        for (int v = 0; v < N; ++v) {
            out[v][j] = float(in[v][j] - centred[v] / div);
            centred[v] += double(in[v][j + c + 1]) - double(in[v][j - c]);
        }
    }
    for (int v = 0; v < N; ++v) {
        if (j + c < nTraces)
            out[v][j] = float(in[v][j] - centred[v] / div);
        const double meanLast = last[v] / div;
        for (int k = j + (j + c < nTraces ? 1 : 0); k < nTraces; ++k)
            out[v][k] = float(in[v][k] - meanLast);
    }
}

void removeBackgroundRows(float *const *out, const float *const *in, int n, int nTraces, int b, int c, double div)
{
    if (n == Rows)
        removeBackgroundFixed<Rows>(out, in, nTraces, b, c, div);
    else
        for (int v = 0; v < n; ++v)
            removeBackgroundFixed<1>(out + v, in + v, nTraces, b, c, div);
}

// applyRunningAverage on n <= Rows rows: each output is its row's window sum
// over div; the sum then takes the trace that enters and drops the one that
// leaves.
template <int N>
void runningAverageFixed(float *const *out, const float *const *in, int nTraces, double div, const int *weight,
                         const std::vector<int> &used, const int *enter, const int *leave)
{
    double sum[N];
    for (int v = 0; v < N; ++v) {
        sum[v] = 0;
        for (int t : used)
            sum[v] += double(weight[t]) * in[v][t];
    }
    for (int j = 0; j + 1 < nTraces; ++j) {
        const int e = enter[j], l = leave[j];
        for (int v = 0; v < N; ++v) {
            out[v][j] = float(sum[v] / div);
            sum[v] += double(in[v][e]) - double(in[v][l]);
        }
    }
    for (int v = 0; v < N; ++v)
        out[v][nTraces - 1] = float(sum[v] / div);
}

void runningAverageRows(float *const *out, const float *const *in, int n, int nTraces, double div, const int *weight,
                        const std::vector<int> &used, const int *enter, const int *leave)
{
    if (n == Rows)
        runningAverageFixed<Rows>(out, in, nTraces, div, weight, used, enter, leave);
    else
        for (int v = 0; v < n; ++v)
            runningAverageFixed<1>(out + v, in + v, nTraces, div, weight, used, enter, leave);
}

} // namespace

bool removeBackground(float **out, const float *const *in, int nSamples, int nTraces, int window, int threads)
{
    if (!out || !in || nSamples <= 0 || nTraces <= 0)
        return false;
    if (window <= 0)
        window = 200;
    const int h = std::min(nTraces, window) / 2;
    if (nTraces < 2 || h < 1) {
        copyBlock(out, in, nSamples, nTraces);
        return false;
    }
    const int b = 2 * h - 1, c = h - 1;
    const double div = b;
    // Rows are independent: groups of them run on the pool's threads, and
    // Rows rows at a time each keep their own running sum, so that the
    // sums' additions overlap.
    parallelRanges(nSamples, RowGroup, threads, [&](int r0, int r1) {
        for (int r = r0; r < r1; r += Rows)
            removeBackgroundRows(out + r, in + r, std::min(Rows, r1 - r), nTraces, b, c, div);
    });
    return true;
}

bool removeBackgroundScan(const qint16 *in, int nSamples, float *state, int window, qint32 &counter, qint16 *out)
{
    if (!in || !out || !state || nSamples <= 0 || window < 1)
        return false;
    const qint32 nc = counter + 1;
    counter = nc;
    // Past the window the mean turns recursive; the counter then parks above
    // the window (at 301 or more) so every sample of a trace uses one formula.
    const bool recursive = window < nc;
    if (recursive)
        counter = std::max(301, window + 1);
    for (int i = 1; i < nSamples; ++i) {
        const double m = runningMean(in[i], state[i], nc, window, recursive);
        out[i] = toInt16(in[i] - m);
    }
    return true;
}

bool applyRunningAverage(float **out, const float *const *in, int nSamples, int nTraces, int window, int threads)
{
    if (!out || !in || nSamples <= 0 || nTraces <= 0)
        return false;
    const int b = std::max(0, window / 2);
    if (b == 0) {
        copyBlock(out, in, nSamples, nTraces);
        return true;
    }
    const double div = 2.0 * b + 1.0;
    // Weight of each trace in the window of trace 0, then the trace that
    // enters and the one that leaves at every step.
    std::vector<int> weight(nTraces, 0), enter(nTraces), leave(nTraces);
    for (long long k = -b; k <= b; ++k)
        ++weight[mirrorIndex(k, nTraces)];
    for (int j = 0; j + 1 < nTraces; ++j) {
        enter[j] = mirrorIndex(1LL * j + b + 1, nTraces);
        leave[j] = mirrorIndex(1LL * j - b, nTraces);
    }
    std::vector<int> used;
    for (int t = 0; t < nTraces; ++t)
        if (weight[t])
            used.push_back(t);
    // Rows are independent: groups of them run on the pool's threads, Rows
    // rows at a time as in removeBackground.
    parallelRanges(nSamples, RowGroup, threads, [&](int r0, int r1) {
        for (int r = r0; r < r1; r += Rows)
            runningAverageRows(out + r, in + r, std::min(Rows, r1 - r), nTraces, div, weight.data(), used,
                               enter.data(), leave.data());
    });
    return true;
}

namespace {
// Window sums over whole traces of 16-bit samples. The sums of whole values
// are exact, so they equal the row routines' double sums whatever their order.
// 32-bit sums hold any window of up to 65,535 traces; the loops are built for
// AVX2 as well.
struct Sums32 {
    using Value = qint32;
    MIRDALE_TARGET_CLONES("avx2", "default")
    static void add(qint32 *__restrict s, const qint16 *__restrict x, int w, int n)
    {
        for (int i = 0; i < n; ++i)
            s[i] += w * qint32(x[i]);
    }
    MIRDALE_TARGET_CLONES("avx2", "default")
    static void slide(qint32 *__restrict s, const qint16 *__restrict enter, const qint16 *__restrict leave, int n)
    {
        for (int i = 0; i < n; ++i)
            s[i] += qint32(enter[i]) - qint32(leave[i]);
    }
    MIRDALE_TARGET_CLONES("avx2", "default")
    static void subtractMean(qint16 *__restrict o, const qint16 *__restrict x, const qint32 *__restrict s, double div,
                             int n)
    {
        for (int i = 0; i < n; ++i)
            o[i] = toInt16f(float(double(x[i]) - double(s[i]) / div));
    }
    MIRDALE_TARGET_CLONES("avx2", "default")
    static void mean(qint16 *__restrict o, const qint32 *__restrict s, double div, int n)
    {
        for (int i = 0; i < n; ++i)
            o[i] = toInt16f(float(double(s[i]) / div));
    }
};

// Wider windows: double sums, exact up to 2^53.
struct SumsWide {
    using Value = double;
    static void add(double *s, const qint16 *x, int w, int n)
    {
        for (int i = 0; i < n; ++i)
            s[i] += double(w) * x[i];
    }
    static void slide(double *s, const qint16 *enter, const qint16 *leave, int n)
    {
        for (int i = 0; i < n; ++i)
            s[i] += double(enter[i]) - double(leave[i]);
    }
    static void subtractMean(qint16 *o, const qint16 *x, const double *s, double div, int n)
    {
        for (int i = 0; i < n; ++i)
            o[i] = toInt16f(float(double(x[i]) - s[i] / div));
    }
    static void mean(qint16 *o, const double *s, double div, int n)
    {
        for (int i = 0; i < n; ++i)
            o[i] = toInt16f(float(s[i] / div));
    }
};

// Whole traces of a block, samples [first, first + m) of each; in holds the
// block's traces from inFirst on, out the traces from t0 on.
struct TraceRange {
    qint16 *out;
    const qint16 *in;
    int inFirst, scanLen, first, m, t0;
    const qint16 *at(int t) const { return in + qint64(t - inFirst) * scanLen + first; }
    qint16 *outAt(int t) const { return out + qint64(t - t0) * scanLen + first; }
};

// removeBackground's three parts: the first c traces less the mean of the
// first b, the centred window of b = 2c + 1 traces, the last c less the
// mean of the last b.
template <class P>
void backgroundTraces(const TraceRange &r, int n, int b, int c, int t0, int t1)
{
    std::vector<typename P::Value> s(size_t(r.m));
    const double div = b;
    const auto sumOf = [&](int a, int e) {
        std::fill(s.begin(), s.end(), typename P::Value(0));
        for (int t = a; t < e; ++t)
            P::add(s.data(), r.at(t), 1, r.m);
    };
    int t = t0;
    const int headEnd = std::min(t1, c);
    if (t < headEnd) {
        sumOf(0, b);
        for (; t < headEnd; ++t)
            P::subtractMean(r.outAt(t), r.at(t), s.data(), div, r.m);
    }
    const int centredEnd = std::min(t1, n - c);
    if (t < centredEnd) {
        sumOf(t - c, t + c + 1);
        for (; t < centredEnd; ++t) {
            P::subtractMean(r.outAt(t), r.at(t), s.data(), div, r.m);
            if (t + 1 < centredEnd)
                P::slide(s.data(), r.at(t + c + 1), r.at(t - c), r.m);
        }
    }
    if (t < t1) {
        sumOf(n - b, n);
        for (; t < t1; ++t)
            P::subtractMean(r.outAt(t), r.at(t), s.data(), div, r.m);
    }
}

// applyRunningAverage: the mean of the 2b + 1 traces around each, mirrored
// about the block's ends.
template <class P>
void averageTraces(const TraceRange &r, int n, int b, int t0, int t1)
{
    std::vector<typename P::Value> s(size_t(r.m), typename P::Value(0));
    const double div = 2.0 * b + 1.0;
    // The first trace's window, each trace once with its count.
    std::vector<int> weight(size_t(n), 0);
    for (long long k = 1LL * t0 - b; k <= 1LL * t0 + b; ++k)
        ++weight[size_t(mirrorIndex(k, n))];
    for (int t = 0; t < n; ++t)
        if (weight[size_t(t)])
            P::add(s.data(), r.at(t), weight[size_t(t)], r.m);
    for (int t = t0; t < t1; ++t) {
        P::mean(r.outAt(t), s.data(), div, r.m);
        if (t + 1 < t1)
            P::slide(s.data(), r.at(mirrorIndex(1LL * t + b + 1, n)), r.at(mirrorIndex(1LL * t - b, n)), r.m);
    }
}

// Where nothing is computed the samples still take the 16-bit rule, as a
// copied row block does: -32768 becomes -32767.
void copiedSamples(const TraceRange &r, int t1)
{
    for (int t = r.t0; t < t1; ++t) {
        qint16 *o = r.outAt(t);
        for (int i = 0; i < r.m; ++i)
            o[i] = std::max<qint16>(o[i], -32767);
    }
}

// Copies traces [t0, t1) and returns the range of samples to compute, or
// false when there is none.
bool prepareTraces(qint16 *out, const qint16 *in, int inFirst, int nTraces, int scanLen, int &first, int &end,
                   int &t0, int &t1)
{
    if (!out || !in || scanLen <= 0 || nTraces <= 0)
        return false;
    t0 = std::max(0, t0);
    t1 = std::min(nTraces, t1);
    if (t0 >= t1)
        return false;
    std::memcpy(out, in + qint64(t0 - inFirst) * scanLen, sizeof(qint16) * size_t(t1 - t0) * size_t(scanLen));
    first = std::max(0, first);
    end = std::min(scanLen, end);
    return first < end;
}
} // namespace

namespace {
// removeBackground's half window for a block.
int backgroundHalf(int nTraces, int &window)
{
    if (window <= 0)
        window = 200;
    return std::min(nTraces, window) / 2;
}
} // namespace

void backgroundTracesNeeded(int nTraces, int window, int t0, int t1, int &lo, int &hi)
{
    const int h = backgroundHalf(nTraces, window);
    lo = 0;
    hi = nTraces;
    if (nTraces < 2 || h < 1 || t0 >= t1) {
        lo = std::max(0, t0); // copies only
        hi = std::min(nTraces, t1);
        return;
    }
    const int b = 2 * h - 1, c = h - 1;
    lo = t0 < c ? 0 : t0 - c;
    hi = t1 > nTraces - c ? nTraces : t1 + c;
    if (t0 < c)
        hi = std::max(hi, b);
    if (t1 > nTraces - c)
        lo = std::min(lo, nTraces - b);
    lo = std::max(0, lo);
    hi = std::min(nTraces, hi);
}

void runningAverageTracesNeeded(int nTraces, int window, int t0, int t1, int &lo, int &hi)
{
    const int b = std::max(0, window / 2);
    lo = std::max(0, t0);
    hi = std::min(nTraces, t1);
    if (b == 0 || lo >= hi)
        return;
    if (1LL * t0 - b >= 0 && 1LL * t1 + b <= nTraces) {
        lo = t0 - b;
        hi = t1 + b;
        return;
    }
    // Mirrored at an end: every trace the windows reach.
    for (long long k = 1LL * t0 - b; k <= 1LL * t1 - 1 + b; ++k) {
        const int m = mirrorIndex(k, nTraces);
        lo = std::min(lo, m);
        hi = std::max(hi, m + 1);
        if (lo == 0 && hi == nTraces)
            break;
    }
}

void removeBackgroundTraces(qint16 *out, const qint16 *in, int inFirst, int nTraces, int scanLen, int first,
                            int end, int window, int t0, int t1)
{
    if (!prepareTraces(out, in, inFirst, nTraces, scanLen, first, end, t0, t1))
        return;
    const int h = backgroundHalf(nTraces, window);
    const TraceRange r{out, in, inFirst, scanLen, first, end - first, t0};
    if (nTraces < 2 || h < 1)
        return copiedSamples(r, t1); // nothing to remove
    const int b = 2 * h - 1, c = h - 1;
    if (b <= 65535)
        backgroundTraces<Sums32>(r, nTraces, b, c, t0, t1);
    else
        backgroundTraces<SumsWide>(r, nTraces, b, c, t0, t1);
}

void runningAverageTraces(qint16 *out, const qint16 *in, int inFirst, int nTraces, int scanLen, int first, int end,
                          int window, int t0, int t1)
{
    if (!prepareTraces(out, in, inFirst, nTraces, scanLen, first, end, t0, t1))
        return;
    const int b = std::max(0, window / 2);
    const TraceRange r{out, in, inFirst, scanLen, first, end - first, t0};
    if (b == 0)
        return copiedSamples(r, t1);
    if (b <= 32767)
        averageTraces<Sums32>(r, nTraces, b, t0, t1);
    else
        averageTraces<SumsWide>(r, nTraces, b, t0, t1);
}

bool applyRunningAverageScan(const qint16 *in, int nSamples, float *state, int window, qint32 &counter,
                             qint16 *out)
{
    if (!in || !out || !state || nSamples <= 0 || window < 1)
        return false;
    const qint32 nc = counter + 1;
    counter = nc;
    const bool recursive = window < nc;
    if (recursive)
        counter = window + 1;
    for (int i = 1; i < nSamples; ++i)
        out[i] = toInt16(runningMean(in[i], state[i], nc, window, recursive));
    return true;
}

namespace {
// The counter advances alike for every sample (runningMean's two forms, as
// (n - 1, n)).
inline void stackAdvance(int window, qint32 &c, double &nm1, double &div)
{
    const qint32 nc = c + 1;
    c = nc;
    if (window < nc) {
        c = window + 1;
        nm1 = double(window - 1);
        div = double(window);
    } else {
        nm1 = double(nc - 1);
        div = double(nc);
    }
}

// Ranges of 32 samples from multiples of 32: no two threads write one cache
// line of a trace or of the state. Sample 0 is never stacked.
constexpr int StackRange = 32;
int stackedFirst(int first) { return std::max(1, first); }

// One trace's samples [0, count) of stacking: m = (x + s (n - 1)) / n with
// the trace's n, state s takes m, the sample m by the 16-bit rule (written
// without branches so that the loop vectorises).
inline __attribute__((always_inline)) void stackSamples(qint16 *__restrict t, float *__restrict s, int count,
                                                         double nm1, double n)
{
    for (int i = 0; i < count; ++i) {
        const double m = (double(t[i]) + double(s[i]) * nm1) / n;
        s[i] = float(m);
        double c = m > 32767.0 ? 32767.0 : m;
        c = c < -32767.0 ? -32767.0 : c;
        c = c == c ? c : 0.0;
        t[i] = qint16(int(c));
    }
}

// Stacks count samples (at most StackRange) from t of n traces in turn, the
// samples' state in s. A whole range has a fixed length, so its loop is
// unrolled and vectorised in full.
MIRDALE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void stackColumn(qint16 *t, qint64 scanLen, int n, int count, float *__restrict s, int window, qint32 counter)
{
    // Each trace's range lies a whole trace after the last one's: the lines
    // are fetched well ahead, or each trace waits for its own.
    constexpr int Ahead = 16;
    double nm1 = 0, div = 1;
    for (int k = 0; k < n; ++k, t += scanLen) {
        stackAdvance(window, counter, nm1, div);
        if (k + Ahead < n)
            __builtin_prefetch(t + Ahead * scanLen, 1);
        if (count == StackRange)
            stackSamples(t, s, StackRange, nm1, div);
        else
            stackSamples(t, s, count, nm1, div);
    }
}
} // namespace

int stackPieceCount(int scanLen, int first, int end, int window)
{
    first = std::max(0, first);
    end = std::min(scanLen, end);
    if (first >= end)
        return 0;
    if (window < 1)
        return 1;
    const int from = stackedFirst(first);
    return from < end ? alignedPieceCount(from, end, StackRange) : 1; // 1: sample 0 alone
}

qint32 stackCounterAfter(qint32 counter, int window, qint64 n)
{
    double nm1 = 0, div = 1;
    for (qint64 k = 0; k < n && window >= 1; ++k)
        stackAdvance(window, counter, nm1, div);
    return counter;
}

void stackPiece(qint16 *traces, int n, int scanLen, int first, int end, float *state, int window, qint32 start, int p)
{
    first = std::max(0, first);
    end = std::min(scanLen, end);
    if (!traces || !state || n <= 0 || first >= end)
        return;
    if (window < 1) {
        // Nothing to stack: piece 0 clears the whole range.
        if (p == 0)
            for (int k = 0; k < n; ++k)
                std::fill(traces + qint64(k) * scanLen + first, traces + qint64(k) * scanLen + end, qint16(0));
        return;
    }
    if (first == 0 && p == 0)
        for (int k = 0; k < n; ++k)
            traces[qint64(k) * scanLen] = 0;
    first = stackedFirst(first);
    if (first >= end)
        return;
    int a = 0, b = 0;
    alignedPiece(first, end, StackRange, p, a, b);
    // The range's state is kept on this thread's stack meanwhile: the
    // caller's array need not be aligned on cache lines.
    alignas(64) float own[StackRange];
    std::copy(state + a, state + b, own);
    stackColumn(traces + a, scanLen, n, b - a, own, window, start);
    std::copy(own, own + (b - a), state + a);
}

void stackTraces(qint16 *traces, int n, int scanLen, int first, int end, float *state, int window,
                 qint32 &counter, int threads)
{
    const int pieces = stackPieceCount(scanLen, first, end, window);
    if (!traces || !state || n <= 0 || pieces == 0)
        return;
    const qint32 start = counter;
    parallelRanges(pieces, 1, threads, [&](int p0, int p1) {
        for (int p = p0; p < p1; ++p)
            stackPiece(traces, n, scanLen, first, end, state, window, start, p);
    });
    counter = stackCounterAfter(counter, window, n);
}

bool subtractMeanTrace(float **out, const float *const *in, int nSamples, int nTraces)
{
    if (!out || !in || nSamples <= 0 || nTraces <= 0)
        return false;
    for (int r = 0; r < nSamples; ++r) {
        const float *x = in[r];
        double s = 0;
        for (int i = 0; i < nTraces; ++i)
            s += x[i];
        const double mean = s / nTraces;
        float *o = out[r];
        for (int i = 0; i < nTraces; ++i)
            o[i] = float(x[i] - mean);
    }
    return true;
}

namespace {
// o = float(sqrt(|x|)) sample by sample; square roots are correctly rounded
// on every instruction set, so all clones give the same values. o may be x.
MIRDALE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void squareRoots(float *o, const float *x, int n)
{
    for (int i = 0; i < n; ++i)
        o[i] = float(std::sqrt(std::fabs(double(x[i]))));
}
} // namespace

bool applyMathOperation(float **out, const float *const *in, int nSamples, int nTraces, int op, bool normalise)
{
    if (!out || !in || nSamples <= 0 || nTraces <= 0 || op < MathDifference || op > MathExponent)
        return false;
    switch (op) {
    case MathDifference:
    case MathIntegral: {
        const double sign = op == MathDifference ? -1.0 : 1.0;
        parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r) {
                const float *x = in[r];
                float *o = out[r];
                // first trace against the second (itself when alone); written
                // last-to-first so that out may be in
                const float first = x[0], second = nTraces > 1 ? x[1] : x[0];
                for (int i = nTraces - 1; i >= 1; --i)
                    o[i] = float(x[i] + sign * x[i - 1]);
                o[0] = float(first + sign * second);
            }
        });
        break;
    }
    case MathSquare:
        parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r)
                for (int i = 0; i < nTraces; ++i)
                    out[r][i] = float(double(in[r][i]) * in[r][i]);
        });
        break;
    case MathSquareRoot:
        parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r)
                squareRoots(out[r], in[r], nTraces);
        });
        break;
    case MathLogarithm:
        mapSamples(out, in, nSamples, nTraces,
                   [](float x) { return float(1000.0 * std::log(std::fabs(double(x)) + 1.0)); });
        break;
    case MathExponent:
        mapSamples(out, in, nSamples, nTraces, [](float x) { return float(std::exp(double(x) * 1e-5)); });
        break;
    }
    if (!normalise || op == MathDifference)
        return true;
    // Extremes of groups of rows, then of the groups: the same values in any
    // order.
    constexpr int Lanes = 8;
    const int groups = (nSamples + RowGroup - 1) / RowGroup;
    std::vector<float> groupHi(size_t(groups) * Lanes, -1.f), groupLo(size_t(groups) * Lanes, 1.f);
    parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
        float *hi = groupHi.data() + size_t(r0 / RowGroup) * Lanes;
        float *lo = groupLo.data() + size_t(r0 / RowGroup) * Lanes;
        for (int r = r0; r < r1; ++r) {
            const float *o = out[r];
            int i = 0;
            for (; i + Lanes <= nTraces; i += Lanes) {
                for (int l = 0; l < Lanes; ++l) {
                    hi[l] = o[i + l] > hi[l] ? o[i + l] : hi[l];
                    lo[l] = o[i + l] < lo[l] ? o[i + l] : lo[l];
                }
            }
            for (; i < nTraces; ++i) {
                hi[0] = o[i] > hi[0] ? o[i] : hi[0];
                lo[0] = o[i] < lo[0] ? o[i] : lo[0];
            }
        }
    });
    const double mx = *std::max_element(groupHi.begin(), groupHi.end());
    const double mn = *std::min_element(groupLo.begin(), groupLo.end());
    const double scale = 65534.0 / (mx - mn);
    parallelRanges(nSamples, RowGroup, 0, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            float *o = out[r];
            for (int i = 0; i < nTraces; ++i) {
                float v = float((o[i] - mn) * scale - 32767.0);
                v = v > 32767.f ? 32767.f : v;
                o[i] = v < -32767.f ? -32767.f : v;
            }
        }
    });
    return true;
}

double arrayMean(const double *v, int count)
{
    if (!v || count <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    double s = 0;
    for (int i = 0; i < count; ++i)
        s += v[i];
    return s / count;
}

double arrayMax(const double *v, int count)
{
    if (!v || count <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    double m = v[0];
    for (int i = 1; i < count; ++i)
        if (v[i] > m)
            m = v[i];
    return m;
}

} // namespace dsp
