#include "FileTools.h"

#include "core/ReadFile.h"
#include "writeio/WriteIO.h"
#include "core/TraceIO.h"
#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "core/RadarHeader.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <cmath>
#include <memory>
#include <vector>

namespace filetools {

namespace {

constexpr qint64 CopyChunk = 1 << 20;

// Whole traces a data file of traceBytes bytes per trace holds now.
qint64 tracesNow(const QString &path, qint64 traceBytes)
{
    const qint64 size = QFileInfo(path).size();
    return traceBytes > 0 && size > RadarHeader::Size ? (size - RadarHeader::Size) / traceBytes : 0;
}

// Opens path read-only and reads a valid header; the whole-trace count goes to traces.
bool openData(QFile &file, RadarHeader &header, qint64 &traces)
{
    if (!readfile::open(file) || !header.read(&file) || !header.isValid(file.size()))
        return false;
    traces = header.scanCount(file.size());
    return true;
}

enum class CopyEnd { Done, Stopped, ReadFailed, WriteFailed };

// Copies bytes from the current position of in to out in chunks, telling
// which side failed: a short read is the input's, a refused write the output's.
CopyEnd copyBytes(QIODevice &in, QIODevice &out, qint64 bytes, QByteArray &buf, const std::atomic_bool &stop,
                  const std::function<void(qint64)> &advanced)
{
    while (bytes > 0) {
        if (stop.load())
            return CopyEnd::Stopped;
        const qint64 want = qMin<qint64>(bytes, buf.size());
        qint64 got = 0;
        while (got < want) {
            const qint64 r = in.read(buf.data() + got, want - got);
            if (r <= 0)
                return CopyEnd::ReadFailed;
            got += r;
        }
        if (out.write(buf.constData(), got) != got)
            return CopyEnd::WriteFailed;
        bytes -= got;
        advanced(got);
    }
    return CopyEnd::Done;
}

// Chainage of traces [first, first + count) of a file of `traces` traces
// with header h: the range their own positions span. A file without a
// chainage (begin equal to end) keeps it as it is.
PegRange pegOfTraces(const RadarHeader &h, qint64 traces, qint64 first, qint64 count)
{
    PegRange r = h.pegRange();
    if (r.beginMetres() == r.endMetres() || count < 1)
        return r;
    double step = 0;
    if (traces > 1) {
        step = (r.endMetres() - r.beginMetres()) / double(traces - 1);
    } else { // one trace gives no spacing of its own: the trace interval
        const double inter = h.scanInter() < 1e-6f ? 0.05 : double(h.scanInter()) * 0.01;
        step = r.endMetres() > r.beginMetres() ? inter : -inter;
    }
    const double begin = r.beginMetres();
    if (first != 0)
        r.setBeginMetres(begin + step * double(first));
    r.setEndMetres(begin + step * double(first + count - 1));
    return r;
}

} // namespace

bool sameTarget(const QString &a, const QString &b)
{
    return writeio::sameFile(a, b) || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

MergeResult mergeFiles(const QStringList &inputs, const QString &outPath, const std::atomic_bool &stop,
                       const Progress &progress)
{
    MergeResult res;
    auto fail = [&res](MergeError e, const QString &path) {
        res.status = Status::Failed;
        res.error = e;
        res.path = path;
        return res;
    };

    // Check every input before writing anything.
    RadarHeader first;
    QByteArray firstHeaderBytes;
    QList<qint64> bytes, counts;
    qint64 total = 0, traceCount = 0, firstTraces = 0;
    for (int i = 0; i < inputs.size(); ++i) {
        const QString &path = inputs.at(i);
        if (sameTarget(path, outPath))
            return fail(MergeError::OutputIsInput, path);
        readfile::File f(path);
        RadarHeader h;
        qint64 traces = 0;
        if (!openData(f, h, traces)) {
            fail(MergeError::OpenInput, path);
            res.reason = headercheck::fileProblem(path);
            return res;
        }
        if (i == 0) {
            first = h;
            firstTraces = traces;
        } else if (!headercheck::sameKind(h, first)) {
            fail(MergeError::Mismatch, path);
            res.reason = headercheck::differenceText(h, first);
            return res;
        }
        bytes << traces * h.traceBytes();
        counts << traces;
        total += bytes.last();
        traceCount += traces;
    }
    // The first file's header, its chainage carried on over the traces of the others.
    {
        RadarHeader h = first;
        h.setPegRange(pegOfTraces(first, firstTraces, 0, traceCount));
        firstHeaderBytes = QByteArray(h.data(), RadarHeader::Size);
    }
    if (inputs.isEmpty())
        return fail(MergeError::OpenInput, QString());
    if (QFileInfo(outPath).isDir())
        return fail(MergeError::WriteOutput, outPath);

    writeio::WorkingFile working(outPath);
    if (!working.open(&res.reason))
        return fail(MergeError::CreateOutput, outPath);
    QFile &out = working.file();
    // A refused write says why (a full disk, a file-size limit).
    const auto writeFailed = [&] {
        res.reason = working.failure();
        // A write cut short keeps no reason: ending the file meets the system's.
        if (res.reason.isEmpty())
            working.finish(&res.reason);
        if (res.reason.isEmpty())
            res.reason = headercheck::shortWriteProblem(working.path());
        fail(MergeError::WriteOutput, outPath);
        return res;
    };
    if (out.write(firstHeaderBytes.constData(), firstHeaderBytes.size()) != firstHeaderBytes.size())
        return writeFailed();

    QByteArray buf(int(CopyChunk), Qt::Uninitialized);
    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (int i = 0; i < inputs.size(); ++i) {
        readfile::File in(inputs.at(i));
        if (!readfile::open(in) || !in.seek(RadarHeader::Size))
            return fail(MergeError::OpenInput, inputs.at(i));
        const CopyEnd end = copyBytes(in, out, bytes.at(i), buf, stop, [&](qint64 n) {
            done += n;
            if (progress)
                progress(done, total);
        });
        if (end == CopyEnd::Done)
            continue;
        if (end == CopyEnd::WriteFailed)
            return writeFailed();
        if (end == CopyEnd::Stopped) {
            res.status = Status::Stopped;
            return res;
        }
        // A short read means the input changed under us; a refused write is
        // the output's (a full disk), whatever is left of the input.
        if (end == CopyEnd::ReadFailed) {
            const qint64 traces = counts.at(i);
            const qint64 have = traces > 0 ? tracesNow(inputs.at(i), bytes.at(i) / traces) : 0;
            res.reason = headercheck::fileProblem(inputs.at(i));
            if (res.reason.isEmpty() && have < traces) {
                fail(MergeError::InputShort, inputs.at(i));
                res.have = have;
                res.given = traces;
                return res;
            }
            fail(MergeError::OpenInput, inputs.at(i));
            return res;
        }
        return writeFailed();
    }
    if (working.place(writeio::Place::Replace, &res.reason) != writeio::CopyResult::Copied) {
        if (res.reason.isEmpty())
            res.reason = headercheck::writeProblem(EIO);
        return fail(MergeError::WriteOutput, outPath);
    }
    res.status = Status::Done;
    return res;
}

SplitResult splitFile(const QString &input, const QList<SplitPiece> &pieces, const std::atomic_bool &stop,
                      const Progress &progress)
{
    SplitResult res;
    readfile::File in(input);
    RadarHeader header;
    qint64 traces = 0;
    if (!openData(in, header, traces)) {
        res.error = SplitError::OpenInput;
        res.path = input;
        return res;
    }
    qint64 total = 0;
    for (const SplitPiece &p : pieces) {
        if (sameTarget(p.path, input)) {
            res.error = SplitError::InputIsPiece;
            res.path = p.path;
            return res;
        }
        if (p.count < 1 || p.first < 0 || p.first + p.count > traces) {
            res.error = SplitError::BadRange;
            res.path = p.path;
            return res;
        }
        total += p.count;
    }

    const int scanLen = header.scanLen();
    const qint64 traceBytes = header.traceBytes();
    QByteArray buf(int(qMin<qint64>(1000, qMax<qint64>(1, traces)) * traceBytes), Qt::Uninitialized);
    // Pieces of an earlier run that was killed before it put them in place;
    // never those another split (on another computer) may still be writing.
    for (const SplitPiece &p : pieces) {
        const QFileInfo fi(p.path);
        writeio::removeUnheld(fi.absolutePath(), QRegularExpression(writeio::workingFilePattern(
                                                      QRegularExpression::escape(fi.fileName()))));
    }

    // Each piece is written under a working name of its own and kept once
    // whole. A piece that fails (cannot be begun, or a write that fails part
    // way: a full disk) is named with its reason, its working file goes at
    // once so that its room serves the pieces after it, and the run goes on.
    // The whole pieces are put in place together at the end; a stop, or an
    // input that ends before its traces, keeps none of them.
    std::vector<std::unique_ptr<writeio::WorkingFile>> whole(size_t(pieces.size()));
    QVector<QString> reasons(pieces.size());
    // Traces of the pieces kept so far: the bar never counts a failed piece.
    qint64 done = 0;
    if (progress)
        progress(0, total);

    for (int k = 0; k < pieces.size(); ++k) {
        const SplitPiece &p = pieces.at(k);
        auto piece = std::make_unique<writeio::WorkingFile>(QFileInfo(p.path).absoluteFilePath());
        QString why;
        if (!piece->open(&why)) {
            reasons[k] = why.isEmpty() ? headercheck::writeProblem(EIO) : why;
            continue;
        }
        RadarHeader h = header;
        h.setPegRange(pegOfTraces(header, traces, p.first, p.count));
        bool ok = h.write(&piece->file());
        // Each piece reads from its own first trace, whatever happened before.
        bool readFailed = ok && !traceio::seekTrace(in, scanLen, p.first);
        ok = ok && !readFailed;
        qint64 left = p.count, copied = 0;
        while (ok && left > 0) {
            if (stop.load()) {
                res.status = Status::Stopped;
                return res; // the working files go with their owners
            }
            const qint64 n = qMin<qint64>(left, buf.size() / traceBytes);
            auto *traceBuf = reinterpret_cast<qint16 *>(buf.data());
            if (traceio::readTraces(in, traceBuf, scanLen, n) != n) {
                const qint64 have = tracesNow(input, traceBytes);
                if (have < traces) {
                    // Cut short under the run: no piece of it is kept.
                    res.error = SplitError::InputShort;
                    res.path = input;
                    res.have = have;
                    res.given = traces;
                    return res;
                }
                readFailed = true;
                ok = false;
                break;
            }
            ok = traceio::writeTraces(piece->file(), traceBuf, scanLen, n);
            if (!ok)
                break;
            left -= n;
            copied += n;
            done += n;
            if (progress)
                progress(done, total);
        }
        // Whole and on disk, or it fails here with the system's reason.
        if (ok && piece->finish(&why)) {
            whole[size_t(k)] = std::move(piece);
            continue;
        }
        if (readFailed)
            why = headercheck::readProblem(in);
        if (why.isEmpty())
            why = piece->failure();
        // A write cut short keeps no reason: ending the file meets the system's.
        if (why.isEmpty())
            piece->finish(&why);
        if (why.isEmpty())
            why = headercheck::shortWriteProblem(piece->path());
        reasons[k] = why;
        piece->discard();
        if (copied > 0) {
            done -= copied;
            if (progress)
                progress(done, total);
        }
    }
    if (stop.load()) {
        res.status = Status::Stopped;
        return res;
    }
    for (int k = 0; k < pieces.size(); ++k) {
        writeio::WorkingFile *piece = whole[size_t(k)].get();
        QString why;
        if (piece && piece->place(writeio::Place::Replace, &why) != writeio::CopyResult::Copied)
            reasons[k] = why.isEmpty() ? headercheck::writeProblem(EIO) : why;
    }
    for (int k = 0; k < pieces.size(); ++k) {
        if (reasons.at(k).isEmpty())
            continue;
        res.failedPieces << pieces.at(k).path;
        res.failedReasons << reasons.at(k);
    }
    if (!res.failedPieces.isEmpty()) {
        res.error = SplitError::CreatePiece;
        return res;
    }
    res.status = Status::Done;
    return res;
}

Status findMarks(const QString &path, QList<int> &marks, const std::atomic_bool &stop, const Progress &progress)
{
    marks.clear();
    readfile::File in(path);
    RadarHeader header;
    qint64 traces = 0;
    if (!openData(in, header, traces))
        return Status::Failed;
    const int scanLen = header.scanLen();
    constexpr qint64 Block = 200;
    QVector<qint16> buf(int(Block * scanLen));
    qint64 index = 0;
    in.seek(RadarHeader::Size);
    while (true) {
        if (stop.load())
            return Status::Stopped;
        const qint64 n = traceio::readTraces(in, buf.data(), scanLen, Block);
        if (n < 0)
            return Status::Failed;
        if (n == 0)
            break;
        for (qint64 k = 0; k < n; ++k, ++index)
            if (Mark::isMarked(buf.constData() + k * scanLen))
                marks << int(index);
        if (progress)
            progress(index, traces);
    }
    return Status::Done;
}

} // namespace filetools
