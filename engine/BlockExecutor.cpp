// The block-wise file executor and the in-memory executor of previews.
#include "BlockRoutines.h"
#include "ExecutorSupport.h"

#include <memory>

namespace {
constexpr qint64 BlockTraces = 1000;
}

FileProcessThread::StepResult FileProcessThread::processFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const int scanLen = f.scanLen;
    const ProcessedRows rows = f.rows;
    const qint64 blockTraces = qMin(f.traces, BlockTraces);
    QVector<qint16> raw(int(blockTraces * scanLen));
    dsp::RowBlock in, out;

    const bool flatten = step->type() == StepType::Flatten;
    int target = 2;
    if (const auto *p = step->paramAs<FlattenParam>())
        target = p->targetSample;
    const StepData *data = stepData(step);
    QVector<qint32> ground;

    StepResult result = StepResult::Done;
    qint64 done = 0;
    while (done < f.traces) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const qint64 n = qMin(blockTraces, f.traces - done);
        if (!readInput(f, raw.data(), n)) {
            result = StepResult::Failed;
            break;
        }
        in.fromSamples(raw.constData(), int(n), scanLen, rows.first, scanLen - rows.end);
        if (flatten) {
            ground.fill(-1, int(n));
            if (data)
                for (qint64 k = 0; k < n && done + k < data->groundSample.size(); ++k)
                    ground[int(k)] = data->groundSample.at(int(done + k));
            out.resize(scanLen, int(n));
            flattenBlock(in, out, ground.constData(), target, rows);
        } else {
            copyBlock(in, out);
            runBlockRoutine(*step, in, out, rows);
        }
        out.toSamples(raw.data(), rows.first, scanLen - rows.end);
        if (!writeOutput(f, raw.constData(), n)) {
            result = StepResult::Failed;
            break;
        }
        done += n;
        stepProgress(step, done);
    }
    return endStep(step, f, result);
}

void FileProcessThread::processBlock(qint16 *block, int scanLen, int traces, QProcessParam *step)
{
    std::unique_ptr<QProcessParam> owned(step); // the step is consumed
    if (!step || !block || scanLen < 1 || traces < 1)
        return;
    const ProcessedRows rows(*step, scanLen);
    dsp::RowBlock in, out;
    in.fromSamples(block, traces, scanLen, rows.first, scanLen - rows.end);
    copyBlock(in, out);

    switch (step->type()) {
    case StepType::ReverseTraces:
        for (int j = rows.first; j < rows.end; ++j)
            for (int k = 0; k < traces; ++k)
                out.at(j, k) = in.at(j, traces - 1 - k);
        break;
    case StepType::ReversePolarity:
        for (int j = rows.first; j < rows.end; ++j)
            for (int k = 0; k < traces; ++k)
                out.at(j, k) = -in.at(j, k);
        break;
    default:
        // Whole-file and geometry steps leave the block as it is.
        runBlockRoutine(*step, in, out, rows);
        break;
    }
    out.toSamples(block, rows.first, scanLen - rows.end);
}
