// Amplitude export (job 21): the samples of each chosen channel as CSV files
// of a fixed number of traces each.
#include "AmplitudeExport.h"
#include "FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/ReadFile.h"
#include "core/TraceIO.h"
#include "core/FolderNames.h"
#include "core/Local8Bit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>

// Builds one step for each chosen channel and later runs that list, turning stored traces into
// comma-separated text. Each step carries its own parameter block, and the job reads the output
// name, trace count and part size back from it. For each part the job reads traces into a buffer,
// and the CSV writer transposes them into rows by way of a small integer formatter. Parts from the
// whole list share one staged set and one failure flag, so a problem in one channel keeps the
// other channels' parts from being placed too.
void ExportAmplitudeParam::setName(const QString &text)
{
    name = local8::decode(local8::encodeBounded(text, MaxNameBytes));
}

QList<QProcessParam *> amplitudeExportSteps(const QStringList &chanFiles, const QVector<int> &scanCounts, int chan,
                                            const QString &folder, const QString &name, int scansPerFile)
{
    QList<QProcessParam *> steps;
    const int chans = qMin(chanFiles.size(), int(ExportAmplitudeParam::MaxChannels));
    for (int c = 0; c < chans; ++c) {
        // A channel number at or above the channel count matches nothing and gives an empty list.
        if (chan >= 0 && c != chan)
            continue;
        auto *block = new ExportAmplitudeParam;
        block->setName(name);
        // Counts the profile's channels, not the chosen ones: the job makes CHnn subfolders from
        // it even when a single channel is exported.
        block->chanCount = chans;
        // A missing or negative count becomes 0; the step is still made, but the job then writes
        // no parts for it.
        const int traces = c < scanCounts.size() ? qMax(0, scanCounts.at(c)) : 0;
        block->scanCount[c] = traces;
        // With 300 traces and 1000 per file this gives 300, so the channel fits in one part.
        block->scansPerFile = qMin(scansPerFile, traces);
        auto *step = new QProcessParam;
        step->setType(StepType::ExportAmplitude);
        step->setChan(c);
        step->setFilePath(chanFiles.at(c));
        step->setOutFilePath(folder);
        step->setSampleRange(4, 0);
        step->setScanNum(traces);
        step->setParam(block);
        steps.append(step);
    }
    return steps;
}

namespace {
// "00" to "99".
struct DigitPairs {
    // The two digits of v stand at 2 * v, with no NUL: 47 is at d[94] and d[95].
    char d[200];
    DigitPairs()
    {
        for (int i = 0; i < 100; ++i) {
            d[2 * i] = char('0' + i / 10);
            d[2 * i + 1] = char('0' + i % 10);
        }
    }
};
const DigitPairs pairs;

// Decimal text of a 16-bit value at p; returns the end.
inline char *putInt(char *p, qint16 v)
{
    // Widened to int before the sign change, because 32768 does not fit in 16 bits. The longest
    // text, "-32768", takes 6 bytes, and no NUL is added.
    unsigned u = v < 0 ? unsigned(-int(v)) : unsigned(v);
    if (v < 0)
        *p++ = '-';
    if (u < 10) {
        *p++ = char('0' + u);
        return p;
    }
    if (u < 100) {
        std::memcpy(p, pairs.d + 2 * u, 2);
        return p + 2;
    }
    if (u < 1000) {
        *p++ = char('0' + u / 100);
        std::memcpy(p, pairs.d + 2 * (u % 100), 2);
        return p + 2;
    }
    // After the leading digit the rest must keep its zeros: 10005 gives "1", then the pairs "00"
    // and "05".
    if (u >= 10000) {
        *p++ = char('0' + u / 10000);
        u %= 10000;
    }
    std::memcpy(p, pairs.d + 2 * (u / 100), 2);
    std::memcpy(p + 2, pairs.d + 2 * (u % 100), 2);
    return p + 4;
}
} // namespace

// Transposes the part, since the samples lie trace after trace while a row needs one sample of
// each trace. Without traces it succeeds and writes nothing, not even empty rows.
bool writeAmplitudeCsv(QIODevice &dev, const qint16 *samples, qint64 traces, int scanLen)
{
    if (traces < 1)
        return true;
    constexpr int BufBytes = 1 << 20;
    constexpr int Rows = 16; // rows gathered at a time, so the traces are read in order
    std::unique_ptr<char[]> buf(new char[BufBytes]);
    std::unique_ptr<qint16[]> rows(new qint16[size_t(traces) * Rows]);
    // A comma, six characters of value and the row's line break come to 8 bytes, so the single
    // check before each value also covers the line break, which has no check of its own.
    char *const end = buf.get() + BufBytes - 8; // room for one value and its separator
    char *p = buf.get();
    auto flush = [&]() {
        // The length is taken before p goes back to the start. A short write counts as a failure.
        const qint64 len = p - buf.get();
        p = buf.get();
        return dev.write(buf.get(), len) == len;
    };
    for (int j0 = 0; j0 < scanLen; j0 += Rows) {
        // The last group may be smaller: 40 samples go as 16, 16 and 8.
        const int g = qMin(Rows, scanLen - j0);
        for (qint64 k = 0; k < traces; ++k)
            std::copy_n(samples + k * scanLen + j0, g, rows.get() + k * Rows);
        for (int r = 0; r < g; ++r) {
            const qint16 *s = rows.get() + r;
            // Stepping by Rows moves to the same sample of the next trace: sample 18 is found at r
            // = 2 of the group starting at 16.
            for (qint64 k = 0; k < traces; ++k, s += Rows) {
                if (p >= end && !flush())
                    return false;
                if (k)
                    *p++ = ',';
                p = putInt(p, *s);
            }
            *p++ = '\n';
        }
    }
    return flush();
}


// Runs the steps in order on this thread's list. A channel that fails is reported and the loop
// goes on, so later channels can still report their own problems, but the final placing depends on
// the whole list.
void FileProcessThread::exportAmplitudeCsv()
{
    if (m_steps.isEmpty())
        return;
    emit processStepChanged(StepCode::JobBegins, nullptr);
    QProcessParam *summary = newWorkRecord(); // sent with code 14 or 16
    const int n = m_steps.size();
    bool failed = false;
    // The parts are written under working files and replace an earlier
    // export of the same name only once all of them are written; after a
    // failure or a stop the earlier parts stay whole.
    StagedExport staged;

    for (int i = 0; i < n && !m_stop.load(); ++i) {
        QProcessParam *step = m_steps.at(i);
        const auto *p = step ? step->paramAs<ExportAmplitudeParam>() : nullptr;
        // A step without an amplitude block is passed over without counting as a failure.
        if (!p)
            continue;
        summary->copyParam(*step);
        emit processStepChanged(StepCode::StepBegins, step);

        const int c = step->chan();
        const QString top = step->outFilePath() + QLatin1Char('/') + p->name + foldernames::ending(foldernames::AmplitudeExport);
        QString folder = top;
        // Channel index 1 goes to "/CH02".
        if (p->chanCount > 1)
            folder += QStringLiteral("/CH%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        // An earlier export of this name is replaced; anything else in its
        // folder stays and the user is told.
        staged.prepare({folder,
                        QRegularExpression(
                            QStringLiteral("^%1(-\\d+){1,2}\\.csv$").arg(QRegularExpression::escape(p->name))),
                        {}});
        QString why;
        if (!staged.folders.make(folder, &why)) {
            exportProblem(headercheck::withReason(tr("创建文件夹") + folder + tr("失败！- 087"), why));
            failed = true;
            stepDone(step);
            continue;
        }

        readfile::File in(step->filePath());
        RadarHeader h;
        if (!openExportInput(in, h, "失败！- 013")) {
            failed = true;
            continue;
        }
        const int S = h.scanLen();
        const qint64 fileTraces = h.scanCount(in.size());
        // A channel outside the block's array counts as having no traces, which also keeps the
        // index in range.
        const qint64 N = c >= 0 && c < ExportAmplitudeParam::MaxChannels ? qMax(0, p->scanCount[c]) : 0;
        // At least 1, so the division below never divides by zero; N = 0 then gives 0 parts.
        const qint64 T = qBound<qint64>(1, p->scansPerFile, qMax<qint64>(1, N));
        // Rounds up: 2500 traces at 1000 per file make 3 parts.
        const qint64 parts = (N + T - 1) / T;
        // Every trace the document shows is exported: a file cut short since
        // is not exported with traces left out.
        if (fileTraces < N) {
            exportProblem(inputShortMessage(in.fileName(), fileTraces, N));
            failed = true;
            stepDone(step);
            continue;
        }
        // One part at a time.
        std::unique_ptr<qint16[]> buf(new qint16[size_t(qMax<qint64>(1, qMin(T, fileTraces)) * S)]);

        for (qint64 k = 1; k <= parts && !m_stop.load(); ++k) {
            emit processStepChanged(StepCode::StepProgress, step);
            // folder/name-k.csv for a single channel, else folder/name-(c+1)-k.csv
            QString file = folder + QLatin1Char('/') + p->name + QLatin1Char('-');
            // This depends on the number of steps, not on the profile's channels: the second
            // channel exported alone gives CH02/name-1.csv, and together with others
            // CH02/name-2-1.csv. The pattern for earlier exports accepts both forms.
            if (n != 1)
                file += QString::number(c + 1) + QLatin1Char('-');
            file += QString::number(k) + QStringLiteral(".csv");
            const qint64 first = (k - 1) * T;
            // The last part takes what is left: for 2500 traces, part 3 starts at 2000 and holds
            // 500.
            const qint64 P = qMin(T, N - first);
            // The file can still shrink after the check above, so a short read is a failure and
            // the size is taken again to choose the message. Later parts lie further on in the
            // same file, so the channel ends here.
            if (!traceio::seekTrace(in, S, first) || traceio::readTraces(in, buf.get(), S, P) != P) {
                const qint64 have = h.scanCount(in.size());
                exportProblem(have < N ? inputShortMessage(in.fileName(), have, N)
                                       : tr("打开数据文件") + in.fileName() + tr("失败！- 013"));
                failed = true;
                break;
            }
            const qint64 got = P;
            QString why;
            writeio::WorkingFile *out = staged.files.stage(file, &why);
            if (out && !writeAmplitudeCsv(out->file(), buf.get(), got, S))
                why = out->failure();
            else if (out)
                out->finish(&why);
            // A missing working file counts as a failure even when no reason was given.
            if (!why.isEmpty() || !out) {
                exportProblem(headercheck::withReason(tr("创建CSV文件") + file + tr("失败！- 088"), why));
                failed = true;
                continue;
            }
            // Progress counts the channel's traces up to the end of this part, not the parts: 2000
            // after the second part of 1000.
            step->setProgress(qint32(first + P));
        }
        in.close();
        stepDone(step);
    }
    QString why;
    // Placing waits until the loop over the channels has ended, and is asked for only without a
    // failure or a stop. A name returned here is a part that did not get its place, which makes
    // the whole job count as failed.
    const QString notPlaced = finishStagedExport(staged, !failed && !m_stop.load(), &why);
    if (!notPlaced.isEmpty()) {
        exportProblem(headercheck::withReason(tr("创建CSV文件") + notPlaced + tr("失败！- 088"), why));
        failed = true;
    }
    endExport(failed);
    emit processStepChanged(failed || m_stop.load() ? StepCode::JobStopped : StepCode::JobDone, summary);
}
