#include "OutputGeometry.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/ReadFile.h"

#include <cerrno>
#include "core/QProcessParam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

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

// Window of (kept / scanLen) of the stored window w, cut to hundredths. A
// header float stands for the hundredth nearest to it when that hundredth is
// stored as the same float (6.45 is held as 6.4499998, 9999.99 as
// 9999.9902); such a window is taken as that exact number of hundredths, so a
// window that moves nothing stays as it is. Any other float is taken as its
// exact binary value. The cut itself is exact integer arithmetic. A window
// that would cut to nothing keeps its exact value: a header needs a window.
double keptWindowHundredths(float w, int kept, int scanLen)
{
    const double wd = double(w);
    const double nearest = std::round(wd * 100.0);
    if (float(nearest / 100.0) == w) {
        // At most 1e8 hundredths times 65535 samples: exact in 64 bits.
        const qint64 q = qint64(nearest) * kept / scanLen;
        return q > 0 ? double(q) / 100.0 : nearest * kept / scanLen / 100.0;
    }
    // w * kept * 100 is exact in a double (24 + 16 + 7 bits); only the
    // division rounds, so the quotient is corrected to its floor.
    const double x = wd * kept * 100.0;
    double q = std::floor(x / scanLen);
    if (q * scanLen > x)
        q -= 1.0;
    else if ((q + 1.0) * scanLen <= x)
        q += 1.0;
    return q > 0 ? q / 100.0 : x / scanLen / 100.0;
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
        h.setTimeWnd(float(keptWindowHundredths(in.timeWnd(), scanLen - p->zeroSample, scanLen)));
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
// The working file of each output this process is writing, held so that
// no sweep takes it for a leftover.
struct Pending {
    QString working;
    writeio::WorkingFileHold hold;
};
QMutex g_pendingLock;
std::map<QString, std::unique_ptr<Pending>> &pendingOutputs()
{
    static std::map<QString, std::unique_ptr<Pending>> map;
    return map;
}
QString pendingKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
// Forgets the working file of path; the file itself stays.
void forget(const QString &path)
{
    QMutexLocker lock(&g_pendingLock);
    pendingOutputs().erase(pendingKey(path));
}
void remember(const QString &path, const QString &working)
{
    auto p = std::make_unique<Pending>();
    p->working = working;
    p->hold.reset(working);
    QMutexLocker lock(&g_pendingLock);
    pendingOutputs()[pendingKey(path)] = std::move(p);
}

// Removes the working files of path that no writer is writing any more.
// liveLeft (when given): one that may still be written stays.
bool sweepWorkingFiles(const QString &path, bool *liveLeft = nullptr)
{
    bool removed = false;
    bool live = false;
    for (const QString &t : outputWorkingFiles(path)) {
        if (writeio::mayBeWritten(QFileInfo(t), writeio::SweepQuietSeconds))
            live = true;
        else if (writeio::removeWorkingFile(t))
            removed = true;
    }
    if (liveLeft)
        *liveLeft = live;
    return removed;
}
} // namespace

QString outputWorkingFile(const QString &path)
{
    QMutexLocker lock(&g_pendingLock);
    const auto it = pendingOutputs().find(pendingKey(path));
    return it == pendingOutputs().end() ? QString() : it->second->working;
}

bool createOutputFile(const QString &path, const OutputShape &shape, QString *reason)
{
    // An earlier file of this process for path is dropped, and what killed
    // writers left of it goes.
    discardOutputFile(path);
    sweepWorkingFiles(path);

    writeio::CheckedFile f;
    const auto fail = [&] {
        if (reason)
            *reason = f.failed() ? f.failure() : headercheck::writeProblem(f);
        f.close();
        return false;
    };
    if (!writeio::createWorkingFile(f, path, reason))
        return false;
    remember(path, f.fileName());
    RadarHeader h = shape.header;
    if (!h.write(&f) || !f.flush() || !f.resize(shape.fileSize())) {
        fail();
        discardOutputFile(path);
        return false;
    }
    return true;
}

bool adoptOutputFile(const QString &path, const QString &file, QString *reason)
{
    const QString working = writeio::workingFilePath(path);
    const writeio::WorkingFileHold hold(working);
    if (writeio::moveNew(file, working, reason) != writeio::MoveResult::Moved)
        return false;
    {
        // file may have been the working file of another output.
        QMutexLocker lock(&g_pendingLock);
        auto &map = pendingOutputs();
        const QString from = QFileInfo(file).absoluteFilePath();
        for (auto it = map.begin(); it != map.end();)
            it = QFileInfo(it->second->working).absoluteFilePath() == from ? map.erase(it) : std::next(it);
    }
    discardOutputFile(path);
    remember(path, working);
    return true;
}

namespace {
// A test seam's callback, set and taken under a lock from any thread.
template <class F>
class Probe {
public:
    F set(F f)
    {
        QMutexLocker lock(&m_lock);
        std::swap(m_f, f);
        return f;
    }
    F get() const
    {
        QMutexLocker lock(&m_lock);
        return m_f;
    }

private:
    mutable QMutex m_lock;
    F m_f;
};

Probe<OutputPlaceProbe> &placeProbe()
{
    static Probe<OutputPlaceProbe> probe;
    return probe;
}

Probe<OutputReadProbe> &readProbe()
{
    static Probe<OutputReadProbe> probe;
    return probe;
}
} // namespace

OutputPlaceProbe setOutputPlaceProbe(OutputPlaceProbe probe)
{
    return placeProbe().set(std::move(probe));
}

OutputPlacement placeOutputFile(const QString &path, QString *reason)
{
    const QString working = outputWorkingFile(path);
    if (working.isEmpty())
        return OutputPlacement::Failed;
    // After a power cut the final name holds the whole output or nothing;
    // a name that could not be put on disk is taken back (the caller
    // discards the working file).
    const OutputPlaceProbe probe = placeProbe().get();
    switch (writeio::placeWorkingFile(working, path, writeio::Place::New, reason, [&] {
        if (probe)
            probe(path);
    })) {
    case writeio::CopyResult::Copied:
        forget(path);
        return OutputPlacement::Placed;
    case writeio::CopyResult::Exists:
        return OutputPlacement::Taken;
    case writeio::CopyResult::Failed:
        break;
    }
    if (!QFileInfo::exists(working))
        forget(path); // gone with the name it could not keep
    return OutputPlacement::Failed;
}

bool completeOutputFile(const QString &path, OutputPlacement *placement, QString *reason)
{
    const OutputPlacement r = placeOutputFile(path, reason);
    if (placement)
        *placement = r;
    if (r != OutputPlacement::Placed)
        discardOutputFile(path);
    return r == OutputPlacement::Placed;
}

bool replaceWithOutput(const QString &path, const QString &target, QString *reason)
{
    const QString working = outputWorkingFile(path);
    if (working.isEmpty()) {
        if (reason)
            *reason = headercheck::writeProblem(ENOENT);
        return false;
    }
    if (writeio::placeWorkingFile(working, target, writeio::Place::Replace, reason) != writeio::CopyResult::Copied)
        return false;
    forget(path);
    return true;
}

void discardOutputFile(const QString &path)
{
    writeio::removeWorkingFile(outputWorkingFile(path));
    forget(path);
}

writeio::FailedRemovals removeOutput(const QString &path, const QStringList &sideFiles)
{
    discardOutputFile(path);
    writeio::FailedRemovals stayed;
    for (const QString &file : QStringList(path) + sideFiles) {
        QString why;
        if (!writeio::removeOutputFile(file, &why))
            stayed.append({file, why});
    }
    return stayed;
}

bool outputInProgress(const QString &path)
{
    return !outputWorkingFile(path).isEmpty();
}

namespace {
// The file to read for path, the probe run when it is the working file.
QString chooseOutputRead(const QString &path)
{
    const QString read = outputReadPath(path);
    if (read != path) {
        if (const OutputReadProbe probe = readProbe().get())
            probe(path, read);
    }
    return read;
}
} // namespace

OutputReadProbe setOutputReadProbe(OutputReadProbe probe)
{
    return readProbe().set(std::move(probe));
}

QString outputReadPath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString working = outputWorkingFile(path);
    return !working.isEmpty() && QFileInfo::exists(working) ? working : path;
}

bool openOutputForReading(QFile &f, const QString &path)
{
    const QString read = chooseOutputRead(path);
    f.setFileName(read);
    if (readfile::open(f))
        return true;
    if (read == path)
        return false;
    f.setFileName(path);
    return readfile::open(f);
}

QFileInfo outputReadInfo(const QString &path)
{
    const QString read = chooseOutputRead(path);
    const QFileInfo fi(read);
    // QFileInfo looks at the file again for each kind of question: they are
    // all asked here, while the working file is there, and it keeps the
    // answers.
    return read == path || (fi.isFile() && fi.size() >= 0 && fi.exists()) ? fi : QFileInfo(path);
}

QString finalOutputPath(const QString &working)
{
    {
        // This process's own outputs are known by their working files (a
        // long name's working file carries a shortened name).
        const QString own = QFileInfo(working).absoluteFilePath();
        QMutexLocker lock(&g_pendingLock);
        for (const auto &p : pendingOutputs())
            if (QFileInfo(p.second->working).absoluteFilePath() == own)
                return p.first;
    }
    const QFileInfo fi(working);
    const QString target = writeio::workingFileTarget(fi.fileName());
    return target.isEmpty() ? working : fi.path() + QLatin1Char('/') + target;
}

QStringList outputWorkingFiles(const QString &path)
{
    const QFileInfo fi(path);
    const QString name = QRegularExpression::escape(fi.fileName());
    const QRegularExpression own(QRegularExpression::anchoredPattern(
        writeio::workingFilePattern(name)));
    QStringList found;
    const QFileInfoList entries = QDir(fi.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries)
        if (!e.isSymLink() && own.match(e.fileName()).hasMatch())
            found << e.filePath();
    return found;
}

bool outputTaken(const QString &path, const QStringList &sideFiles)
{
    if (QFileInfo::exists(path) || outputInProgress(path))
        return true;
    bool left = false;
    for (const QString &t : outputWorkingFiles(path)) {
        if (writeio::mayBeWritten(QFileInfo(t), writeio::SweepQuietSeconds))
            return true; // another writer's
        left = true;
    }
    if (left)
        return false; // the side files are a run's that never completed
    for (const QString &side : sideFiles)
        if (QFileInfo::exists(side))
            return true;
    return false;
}

bool removeStaleOutput(const QString &path, const QStringList &sideFiles)
{
    if (outputInProgress(path))
        return false;
    bool liveLeft = false;
    const bool removed = sweepWorkingFiles(path, &liveLeft);
    // Side files beside another writer's working file are that writer's;
    // beside an output that exists they are its own (its results and
    // history), whatever a dead writer left of the same name.
    if (removed && !liveLeft)
        for (const QString &side : sideFiles)
            if (!QFileInfo::exists(path))
                writeio::removeOutputFile(side);
    return removed;
}
