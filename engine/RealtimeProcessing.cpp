// The field settings of a data file applied to one raw trace: dewow, band-pass,
// range gain, background removal and stacking, with running states kept in
// the thread object between the traces of one file.
#include "FileProcessThread.h"
#include "core/dsp/Background.h"
#include "core/dsp/Fir.h"
#include "core/dsp/Gain.h"
#include "core/dsp/Iir.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int MaxRangeGainPoints = 9;
}

void FileProcessThread::resetRealtimeState()
{
    m_stackState.fill(0.f);
    m_stackCount = 0;
    m_backgroundState.fill(0.f);
    m_backgroundCount = 0;
}

void FileProcessThread::processRealtimeScan(qint16 *trace, const RadarHeader &header)
{
    const int n = header.scanLen();
    // The header's window and length must be usable (the same check as a file's).
    if (!trace || n < 4 || !header.hasUsableHeader(RadarHeader::Size))
        return;
    const quint16 word1 = quint16(trace[1]);
    const bool mark = word1 & TraceWord::MarkBit;
    const bool flag15 = word1 & TraceWord::AcquisitionBit;
    std::fill(trace, trace + 4, qint16(0));

    // Two scratch traces used in turn, so no routine filters in place. A
    // stage whose settings its routine refuses passes the trace on unchanged
    // instead of a blank trace.
    for (QVector<qint16> &b : m_rtScratch)
        if (b.size() < n)
            b.resize(n);
    qint16 *const bufA = m_rtScratch[0].data();
    qint16 *const bufB = m_rtScratch[1].data();
    qint16 *cur = trace;
    auto target = [&]() {
        qint16 *t = cur == bufA ? bufB : bufA;
        std::memset(t, 0, sizeof(qint16) * size_t(n));
        return t;
    };
    const RealtimeParam rp = header.realtimeParam();
    const int timeWnd = int(header.timeWnd());
    const int freq = header.freq();
    auto fir = [&]() {
        qint16 *t = target();
        if (dsp::applyFirFilterScan(cur, n, timeWnd, 30, dsp::BandPass, rp.lowFreq, rp.highFreq,
                                    dsp::WindowRectangular, t))
            cur = t;
    };

    if (rp.dewow != 0) {
        qint16 *t = target();
        if (dsp::dewowScan(cur, t, n, freq, timeWnd))
            cur = t;
        if (rp.filterType == 1)
            fir();
    } else if (rp.filterType == 2) {
        qint16 *t = target();
        if (dsp::applyIirFilterScan(t, cur, n, timeWnd, dsp::BandPass, rp.lowFreq, rp.highFreq))
            cur = t;
    } else if (rp.filterType == 1) {
        fir();
    }

    // Range gain from the header's dB points (at most nine are used),
    // expanded once per header.
    const int count = qMin(header.gainPointNum(), MaxRangeGainPoints);
    QByteArray key(reinterpret_cast<const char *>(&n), sizeof n);
    key.append(reinterpret_cast<const char *>(header.gainPoints()), int(sizeof(float)) * count);
    if (key != m_rtGainKey || m_rtFactors.size() != n) {
        qint16 points[MaxRangeGainPoints] = {};
        for (int i = 0; i < count; ++i) {
            const float db = header.gainPoints()[i];
            points[i] = std::isfinite(db) ? qint16(qBound(-32768.f, db, 32767.f)) : qint16(0);
        }
        m_rtFactors.fill(0.f, n);
        dsp::expandGainFactors(points, m_rtFactors.data(), n, count);
        m_rtGainKey = key;
    }
    const QVector<float> &factors = m_rtFactors;
    if (cur == trace) {
        qint16 *t = target();
        std::memcpy(t, cur, sizeof(qint16) * size_t(n));
        cur = t;
    }
    dsp::applyGainScan(cur, factors.constData(), n);

    if (rp.subBkCount > 0) {
        qint16 *t = target();
        dsp::removeBackgroundScan(cur, n, m_backgroundState.data(), rp.subBkCount, m_backgroundCount, t);
        cur = t;
    }
    if (rp.stackCount > 2) {
        qint16 *t = target();
        dsp::applyRunningAverageScan(cur, n, m_stackState.data(), rp.stackCount, m_stackCount, t);
        cur = t;
    }
    std::memcpy(trace, cur, sizeof(qint16) * size_t(n));
    trace[0] = TraceWord::Rebuilt;
    trace[1] = mark ? qint16(TraceWord::MarkBit) : flag15 ? qint16(TraceWord::AcquisitionBit) : qint16(0);
}
