// Batch processing (job 16): step lists run over files without opening them.
// Each file is copied into a working file in its batch folder, every step
// writes a new working file that replaces the previous one, and the result
// becomes a numbered "-B" output with the source's results and history.
#include "FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "MarkIO.h"
#include "OutputGeometry.h"
#include "RadarFile.h"
#include "core/TraceIO.h"
#include "TracePositions.h"
#include "core/BinaryIO.h"
#include "core/FolderNames.h"
#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "core/ResultFile.h"
#include "core/ReadFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <cerrno>
#include <memory>

namespace {

// Text after the last "-B" of a base name, or a null text without one.
QString afterLastB(const QString &base)
{
    const int i = base.lastIndexOf(QLatin1String("-B"));
    return i < 0 ? QString() : base.mid(i + 2);
}

// Base name up to its last "-B", or the whole base name.
QString stemOf(const QString &base)
{
    const int i = base.lastIndexOf(QLatin1String("-B"));
    return i < 0 ? base : base.left(i);
}

QString dotSuffix(const QFileInfo &fi)
{
    const QString s = fi.suffix();
    return s.isEmpty() ? QString() : QLatin1Char('.') + s;
}

bool changesGeometry(qint32 type)
{
    return type == StepType::ZeroPoint || type == StepType::HorResample || type == StepType::ReverseTraces
        || type == StepType::ScansStd || type == StepType::CutProfile;
}

bool runsInBatch(qint32 type)
{
    switch (type) {
    case StepType::Dewow: case StepType::ZeroPoint:
    case StepType::ManualGain: case StepType::AutoGain: case StepType::CompensationGain: case StepType::ExpGain:
    case StepType::AdaptiveGain: case StepType::TimeGain:
    case StepType::FirFilter: case StepType::IirFilter:
    case StepType::SubMeanTrace: case StepType::SubBkWindow: case StepType::MoveAve:
    case StepType::VerResample: case StepType::HorResample: case StepType::ReverseTraces:
    case StepType::ReversePolarity: case StepType::ScansStd:
        return true;
    default:
        return false;
    }
}

// Steps whose every output trace comes from the input trace in its place:
// the first traces of their result come from the first traces alone.
bool keepsTracesApart(qint32 type)
{
    switch (type) {
    case StepType::Dewow: case StepType::ZeroPoint:
    case StepType::ManualGain: case StepType::AutoGain: case StepType::CompensationGain: case StepType::ExpGain:
    case StepType::AdaptiveGain: case StepType::TimeGain:
    case StepType::FirFilter: case StepType::IirFilter:
    case StepType::VerResample: case StepType::ReversePolarity:
        return true;
    default:
        return false;
    }
}

// Copies the header and the first traces (all when traces < 0) of a data
// file into a new file.
bool copyLeadingTraces(const QString &from, const QString &to, qint64 traces, QString *reason)
{
    readfile::File in(from);
    RadarHeader h;
    if (!readfile::open(in) || !h.read(&in) || !h.hasUsableHeader(in.size()) || !in.seek(0)) {
        *reason = headercheck::fileProblem(from);
        return false;
    }
    const qint64 all = h.scanCount(in.size());
    const qint64 n = traces < 0 ? all : qMin(all, traces);
    QString readWhy;
    const auto copy = [&](QIODevice *out) {
        qint64 left = RadarHeader::Size + n * 2 * qint64(h.scanLen());
        while (left > 0) {
            const QByteArray buf = in.read(qMin<qint64>(left, 1 << 20));
            if (buf.isEmpty()) {
                readWhy = headercheck::readProblem(in);
                return false;
            }
            if (out->write(buf) != buf.size())
                return false;
            left -= buf.size();
        }
        return true;
    };
    if (writeio::writeFile(to, copy, reason) == writeio::CopyResult::Copied)
        return true;
    if (!readWhy.isEmpty())
        *reason = readWhy;
    return false;
}

// Largest and smallest gap between consecutive marks of a data file; both
// stay unchanged when the file cannot be read.
void markSpacing(const QString &path, int &largest, int &smallest)
{
    readfile::File f(path);
    if (!readfile::open(f))
        return;
    QList<Mark *> marks;
    readMarks(&f, marks);
    largest = 0;
    smallest = 100000;
    for (int i = 1; i < marks.size(); ++i) {
        const int gap = marks.at(i)->scan() - marks.at(i - 1)->scan();
        largest = qMax(largest, gap);
        smallest = qMin(smallest, gap);
    }
    qDeleteAll(marks);
}

// A side file of a batch output is written whole as a working file of its
// own (removed unless placed) and given its final name only once the
// output's data file has its own.
bool writeSide(writeio::WorkingFile &side, const QByteArray &bytes, QString *reason)
{
    if (!side.open(reason))
        return false;
    if (side.write(bytes))
        return side.finish(reason);
    *reason = side.failure();
    return false;
}

// Never over a file: one there (put there by another writer) stays. A name
// that cannot be put on disk is taken back: the file goes, told.
bool placeSide(writeio::WorkingFile &side, QString *reason)
{
    switch (side.place(writeio::Place::New, reason)) {
    case writeio::CopyResult::Copied:
        return true;
    case writeio::CopyResult::Exists:
        *reason = headercheck::writeProblem(EEXIST);
        break;
    case writeio::CopyResult::Failed:
        break;
    }
    return false;
}

} // namespace

QString FileProcessThread::batchFolder(const QString &path)
{
    const QFileInfo fi(path);
    if (isDigits(afterLastB(fi.baseName())))
        return fi.path();
    return foldernames::in(fi.path(), foldernames::Batch);
}

QString FileProcessThread::batchOutputName(const QString &path, const QString &folder, int number)
{
    const QFileInfo fi(path);
    return folder + QLatin1Char('/') + stemOf(fi.baseName()) + QStringLiteral("-B")
        + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + dotSuffix(fi);
}

int FileProcessThread::nextBatchNumber(const QString &path, const QString &folder)
{
    QString why;
    if (!writeio::makeFolder(folder, &why)) {
        emit showProcessAlarm(headercheck::withReason(tr("创建批量处理文件夹") + folder + tr("失败！- 080"), why));
        return 0;
    }
    const QFileInfo src(path);
    const QString base = src.baseName();
    // The source's stem: a trailing "-Bnn" is dropped.
    QString stem = base;
    if (base.size() > 4 && base.midRef(base.size() - 4, 2) == QLatin1String("-B"))
        stem = base.left(base.size() - 4);

    int next = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &e : entries) {
        if (e.suffix().compare(src.suffix(), Qt::CaseInsensitive) != 0)
            continue;
        const QString eb = e.baseName();
        if (stemOf(eb).compare(stem, Qt::CaseInsensitive) != 0 || eb.size() < 2)
            continue;
        const QString tail = eb.right(2);
        if (isDigits(tail))
            next = qMax(next, tail.toInt() + 1);
    }
    return next;
}

int FileProcessThread::countMarks(const QString &path)
{
    readfile::File f(path);
    RadarHeader h;
    if (!readfile::open(f) || !h.read(&f) || !h.hasUsableHeader(f.size())) {
        emit showProcessAlarm(tr("打开数据文件") + path + tr("失败！- 041"));
        return 0;
    }
    const int scanLen = h.scanLen();
    if (scanLen < 2)
        return 0;
    constexpr int Group = 1000;
    QVector<qint16> buf(Group * scanLen);
    int count = 0;
    qint64 n;
    while ((n = traceio::readTraces(f, buf.data(), scanLen, Group)) > 0) {
        for (qint64 k = 0; k < n; ++k)
            count += Mark::isMarked(buf.constData() + k * scanLen);
        if (n < Group)
            break;
    }
    return count;
}

bool FileProcessThread::checkDistanceNorm(const QString &path, const QList<QProcessParam *> &steps)
{
    for (const QProcessParam *step : steps) {
        const auto *p = step && step->type() == StepType::ScansStd ? step->paramAs<ScansStdParam>() : nullptr;
        if (!p)
            continue;
        const qint64 count = p->count;
        if (p->stdType != 0) {
            int largest = 0, smallest = 100000;
            markSpacing(path, largest, smallest);
            if (qint64(largest) * 20 < count || count * 20 < smallest)
                return false;
        } else {
            const qint64 n = scanCount(path);
            if (n * 20 < count || count * 20 < n)
                return false;
        }
    }
    return true;
}

void FileProcessThread::runBatch()
{
    int total = 0;
    for (const auto &group : qAsConst(m_batchFiles))
        total += group.size();
    if (m_stop.load())
        return;
    // Every output completed stays with its side files, whatever becomes of
    // the files after it: a stop or another file's failure takes nothing
    // back. The starter decides what to open from outFiles.
    int index = 0;
    for (int g = 0; g < m_batchFiles.size() && !m_stop.load(); ++g) {
        const QList<QProcessParam *> steps = g < m_batchParams.size() ? m_batchParams.at(g) : QList<QProcessParam *>();
        for (const QFileInfo &fi : m_batchFiles.at(g)) {
            if (m_stop.load())
                break;
            emit fileNameChanged(fi.fileName(), total, index++);
            runBatchFile(fi.filePath(), steps);
        }
    }
}

namespace {

// The side files a batch output brings: results, history and trace index.
QStringList batchSideFiles(const QString &output)
{
    const QFileInfo fi(output);
    const QString base = fi.path() + QLatin1Char('/') + fi.baseName();
    return {base + QStringLiteral(".rst"), base + QStringLiteral(".dpm"), base + QStringLiteral(".idx")};
}

// Removes what killed batches left in the batch folder: the working files of
// any file processed there, and the batch outputs of the same stem as the
// file with base name base that were still under a working file name, with
// the side files written beside them, and every other working file there of a
// writer that is gone. Outputs that completed, and files another writer may
// still be writing (a batch on another computer), stay.
void removeStaleBatchFiles(const QString &folder, const QString &base, const QString &suffix)
{
    // Working files of every file batch-processed here whose writer is gone,
    // and what a run killed while it copied its input left: the copy's own
    // working file beside the working copy's name.
    const QString working = writeio::workingFilePattern(QStringLiteral(".+-(?:IN|OUT)\\.[^.]+"));
    writeio::removeUnheld(folder, QRegularExpression(working + QLatin1Char('|')
                                                      + writeio::workingFilePattern(working)));
    // Visible names (the fixed working names of earlier versions among them)
    // stay: they may be the user's.
    QSet<QString> outputs;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &e : entries) {
        const QString outName = writeio::workingFileTarget(e.fileName());
        if (!outName.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QString outBase = QFileInfo(outName).baseName();
        if (stemOf(outBase).compare(stemOf(base), Qt::CaseInsensitive) != 0
            || !FileProcessThread::isDigits(afterLastB(outBase)))
            continue;
        outputs.insert(folder + QLatin1Char('/') + outName);
    }
    for (const QString &output : qAsConst(outputs))
        removeStaleOutput(output, batchSideFiles(output));
    // Then every other working file of a writer that is gone (the side
    // files a killed run was copying or writing, of any output here), by the
    // rules of the start-up sweep: the outputs above first, so that the
    // side files they left beside them were found by their working files.
    writeio::removeLeftoversIn(folder);
}

} // namespace

void FileProcessThread::runBatchFile(const QString &path, const QList<QProcessParam *> &steps)
{
    // An input that cannot be processed says why, before anything is made.
    const QString problem = headercheck::fileProblem(path);
    if (!problem.isEmpty()) {
        emit showProcessAlarm(headercheck::withReason(tr("批量处理数据文件") + path + tr("失败！- 084"), problem));
        return;
    }
    // The traces of the source as its document shows them, or as the run
    // found it: a source cut short since its document opened, or a copy
    // that ends before them (cut short meanwhile), is not processed.
    qint64 sourceTraces = 0, shown = 0;
    {
        readfile::File f(path);
        RadarHeader h;
        if (readfile::open(f) && h.read(&f))
            sourceTraces = h.scanCount(f.size());
    }
    for (int c = 0; c < m_chanFiles.size() && c < m_chanTraces.size(); ++c)
        if (QFileInfo(m_chanFiles.at(c)).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            shown = qMax(shown, m_chanTraces.at(c));
    if (shown > sourceTraces) {
        emit showProcessAlarm(headercheck::withReason(tr("批量处理数据文件") + path + tr("失败！- 084"),
                                                      inputShortReason(sourceTraces, shown)));
        return;
    }
    if (!checkDistanceNorm(path, steps)) {
        emit showProcessAlarm(tr("数据文件") + path + tr("距离规范参数不合理！"));
        return;
    }
    const int stepCount = steps.size();
    emit processProgressChanged(20, stepCount, -1, QVariant(0));

    const QString folder = batchFolder(path);
    // A folder this run makes goes again when the run leaves nothing in it
    // (after everything in it is released).
    const auto removeEmptyFolders = qScopeGuard([this] { m_batchFolders.removeEmpty(); });
    QString folderWhy;
    if (!m_batchFolders.make(folder, &folderWhy)) {
        emit showProcessAlarm(headercheck::withReason(tr("创建批量处理文件夹") + folder + tr("失败！- 080"), folderWhy));
        return;
    }
    const QFileInfo src(path);
    const QString base = src.baseName();
    // Files left by earlier runs of this file that were killed.
    removeStaleBatchFiles(folder, base, dotSuffix(src));

    // The working copy and each step's output are files of this run alone
    // (hidden, named after "<base>-IN" and "<base>-OUT"): a batch of the same
    // file on another computer never writes into them.
    const QString inPath = writeio::workingFilePath(folder + QLatin1Char('/') + base + QStringLiteral("-IN")
                                                         + dotSuffix(src));
    const QString outPath = folder + QLatin1Char('/') + base + QStringLiteral("-OUT") + dotSuffix(src);
    const writeio::WorkingFileHold holdIn(inPath);
    auto removeWorkFiles = [&] {
        writeio::removeWorkingFile(inPath);
        discardOutputFile(outPath);
    };

    // Never replace an existing file: the next number whose output and side
    // files are all free, and that no other writer is writing.
    auto freeOutput = [&] {
        QString name;
        for (int number = nextBatchNumber(path, folder);; ++number) {
            name = batchOutputName(path, folder, number);
            if (!outputTaken(name, batchSideFiles(name)))
                return name;
        }
    };
    // Messages about the working files name the output the user gets.
    m_batchWorkIn = inPath;
    m_batchWorkOut = outPath;
    m_batchShownOut = freeOutput();
    const auto forgetNames = qScopeGuard([this] {
        m_batchWorkIn.clear();
        m_batchWorkOut.clear();
        m_batchShownOut.clear();
    });

    QString why;
    bool sourceFailed = false;
    if (writeio::copyNew(path, inPath, &why, &sourceFailed) != writeio::CopyResult::Copied) {
        // A copy the batch folder could not take (a full disk, a folder that
        // takes no new file) is named by the output it was for: the user's
        // file is fine.
        emit showProcessAlarm(copyFailure(path, m_batchShownOut, sourceFailed, why, tr("失败！- 054")));
        return;
    }
    {
        readfile::File f(inPath);
        RadarHeader h;
        const qint64 copied = readfile::open(f) && h.read(&f) ? h.scanCount(f.size()) : 0;
        if (copied < sourceTraces) {
            emit showProcessAlarm(headercheck::withReason(tr("批量处理数据文件") + path + tr("失败！- 084"),
                                                          inputShortReason(copied, sourceTraces)));
            removeWorkFiles();
            return;
        }
    }

    bool carryResults = true;
    bool failed = false;
    // A failed step's own messages (the output it could not write and why)
    // go with the file's 084, one message.
    QStringList stepMessages;
    m_batchStepMessages = &stepMessages;
    const auto tellSteps = qScopeGuard([this] { m_batchStepMessages = nullptr; });
    for (int i = 0; i < stepCount && !m_stop.load(); ++i) {
        QProcessParam *step = steps.at(i);
        if (!step)
            continue;
        step->setFilePath(inPath);
        step->setOutFilePath(outPath);
        emit processProgressChanged(20, stepCount, i, QVariant(step->type()));
        if (!runBatchStep(step)) {
            if (!m_stop.load()) {
                emit showProcessAlarm(headercheck::withReason(tr("批量处理数据文件") + path + tr("失败！- 084"),
                                                              stepMessages.join(QLatin1Char('\n'))));
                failed = true;
            }
            break;
        }
        if (changesGeometry(step->type()))
            carryResults = false;
    }
    // A stopped or failed flow leaves nothing behind.
    if (failed || m_stop.load()) {
        removeWorkFiles();
        return;
    }

    // History: the source's records with the flow's steps appended. A damaged
    // source history is not carried over.
    const QString srcBase = src.path() + QLatin1Char('/') + base;
    QByteArray history;
    qint32 count = 0;
    bool historyRead = true;
    const QString srcDpm = srcBase + QStringLiteral(".dpm");
    if (QFileInfo::exists(srcDpm)) {
        readfile::File f(srcDpm);
        QList<QProcessParam *> old;
        historyRead = readfile::open(f) && QProcessParam::readList(&f, old) && f.atEnd() && f.seek(0);
        count = qint32(old.size());
        qDeleteAll(old);
        if (historyRead)
            history = f.readAll();
    }
    QByteArray newHistory;
    bool historyBuilt = false;
    if (historyRead) {
        QBuffer buf(&newHistory);
        buf.open(QIODevice::WriteOnly);
        BinWriter w(&buf);
        w.i32(count + stepCount);
        if (history.size() > 4)
            w.raw(history.constData() + 4, history.size() - 4);
        bool ok = w.ok();
        for (int i = 0; ok && i < stepCount; ++i)
            ok = steps.at(i) && steps.at(i)->write(&buf);
        historyBuilt = ok;
    }

    // The result becomes the output's working file, and its results and
    // history are written whole under working names of their own; the output
    // takes its name first and they take theirs right after it. A run killed
    // on the way leaves no side file beside no data file (so no numbering is
    // pushed on by one), and the next run removes the working files it left.
    // None of them replaces a file: where another writer took the name first,
    // what this run made for it goes and the result moves on to the next
    // free number, so each name holds one run's output and its own side
    // files.
    const QString srcRst = srcBase + QStringLiteral(".rst");
    // A damaged results file stays with its source alone.
    const bool srcRstWhole = carryResults && resultfile::isWhole(srcRst);
    constexpr int NameAttempts = 100;
    QString name;
    bool placed = false;
    bool historyWritten = false;
    QString historyWhy;
    for (int attempt = 0; attempt < NameAttempts && !placed; ++attempt) {
        const QString candidate = freeOutput();
        // What an interrupted run left there, now that its writer is gone.
        removeStaleOutput(candidate, batchSideFiles(candidate));
        QString adoptWhy;
        if (!adoptOutputFile(candidate, name.isEmpty() ? inPath : outputWorkingFile(name), &adoptWhy)) {
            emit showProcessAlarm(headercheck::withReason(tr("创建数据文件") + candidate + tr("失败！- 002"), adoptWhy));
            discardOutputFile(name);
            removeWorkFiles();
            return;
        }
        name = candidate;
        const QString nameBase = folder + QLatin1Char('/') + QFileInfo(name).baseName();
        std::unique_ptr<writeio::WorkingFile> rst, dpm;
        if (srcRstWhole) {
            rst = std::make_unique<writeio::WorkingFile>(nameBase + QStringLiteral(".rst"));
            QString whyNot;
            bool fromFailed = false;
            if (!writeio::copyInto(*rst, srcRst, &whyNot, &fromFailed)) {
                emit showProcessAlarm(copyFailure(srcRst, rst->target(), fromFailed, whyNot, tr("失败！- 054")));
                rst.reset();
            }
        }
        historyWritten = false;
        if (historyBuilt) {
            dpm = std::make_unique<writeio::WorkingFile>(nameBase + QStringLiteral(".dpm"));
            if (!writeSide(*dpm, newHistory, &historyWhy))
                dpm.reset();
        }
        QString whyNot;
        switch (placeOutputFile(name, &whyNot)) {
        case OutputPlacement::Placed:
            placed = true;
            break;
        case OutputPlacement::Taken:
            continue; // the working side files go with rst and dpm
        case OutputPlacement::Failed:
            emit showProcessAlarm(headercheck::withReason(tr("创建数据文件") + name + tr("失败！- 002"), whyNot));
            discardOutputFile(name);
            return;
        }
        if (rst && !placeSide(*rst, &whyNot))
            emit showProcessAlarm(copyFailure(srcRst, rst->target(), false, whyNot, tr("失败！- 054")));
        historyWritten = dpm && placeSide(*dpm, &historyWhy);
    }
    if (!placed) {
        emit showProcessAlarm(tr("创建数据文件") + name + tr("失败：同名文件已由其他处理先行写入，本次结果未保留！- 105"));
        discardOutputFile(name);
        return;
    }
    // The trace index goes beside the output once it is in place, so that a
    // killed run leaves none without its data file.
    const QString indexProblem = tracepositions::carryIndex(path, name, steps);
    if (!indexProblem.isEmpty())
        emit showProcessAlarm(indexProblem);
    // An output without its history says why: the source's history could
    // not be read whole, or the output's could not be written.
    if (!historyRead)
        emit showProcessAlarm(tr("处理信息未能读取，处理结果%1不带处理信息！- 100").arg(name));
    else if (!historyWritten)
        emit showProcessAlarm(headercheck::withReason(
            tr("保存处理信息文件%1失败！- 074")
                .arg(folder + QLatin1Char('/') + QFileInfo(name).baseName() + QStringLiteral(".dpm")),
            historyWhy));
    for (const QString &chan : qAsConst(m_chanFiles))
        if (QFileInfo(chan).absoluteFilePath() == src.absoluteFilePath()) {
            m_outFiles.append(name);
            break;
        }
}

bool FileProcessThread::runStepsOnCopy(const QString &source, const QString &work,
                                       const QList<QProcessParam *> &steps)
{
    // The block estimators read at most this many traces.
    constexpr qint64 EstimatedTraces = 10000;
    bool apart = true;
    for (const QProcessParam *step : steps)
        apart = apart && step && keepsTracesApart(step->type());
    QString why;
    if (!copyLeadingTraces(source, work, apart ? EstimatedTraces : -1, &why)) {
        writeio::removeWorkingFile(work);
        emit showProcessAlarm(headercheck::withReason(tr("拷贝文件") + source + tr("失败！- 054"), why));
        return false;
    }
    const QFileInfo fi(work);
    const QString out = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-OUT") + dotSuffix(fi);
    // The working files are this job's own: a failure names the user's file
    // and gives the steps' reasons (their own lines, which name no file).
    QStringList said;
    m_batchStepMessages = &said;
    m_batchWorkIn = work;
    m_batchWorkOut = out;
    m_batchShownOut = source;
    const auto forget = qScopeGuard([this] {
        m_batchStepMessages = nullptr;
        m_batchWorkIn.clear();
        m_batchWorkOut.clear();
        m_batchShownOut.clear();
    });
    for (QProcessParam *step : steps) {
        if (!step)
            continue;
        step->setFilePath(work);
        step->setOutFilePath(out);
        if (!runBatchStep(step)) {
            if (m_stop.load())
                return false;
            QStringList reasons;
            for (const QString &message : qAsConst(said)) {
                const int cut = message.indexOf(QLatin1Char('\n'));
                reasons << (cut < 0 ? message : message.mid(cut + 1));
            }
            emit showProcessAlarm(headercheck::withReason(tr("批量处理数据文件") + source + tr("失败！- 084"),
                                                          reasons.join(QLatin1Char('\n'))));
            return false;
        }
    }
    return true;
}

void FileProcessThread::batchStepAlarm(const QString &message)
{
    QString shown = message;
    for (const QString *work : {&m_batchWorkIn, &m_batchWorkOut})
        if (!work->isEmpty())
            shown.replace(*work, m_batchShownOut);
    if (m_batchStepMessages)
        m_batchStepMessages->append(shown);
    else
        emit showProcessAlarm(shown);
}

bool FileProcessThread::prepareBatchOutput(QProcessParam *step)
{
    readfile::File in(step->filePath());
    RadarHeader h;
    if (!readfile::open(in) || !h.read(&in) || !h.hasUsableHeader(in.size())) {
        batchStepAlarm(headercheck::withReason(tr("打开数据文件") + step->filePath() + tr("失败！- 040"),
                                               headercheck::fileProblem(step->filePath())));
        return false;
    }
    const qint64 traces = h.scanCount(in.size());
    in.close();
    const auto *norm = step->type() == StepType::ScansStd ? step->paramAs<ScansStdParam>() : nullptr;
    const int marks = norm && norm->stdType != 0 ? countMarks(step->filePath()) : 0;
    OutputShape shape;
    if (!outputShape(*step, h, traces, marks, OutputOrigin::Batch, shape))
        return false;
    QString why;
    if (!createOutputFile(step->outFilePath(), shape, &why)) {
        batchStepAlarm(headercheck::withReason(tr("创建数据文件") + step->outFilePath() + tr("失败！- 002"), why));
        return false;
    }
    return true;
}

bool FileProcessThread::runBatchStep(QProcessParam *step)
{
    const qint32 type = step->type();
    if (!runsInBatch(type) || !prepareBatchOutput(step))
        return false;
    if (type == StepType::SubMeanTrace) {
        auto *p = step->paramAs<SubBkParam>();
        if (!p) {
            p = new SubBkParam;
            step->setParam(p);
        }
        if (!calcMeanScan(step->filePath(), p->mean.data())) {
            discardOutputFile(step->outFilePath());
            return false;
        }
    }

    // The step runs on a private executor: its step signals reach no one
    // (the batch steps stay with this thread), its failures are passed on, a
    // stop request is forwarded at every block, and its output stays under
    // its working file name, to be moved over the working copy here.
    FileProcessThread exec;
    exec.m_placeOutputs = false;
    exec.m_checkGivenTraces = false;
    connect(&exec, &FileProcessThread::showProcessAlarm, this,
            [this](const QString &message) { batchStepAlarm(message); }, Qt::DirectConnection);
    connect(&exec, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &exec,
            [this, &exec](int, QProcessParam *) {
                if (m_stop.load())
                    exec.onStop();
            },
            Qt::DirectConnection);
    if (m_stop.load())
        exec.onStop();
    const StepResult r = exec.runStep(step);
    QString why;
    if (r == StepResult::Done && !m_stop.load()) {
        if (replaceWithOutput(step->outFilePath(), step->filePath(), &why))
            return true;
        if (m_batchStepMessages)
            m_batchStepMessages->append(why);
    }
    discardOutputFile(step->outFilePath());
    return false;
}
