/*
 * Runs weighted sums over neighbouring samples for 32 traces at a time, held as a tile of doubles.
 * For 16-bit traces, filterTraceTiles takes each tile through load, sum and store. The two work
 * tiles belong to the calling thread and are reused, so TapRow entries that point into them have
 * to be set up on that same thread, after the tiles have been sized for nSamples.
 */
#include "TapSum.h"
#include "Clones.h"
#include "RowBlock.h"
#include "Transpose8.h"

#include <cstddef>
#include <cstring>

namespace dsp {

namespace {
// One per thread and element type: nSamples rows of TapLanes, grown as needed.
template <typename T>
std::vector<T> &threadRows(int nSamples)
{
    // The buffer grows but is not shrunk or cleared, so it may hold values from an earlier call.
    // Growing can move the storage, which makes pointers taken before a request for more samples
    // invalid.
    thread_local std::vector<T> rows;
    const size_t need = size_t(nSamples) * TapLanes;
    if (rows.size() < need)
        rows.resize(need);
    return rows;
}
} // namespace

std::vector<double> &threadTile(int nSamples)
{
    return threadRows<double>(nSamples);
}

void loadTile(double *tile, const float *const *in, int nSamples, int first, int lanes)
{
    for (int j = 0; j < nSamples; ++j) {
        double *t = tile + size_t(j) * TapLanes;
        const float *x = in[j] + first;
        int v = 0;
        for (; v < lanes; ++v)
            t[v] = double(x[v]);
        for (; v < TapLanes; ++v)
            t[v] = 0.0;
    }
}

std::vector<float> &threadOutTile(int nSamples)
{
    return threadRows<float>(nSamples);
}

void loadTileTraces(double *tile, const qint16 *traces, int scanLen, int first, int lanes, int rowFirst, int rowEnd)
{
    // The range is clamped to the trace first, so the loops below can index samples without
    // further tests. An empty range leaves the whole tile zero.
    rowFirst = rowFirst < 0 ? 0 : rowFirst;
    rowEnd = rowEnd > scanLen ? scanLen : rowEnd;
    for (int j = 0; j < scanLen; ++j)
        if (j < rowFirst || j >= rowEnd)
            std::memset(tile + size_t(j) * TapLanes, 0, sizeof(double) * TapLanes);
    if (rowFirst >= rowEnd)
        return;
    // A last tile with fewer traces still has all its lanes summed, so the unused ones are cleared
    // of the previous tile's values.
    if (lanes < TapLanes)
        for (int j = rowFirst; j < rowEnd; ++j)
            std::memset(tile + size_t(j) * TapLanes + lanes, 0, sizeof(double) * size_t(TapLanes - lanes));
    const qint16 *base = traces + qint64(first) * scanLen;
    int v = 0;
#ifdef __SSE2__
    // Eight traces by eight samples at a time, transposed in registers.
    for (; v + 8 <= lanes; v += 8) {
        int j = rowFirst;
        for (; j + 8 <= rowEnd; j += 8) {
            __m128i r[8];
            for (int a = 0; a < 8; ++a)
                r[a] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + qint64(v + a) * scanLen + j));
            transposeInt16x8(r);
            for (int k = 0; k < 8; ++k) {
                // Sign-extends four samples to 32 bits. _mm_cvtepi32_pd converts just the lower
                // two integers, so the upper pair is moved down by the unpack before its own
                // conversion.
                const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(r[k], r[k]), 16);
                const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(r[k], r[k]), 16);
                double *t = tile + size_t(j + k) * TapLanes + v;
                _mm_storeu_pd(t, _mm_cvtepi32_pd(lo));
                _mm_storeu_pd(t + 2, _mm_cvtepi32_pd(_mm_unpackhi_epi64(lo, lo)));
                _mm_storeu_pd(t + 4, _mm_cvtepi32_pd(hi));
                _mm_storeu_pd(t + 6, _mm_cvtepi32_pd(_mm_unpackhi_epi64(hi, hi)));
            }
        }
        for (; j < rowEnd; ++j)
            for (int a = v; a < v + 8; ++a)
                tile[size_t(j) * TapLanes + a] = double(base[qint64(a) * scanLen + j]);
    }
#endif
    for (; v < lanes; ++v) {
        const qint16 *x = base + qint64(v) * scanLen;
        for (int j = rowFirst; j < rowEnd; ++j)
            tile[size_t(j) * TapLanes + v] = double(x[j]);
    }
}

void storeTileTraces(qint16 *traces, int scanLen, int first, int lanes, const float *out, int rowFirst, int rowEnd)
{
    rowFirst = rowFirst < 0 ? 0 : rowFirst;
    rowEnd = rowEnd > scanLen ? scanLen : rowEnd;
    if (rowFirst >= rowEnd)
        return;
    // storeRows expects an array of row pointers, so the flat tile gets one here, kept per thread
    // to avoid an allocation per tile. Lane 0 stands for trace first, hence the offset on traces
    // in the call.
    thread_local std::vector<const float *> rows;
    rows.resize(size_t(scanLen));
    for (int j = 0; j < scanLen; ++j)
        rows[size_t(j)] = out + size_t(j) * TapLanes;
    RowBlock::storeRows(rows.data(), scanLen, 0, lanes, rowFirst, rowEnd, traces + qint64(first) * scanLen);
}

void filterTraceTiles(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd, const TapRow *rows,
                      int nRows)
{
    double *tile = threadTile(nSamples).data();
    const float *sums = threadOutTile(nSamples).data();
    // With 70 traces the tiles start at 0, 32 and 64 and hold 32, 32 and 6 lanes. Each tile is
    // fully loaded before its traces are overwritten, so filtering in place never reads an already
    // filtered sample from the traces.
    for (int g = 0; g < nTraces; g += TapLanes) {
        const int lanes = nTraces - g < TapLanes ? nTraces - g : TapLanes;
        loadTileTraces(tile, traces, nSamples, g, lanes, rowFirst, rowEnd);
        tapSums(rows, nRows, lanes);
        storeTileTraces(traces, nSamples, g, lanes, sums, rowFirst, rowEnd);
    }
}

// Four vectors of eight sums cover the tile's lanes; each lane is one
// product and one addition per tap as in a plain loop (never a fused
// multiply-add: the file is built without contraction), so every clone gives
// the same bits. Lanes past the traces hold zeros and so sum to zero.
MIRDALE_TARGET_CLONES("avx512f", "avx2", "default")
void tapSums(const TapRow *rows, int nRows, int lanes)
{
    typedef double D8 __attribute__((vector_size(64)));
    // Tile rows are assumed to have just the alignment of a double, and they are declared as
    // double, so this type lowers the alignment and permits the aliasing.
    typedef double D8u __attribute__((vector_size(64), aligned(8), may_alias));
    constexpr int Vectors = TapLanes / 8;
    for (int k = 0; k < nRows; ++k) {
        const TapRow &t = rows[k];
        D8 acc[Vectors] = {};
        for (int m = 0; m < t.nTaps; ++m) {
            // back counts rows towards earlier samples: 3 reads 96 doubles before row, and a
            // negative value reads later samples. The signed cast keeps that product from
            // wrapping.
            const D8u *r = reinterpret_cast<const D8u *>(t.row - std::ptrdiff_t(t.back[m]) * TapLanes);
            const double c = t.coef[m];
            const D8 h = {c, c, c, c, c, c, c, c};
            for (int q = 0; q < Vectors; ++q)
                acc[q] += h * r[q];
        }
        double sums[TapLanes];
        std::memcpy(sums, acc, sizeof sums);
        float values[TapLanes];
        for (int v = 0; v < TapLanes; ++v)
            values[v] = float(sums[v]);
        // A partial tile writes just its own lanes, so the rest of the out row keeps what it held.
        // The full case has a constant size the compiler can expand inline.
        if (lanes == TapLanes)
            std::memcpy(t.out, values, sizeof values);
        else
            std::memcpy(t.out, values, sizeof(float) * size_t(lanes));
        // The values fed back have been rounded to float, so later rows build on exactly what was
        // output. This is why the rows have to run in order.
        if (t.feedback)
            for (int v = 0; v < TapLanes; ++v)
                t.feedback[v] = double(values[v]);
    }
}

} // namespace dsp
