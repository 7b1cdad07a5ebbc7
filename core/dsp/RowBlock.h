#pragma once
// The working form of a block of traces: one float row per sample index,
// column i = trace i of the block. Routines take it as an array of row
// pointers (float **rows) with its shape (nSamples rows x nTraces columns).
#include "BufferPool.h"

#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace dsp {

class RowBlock {
public:
    RowBlock() = default;
    RowBlock(int nSamples, int nTraces) { resize(nSamples, nTraces); }
    RowBlock(const RowBlock &o) { *this = o; }
    RowBlock &operator=(const RowBlock &o)
    {
        if (this != &o) {
            reshape(o.m_samples, o.m_traces);
            std::copy(o.m_data.data(), o.m_data.data() + size(), m_data.data());
        }
        return *this;
    }

    // Zero-filled block of the given shape.
    void resize(int nSamples, int nTraces)
    {
        reshape(nSamples, nTraces);
        std::fill(m_data.data(), m_data.data() + size(), 0.f);
    }
    // Block of the given shape whose values are left undefined, for callers
    // that overwrite every value. Storage is kept when it is large enough and
    // comes from the spares of earlier blocks when it is not.
    void reshape(int nSamples, int nTraces)
    {
        m_samples = qMax(0, nSamples);
        m_traces = qMax(0, nTraces);
        m_data.reserve(size());
        relink();
    }
    int nSamples() const { return m_samples; }
    int nTraces() const { return m_traces; }
    float **rows() { return m_rows.data(); }
    const float *const *rows() const { return m_rows.constData(); }
    float *row(int j) { return m_rows[j]; }
    const float *row(int j) const { return m_rows[j]; }
    float &at(int sample, int trace) { return m_rows[sample][trace]; }
    float at(int sample, int trace) const { return m_rows[sample][trace]; }

    // Fills from a sample block (traces of scanLen int16 samples, one after the
    // other); rows outside [firstSample, scanLen - endMargin) are set to 0.
    // copy, when given, receives the same values in the same pass. Traces are
    // spread over threads (0 = the default count).
    void fromSamples(const qint16 *traces, int nTraces, int scanLen, int firstSample = 0, int endMargin = 0,
                     RowBlock *copy = nullptr, int threads = 0);
    // Writes rows [firstSample, scanLen - endMargin) back with the 16-bit rule;
    // other samples of the traces are left as they are.
    void toSamples(qint16 *traces, int firstSample = 0, int endMargin = 0, int threads = 0) const;
    // The same for traces [traceBegin, traceEnd) of the block only (traces
    // still points at the block's first trace), on the calling thread.
    void toSamples(qint16 *traces, int firstSample, int endMargin, int traceBegin, int traceEnd) const;

    // Samples [sampleBegin, sampleEnd) of nTraces traces of scanLen samples as
    // a block of their own: row r holds sample sampleBegin + r. On the calling
    // thread, so that threads can each take a range of one block of traces.
    void fromSampleRange(const qint16 *traces, int nTraces, int scanLen, int sampleBegin, int sampleEnd);
    // The rows back into samples [sampleBegin, sampleBegin + nSamples()) of
    // the traces (scanLen samples each), with the 16-bit rule.
    void toSampleRange(qint16 *traces, int scanLen, int sampleBegin) const;

    // Samples [first, end) of traces [i0, i1) (scanLen samples each, from
    // traces) from rows[j][i] by the 16-bit rule, on the calling thread.
    static void storeRows(const float *const *rows, int scanLen, int i0, int i1, int first, int end,
                          qint16 *traces);

private:
    size_t size() const { return size_t(m_samples) * size_t(m_traces); }
    void relink()
    {
        m_rows.resize(m_samples);
        for (int j = 0; j < m_samples; ++j)
            m_rows[j] = m_data.data() + qint64(j) * m_traces;
    }
    PooledArray<float> m_data;
    QVector<float *> m_rows;
    int m_samples = 0;
    int m_traces = 0;
};

// The 16-bit rule: above 32767 -> 32767, below -32767 -> -32767 (never
// -32768), anything else truncated toward zero. NaN becomes 0.
inline qint16 toInt16(double v)
{
    if (v > 32767.0)
        return 32767;
    if (v < -32767.0)
        return -32767;
    if (std::isnan(v))
        return 0;
    return qint16(v); // truncation toward zero
}

// The same rule for a float, without branches so that loops of it vectorise.
inline qint16 toInt16f(float v)
{
    float c = v > 32767.f ? 32767.f : v;
    c = c < -32767.f ? -32767.f : c;
    c = c == c ? c : 0.f; // NaN
    return qint16(int(c));
}

// Sampling frequency in MHz of traces of nSamples over timeWindow ns.
inline double samplingFrequency(int nSamples, double timeWindow)
{
    return double(nSamples) / timeWindow * 1000.0;
}

} // namespace dsp
