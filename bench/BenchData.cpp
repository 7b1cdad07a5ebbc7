/*
 * Supplies benchmarks with a generated profile, two ways of copying it and the rate counters.
 * Profiles and outputs share one temporary folder, and each trace length is generated once and
 * then reused.
 */
#include "BenchData.h"
#include "support/ProfileWriter.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Created on first use and removed with its files when the program exits.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}
} // namespace

QString benchdata::outPath(const QString &name)
{
    return dir().filePath(name);
}

QString benchdata::profile(int scanLen)
{
    static QHash<int, QString> made;
    auto it = made.constFind(scanLen);
    if (it != made.constEnd())
        return *it;
    const QString path = outPath(QStringLiteral("profile-%1.grd").arg(scanLen));
    ProfileWriter w(scanLen, Traces);
    w.noise(300).reflector({scanLen * 0.1, 0.0, 9000}).reflector({scanLen * 0.4, 0.001, 4000});
    // Places diffractors at traces 500, 3000, 5500 and so on up to 48000.
    for (int k = 500; k < Traces; k += 2500)
        w.diffractor({double(k), scanLen * 0.25, 9000});
    QList<int> marks;
    for (int k = 0; k < Traces; k += 500)
        marks << k;
    w.marks(marks);
    w.write(path);
    {
        // On disk before any run: its writeback would otherwise fall into one.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            ::fsync(f.handle());
    }
    made.insert(scanLen, path);
    return path;
}

qint64 benchdata::copyBlockwise(const QString &inPath, const QString &outPath, BlockFn step, void *ctx)
{
    QFile in(inPath), out(outPath);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const QByteArray head = in.read(1024);
    out.write(head);
    // The trace length is a little-endian 16-bit number at byte 4 of the header.
    const int scanLen = qFromLittleEndian<quint16>(head.constData() + 4);
    const qint64 total = (in.size() - 1024) / (2 * scanLen);
    QVector<qint16> block(BlockTraces * scanLen);
    qint64 moved = 1024;
    for (qint64 k = 0; k < total; k += BlockTraces) {
        // The last block may be shorter. The buffer keeps its full size, so step must touch only
        // the first n traces.
        const int n = int(qMin<qint64>(BlockTraces, total - k));
        const qint64 bytes = 2LL * n * scanLen;
        in.read(reinterpret_cast<char *>(block.data()), bytes);
        if (step)
            step(block, n, scanLen, ctx);
        out.write(reinterpret_cast<const char *>(block.constData()), bytes);
        moved += bytes;
    }
    return moved;
}

qint64 benchdata::copyKernel(const QString &inPath, const QString &outPath)
{
    const int in = ::open(QFile::encodeName(inPath).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 0;
    const int out = ::open(QFile::encodeName(outPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    qint64 moved = 0;
    for (;;) {
        // Null offsets make the kernel use and advance both file positions, so each call continues
        // where the last one stopped. Zero means the end of the input and a negative value an
        // error; both end the loop.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n <= 0)
            break;
        moved += n;
    }
    ::close(out);
    ::close(in);
    return moved;
}

void benchdata::report(benchmark::State &state, qint64 traces, qint64 bytes)
{
    // traces and bytes are per iteration, hence the multiplication; kIsRate then divides by the
    // elapsed time.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["traces/s"] = benchmark::Counter(double(traces) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
