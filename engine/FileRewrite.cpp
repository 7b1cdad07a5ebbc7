/*
 * Rewrites files in two ways, each meant to leave the old contents behind when something fails.
 * FileRewrite hands out a staged file per target, which the caller fills; commit() then puts them
 * in place, or discards them if a failure was recorded earlier. BlockEdit instead overwrites byte
 * ranges inside existing files, keeping the old bytes in memory so it can write them back.
 * copyWithoutTrace is a plain copy between two open files that skips one trace.
 */
#include "FileRewrite.h"
#include "JobFiles.h"
#include "TraceIO.h"
#include "core/HeaderCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

FileRewrite::FileRewrite() = default;
FileRewrite::~FileRewrite() = default;

QFile *FileRewrite::begin(const QString &target)
{
    if (failed())
        return nullptr;
    const QFileInfo fi(target);
    // canonicalFilePath() resolves links but is empty for a file that does not exist yet, so a new
    // target falls back to its absolute path.
    const QString canonical = fi.canonicalFilePath();
    const QString real = canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
    QString why;
    jobfiles::WorkingFile *f = m_staged.stage(real, &why);
    if (!f) {
        fail(target, why);
        return nullptr;
    }
    // Staging works on resolved paths; this map leads back to the caller's spelling for messages
    // and m_replaced.
    m_targets.insert(f->target(), target);
    return &f->file();
}

void FileRewrite::fail(const QString &target, const QString &reason)
{
    // The first failure wins; later ones would hide the cause.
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
        m_replaced = m_targets.values();
        return true;
    }
    fail(m_targets.value(failedReal, failedReal), why);
    // After a failed commit m_replaced lists just the targets that could not be restored, whereas
    // after success it lists every target.
    for (const QString &real : qAsConst(unrestored))
        m_replaced << m_targets.value(real, real);
    return false;
}

bool copyWithoutTrace(QFile &in, QFile &out, int scanLen, qint64 traces, qint64 scan, QString *failedPath,
                      QString *reason)
{
    auto readFailed = [&] {
        *failedPath = in.fileName();
        *reason = headercheck::readProblem(in);
        return false;
    };
    auto writeFailed = [&] {
        // errno is saved first because the calls below may change it.
        const int error = errno;
        *failedPath = in.fileName();
        *reason = headercheck::writeProblem(out);
        if (reason->isEmpty())
            *reason = headercheck::writeProblem(error ? error : EIO);
        return false;
    };
    const qint64 bytes = 2 * qint64(qMax(1, scanLen));
    constexpr qint64 Chunk = 1 << 20;
    // Whole traces per read, at least one: a scanLen of 512 gives 1024 bytes a trace and 1024
    // traces a chunk.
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
            // A write cut short keeps no reason: the next one gets the system's.
            for (qint64 put = 0; put < n;) {
                const qint64 k = out.write(buf.constData() + put, n - put);
                if (k <= 0)
                    return writeFailed();
                put += k;
            }
            done += n;
        }
        return true;
    };
    // Copies what lies before trace scan, then the traces after it. With 10 traces and scan 3 the
    // second part holds 6; for the last trace it is empty. Bytes beyond the last counted trace are
    // left out.
    return copy(0, traceio::traceOffset(scanLen, scan))
        && copy(traceio::traceOffset(scanLen, scan + 1), bytes * qMax<qint64>(0, traces - scan - 1));
}

void BlockEdit::add(const QString &path, qint64 offset, const QByteArray &bytes)
{
    m_blocks.append({path, offset, bytes});
}

bool BlockEdit::apply()
{
    m_failure = NoFailure;
    m_failedPath.clear();
    m_error.clear();
    m_unrestored.clear();
    auto fail = [this](Failure kind, const QString &path, const QString &error) {
        m_failure = kind;
        m_failedPath = path;
        m_error = error;
        return false;
    };
    std::vector<std::unique_ptr<QFile>> open;
    QList<QByteArray> olds;
    // Every file is opened, measured and its old bytes read before the first write, so a problem
    // found here leaves all files untouched.
    for (const Block &b : qAsConst(m_blocks)) {
        auto f = std::make_unique<QFile>(b.path);
        if (!f->open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return fail(OpenFailed, b.path, f->errorString());
        // A block must lie wholly inside the file, so an edit never changes its length.
        if (b.offset < 0 || f->size() < b.offset + b.bytes.size())
            return fail(FileShort, b.path, QString());
        QByteArray old(b.bytes.size(), '\0');
        if (!f->seek(b.offset) || f->read(old.data(), old.size()) != old.size())
            return fail(WriteFailed, b.path, f->errorString());
        olds << old;
        open.push_back(std::move(f));
    }
    auto put = [](QFile &f, qint64 offset, const QByteArray &bytes) {
        // fsync makes a late disk error show up here, while the old bytes can still be put back.
        return f.seek(offset) && f.write(bytes) == bytes.size() && ::fsync(f.handle()) == 0;
    };
    int written = 0;
    for (; written < m_blocks.size(); ++written) {
        const Block &b = m_blocks.at(written);
        QFile &f = *open[size_t(written)];
        if (!put(f, b.offset, b.bytes)) {
            // A failed fsync is not recorded by QFile, so its reason comes from errno.
            const QString why = f.error() != QFileDevice::NoError ? f.errorString() : qt_error_string(errno);
            fail(WriteFailed, b.path, why);
            break;
        }
    }
    if (m_failure == NoFailure)
        return true;
    // What went out gets its previous bytes back (the failed file too: its
    // write may have gone out in part).
    // A block counts as put back when the file holds its earlier bytes, read
    // back (a write cut short changed only what it wrote).
    auto holds = [](QFile &f, qint64 offset, const QByteArray &bytes) {
        return f.seek(offset) && f.read(bytes.size()) == bytes;
    };
    // written is the index of the failed block, so the loop covers it and those before it. Going
    // backwards with prepend keeps m_unrestored in block order.
    for (int i = qMin(written, m_blocks.size() - 1); i >= 0; --i) {
        QFile &f = *open[size_t(i)];
        const Block &b = m_blocks.at(i);
        put(f, b.offset, olds.at(i));
        if (!holds(f, b.offset, olds.at(i)))
            m_unrestored.prepend(b.path);
    }
    return false;
}
