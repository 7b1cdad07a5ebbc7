// Automatic detection: every channel file is read chunk by chunk and run
// through the detector; each finished chunk's objects go to the document by
// value with targetsDetected, then code 13 reports the traces done.
#include "ExecutorSupport.h"
#include "detection/AutoDetectParam.h"
#include "detection/Detector.h"

#include <limits>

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
    for (QProcessParam *step : steps) {
        if (m_stop.load())
            break;
        if (!step)
            continue;
        stepBegins(step);
        QFile in(step->filePath());
        RadarHeader h;
        // A header that cannot describe whole traces is a file that cannot be
        // read: no chunk buffer is sized from it.
        if (!in.open(QIODevice::ReadOnly) || !h.read(&in) || !h.isValid(in.size())) {
            emit showProcessAlarm(tr("打开数据文件%1失败！- 049").arg(in.fileName()));
            continue;
        }
        const AutoDetectParam &p = detectParam(step);
        const int scanLen = h.scanLen();
        const QVector<TraceSpan> chunks = detectionChunks(h.scanCount(in.size()), p.inputSize, p.overlap,
                                                          p.windowsPerChunk);
        qint64 longest = 0;
        for (const TraceSpan &c : chunks)
            longest = qMax<qint64>(longest, c.count);
        if (longest * scanLen > std::numeric_limits<int>::max() / 2) {
            emit showProcessAlarm(tr("打开数据文件%1失败！- 049").arg(in.fileName()));
            continue;
        }
        QVector<qint16> buf(int(longest * scanLen));
        // Unmerged boxes that the next chunk may still see again.
        QList<Detection> pending;
        int done = 0;
        auto publish = [&](QList<Detection> found) {
            emit targetsDetected(DetectedChunk{step->chan(), done, std::move(found)});
        };
        for (int i = 0; i < chunks.size(); ++i) {
            if (m_stop.load())
                break;
            const TraceSpan &c = chunks.at(i);
            const qint64 t = traceio::seekTrace(in, scanLen, c.first)
                                 ? traceio::readTraces(in, buf.data(), scanLen, c.count)
                                 : -1;
            if (t <= 0)
                break; // end of the readable traces
            for (Detection d : detector.detectTracesUnmerged(buf.constData(), int(t), scanLen, p.overlap)) {
                d.box.translate(c.first, 0);
                pending.append(d);
            }
            const bool last = i + 1 == chunks.size() || t < c.count;
            const int boundary = last ? std::numeric_limits<int>::max() : chunks.at(i + 1).first;
            done = c.first + int(t);
            publish(detector.takeSettled(pending, boundary));
            stepProgress(step, done);
            if (last)
                break;
        }
        // Boxes of finished chunks held back for a chunk that will not come.
        if (!pending.isEmpty())
            publish(detector.takeSettled(pending, std::numeric_limits<int>::max()));
        in.close();
        stepDone(step);
    }
    emit processStepChanged(m_stop.load() ? StepCode::JobStopped : StepCode::JobDone, summary);
}
