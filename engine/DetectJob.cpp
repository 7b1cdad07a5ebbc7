// Automatic detection: every channel file is read chunk by chunk and run
// through the detector; each finished chunk's objects go to the document by
// value with targetsDetected, then code 13 reports the traces done.
#include "ExecutorSupport.h"
#include "detection/AutoDetectParam.h"
#include "detection/ChunkedDetection.h"
#include "detection/Detector.h"
#include "core/ReadFile.h"

namespace {
// The detector and chunk settings of a step; the built defaults when the
// step carries no block.
const AutoDetectParam &detectParam(const QProcessParam *step)
{
    static const AutoDetectParam defaults;
    const auto *p = step ? step->paramAs<AutoDetectParam>() : nullptr;
    return p ? *p : defaults;
}
} // namespace

void FileProcessThread::detectTargets()
{
    QProcessParam *first = m_steps.isEmpty() ? nullptr : m_steps.first();
    if (!first)
        return;
    const AutoDetectParam &config = detectParam(first);
    // Made, configured and loaded here, in the worker; released at the end.
    Detector detector;
    detector.setInputSize(config.inputSize, config.inputSize);
    detector.setThresholds(config.confThreshold, config.iouThreshold);
    if (!detector.loadModel(first->outFilePath()) || !detector.isLoaded()) {
        emit showProcessAlarm(tr("加载模型失败！"));
        return;
    }

    emit processStepChanged(StepCode::JobBegins, nullptr);
    QProcessParam *summary = newWorkRecord(); // sent with code 14 or 16
    summary->setType(StepType::AutoDetect);
    const QList<QProcessParam *> steps = m_steps;
    bool failed = false; // a channel's file was cut short: the job is not done
    for (QProcessParam *step : steps) {
        if (m_stop.load())
            break;
        if (!step)
            continue;
        stepBegins(step);
        readfile::File in(step->filePath());
        RadarHeader h;
        // A header that cannot describe whole traces is a file that cannot be
        // read: no chunk buffer is sized from it.
        if (!readfile::open(in) || !h.read(&in) || !h.hasUsableHeader(in.size())) {
            emit showProcessAlarm(tr("打开数据文件%1失败！- 049").arg(in.fileName()));
            continue;
        }
        const AutoDetectParam &p = detectParam(step);
        const int scanLen = h.scanLen();
        const qint64 traces = h.scanCount(in.size());
        // The document's traces must all be there: a line cut short since it
        // opened is not searched (its boxes would stand on traces it shows
        // but the file no longer holds).
        const qint64 given = qMax<qint64>(traces, step->scanNum());
        if (given > traces) {
            inputShort(in.fileName(), traces, given);
            failed = true;
            continue;
        }
        const QVector<TraceSpan> chunks = detectionChunks(traces, p.inputSize, p.overlap, p.windowsPerChunk);
        bool readShort = false;
        ChunkedDetection io;
        io.read = [&](const TraceSpan &c, qint16 *buf) -> qint64 {
            if (traceio::seekTrace(in, scanLen, c.first) && traceio::readTraces(in, buf, scanLen, c.count) == c.count)
                return c.count;
            readShort = true;
            return -1; // ends the run: nothing of a chunk read in part
        };
        io.publish = [&](int done, QList<Detection> found) {
            emit targetsDetected(DetectedChunk{step->chan(), done, std::move(found)});
        };
        io.progress = [&](int done) { stepProgress(step, done); };
        io.stopped = [&] { return m_stop.load(); };
        // Chunks too long to hold make a file that cannot be read.
        if (!detectInChunks(detector, chunks, scanLen, p.overlap, p.windowsPerChunk, io)) {
            emit showProcessAlarm(tr("打开数据文件%1失败！- 049").arg(in.fileName()));
            continue;
        }
        if (readShort) {
            readFailed(in, h, given, QT_TR_NOOP("失败！- 049"));
            failed = true;
            continue;
        }
        in.close();
        stepDone(step);
    }
    emit processStepChanged(m_stop.load() || failed ? StepCode::JobStopped : StepCode::JobDone, summary);
}
