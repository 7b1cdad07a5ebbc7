#include "OutputGeometry.h"
#include "core/QProcessParam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <climits>
#include <cmath>

namespace {
// Trace interval in cm for an output spread over the input's chainage length;
// fallback when the header carries no chainage length.
float intervalFromChainage(const RadarHeader &h, qint64 traces, double fallbackCm)
{
    const double len = h.pegLength();
    if (len < 1e-6 || traces < 1)
        return float(fallbackCm);
    return float(len / double(traces) * 100.0);
}
} // namespace

bool outputShape(const QProcessParam &step, const RadarHeader &in, qint64 inTraces, int markCount,
                 OutputOrigin origin, OutputShape &out)
{
    const int scanLen = in.scanLen();
    if (scanLen < 1 || scanLen > RadarHeader::MaxScanLen || inTraces < 0)
        return false;
    RadarHeader h = in;
    qint64 traces = inTraces;

    switch (step.type()) {
    case StepType::ZeroPoint: {
        const auto *p = step.paramAs<ZeroPointParam>();
        if (!p || p->zeroSample < 0 || p->zeroSample >= scanLen)
            return false;
        const double tw = double(scanLen - p->zeroSample) * double(in.timeWnd()) / scanLen;
        h.setTimeWnd(float(std::trunc(tw * 100.0) / 100.0));
        break;
    }
    case StepType::VerResample: {
        const auto *p = step.paramAs<VerResampleParam>();
        if (!p || p->newScanLen < 1 || p->newScanLen > RadarHeader::MaxScanLen)
            return false;
        h.setScanLen(p->newScanLen);
        break;
    }
    case StepType::HorResample: {
        const auto *p = step.paramAs<HorResampleParam>();
        if (!p || p->n < 0 || p->n >= INT_MAX)
            return false;
        const qint64 f = qint64(p->n) + 1;
        if (p->mode != 0) {
            traces = inTraces * f;
            h.setScanInter(in.scanInter() / float(f));
        } else {
            traces = inTraces / f;
            h.setScanInter(in.scanInter() * float(f));
        }
        break;
    }
    case StepType::ScansStd: {
        const auto *p = step.paramAs<ScansStdParam>();
        if (!p || p->count < 1)
            return false;
        if (p->stdType != 0) {
            if (markCount < 2)
                return false;
            traces = qint64(markCount - 1) * p->count + 1;
            const double perMark = double(p->markDistance) / p->count;
            h.setScanInter(origin == OutputOrigin::Batch ? float(perMark) : intervalFromChainage(in, traces, perMark));
        } else {
            traces = p->count;
        }
        break;
    }
    case StepType::CutProfile: {
        const auto *p = step.paramAs<CutProfileParam>();
        if (!p || p->beginScan < 0 || p->endScan < p->beginScan || p->endScan >= inTraces)
            return false;
        const qint64 range = qint64(p->endScan) - p->beginScan + 1;
        traces = p->mode == 0 ? range : inTraces - range;
        break;
    }
    case StepType::SegStd: {
        const auto *p = step.paramAs<SegStdParam>();
        if (!p)
            return false;
        traces = 1;
        for (const SegStdItem &it : p->items) {
            const qint64 g = segmentTraces(p->scansPerMeter, it.length);
            if (g == 0)
                continue;
            if (it.beginScan < 0 || it.endScan <= it.beginScan || it.endScan >= inTraces)
                return false;
            traces += g;
        }
        if (traces == 1)
            return false; // no segment to spread: nothing the executor can run

        const double fallback = p->scansPerMeter > 0 ? 100.0 / p->scansPerMeter : double(in.scanInter());
        h.setScanInter(intervalFromChainage(in, traces, fallback));
        break;
    }
    default:
        break;
    }
    if (traces < 1 || traces > INT_MAX)
        return false;

    quint16 tag = quint16(h.tag() | 1u);
    tag = origin == OutputOrigin::Batch ? quint16(tag & ~2u) : quint16(tag | 2u);
    h.setTag(tag);
    out.header = h;
    out.traces = traces;
    return true;
}

QString shapeRefusal(const QProcessParam &step)
{
    if (step.type() != StepType::SegStd)
        return QString();
    return QCoreApplication::translate("FileProcessThread", "分段规范参数无效，数据文件%1未处理！- 095")
        .arg(step.filePath());
}

namespace {
QMutex g_pendingLock;
QSet<QString> &pendingOutputs()
{
    static QSet<QString> set;
    return set;
}
QString pendingKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
void setPending(const QString &path, bool pending)
{
    QMutexLocker lock(&g_pendingLock);
    if (pending)
        pendingOutputs().insert(pendingKey(path));
    else
        pendingOutputs().remove(pendingKey(path));
}
} // namespace

QString partialOutputPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

bool createOutputFile(const QString &path, const OutputShape &shape)
{
    QFile f(partialOutputPath(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    RadarHeader h = shape.header;
    if (!h.write(&f) || !f.resize(shape.fileSize())) {
        f.close();
        f.remove();
        return false;
    }
    setPending(path, true);
    return true;
}

bool completeOutputFile(const QString &path)
{
    const QString partial = partialOutputPath(path);
    // QFile::rename refuses an existing target.
    const bool ok = QFile::rename(partial, path);
    if (!ok)
        QFile::remove(partial);
    setPending(path, false);
    return ok;
}

void discardOutputFile(const QString &path)
{
    QFile::remove(partialOutputPath(path));
    setPending(path, false);
}

bool outputInProgress(const QString &path)
{
    QMutexLocker lock(&g_pendingLock);
    return pendingOutputs().contains(pendingKey(path));
}

QString finalOutputPath(const QString &partial)
{
    const QString suffix = partialOutputPath(QString());
    return partial.endsWith(suffix) ? partial.chopped(suffix.size()) : partial;
}

bool outputTaken(const QString &path, const QStringList &sideFiles)
{
    if (QFileInfo::exists(path) || outputInProgress(path))
        return true;
    if (QFileInfo::exists(partialOutputPath(path)))
        return false;
    for (const QString &side : sideFiles)
        if (QFileInfo::exists(side))
            return true;
    return false;
}

bool removeStaleOutput(const QString &path, const QStringList &sideFiles)
{
    const QString partial = partialOutputPath(path);
    if (!QFileInfo::exists(partial) || outputInProgress(path))
        return false;
    for (const QString &side : sideFiles)
        QFile::remove(side);
    QFile::remove(partial);
    return true;
}
