#pragma once
// The working form of a block of traces: one float row per sample index,
// column i = trace i of the block. Routines take it as an array of row
// pointers (float **rows) with its shape (nSamples rows x nTraces columns).
#include <QVector>
#include <QtGlobal>
#include <cmath>

namespace dsp {

class RowBlock {
public:
    RowBlock() = default;
    RowBlock(int nSamples, int nTraces) { resize(nSamples, nTraces); }
    RowBlock(const RowBlock &o) : m_data(o.m_data), m_samples(o.m_samples), m_traces(o.m_traces) { relink(); }
    RowBlock &operator=(const RowBlock &o)
    {
        m_data = o.m_data;
        m_samples = o.m_samples;
        m_traces = o.m_traces;
        relink();
        return *this;
    }

    // Zero-filled block of the given shape.
    void resize(int nSamples, int nTraces)
    {
        m_samples = qMax(0, nSamples);
        m_traces = qMax(0, nTraces);
        m_data.fill(0.f, m_samples * m_traces);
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
    void fromSamples(const qint16 *traces, int nTraces, int scanLen, int firstSample = 0, int endMargin = 0)
    {
        resize(scanLen, nTraces);
        const int end = scanLen - endMargin;
        for (int i = 0; i < nTraces; ++i) {
            const qint16 *t = traces + qint64(i) * scanLen;
            for (int j = qMax(0, firstSample); j < end; ++j)
                m_rows[j][i] = t[j];
        }
    }
    // Writes rows [firstSample, scanLen - endMargin) back with the 16-bit rule;
    // other samples of the traces are left as they are.
    void toSamples(qint16 *traces, int firstSample = 0, int endMargin = 0) const;

private:
    void relink()
    {
        m_rows.resize(m_samples);
        for (int j = 0; j < m_samples; ++j)
            m_rows[j] = m_data.data() + qint64(j) * m_traces;
    }
    QVector<float> m_data;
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

// Sampling frequency in MHz of traces of nSamples over timeWindow ns.
inline double samplingFrequency(int nSamples, double timeWindow)
{
    return double(nSamples) / timeWindow * 1000.0;
}

inline void RowBlock::toSamples(qint16 *traces, int firstSample, int endMargin) const
{
    const int end = m_samples - endMargin;
    for (int i = 0; i < m_traces; ++i) {
        qint16 *t = traces + qint64(i) * m_samples;
        for (int j = qMax(0, firstSample); j < end; ++j)
            t[j] = toInt16(m_rows[j][i]);
    }
}

} // namespace dsp
