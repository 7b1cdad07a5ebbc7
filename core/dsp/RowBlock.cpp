/*
 * Converts blocks of 16-bit traces to float rows, one row per sample index, and back again. Two
 * local routines, load and store, copy a rectangle of traces and samples. The public methods
 * settle that rectangle and either split it by trace over threads or run it on the calling thread.
 * Where SSE2 is present both routines work on eight traces by eight samples at a time and finish
 * with plain loops, which have to give the same values as the vector path.
 */
#include "RowBlock.h"
#include "ParallelFor.h"
#include "Transpose8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dsp {

namespace {

// Traces per piece of work handed to a thread (a multiple of 8).
constexpr int TraceChunk = 64;

#ifdef __SSE2__
// Four floats by the 16-bit rule, as 32-bit integers: NaN to 0, then clamped
// to +-32767 and truncated toward zero.
inline __m128i int16Rule(__m128 v)
{
    const __m128 lo = _mm_set1_ps(-32767.f), hi = _mm_set1_ps(32767.f);
    // A NaN is unordered with itself, so its mask is zero and the AND turns it into 0. This has to
    // come before the clamp: _mm_max_ps returns its second operand for a NaN, which would give
    // -32767.
    v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, lo), hi));
}
#endif

// Samples [first, end) of traces [i0, i1) into rows (and copy); sample j goes
// to row j - base.
void load(const qint16 *traces, int scanLen, int i0, int i1, int first, int end, float *const *rows,
          float *const *copy, int base = 0)
{
    int i = i0;
#ifdef __SSE2__
    for (; i + 8 <= i1; i += 8) {
        int j = first;
        for (; j + 8 <= end; j += 8) {
            __m128i r[8];
            for (int a = 0; a < 8; ++a)
                r[a] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(traces + qint64(i + a) * scanLen + j));
            // Going in, r[a] holds eight samples of trace i + a. Coming out, r[k] holds sample j +
            // k of eight traces, which are eight neighbouring columns of one row.
            transposeInt16x8(r);
            for (int k = 0; k < 8; ++k) {
                // Pairing a value with itself puts it in the upper half of a 32-bit lane, and the
                // arithmetic shift brings it down with its sign: -2 becomes 0xFFFEFFFE, then
                // 0xFFFFFFFE, still -2.
                const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(r[k], r[k]), 16));
                const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(r[k], r[k]), 16));
                _mm_storeu_ps(rows[j + k - base] + i, lo);
                _mm_storeu_ps(rows[j + k - base] + i + 4, hi);
                if (copy) {
                    _mm_storeu_ps(copy[j + k - base] + i, lo);
                    _mm_storeu_ps(copy[j + k - base] + i + 4, hi);
                }
            }
        }
        for (; j < end; ++j)
            for (int a = i; a < i + 8; ++a) {
                const float v = traces[qint64(a) * scanLen + j];
                rows[j - base][a] = v;
                if (copy)
                    copy[j - base][a] = v;
            }
    }
#endif
    // Takes the one to seven traces left over by the vector loop, or the whole range when SSE2 is
    // absent.
    for (; i < i1; ++i) {
        const qint16 *t = traces + qint64(i) * scanLen;
        for (int j = first; j < end; ++j) {
            rows[j - base][i] = t[j];
            if (copy)
                copy[j - base][i] = t[j];
        }
    }
}

// Samples [first, end) of traces [i0, i1) back from rows (sample j from row
// j - base).
void store(const float *const *rows, int scanLen, int i0, int i1, int first, int end, qint16 *traces, int base = 0)
{
    int i = i0;
#ifdef __SSE2__
    for (; i + 8 <= i1; i += 8) {
        int j = first;
        for (; j + 8 <= end; j += 8) {
            // The values are already within +-32767 here, so the saturating pack only narrows them
            // and cannot change one.
            __m128i r[8];
            for (int k = 0; k < 8; ++k)
                r[k] = _mm_packs_epi32(int16Rule(_mm_loadu_ps(rows[j + k - base] + i)),
                                       int16Rule(_mm_loadu_ps(rows[j + k - base] + i + 4)));
            transposeInt16x8(r);
            for (int a = 0; a < 8; ++a)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(traces + qint64(i + a) * scanLen + j), r[a]);
        }
        for (; j < end; ++j)
            for (int a = i; a < i + 8; ++a)
                traces[qint64(a) * scanLen + j] = toInt16f(rows[j - base][a]);
    }
#endif
    for (; i < i1; ++i) {
        qint16 *t = traces + qint64(i) * scanLen;
        for (int j = first; j < end; ++j)
            t[j] = toInt16f(rows[j - base][i]);
    }
}

} // namespace

void RowBlock::fromSamples(const qint16 *traces, int nTraces, int scanLen, int firstSample, int endMargin,
                           RowBlock *copy, int threads)
{
    reshape(scanLen, nTraces);
    if (copy)
        copy->reshape(scanLen, nTraces);
    // With scanLen 512, firstSample 2 and endMargin 3, rows 2 to 508 are loaded and rows 0, 1 and
    // 509 to 511 are zeroed. The zeroing is needed because reshape leaves old values in the
    // storage.
    const int first = qMin(qMax(0, firstSample), scanLen);
    const int end = qMax(first, scanLen - endMargin);
    const size_t rowBytes = sizeof(float) * size_t(nTraces);
    for (int j = 0; j < scanLen; ++j) {
        if (j >= first && j < end)
            continue;
        std::memset(m_rows[j], 0, rowBytes);
        if (copy)
            std::memset(copy->m_rows[j], 0, rowBytes);
    }
    // Threads share the rows but write different columns, so no element is written twice.
    float *const *rows = m_rows.constData();
    float *const *copyRows = copy ? copy->m_rows.constData() : nullptr;
    parallelRanges(nTraces, TraceChunk, threads,
                   [&](int i0, int i1) { load(traces, scanLen, i0, i1, first, end, rows, copyRows); });
}

void RowBlock::toSamples(qint16 *traces, int firstSample, int endMargin, int threads) const
{
    const int first = qMax(0, firstSample);
    const int end = m_samples - endMargin;
    if (first >= end)
        return;
    const float *const *rows = m_rows.constData();
    parallelRanges(m_traces, TraceChunk, threads,
                   [&](int i0, int i1) { store(rows, m_samples, i0, i1, first, end, traces); });
}

void RowBlock::storeRows(const float *const *rows, int scanLen, int i0, int i1, int first, int end, qint16 *traces)
{
    store(rows, scanLen, i0, i1, first, end, traces);
}

void RowBlock::fromSampleRange(const qint16 *traces, int nTraces, int scanLen, int sampleBegin, int sampleEnd)
{
    // Clamping the end against the clamped begin turns a reversed range into a block of no rows
    // instead of a negative count.
    sampleBegin = qBound(0, sampleBegin, scanLen);
    sampleEnd = qBound(sampleBegin, sampleEnd, scanLen);
    reshape(sampleEnd - sampleBegin, nTraces);
    load(traces, scanLen, 0, nTraces, sampleBegin, sampleEnd, m_rows.constData(), nullptr, sampleBegin);
}

void RowBlock::toSampleRange(qint16 *traces, int scanLen, int sampleBegin) const
{
    // Rows that would fall past the end of the trace are dropped. A negative sampleBegin writes
    // nothing.
    const int end = qMin(scanLen, sampleBegin + m_samples);
    if (sampleBegin >= 0 && sampleBegin < end)
        store(m_rows.constData(), scanLen, 0, m_traces, sampleBegin, end, traces, sampleBegin);
}

void RowBlock::toSamples(qint16 *traces, int firstSample, int endMargin, int traceBegin, int traceEnd) const
{
    const int first = qMax(0, firstSample);
    const int end = m_samples - endMargin;
    traceBegin = qMax(0, traceBegin);
    traceEnd = qMin(m_traces, traceEnd);
    if (first < end && traceBegin < traceEnd)
        store(m_rows.constData(), m_samples, traceBegin, traceEnd, first, end, traces);
}

} // namespace dsp
