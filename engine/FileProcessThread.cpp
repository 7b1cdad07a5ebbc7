#include "BlockStream.h"
#include "ExecutorSupport.h"
#include "writeio/WriteIO.h"
#include "OutputGeometry.h"
#include "RadarFile.h"
#include "SerialWorker.h"
#include "core/HeaderCheck.h"
#include "core/Layer.h"
#include "core/dsp/BufferPool.h"
#include "core/dsp/Deconvolution.h"
#include "core/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <sys/stat.h>
#include <climits>

FileProcessThread::FileProcessThread(QObject *parent) : QThread(parent)
{
    qRegisterMetaType<QProcessParam *>("QProcessParam*");
    qRegisterMetaType<TrackedBlock>("TrackedBlock");
    qRegisterMetaType<LayerThickResult>("LayerThickResult");
    qRegisterMetaType<DetectedChunk>("DetectedChunk");
}

FileProcessThread::~FileProcessThread()
{
    qDeleteAll(m_steps); // only steps never handed over remain here
    for (const auto &list : qAsConst(m_batchParams))
        qDeleteAll(list);
}

bool FileProcessThread::isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QByteArray latin = text.toLatin1();
    for (char c : latin)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void FileProcessThread::readFailed(const QString &path, const char *ending)
{
    emit showProcessAlarm(tr("打开数据文件") + path + tr(ending));
}

QString FileProcessThread::inputShortMessage(const QString &path, qint64 have, qint64 given)
{
    return tr("读取数据文件%1失败：文件现只有%2道，少于打开时的%3道，未生成结果！- 107", nullptr,
              int(qBound<qint64>(0, have, INT_MAX)))
        .arg(path)
        .arg(qMax<qint64>(0, have))
        .arg(given);
}

QString FileProcessThread::inputShortReason(qint64 have, qint64 given)
{
    return tr("文件现只有%1道，少于打开时的%2道", nullptr, int(qBound<qint64>(0, have, INT_MAX)))
        .arg(qMax<qint64>(0, have))
        .arg(given);
}

QString FileProcessThread::copyFailure(const QString &from, const QString &to, bool fromFailed, const QString &why,
                                       const QString &failed)
{
    return headercheck::withReason(tr("拷贝文件") + (fromFailed ? from : to) + failed, why);
}

QString FileProcessThread::removalFailures(const writeio::FailedRemovals &failed)
{
    QStringList lines;
    for (const writeio::FailedRemoval &f : failed)
        lines << headercheck::withReason(tr("删除文件%1失败！- 123").arg(f.path), f.reason);
    return lines.join(QLatin1Char('\n'));
}

void FileProcessThread::inputShort(const QString &path, qint64 have, qint64 given)
{
    emit showProcessAlarm(inputShortMessage(path, have, given));
}

bool FileProcessThread::readFailed(QFile &in, const RadarHeader &header, qint64 given, const char *ending)
{
    // Only looked at once a read failed: the file's size tells a file cut
    // short under the job from a device error. Taken from the descriptor, so
    // that a read still running on another thread shares no file state.
    qint64 size = 0;
    struct stat st;
    if (in.handle() >= 0 && ::fstat(in.handle(), &st) == 0)
        size = qint64(st.st_size);
    else
        size = QFileInfo(in.fileName()).size();
    const qint64 have = size > RadarHeader::Size ? header.scanCount(size) : 0;
    if (have < given)
        inputShort(in.fileName(), have, given);
    else
        emit showProcessAlarm(headercheck::withReason(tr("打开数据文件") + in.fileName() + tr(ending),
                                                      headercheck::readProblem(in)));
    return false;
}

bool FileProcessThread::openExportInput(QFile &in, RadarHeader &header, const char *ending)
{
    if (readfile::open(in) && header.read(&in) && header.hasUsableHeader(in.size()))
        return true;
    in.close();
    exportProblem(tr("打开数据文件") + in.fileName() + tr(ending));
    return false;
}

void FileProcessThread::clearEarlierExport(const QString &folder, const QRegularExpression &own,
                                           const QStringList &ownDirs, const QStringList &keep)
{
    writeio::FailedRemovals stayed;
    if (QFileInfo(folder).isDir() && !writeio::removeEarlierOutputs(folder, own, ownDirs, keep, &stayed))
        exportProblem(tr("导出文件夹") + folder + tr("中有其他文件，已保留！"));
    if (!stayed.isEmpty())
        exportProblem(removalFailures(stayed));
}

void FileProcessThread::StagedExport::prepare(const Earlier &replaces)
{
    earlier.append(replaces);
    writeio::removeLeftoversIn(replaces.folder);
}

QString FileProcessThread::finishStagedExport(StagedExport &e, bool complete, QString *reason)
{
    if (!complete) {
        e.files.discard();
        e.folders.removeEmpty();
        return QString();
    }
    QList<QStringList> keep;
    for (const StagedExport::Earlier &r : qAsConst(e.earlier))
        keep.append(e.files.targetsIn(r.folder));
    QString notPlaced;
    if (!e.files.commit(&notPlaced, reason, nullptr, &m_exportStayed)) {
        e.folders.removeEmpty();
        return notPlaced;
    }
    e.folders.keep();
    for (int k = 0; k < e.earlier.size(); ++k)
        clearEarlierExport(e.earlier.at(k).folder, e.earlier.at(k).own, e.earlier.at(k).ownDirs, keep.at(k));
    return QString();
}

void FileProcessThread::endExport(bool failed)
{
    // Every failure is named (a long list is folded where it is shown).
    QStringList lines = m_exportMessages;
    // The pictures are what an image export takes back: the axis choice it
    // stored in the channels stays.
    if (failed && m_exportStayed.isEmpty())
        lines << (jobKind() == JobKind::ExportImage
                      ? tr("导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！")
                      : tr("导出未完成：本次写入的文件均已删除，导出文件夹中原有的文件未改动！"));
    else if (failed)
        lines << tr("导出未完成：本次写入的文件中以下%1个未能删除：").arg(m_exportStayed.size())
                     + QLatin1Char('\n') + removalFailures(m_exportStayed);
    m_exportMessages.clear();
    m_exportStayed.clear();
    if (!lines.isEmpty())
        emit showProcessAlarm(lines.join(QLatin1Char('\n')));
}

bool FileProcessThread::openFiles(QFile &in, QFile &out, RadarHeader &header)
{
    // Why on a line of its own: the input gone (removed while the job
    // waited), unreadable, or a header that cannot describe traces.
    const auto refuse = [this, &in](const QString &why) {
        in.close();
        emit showProcessAlarm(headercheck::withReason(tr("打开数据文件") + in.fileName() + tr("失败！- 033"), why));
        return false;
    };
    if (!readfile::open(in))
        return refuse(headercheck::readProblem(in));
    // A header that cannot describe traces is treated like a file that cannot
    // be opened: no division by a zero trace length, no oversized buffers.
    // An input whose traces ran out is the executors' to report.
    if (!header.read(&in) || !header.hasUsableHeader(in.size()))
        return refuse(headercheck::fileProblem(in.fileName()));
    // The output must be a file of its own: processing never writes its input.
    const QString inPath = QFileInfo(in.fileName()).canonicalFilePath();
    QString why;
    if (!out.exists() || QFileInfo(out.fileName()).canonicalFilePath() == inPath
        || !writeio::openWorkingFile(out, &why) || !out.seek(RadarHeader::Size)) {
        const QString message = outputFailure(out, why); // before closing clears the error
        out.close();
        in.close();
        emit showProcessAlarm(message);
        return false;
    }
    return true;
}

QString FileProcessThread::outputFailure(const QFile &out, const QString &why) const
{
    const auto *step = dynamic_cast<const writeio::StepOutputFile *>(&out);
    const QString first = !why.isEmpty() ? why : step ? step->firstError() : QString();
    return headercheck::withReason(tr("创建数据文件") + finalOutputPath(out.fileName()) + tr("失败！- 001"),
                                   first.isEmpty() ? headercheck::writeProblem(out) : first);
}

FileProcessThread::StepData::StepData() = default;
FileProcessThread::StepData::~StepData() = default;

void FileProcessThread::setProcessParams(const QList<QProcessParam *> &steps)
{
    m_steps = steps;
    m_stepData.clear();
    for (QProcessParam *step : steps) {
        if (!step)
            continue;
        if (const auto *p = step->paramAs<FlattenParam>(); p && step->type() == StepType::Flatten) {
            auto data = std::make_unique<StepData>();
            const int traces = scanCount(step->filePath());
            data->groundSample.fill(-1, traces);
            if (p->ground) {
                const LayerCurve &curve = p->ground->curve();
                for (int i = 0; i < curve.count(); ++i) {
                    const CurvePoint *pt = curve.at(i);
                    if (pt->scan() >= 0 && pt->scan() < traces)
                        data->groundSample[pt->scan()] = pt->sample();
                }
            }
            m_stepData[step] = std::move(data);
        } else if (const auto *t = step->paramAs<LayerThickParam>(); t && step->type() == StepType::LayerThick) {
            auto data = std::make_unique<StepData>();
            data->docLayer = t->layer;
            if (t->reference && t->layer) {
                data->reference = std::make_unique<Layer>();
                data->reference->copyFrom(*t->reference);
                data->layer = std::make_unique<Layer>();
                data->layer->copyFrom(*t->layer);
            }
            m_stepData[step] = std::move(data);
        }
    }
}

const FileProcessThread::StepData *FileProcessThread::stepData(const QProcessParam *step) const
{
    auto it = m_stepData.find(step);
    return it == m_stepData.end() ? nullptr : it->second.get();
}

namespace {
QMutex g_probeLock;
FileProcessThread::JobStartProbe g_jobStartProbe;
} // namespace

FileProcessThread::JobStartProbe FileProcessThread::setJobStartProbe(JobStartProbe probe)
{
    QMutexLocker lock(&g_probeLock);
    std::swap(g_jobStartProbe, probe);
    return probe;
}

void FileProcessThread::run()
{
    JobStartProbe probe;
    {
        QMutexLocker lock(&g_probeLock);
        probe = g_jobStartProbe;
    }
    if (probe)
        probe(this);
    switch (m_jobKind) {
    case JobKind::StepList:
        runStepList();
        break;
    case JobKind::ConvertFieldFiles:
        processRealtimeFiles();
        break;
    case JobKind::Batch:
        runBatch();
        break;
    case JobKind::CreateProject:
        createProject();
        break;
    case JobKind::Import:
        importData(QString(m_projectPath));
        break;
    case JobKind::ExportAmplitude:
        exportAmplitudeCsv();
        break;
    case JobKind::ExportImage:
        exportProfileImages();
        break;
    case JobKind::Detect:
        detectTargets();
        break;
    default:
        break;
    }
}

void FileProcessThread::stepProgress(QProcessParam *step, qint64 progress)
{
    step->setProgress(qint32(progress));
    emit processStepChanged(StepCode::StepProgress, step);
}

void FileProcessThread::stepDone(QProcessParam *step)
{
    // From here on the worker leaves the step alone; it and its copied data
    // stay until the thread object goes.
    const int i = m_steps.indexOf(step);
    if (i >= 0) {
        m_steps[i] = nullptr;
        m_handedOver.emplace_back(step);
    }
    emit processStepChanged(StepCode::StepDone, step);
}

QProcessParam *FileProcessThread::newWorkRecord()
{
    m_handedOver.push_back(std::make_unique<QProcessParam>());
    return m_handedOver.back().get();
}

bool FileProcessThread::beginStep(QProcessParam *step, StepFiles &f)
{
    f.in.setFileName(step->filePath());
    // Written under this process's working file; endStep renames it once
    // complete. An output that was never prepared, or that names the input
    // (processing never writes its input), has no file to write: openFiles
    // refuses it before any work.
    const QString out = step->outFilePath();
    QString working = outputWorkingFile(out);
    if (working.isEmpty() || writeio::sameFile(step->filePath(), out))
        working = writeio::workingFilePath(out);
    f.out.setFileName(working);
    if (!openFiles(f.in, f.out, f.header))
        return false;
    f.scanLen = f.header.scanLen();
    f.outScanLen = f.scanLen;
    f.traces = f.header.scanCount(f.in.size());
    f.rows = ProcessedRows(*step, f.scanLen);
    // The traces the step was given (those the document shows) must all be
    // there: a file cut short since it was opened is not processed into an
    // output padded with traces that never existed.
    const qint64 given = m_checkGivenTraces ? qint64(step->scanNum()) : 0;
    if (given > f.traces) {
        f.in.close();
        f.out.close();
        inputShort(f.in.fileName(), f.traces, given);
        return false;
    }
    f.given = qMax(f.traces, given);
    stepBegins(step);
    return true;
}

FileProcessThread::StepResult FileProcessThread::endStep(QProcessParam *step, StepFiles &f, StepResult result)
{
    f.in.close();
    // The last buffered bytes reach the file here: a failure to write them
    // fails the step like any other write.
    const bool wasOpen = f.out.isOpen();
    bool written = !wasOpen || f.out.flush();
    f.out.close();
    written = written && f.out.error() == QFileDevice::NoError && f.out.firstError().isEmpty();
    if (!written && result != StepResult::Failed) {
        emit showProcessAlarm(outputFailure(f.out));
        result = StepResult::Failed;
    }
    if (result == StepResult::Done && m_stop.load())
        result = StepResult::Stopped;
    OutputPlacement placed = OutputPlacement::Placed;
    QString why;
    if (result == StepResult::Done && m_placeOutputs && !completeOutputFile(step->outFilePath(), &placed, &why)) {
        // Never over a file another run completed: that one stays whole.
        if (placed == OutputPlacement::Taken) {
            emit showProcessAlarm(tr("创建数据文件") + step->outFilePath()
                                  + tr("失败：同名文件已由其他处理先行写入，本次结果未保留！- 105"));
            emit outputRefused(step->outFilePath());
        } else {
            emit showProcessAlarm(
                headercheck::withReason(tr("创建数据文件") + step->outFilePath() + tr("失败！- 001"), why));
        }
        result = StepResult::Failed;
    }
    stepDone(step);
    return result;
}

bool FileProcessThread::readInput(StepFiles &f, qint16 *buf, qint64 n)
{
    if (n <= 0)
        return true;
    if (traceio::readTraces(f.in, buf, f.scanLen, n) == n)
        return true;
    return inputFailed(f);
}

bool FileProcessThread::writeOutput(StepFiles &f, const qint16 *buf, qint64 n)
{
    if (n <= 0 || traceio::writeTraces(f.out, buf, f.outScanLen, n))
        return true;
    emit showProcessAlarm(outputFailure(f.out));
    return false;
}

FileProcessThread::StepResult FileProcessThread::transformBlocks(QProcessParam *step, StepFiles &f,
                                                                 const BlockTransform &transform)
{
    // Reading the next block and writing the previous ones run on threads of
    // their own while this one transforms; blocks are read and written in
    // file order, and progress, stop checks and messages come from here in
    // the order a one-block-at-a-time loop gives them.
    const qint64 blockTraces = qMin<qint64>(f.traces, 1000);
    const qint64 blocks = blockTraces > 0 ? (f.traces + blockTraces - 1) / blockTraces : 0;
    constexpr int Slots = 3;
    struct Slot {
        dsp::PooledArray<qint16> in, out;
        int readTicket = -1;
    };
    Slot ring[Slots];
    for (Slot &s : ring)
        s.in.reserve(size_t(blockTraces * f.scanLen));
    QVector<int> writeTickets(int(blocks), -1);
    const auto countOf = [&](qint64 b) { return qMin(blockTraces, f.traces - b * blockTraces); };

    StepResult result = StepResult::Done;
    {
        SerialWorker reader, writer;
        const auto postRead = [&](qint64 b) {
            Slot &s = ring[b % Slots];
            const qint64 n = countOf(b);
            s.readTicket = reader.post([&f, &s, n] { return traceio::readTraces(f.in, s.in.data(), f.scanLen, n) == n; });
        };
        qint64 confirmed = 0;
        const auto progressOf = [&](qint64 n) { return qMin(f.traces, n * blockTraces); };
        const auto confirm = [&](qint64 upto, bool wait) {
            return confirmWrites(writer, writeTickets, confirmed, upto, wait, step, f, progressOf);
        };

        if (blocks > 0)
            postRead(0);
        qint64 b = 0;
        for (; b < blocks; ++b) {
            if (m_stop.load()) {
                result = confirm(b, true) ? StepResult::Stopped : StepResult::Failed;
                break;
            }
            // The next block goes into the slot of block b + 1 - Slots.
            if (b + 1 < blocks) {
                if (!confirm(b + 2 - Slots, true)) {
                    result = StepResult::Failed;
                    break;
                }
                postRead(b + 1);
            }
            Slot &s = ring[b % Slots];
            if (!reader.wait(s.readTicket)) {
                // The earlier blocks' writes come first, as they went out first.
                if (confirm(b, true))
                    inputFailed(f);
                result = StepResult::Failed;
                break;
            }
            const qint64 n = countOf(b);
            const qint16 *out = transform(s.in.data(), n, b * blockTraces);
            if (out != s.in.data()) {
                // The transform's own buffer is reused by its next call.
                s.out.reserve(size_t(n * f.outScanLen));
                std::copy(out, out + n * f.outScanLen, s.out.data());
                out = s.out.data();
            }
            writeTickets[int(b)] = writer.post(
                [&f, out, n] { return n <= 0 || traceio::writeTraces(f.out, out, f.outScanLen, n); });
            if (!confirm(b, false)) {
                result = StepResult::Failed;
                break;
            }
        }
        if (result == StepResult::Done && !confirm(blocks, true))
            result = StepResult::Failed;
    } // both threads finish their queued work here, before the files close
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::streamStrips(QProcessParam *step, StepFiles &f,
                                                              const BlockPrepare &prepare,
                                                              const StripTransform &strip)
{
    constexpr int StripTraces = 64;
    const qint64 blockTraces = qMin<qint64>(f.traces, 1000);
    const qint64 blocks = blockTraces > 0 ? (f.traces + blockTraces - 1) / blockTraces : 0;
    const auto countOf = [&](qint64 b) { return qMin(blockTraces, f.traces - b * blockTraces); };
    std::vector<int> pieces(static_cast<size_t>(blocks));
    for (qint64 b = 0; b < blocks; ++b)
        pieces[size_t(b)] = int((countOf(b) + StripTraces - 1) / StripTraces);
    // Blocks in flight: slots are readied ahead and written behind by a few
    // blocks each, so that a writer woken late leaves no thread without work.
    std::vector<dsp::PooledArray<qint16>> ring(size_t(qMin<qint64>(6, blocks)));
    // Each piece reads its own traces, so that reading is spread over the
    // pool's threads; readying a slot takes only a block's design trace.
    const int fd = f.in.handle();
    std::vector<std::atomic<bool>> readShort(ring.size());
    bool failedRead = false;

    BlockStream::Stages stages;
    stages.read = [&](qint64 b, int s) {
        dsp::PooledArray<qint16> &buf = ring[size_t(s)];
        const qint64 n = countOf(b);
        buf.reserve(size_t(n * f.scanLen));
        readShort[size_t(s)] = false;
        if (fd < 0)
            return false;
        if (prepare) {
            const qint64 d = dsp::deconvolutionDesignTrace(int(n));
            qint16 *trace = buf.data() + d * f.scanLen;
            if (traceio::readTracesAt(fd, trace, f.scanLen, b * blockTraces + d, 1) != 1)
                return false;
            prepare(s, trace, n);
        }
        return true;
    };
    stages.piece = [&](qint64 b, int s, int i) {
        const int first = i * StripTraces;
        const int end = int(qMin<qint64>(countOf(b), first + StripTraces));
        qint16 *raw = ring[size_t(s)].data();
        if (readShort[size_t(s)].load())
            return;
        const qint64 n = end - first;
        if (traceio::readTracesAt(fd, raw + qint64(first) * f.scanLen, f.scanLen, b * blockTraces + first, n) != n) {
            readShort[size_t(s)] = true;
            return;
        }
        strip(s, raw, first, end);
    };
    stages.write = [&](qint64 b, int s) {
        if (readShort[size_t(s)].load()) {
            failedRead = true; // reported as the failed read it is
            return false;
        }
        return traceio::writeTraces(f.out, ring[size_t(s)].data(), f.outScanLen, countOf(b));
    };
    stages.written = [&](qint64 b) { stepProgress(step, qMin(f.traces, (b + 1) * blockTraces)); };
    BlockStream stream(pieces, int(ring.size()));
    // The flag is read once the stream has run.
    const int end = int(stream.run(stages, m_stop, 0));
    return endStreamedStep(step, f, end, failedRead);
}

FileProcessThread::StepResult FileProcessThread::endStreamedStep(QProcessParam *step, StepFiles &f, int end,
                                                                 bool readShort)
{
    return endStep(step, f, streamOutcome(f, end, readShort));
}

FileProcessThread::StepResult FileProcessThread::streamOutcome(StepFiles &f, int end, bool readShort)
{
    if (readShort && BlockStream::End(end) == BlockStream::End::WriteFailed)
        end = int(BlockStream::End::ReadFailed);
    switch (BlockStream::End(end)) {
    case BlockStream::End::Done:
        return StepResult::Done;
    case BlockStream::End::Stopped:
        return StepResult::Stopped;
    case BlockStream::End::ReadFailed:
        inputFailed(f);
        break;
    case BlockStream::End::WriteFailed:
        emit showProcessAlarm(outputFailure(f.out));
        break;
    }
    return StepResult::Failed;
}

bool FileProcessThread::confirmWrites(SerialWorker &writer, const QVector<int> &tickets, qint64 &confirmed,
                                      qint64 upto, bool wait, QProcessParam *step, StepFiles &f,
                                      const std::function<qint64(qint64)> &progressOf)
{
    while (confirmed < upto) {
        bool ok = false;
        const int ticket = tickets[int(confirmed)];
        if (wait)
            ok = writer.wait(ticket);
        else if (!writer.ran(ticket, ok))
            return true;
        if (!ok) {
            emit showProcessAlarm(outputFailure(f.out));
            return false;
        }
        ++confirmed;
        const qint64 progress = progressOf(confirmed);
        if (progress >= 0)
            stepProgress(step, progress);
    }
    return true;
}

bool FileProcessThread::inputFailed(StepFiles &f)
{
    return readFailed(f.in, f.header, f.given, QT_TR_NOOP("失败！- 033"));
}

bool FileProcessThread::seekInput(StepFiles &f, qint64 scan)
{
    if (traceio::seekTrace(f.in, f.scanLen, scan))
        return true;
    return inputFailed(f);
}

bool FileProcessThread::seekOutput(StepFiles &f, qint64 scan)
{
    if (traceio::seekTrace(f.out, f.outScanLen, scan))
        return true;
    emit showProcessAlarm(outputFailure(f.out));
    return false;
}

void FileProcessThread::zeroStackState()
{
    m_stackState.fill(0.f);
    m_stackCount = 0;
}

namespace {
bool writesDataFile(qint32 type)
{
    return type != StepType::Track && type != StepType::LayerThick;
}
} // namespace

void FileProcessThread::runStepList()
{
    if (m_steps.isEmpty())
        return;
    emit processStepChanged(StepCode::JobBegins, nullptr);
    QProcessParam *work = newWorkRecord(); // sent with code 14 or 16

    // Paths are noted before each step runs: after code 12 the step is gone.
    struct Planned {
        QString out;
        bool writes = false;
        bool complete = false;
    };
    QVector<Planned> planned;
    for (QProcessParam *step : qAsConst(m_steps)) {
        Planned p;
        if (step) {
            p.out = step->outFilePath();
            p.writes = writesDataFile(step->type());
        }
        planned.append(p);
    }

    bool failed = false;
    for (int i = 0; i < m_steps.size() && !m_stop.load(); ++i) {
        QProcessParam *step = m_steps.at(i);
        if (!step)
            continue;
        work->copyParam(*step);
        if (step->type() == StepType::MoveAve) {
            const auto *p = step->paramAs<MoveAveParam>();
            if (p && p->method != 0)
                zeroStackState();
        }
        const StepResult r = runStep(step);
        if (r == StepResult::Failed) {
            failed = true;
            break;
        }
        planned[i].complete = r == StepResult::Done;
    }

    // A failed or stopped job leaves no output that looks complete: the
    // working files of the steps that did not finish are removed (a final
    // name only ever holds a completed output).
    if (failed || m_stop.load()) {
        for (const Planned &p : qAsConst(planned)) {
            if (p.complete || !p.writes || p.out.isEmpty())
                continue;
            discardOutputFile(p.out);
        }
    }
    emit processStepChanged(failed || m_stop.load() ? StepCode::JobStopped : StepCode::JobDone, work);
}

FileProcessThread::StepResult FileProcessThread::runStep(QProcessParam *step)
{
    switch (step->type()) {
    case StepType::SubBkWindow:
        return removeBackgroundFile(step);
    case StepType::MoveAve: {
        const auto *p = step->paramAs<MoveAveParam>();
        return p && p->method != 0 ? stackingAverageFile(step) : runningAverageFile(step);
    }
    case StepType::Migration:
        return migrateFile(step);
    case StepType::Track:
        return trackLayerFile(step);
    case StepType::ReverseTraces:
        return reverseScansFile(step);
    case StepType::ReversePolarity:
        return reversePolarityFile(step);
    case StepType::CutProfile:
        return cutProfileFile(step);
    case StepType::VerResample:
        return resampleVerticalFile(step);
    case StepType::HorResample:
        return resampleHorizontalFile(step);
    case StepType::ScansStd:
        return normalizeScansFile(step);
    case StepType::SegStd:
        return segmentNormalizeFile(step);
    case StepType::LayerThick:
        return calcLayerThick(step);
    default:
        return processFile(step);
    }
}
