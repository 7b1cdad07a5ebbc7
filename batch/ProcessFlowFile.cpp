/*
 * Turns a list of processing steps into a flow file and back. Reading passes three tests in order:
 * the bytes must parse exactly to the end, the kinds must pass isFlowKind, and the steps must be
 * runnable. Failing either of the first two hands out nothing, failing the last still hands out
 * the list. Writing maps the kinds through storedKind, builds the bytes in memory and passes them
 * on in one piece.
 */
#include "batch/ProcessFlowFile.h"
#include "batch/ProcessMethodDialog.h"
#include "core/QProcessParam.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "core/StepCheck.h"
#include "core/ReadFile.h"

#include <QBuffer>
#include <QFile>

namespace flowfile {

qint32 listKind(qint32 kind)
{
    switch (kind) {
    case StepType::AutoGain: case StepType::CompensationGain: case StepType::ExpGain:
    case StepType::AdaptiveGain: case StepType::TimeGain:
        return StepType::ManualGain;
    case StepType::IirFilter:
        return StepType::FirFilter;
    case StepType::SubBkWindow:
        return StepType::SubMeanTrace;
    case StepType::ReversePolarity:
        return StepType::ReverseTraces;
    default:
        return kind;
    }
}

qint32 storedKind(qint32 kind)
{
    // AutoGain becomes ManualGain, while IirFilter, whose list kind is FirFilter, is stored as
    // IirFilter.
    return listKind(kind) == StepType::ManualGain ? qint32(StepType::ManualGain) : kind;
}

bool isFlowKind(qint32 kind)
{
    // Folding first lets variants pass without cases of their own: SubBkWindow is accepted as
    // SubMeanTrace.
    switch (listKind(kind)) {
    case StepType::VerResample: case StepType::HorResample: case StepType::ScansStd:
    case StepType::ReverseTraces: case StepType::ZeroPoint: case StepType::ManualGain:
    case StepType::Dewow: case StepType::FirFilter: case StepType::SubMeanTrace: case StepType::MoveAve:
        return true;
    default:
        return false;
    }
}

ReadResult read(const QString &path, QList<QProcessParam *> &steps, int *badStep, QString *badName)
{
    steps.clear();
    readfile::File f(path);
    if (!readfile::open(f))
        return ReadResult::Missing;
    // A local list keeps the caller's empty until the file has proved sound.
    QList<QProcessParam *> read;
    bool ok = QProcessParam::readList(&f, read) && f.atEnd();
    for (const QProcessParam *s : qAsConst(read))
        ok = ok && isFlowKind(s->type());
    if (!ok) {
        qDeleteAll(read);
        return ReadResult::Damaged;
    }
    // From here the caller owns the steps, also when the loop below returns Unrunnable for the
    // first bad one.
    steps = read;
    // Every record is checked before the flow is used: one that no executor
    // could run is named to the user.
    for (int i = 0; i < read.size(); ++i) {
        if (stepcheck::isRunnable(*read.at(i)))
            continue;
        if (badStep)
            *badStep = i;
        if (badName)
            *badName = ProcessMethodDialog::stepName(*read.at(i));
        return ReadResult::Unrunnable;
    }
    return ReadResult::Ok;
}

bool write(const QString &path, const QList<QProcessParam *> &steps, QString *reason)
{
    // This comes before anything can fail, so the types stay changed even when false is returned.
    for (QProcessParam *s : steps)
        s->setType(storedKind(s->type()));
    // Made first, then written whole: a write cut short is tried again and
    // so fails with the system's reason.
    QByteArray bytes;
    QBuffer made(&bytes);
    made.open(QIODevice::WriteOnly);
    if (!QProcessParam::writeList(&made, steps)) {
        if (reason)
            *reason = headercheck::systemWriteProblem(made.errorString());
        return false;
    }
    return writeio::writeFile(path, bytes, reason) == writeio::CopyResult::Copied;
}

} // namespace flowfile
