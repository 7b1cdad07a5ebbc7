// Field-file conversion (job 1): every trace of a field file goes through the
// realtime processing recorded in its header, into a "-P" copy beside which
// the trace index file is copied.
#include "FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/TraceIndexRecord.h"
#include "core/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Fills buf from dev up to max bytes; the bytes read, or -1 on an error.
qint64 readFull(QIODevice &dev, char *buf, qint64 max)
{
    qint64 got = 0;
    while (got < max) {
        const qint64 r = dev.read(buf + got, max - got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += r;
    }
    return got;
}

// A folder the job made and left without a file is removed again when the
// job ends, so that a failed or stopped run leaves nothing behind.
} // namespace

void FileProcessThread::processRealtimeFiles()
{
    emit processProgressChanged(1, 0, 0, QVariant(0));
    const int n = m_steps.size();
    if (n == 0 || !m_steps.first())
        return;

    const QString folder = QFileInfo(m_steps.first()->outFilePath()).path();
    // Goes again when nothing was written into it.
    writeio::MadeFolders made;
    QString why;
    if (!made.make(folder, &why)) {
        emit showProcessAlarm(headercheck::withReason(tr("创建处理文件夹") + folder + tr("失败！"), why));
        return;
    }

    constexpr int BlockTraces = 1000;
    bool failed = false;
    for (int i = 0; i < n && !m_stop.load(); ++i) {
        const QProcessParam *step = m_steps.at(i);
        if (!step)
            continue;
        const QString inPath = step->filePath();
        const QString outPath = step->outFilePath();
        resetRealtimeState();
        emit processProgressChanged(11, n, i, QVariant(inPath));

        readfile::File in(inPath);
        RadarHeader header;
        if (!readfile::open(in) || !header.read(&in) || !header.isValid(in.size())) {
            emit showProcessAlarm(headercheck::withReason(tr("打开数据文件") + inPath + tr("失败！- 011"),
                                                          headercheck::fileProblem(inPath)));
            failed = true;
            continue;
        }

        // The copy is written under a working file and appears only when
        // complete; the input itself is never the target.
        writeio::WorkingFile out(outPath);
        QString why;
        if (writeio::sameFile(inPath, outPath) || !out.open(&why)) {
            emit showProcessAlarm(headercheck::withReason(tr("创建现场文件") + outPath + tr("失败！"), why));
            return;
        }
        RadarHeader outHeader = header;
        outHeader.setTag(quint16(header.tag() | 3u));
        bool ok = outHeader.write(&out.file());

        const int scanLen = header.scanLen();
        const qint64 traceBytes = 2 * qint64(scanLen);
        QByteArray buf(int(BlockTraces * traceBytes), Qt::Uninitialized);
        while (ok && !m_stop.load()) {
            const qint64 got = readFull(in, buf.data(), buf.size());
            if (got <= 0)
                break;
            auto *traces = reinterpret_cast<qint16 *>(buf.data());
            for (qint64 k = 0, whole = got / traceBytes; k < whole; ++k)
                processRealtimeScan(traces + k * scanLen, header);
            // A partial trailing trace is carried unchanged.
            ok = out.file().write(buf.constData(), got) == got;
        }
        in.close();
        if (m_stop.load())
            return;
        if (!ok)
            why = out.failure();
        if (!ok || out.place(writeio::Place::Replace, &why) != writeio::CopyResult::Copied) {
            emit showProcessAlarm(headercheck::withReason(tr("创建现场文件") + outPath + tr("失败！"), why));
            return;
        }

        const QString idx = TraceIndexRecord::pathFor(inPath);
        if (QFileInfo::exists(idx)) {
            const QFileInfo o(outPath);
            const QString target = o.path() + QLatin1Char('/') + o.baseName() + QStringLiteral(".idx");
            QString copyWhy;
            bool fromFailed = false;
            if (writeio::copyNew(idx, target, &copyWhy, &fromFailed) == writeio::CopyResult::Failed) {
                emit showProcessAlarm(copyFailure(idx, target, fromFailed, copyWhy, tr("失败！- 055")));
                failed = true;
            }
        }
        emit processProgressChanged(12, n, i, QVariant(0));
    }
    if (!m_stop.load() && !failed)
        emit processProgressChanged(15, 0, 0, QVariant(0));
}
