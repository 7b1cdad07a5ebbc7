/*
 * Replaces or patches existing files so that a failure leaves them as they were as far as
 * possible. For whole new contents, begin hands out a working file per target, the caller fills it
 * (copyWithoutTrace can do so from an open input), and commit swaps the set in. The first failure
 * recorded turns commit into a discard. For small changes in place, blocks are queued first and
 * apply then works in passes: check and read the old bytes, write, sync, and on an error put the
 * old bytes back. Both report paths as the caller gave them, though they work on resolved ones.
 */
#include "writeio/SystemCalls.h"
#include "core/TraceIO.h"
#include "core/HeaderCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>
#include <sys/statvfs.h>
#include <unistd.h>

namespace writeio {

FileRewrite::FileRewrite() = default;
FileRewrite::~FileRewrite() = default;

writeio::CheckedFile *FileRewrite::begin(const QString &target)
{
    if (failed())
        return nullptr;
    const QFileInfo fi(target);
    const QString canonical = fi.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so a new target falls back to
    // its absolute path.
    const QString real = canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
    QString why;
    writeio::WorkingFile *f = m_staged.stage(real, &why);
    if (!f) {
        fail(target, why);
        return nullptr;
    }
    // Keyed by the staged path, because m_staged.commit reports failures by that path and the
    // caller knows only its own spelling. The returned pointer belongs to m_staged and is dead
    // after commit, whatever its result.
    m_targets.insert(f->target(), target);
    return &f->file();
}

void FileRewrite::fail(const QString &target, const QString &reason)
{
    // The first failure is kept, since later ones often just follow from it. target must not be
    // empty: failed() looks only at the path.
    if (failed())
        return;
    m_failedPath = target;
    m_reason = reason;
}

bool FileRewrite::commit()
{
    m_replaced.clear();
    if (failed()) {
        m_staged.discard();
        return false;
    }
    QString failedReal, why;
    QStringList unrestored;
    if (m_staged.commit(&failedReal, &why, &unrestored)) {
        // In the order of the map's keys, the resolved paths, not in the order of begin.
        m_replaced = m_targets.values();
        return true;
    }
    fail(m_targets.value(failedReal, failedReal), why);
    for (const QString &real : qAsConst(unrestored))
        m_replaced << m_targets.value(real, real);
    return false;
}

bool copyWithoutTrace(QFile &in, writeio::CheckedFile &out, int scanLen, qint64 traces, qint64 scan,
                      QString *failedPath, QString *reason)
{
    auto readFailed = [&] {
        *failedPath = in.fileName();
        *reason = headercheck::readProblem(in);
        return false;
    };
    // The checked file keeps the reason of the write that failed.
    auto writeFailed = [&] {
        *failedPath = in.fileName();
        *reason = out.failed() ? out.failure() : headercheck::writeProblem(out);
        // An empty reason tells the caller that the input holds too few traces, so a failed write
        // must carry some text.
        if (reason->isEmpty())
            *reason = headercheck::writeProblem(EIO);
        return false;
    };
    const qint64 bytes = 2 * qint64(qMax(1, scanLen));
    constexpr qint64 Chunk = 1 << 20;
    // Whole traces per round, at least one: with scanLen 1000 a trace is 2000 bytes, so 524 traces
    // or 1048000 bytes go at a time.
    const qint64 per = qMax<qint64>(1, Chunk / bytes);
    QByteArray buf;
    auto copy = [&](qint64 from, qint64 size) {
        if (!in.seek(from))
            return readFailed();
        for (qint64 done = 0; done < size;) {
            const qint64 n = qMin(size - done, per * bytes);
            buf.resize(int(n));
            if (in.read(buf.data(), n) != n)
                return readFailed();
            for (qint64 put = 0; put < n;) {
                const qint64 k = out.write(buf.constData() + put, n - put);
                // Zero counts as failure too, otherwise this loop would never end.
                if (k <= 0)
                    return writeFailed();
                put += k;
            }
            done += n;
        }
        return true;
    };
    // The first copy takes the header and the traces before scan, the second those after it. With
    // 10 traces and scan 3 the second takes 10 - 3 - 1 = 6 traces; for the last trace it takes
    // none.
    return copy(0, traceio::traceOffset(scanLen, scan))
        && copy(traceio::traceOffset(scanLen, scan + 1), bytes * qMax<qint64>(0, traces - scan - 1));
}

void BlockEdit::add(const QString &path, qint64 offset, const QByteArray &bytes, qint64 scan)
{
    m_blocks.append({path, offset, bytes, scan, offset + bytes.size()});
}

void BlockEdit::addMarkWords(const QString &path, int scanLen, const QList<qint64> &scans, quint16 word)
{
    // Low byte first, whatever the machine's byte order: 0x1234 goes out as 34 12.
    const char bytes[2] = {char(word & 0xff), char(word >> 8)};
    for (qint64 scan : scans) {
        // A mark word counts only in a trace the file holds whole.
        const bool valid = scanLen >= 2 && scan >= 0;
        // Word 1 lies 2 bytes into the trace. An invalid scan gets offset -1, which apply refuses
        // as FileShort, so the mistake stops the whole edit instead of being skipped.
        const qint64 offset = valid ? traceio::traceOffset(scanLen, scan) + 2 : -1;
        m_blocks.append({path, offset, QByteArray(bytes, 2), scan, valid ? traceio::traceOffset(scanLen, scan + 1) : 0});
    }
}

bool BlockEdit::fail(Failure kind, const QString &path, const QString &reason)
{
    // Unlike FileRewrite::fail this overwrites what was set before; the false it returns lets
    // callers return it directly.
    m_failure = kind;
    m_failedPath = path;
    m_reason = reason;
    return false;
}

namespace {
// Fills the whole of into or returns false; an end of file on the way counts as failure. pread
// leaves the descriptor's position alone.
bool readAt(int fd, QByteArray &into, qint64 offset)
{
    for (qint64 got = 0; got < into.size();) {
        const ssize_t n = ::pread(fd, into.data() + got, size_t(into.size() - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}
} // namespace

bool BlockEdit::apply()
{
    // Results of an earlier call are cleared but the blocks stay queued, so a second call writes
    // them again.
    m_failure = NoFailure;
    m_failedPath.clear();
    m_reason.clear();
    m_shortScan = -1;
    m_unrestored.clear();

    // Every file checked and opened, and every block's earlier bytes read,
    // before the first byte is written.
    struct Target {
        QString real;
        std::unique_ptr<QFile> file;
        bool written = false;
    };
    std::vector<Target> targets;
    // targetOf and olds run parallel to m_blocks: entry i belongs to block i.
    std::vector<size_t> targetOf;
    QList<QByteArray> olds;
    for (const Block &b : qAsConst(m_blocks)) {
        const QString real = writeio::resolvedTarget(b.path);
        size_t t = 0;
        // Compared by resolved path, so a file reached by two names is opened and synced once.
        while (t < targets.size() && targets[t].real != real)
            ++t;
        if (t == targets.size()) {
            // On a read-only file system the open says so itself.
            struct statvfs fs;
            const bool readOnlyMount = ::statvfs(QFile::encodeName(real).constData(), &fs) == 0
                && (fs.f_flag & ST_RDONLY);
            const QString refused = readOnlyMount ? QString() : writeio::protectedProblem(real);
            if (!refused.isEmpty())
                return fail(Protected, b.path, refused);
            auto f = std::make_unique<QFile>(real);
            if (!f->open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
                return fail(OpenFailed, b.path, headercheck::openProblem(*f));
            targets.push_back({real, std::move(f), false});
        }
        QFile &f = *targets[t].file;
        // holdsTo can lie past the block's end: a mark word needs its whole trace, so a file
        // ending in the middle of that trace is refused even if the two bytes exist.
        if (b.offset < 0 || f.size() < qMax(b.offset + b.bytes.size(), b.holdsTo)) {
            m_shortScan = b.scan;
            return fail(FileShort, b.path, QString());
        }
        QByteArray old(b.bytes.size(), '\0');
        // Nothing has been written yet, so even overlapping blocks each save the bytes from before
        // the edit.
        if (!readAt(f.handle(), old, b.offset))
            return fail(OpenFailed, b.path, headercheck::writeProblem(errno ? errno : EIO));
        olds << old;
        targetOf.push_back(t);
    }

    // The blocks in order, then every file changed on disk.
    int written = 0, error = 0;
    QString failedPath;
    for (; written < m_blocks.size(); ++written) {
        const Block &b = m_blocks.at(written);
        Target &t = targets[targetOf[size_t(written)]];
        t.written = true;
        error = writeio::pwriteAll(t.file->handle(), b.bytes.constData(), b.bytes.size(), b.offset);
        if (error) {
            failedPath = b.path;
            // If the third block fails, written becomes 3 and blocks 0 to 2 are all checked below.
            ++written; // it may have gone out in part
            break;
        }
    }
    for (size_t t = 0; !error && t < targets.size(); ++t) {
        if (targets[t].written && writeio::fsync(targets[t].file->handle()) != 0) {
            error = errno ? errno : EIO;
            // The path reported is that of the first block in this file. A failed sync comes after
            // all blocks were written, so all of them are put back.
            for (size_t i = 0; i < targetOf.size(); ++i)
                if (targetOf[i] == t) {
                    failedPath = m_blocks.at(int(i)).path;
                    break;
                }
        }
    }
    if (!error)
        return true;
    fail(WriteFailed, failedPath, headercheck::writeProblem(error));

    // What went out gets its earlier bytes back, on disk; a file counts as
    // put back when it holds them, read back (a write cut short changed only
    // what it wrote, and what it did not change needs no write).
    std::vector<bool> lost(targets.size(), false), rewritten(targets.size(), false);
    for (int i = written; i-- > 0;) {
        const size_t t = targetOf[size_t(i)];
        const QByteArray &old = olds.at(i);
        QByteArray now(old.size(), '\0');
        if (readAt(targets[t].file->handle(), now, m_blocks.at(i).offset) && now == old)
            continue;
        rewritten[t] = true;
        // The result is not looked at here; the read back below decides whether the bytes
        // returned.
        writeio::pwriteAll(targets[t].file->handle(), old.constData(), old.size(), m_blocks.at(i).offset);
    }
    // A failed sync counts as lost even where the read back matches, as that may come from memory
    // and not the disk.
    for (size_t t = 0; t < targets.size(); ++t)
        if (rewritten[t] && writeio::fsync(targets[t].file->handle()) != 0)
            lost[t] = true;
    for (int i = 0; i < written; ++i) {
        const size_t t = targetOf[size_t(i)];
        QByteArray now(olds.at(i).size(), '\0');
        if (!readAt(targets[t].file->handle(), now, m_blocks.at(i).offset) || now != olds.at(i))
            lost[t] = true;
    }
    // Goes over all blocks, not just the written ones, so each name given for a lost file is
    // listed, once.
    for (int i = 0; i < m_blocks.size(); ++i) {
        const size_t t = targetOf[size_t(i)];
        if (lost[t] && !m_unrestored.contains(m_blocks.at(i).path))
            m_unrestored << m_blocks.at(i).path;
    }
    return false;
}

} // namespace writeio
