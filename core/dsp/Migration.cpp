#include "Migration.h"
#include "Clones.h"
#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

namespace {

const double Pi = 3.14159265358979323846;

// Per (table row, offset): the input sample index of the hyperbola (-1 when
// its rows fall outside the trace) and the reciprocal travel time; per table
// row the zero-offset time.
struct Entry {
    int idx = -1;
    float recip = 0.f; // 1 / t
};
struct Table {
    int rows = 0;
    int offsets = 0; // 2h + 1, offset j at column j + h
    std::vector<Entry> at;
    std::vector<float> t0;
};

Table buildTable(int mFirst, int mLast, int h, int nSamples, int dw, double dt, double v, double dx)
{
    Table tb;
    tb.rows = mLast - mFirst + 1;
    tb.offsets = 2 * h + 1;
    const size_t size = size_t(tb.rows) * tb.offsets;
    tb.at.assign(size, Entry());
    tb.t0.assign(tb.rows, 0.f);
    for (int m = mFirst; m <= mLast; ++m) {
        const double z = (m + 1) * v * dt / 2.0;
        tb.t0[m - mFirst] = float((m + 1) * dt);
        for (int j = -h; j <= h; ++j) {
            const double x = j * dx;
            const double t = 2.0 * std::sqrt(z * z + x * x) / v;
            const double s = std::floor(t / dt + 0.5);
            Entry &e = tb.at[size_t(m - mFirst) * tb.offsets + (j + h)];
            // Rows idx + dw - 2 .. idx + dw must lie inside the trace.
            if (s >= 2 - dw && s < nSamples - dw)
                e.idx = int(s);
            e.recip = float(1.0 / t);
        }
    }
    return tb;
}

// acc[x] += (p0[x] - p2[x] + c1 p1[x]) w for x in [0, n), each sum rounded to
// float. Built for AVX2 as well where the processor has it; both give the
// same bits (no fused multiply-add).
MIRDALE_TARGET_CLONES("avx2", "default")
void accumulateTerms(float *__restrict acc, const float *__restrict p0, const float *__restrict p1,
                     const float *__restrict p2, int n, double c1, double w)
{
    for (int x = 0; x < n; ++x) {
        const double term = (double(p0[x]) - double(p2[x]) + c1 * double(p1[x])) * w;
        acc[x] = float(double(acc[x]) + term);
    }
}

} // namespace

struct KirchhoffMigrator::Table : dsp::Table {
};

KirchhoffMigrator::KirchhoffMigrator(int nSamples, int timeWindow, int dw, int firstRow, int lastRow, int width,
                                     double velocity, double interval)
{
    if (width < 1 || nSamples <= 0 || timeWindow <= 0 || dw < 0 || !(velocity > 0) || !std::isfinite(velocity)
        || !std::isfinite(interval))
        return;
    m_usable = true;
    m_width = width;
    m_h = width / 2;
    m_dw = dw;
    m_dt = double(timeWindow) / nSamples;
    m_sFirst = std::max(firstRow - 1, dw);
    m_sLast = std::min(lastRow - 1, nSamples - 1);
    if (m_sFirst > m_sLast)
        return;
    // Output row s uses table row m = s - dw + 1; the table covers exactly the
    // rows needed, so a time-zero row of 0 needs no row beyond the trace length.
    m_mFirst = m_sFirst - dw + 1;
    m_table = new Table;
    static_cast<dsp::Table &>(*m_table) =
        buildTable(m_mFirst, m_sLast - dw + 1, m_h, nSamples, dw, m_dt, velocity, interval);
    // The weight: obliquity and spreading K dx t0 / t^2, plus 15.
    m_kdx = 1.0 / (2.0 * Pi * m_dt * velocity * velocity) * interval;
}

KirchhoffMigrator::~KirchhoffMigrator()
{
    delete m_table;
}

bool KirchhoffMigrator::accepts(int nTraces) const
{
    return m_usable && m_width < nTraces;
}

void KirchhoffMigrator::migrate(float **out, const float *const *in, int nTraces, int xb, int xe) const
{
    if (!m_table || xb >= xe)
        return;
    const Table &tb = *m_table;
    const int h = m_h, dw = m_dw;
    std::vector<float> acc(size_t(xe - xb));
    for (int s = m_sFirst; s <= m_sLast; ++s) {
        std::fill(acc.begin(), acc.end(), 0.f);
        const Entry *row = tb.at.data() + size_t(s - dw + 1 - m_mFirst) * tb.offsets + h;
        const double t0 = tb.t0[s - dw + 1 - m_mFirst];
        // Offsets in increasing order; the sum is rounded to float after
        // every term.
        for (int j = -h; j <= h; ++j) {
            const int idx = row[j].idx;
            if (idx < 0)
                continue;
            const int xa = std::max(xb, -j), xz = std::min(xe, nTraces - j);
            if (xa >= xz)
                continue;
            const double r = row[j].recip;
            accumulateTerms(acc.data() + (xa - xb), in[idx + dw] + xa + j, in[idx + dw - 1] + xa + j,
                            in[idx + dw - 2] + xa + j, xz - xa, 2.0 * m_dt * r, m_kdx * t0 * r * r + 15.0);
        }
        std::copy(acc.begin(), acc.end(), out[s] + xb);
    }
}

bool KirchhoffMigrator::migrate(float **out, const float *const *in, int nTraces, int threads) const
{
    if (!accepts(nTraces))
        return false;
    parallelRanges(nTraces, Chunk, threads, [&](int xb, int xe) { migrate(out, in, nTraces, xb, xe); });
    return true;
}

bool applyKirchhoffMigration(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow,
                             int dw, int firstRow, int lastRow, int width, double velocity, double interval,
                             int threads)
{
    if (width >= nTraces)
        return false;
    const KirchhoffMigrator m(nSamples, timeWindow, dw, firstRow, lastRow, width, velocity, interval);
    return m.migrate(out, in, nTraces, threads);
}

void MigrationScale::measure(const float *const *rows, int rowBegin, int rowEnd, int nTraces)
{
    if (maxPositive > 0.f && minNegative < 0.f)
        return;
    float hi = 0.f, lo = 0.f;
    for (int j = std::max(0, rowBegin); j < rowEnd; ++j)
        for (int i = 0; i < nTraces; ++i) {
            const float v = rows[j][i];
            if (v > hi)
                hi = v;
            else if (v < lo)
                lo = v;
        }
    if (!(maxPositive > 0.f))
        maxPositive = hi;
    if (!(minNegative < 0.f))
        minNegative = lo;
}

float MigrationScale::scaled(float v) const
{
    if (v > 0.f)
        return maxPositive > 0.f ? float(double(v) / maxPositive * 32767.0) : 0.f;
    if (v < 0.f)
        return minNegative < 0.f ? float(double(v) / minNegative * -32767.0) : 0.f;
    return 0.f;
}

namespace {
// scaled() over a run of values, written without branches so that it
// vectorises: the divisor and factor are chosen by sign, values of a side
// without a scale (and zeros) become 0.
void scaleRun(float *r, int n, float maxPositive, float minNegative)
{
    const double pos = maxPositive > 0.f ? double(maxPositive) : 1.0;
    const double neg = minNegative < 0.f ? double(minNegative) : -1.0;
    const float keepPos = maxPositive > 0.f ? 1.f : 0.f, keepNeg = minNegative < 0.f ? 1.f : 0.f;
    for (int i = 0; i < n; ++i) {
        const float v = r[i];
        const bool up = v > 0.f;
        const double q = double(v) / (up ? pos : neg) * (up ? 32767.0 : -32767.0);
        const float keep = up ? keepPos : (v < 0.f ? keepNeg : 0.f);
        r[i] = keep != 0.f ? float(q) : 0.f;
    }
}
} // namespace

void MigrationScale::applyColumns(float **rows, int rowBegin, int rowEnd, int traceBegin, int traceEnd,
                                  int timeZero) const
{
    const int n = traceEnd - traceBegin;
    if (n <= 0)
        return;
    for (int j = std::max(0, rowBegin); j < rowEnd; ++j) {
        float *r = rows[j] + traceBegin;
        if (j < timeZero)
            std::fill(r, r + n, 0.f);
        else
            scaleRun(r, n, maxPositive, minNegative);
    }
}

void MigrationScale::apply(float **rows, int rowBegin, int rowEnd, int nTraces, int timeZero, int threads) const
{
    const int first = std::max(0, rowBegin);
    if (first >= rowEnd)
        return;
    parallelRanges(rowEnd - first, 8, threads, [&](int b, int e) {
        applyColumns(rows, first + b, first + e, 0, nTraces, timeZero);
    });
}

} // namespace dsp
