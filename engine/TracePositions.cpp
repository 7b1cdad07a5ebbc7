#include "TracePositions.h"
#include "FileProcessThread.h"

#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "core/TraceIndexRecord.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

namespace tracepositions {

bool keptBy(qint32 stepType)
{
    switch (stepType) {
    case StepType::HorResample:
    case StepType::ReverseTraces:
    case StepType::ScansStd:
    case StepType::CutProfile:
    case StepType::SegStd:
        return false;
    default:
        return true;
    }
}

bool keptByFlow(const QList<QProcessParam *> &steps)
{
    for (const QProcessParam *step : steps)
        if (step && !keptBy(step->type()))
            return false;
    return true;
}

QString carryIndex(const QString &source, const QString &output, const QList<QProcessParam *> &steps)
{
    if (!keptByFlow(steps))
        return QString();
    const QString from = TraceIndexRecord::pathFor(source);
    const QFileInfo in(from);
    // A damaged index stays with its source alone: beside the output it
    // would only be refused again.
    if (!in.isFile() || !TraceIndexRecord::isUsableSize(in.size()))
        return QString();
    const QString to = TraceIndexRecord::pathFor(output);
    QString why;
    bool fromFailed = false;
    switch (writeio::copyNew(from, to, &why, &fromFailed)) {
    case writeio::CopyResult::Copied:
        return QString();
    case writeio::CopyResult::Exists:
        why = headercheck::writeProblem(EEXIST);
        break;
    case writeio::CopyResult::Failed:
        break;
    }
    // A copy that could not be written is named by the index it was to be.
    return FileProcessThread::copyFailure(from, to, fromFailed, why,
                                          QCoreApplication::translate("FileProcessThread", "失败！- 054"));
}

} // namespace tracepositions
