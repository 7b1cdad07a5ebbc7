// Gain curves and the mean trace estimated from a data file, run in the
// caller's thread. Results are built aside and copied out only when the file
// was read completely, so a failed read leaves the caller's array unchanged.
#include "FileProcessThread.h"
#include "core/TraceIO.h"
#include "core/dsp/AdaptiveGain.h"
#include "core/dsp/Gain.h"
#include "core/dsp/RowBlock.h"
#include "core/ReadFile.h"

#include <QFile>
#include <cmath>

namespace {
constexpr qint64 BlockTraces = 1000;
constexpr qint64 AveragedTraces = 10000; // the block estimators stop after this many traces
constexpr int SampledTraces = 26;        // traces read by the adaptive and time-gain estimators

struct OpenedFile {
    readfile::File file;
    RadarHeader header;
    int scanLen = 0;
    qint64 traces = 0;
    qint64 given = 0; // the traces the caller counts on: at least traces
    // 0 when open, 1 when it cannot be read, 2 when it holds fewer traces
    // than the caller was given (0 where it does not know).
    int open(const QString &path, qint64 expected)
    {
        file.setFileName(path);
        if (!readfile::open(file) || !header.read(&file) || !header.hasUsableHeader(file.size()))
            return 1;
        scanLen = header.scanLen();
        traces = header.scanCount(file.size());
        given = qMax(traces, expected);
        return given > traces ? 2 : 0;
    }
    bool read(qint64 from, qint64 n, qint16 *buf)
    {
        return traceio::seekTrace(file, scanLen, from) && traceio::readTraces(file, buf, scanLen, n) == n;
    }
};

using BlockEstimate = bool (*)(const float *const *, int, int, double *);

// Mean of a block estimator over blocks of 1000 traces, until 10,000 traces
// are used. A file without traces gives unit gain.
bool averageOverBlocks(OpenedFile &f, BlockEstimate estimate, QVector<double> &result)
{
    result.fill(0.0, f.scanLen);
    QVector<qint16> raw(int(qMin(f.traces, BlockTraces) * f.scanLen));
    QVector<double> factors(f.scanLen);
    dsp::RowBlock block;
    qint64 used = 0;
    int blocks = 0;
    while (used < AveragedTraces && used < f.traces) {
        const qint64 n = qMin(BlockTraces, f.traces - used);
        if (!f.read(used, n, raw.data()))
            return false;
        block.fromSamples(raw.constData(), int(n), f.scanLen);
        estimate(block.rows(), f.scanLen, int(n), factors.data());
        for (int j = 0; j < f.scanLen; ++j)
            result[j] += factors.at(j);
        used += n;
        ++blocks;
    }
    if (blocks == 0)
        result.fill(1.0);
    else
        for (double &v : result)
            v /= blocks;
    return true;
}
} // namespace

bool FileProcessThread::estimateOpened(int state, const QString &path, qint64 have, qint64 given, const char *ending)
{
    if (state == 1)
        readFailed(path, ending);
    else if (state == 2)
        inputShort(path, have, given);
    return state == 0;
}

bool FileProcessThread::calcCompensationGain(const QString &path, double *out, qint64 given)
{
    const char *const ending = QT_TR_NOOP("失败！- 035");
    OpenedFile f;
    const int state = f.open(path, given);
    if (!estimateOpened(state, path, f.traces, f.given, ending))
        return false;
    QVector<double> result;
    if (!averageOverBlocks(f, dsp::estimateCompensationGain, result))
        return readFailed(f.file, f.header, f.given, ending);
    std::copy(result.constBegin(), result.constEnd(), out);
    return true;
}

bool FileProcessThread::calcAutoGain(const QString &path, double *out, qint64 given)
{
    const char *const ending = QT_TR_NOOP("失败！- 037");
    OpenedFile f;
    const int state = f.open(path, given);
    if (!estimateOpened(state, path, f.traces, f.given, ending))
        return false;
    QVector<double> result;
    if (!averageOverBlocks(f, dsp::estimateAutoGain, result))
        return readFailed(f.file, f.header, f.given, ending);
    std::copy(result.constBegin(), result.constEnd(), out);
    return true;
}

bool FileProcessThread::calcAdaptiveGain(const QString &path, double *out, qint64 given)
{
    const char *const ending = QT_TR_NOOP("失败！- 036");
    OpenedFile f;
    const int state = f.open(path, given);
    if (!estimateOpened(state, path, f.traces, f.given, ending))
        return false;
    const auto fail = [&] { return readFailed(f.file, f.header, f.given, ending); };
    const qint64 first = f.traces > SampledTraces ? qMin<qint64>(SampledTraces, f.traces - SampledTraces) : 0;
    const int m = int(qMin<qint64>(SampledTraces, f.traces));
    QVector<qint16> raw(m * f.scanLen);
    if (!f.read(first, m, raw.data()))
        return fail();
    QVector<const qint16 *> traces(m);
    for (int k = 0; k < m; ++k) {
        qint16 *t = raw.data() + k * f.scanLen;
        std::fill(t, t + qMin(4, f.scanLen), qint16(0)); // control words take no part
        traces[k] = t;
    }
    // The fit resamples to 512 samples and the curve back to scanLen in
    // double precision, so the curve keeps its fractions at every length.
    QVector<double> gain(f.scanLen, 1.0);
    if (m > 0) {
        dsp::estimateAdaptiveGain(gain.data(), traces.constData(), m, f.scanLen, int(f.header.timeWnd()));
        dsp::normalizeGainCurve(gain.data(), traces.constData(), m, f.scanLen);
    }
    std::copy(gain.constBegin(), gain.constEnd(), out);
    return true;
}

bool FileProcessThread::calcTimeGain(const QString &path, double *out, qint64 given)
{
    const char *const ending = QT_TR_NOOP("失败！- 038");
    OpenedFile f;
    const int state = f.open(path, given);
    if (!estimateOpened(state, path, f.traces, f.given, ending))
        return false;
    const auto fail = [&] { return readFailed(f.file, f.header, f.given, ending); };
    const int m = int(qMin<qint64>(SampledTraces, f.traces));
    QVector<qint16> raw(m * f.scanLen);
    if (!f.read(0, m, raw.data()))
        return fail();
    constexpr int N = dsp::TimeGainPointCount;
    double sum[N] = {};
    for (int k = 0; k < m; ++k) {
        qint16 points[N] = {};
        dsp::estimateTimeGainPoints(raw.constData() + k * f.scanLen, f.scanLen, f.header.freq(), points);
        for (int i = 0; i < N; ++i)
            sum[i] += points[i];
    }
    int point[N] = {};
    for (int i = 0; i < N; ++i)
        point[i] = m > 0 ? int(std::trunc(sum[i] / m)) : 0;

    const int h = f.scanLen / 8;
    QVector<double> result(f.scanLen, 0.0);
    for (int k = 0; k < 8; ++k)
        for (int s = 0; s < h; ++s)
            result[k * h + s] = std::pow(10.0, (point[k] + double(s) * (point[k + 1] - point[k]) / h) / 20.0);
    // The few samples after the last segment keep the last point's level
    // instead of being silenced.
    for (int j = 8 * h; j < f.scanLen; ++j)
        result[j] = std::pow(10.0, point[8] / 20.0);
    std::copy(result.constBegin(), result.constEnd(), out);
    return true;
}

bool FileProcessThread::calcMeanScan(const QString &path, double *out, qint64 given)
{
    const char *const ending = QT_TR_NOOP("失败！- 039");
    OpenedFile f;
    const int state = f.open(path, given);
    if (!estimateOpened(state, path, f.traces, f.given, ending))
        return false;
    const auto fail = [&] { return readFailed(f.file, f.header, f.given, ending); };
    QVector<double> sum(f.scanLen, 0.0);
    QVector<qint16> raw(int(qMin(f.traces, BlockTraces) * f.scanLen));
    for (qint64 done = 0; done < f.traces;) {
        const qint64 n = qMin(BlockTraces, f.traces - done);
        if (!f.read(done, n, raw.data()))
            return fail();
        for (qint64 k = 0; k < n; ++k) {
            const qint16 *t = raw.constData() + k * f.scanLen;
            for (int j = 0; j < f.scanLen; ++j)
                sum[j] += t[j];
        }
        done += n;
    }
    if (f.traces > 0)
        for (double &v : sum)
            v /= double(f.traces);
    std::copy(sum.constBegin(), sum.constEnd(), out);
    return true;
}
