// Side files of the channel files: processing history (".dpm"),
// interpretation results (".rst") and the trace index (".idx").
#include "GRDView.h"
#include "ui_GRDView.h"
#include "core/ReadFile.h"

#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "core/RecordList.h"
#include "core/ResultFile.h"
#include "writeio/WriteIO.h"
#include "core/Target.h"
#include "platform/Prompt.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {
// A side file's contents, made in memory first, so that a failed write is
// the file's alone.
QByteArray made(const std::function<void(QIODevice *)> &make)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    make(&buf);
    return bytes;
}

// Why a side file was not put in place: the writer's reason, or (where a
// write cut short kept none) what the folder's room says.
QString sideFileProblem(const QString &path, const QString &why)
{
    return why.isEmpty() ? headercheck::shortWriteProblem(QFileInfo(path).absolutePath()) : why;
}
} // namespace

// --- processing history ----------------------------------------------------------

void GRDView::saveProcessParam(int c)
{
    if (c < 0 || c >= m_files.size() || m_processHistory[c].isEmpty() || m_historyRefused[c] || isOutputDisowned(c))
        return;
    // Never beside a data file that is gone (the user hears of it once).
    if (m_outputDropped || !dataFileExists(c)) {
        dataFileReady(c, ReadReport::Once);
        return;
    }
    const QString path = sideFilePath(m_files.at(c), QStringLiteral(".dpm"));
    const QByteArray bytes = made([this, c](QIODevice *dev) { QProcessParam::writeList(dev, m_processHistory[c]); });
    QString why;
    m_historyWriteProblem[c] = writeio::writeFile(path, bytes, &why) == writeio::CopyResult::Copied
        ? QString()
        : sideFileProblem(path, why);
    // A history that could not be written keeps the old file and is tried
    // again at the next writing point; the user hears of it once (as the
    // document closes, in the one message of that close).
    const bool written = m_historyWriteProblem[c].isEmpty();
    m_historyUnsaved[c] = !written;
    if (written) {
        m_historyWriteReported[c] = false;
    } else if (!m_historyWriteReported[c]) {
        m_historyWriteReported[c] = true;
        if (!m_savingOnClose)
            prompt::information(nullptr, tr("提示"),
                                headercheck::withReason(tr("保存处理信息文件%1失败！- 074").arg(path),
                                                        m_historyWriteProblem[c]));
    }
}

void GRDView::saveProcessParams()
{
    for (int c = 0; c < m_chanCount; ++c)
        saveProcessParam(c);
}

void GRDView::loadProcessParam(int c)
{
    if (c < 0 || c >= m_files.size())
        return;
    readfile::File f(sideFilePath(m_files.at(c), QStringLiteral(".dpm")));
    if (!readfile::open(f))
        return;
    qDeleteAll(m_processHistory[c]);
    m_processHistory[c].clear();
    m_historyRefused[c] = false;
    // A history is a record of what was done: it is kept whole, whatever its
    // steps hold, and only a file that reads exactly to its end is taken.
    if (QProcessParam::readList(&f, m_processHistory[c]))
        return;
    // The damaged file stays as it is: the channel's history is unknown and
    // never written over it.
    m_historyRefused[c] = true;
    prompt::information(nullptr, tr("提示"),
                        tr("处理信息文件%1已损坏，未加载处理信息！- 098").arg(f.fileName()));
}

// --- interpretation results --------------------------------------------------------

void GRDView::writeLayers(QIODevice *dev, int c) const
{
    BinWriter(dev).i32(m_layers[c].size());
    for (const Layer *l : m_layers[c])
        l->write(dev);
}

void GRDView::writeExcs(QIODevice *dev, int c) const
{
    BinWriter(dev).i32(m_excs[c].size());
    for (const Exception *e : m_excs[c])
        e->write(dev);
}

void GRDView::writeTargets(QIODevice *dev, int c) const
{
    BinWriter(dev).i32(m_targets[c].size());
    for (const Target *t : m_targets[c])
        t->write(dev);
}

void GRDView::writeExplains(QIODevice *dev, int c) const
{
    BinWriter(dev).i32(m_explains[c].size());
    for (const Explain *e : m_explains[c])
        e->write(dev);
}


bool GRDView::readLayers(QIODevice *dev, int c) { return readRecordList(dev, m_layers[c]); }
bool GRDView::readExcs(QIODevice *dev, int c) { return readRecordList(dev, m_excs[c]); }
bool GRDView::readTargets(QIODevice *dev, int c) { return readRecordList(dev, m_targets[c]); }
bool GRDView::readExplains(QIODevice *dev, int c) { return readRecordList(dev, m_explains[c]); }

void GRDView::clearResults(int c)
{
    unselect(c);
    m_groundLayers[c].clear();
    qDeleteAll(m_layers[c]);
    qDeleteAll(m_excs[c]);
    qDeleteAll(m_targets[c]);
    qDeleteAll(m_explains[c]);
    m_layers[c].clear();
    m_excs[c].clear();
    m_targets[c].clear();
    m_explains[c].clear();
}

void GRDView::saveResult(int c)
{
    if (c < 0 || c >= m_files.size() || !m_modified[c])
        return;
    // Never beside a data file that is gone: the results stay modified and
    // are written should the file come back.
    if (m_outputDropped || !dataFileExists(c)) {
        dataFileReady(c, ReadReport::Once);
        return;
    }
    const QString path = sideFilePath(m_files.at(c), QStringLiteral(".rst"));
    if (m_layers[c].isEmpty() && m_excs[c].isEmpty() && m_targets[c].isEmpty() && m_explains[c].isEmpty()
        && !m_groundLayers[c].isVisible()) {
        // A file that could not be read is the user's only copy of those
        // results: it is not removed for an empty set.
        // Done once: the save timer calls this every second.
        if (m_resultDamaged[c])
            return;
        const QFileInfo old(path);
        QString why;
        if ((!old.exists() && !old.isSymLink()) || writeio::removeFile(path, &why)) {
            m_modified[c] = false;
            m_resultWriteReported[c] = false;
            m_resultWriteProblem[c].clear();
            return;
        }
        // Left in place, the old results would come back at the next opening.
        m_resultWriteProblem[c] = why;
        resultWriteFailed(c, path);
        return;
    }
    // A damaged file moves aside first; where it cannot, it stays and nothing
    // is written over it.
    QString why;
    if (!keepDamagedResult(c, &why)) {
        m_resultWriteProblem[c] = headercheck::named(tr("已损坏的原文件无法移为%1").arg(m_resultKeptPath[c]), why);
    } else {
        const QByteArray bytes = made([this, c](QIODevice *dev) {
            m_groundLayers[c].write(dev);
            writeLayers(dev, c);
            writeExcs(dev, c);
            writeTargets(dev, c);
            writeExplains(dev, c);
        });
        m_resultWriteProblem[c] = writeio::writeFile(path, bytes, &why) == writeio::CopyResult::Copied
            ? QString()
            : sideFileProblem(path, why);
    }
    if (!m_resultWriteProblem[c].isEmpty()) {
        resultWriteFailed(c, path);
        return;
    }
    m_resultWriteReported[c] = false;
    m_modified[c] = false;
    m_resultDamaged[c] = false;
}

void GRDView::resultWriteFailed(int c, const QString &path)
{
    // The results stay modified and are tried again at the next writing
    // point; the user hears of it once, not every second (as the document
    // closes, in the one message of that close).
    if (m_resultWriteReported[c])
        return;
    m_resultWriteReported[c] = true;
    if (!m_savingOnClose)
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("保存结果文件%1失败！- 059").arg(path), m_resultWriteProblem[c]));
}

void GRDView::saveResults()
{
    for (int c = 0; c < m_chanCount; ++c)
        saveResult(c);
    // A history that failed to save is retried at the same points.
    for (int c = 0; c < m_chanCount; ++c)
        if (m_historyUnsaved[c])
            saveProcessParam(c);
}

void GRDView::loadResult(int c)
{
    if (c < 0 || c >= m_files.size())
        return;
    readfile::File f(sideFilePath(m_files.at(c), QStringLiteral(".rst")));
    if (!readfile::open(f))
        return;
    // Bytes after the last list are damage as well: the file is not what
    // this program would write, and rewriting it would drop them. Nor is an
    // empty file: results without objects remove the file.
    const bool ok = f.size() > 0 && m_groundLayers[c].read(&f) && readLayers(&f, c) && readExcs(&f, c)
        && readTargets(&f, c) && readExplains(&f, c) && f.atEnd();
    if (ok)
        return;
    // Damaged: the channel shows no results, and the file stays as it is
    // until results are written; then it moves to the name given here.
    clearResults(c);
    m_resultDamaged[c] = true;
    m_resultKeptPath[c] = resultfile::freeKeptPath(f.fileName());
    if (m_resultKeptPath[c].isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("结果文件%1已损坏，未加载解释结果！- 097").arg(f.fileName()));
        return;
    }
    prompt::information(nullptr, tr("提示"),
                        tr("结果文件%1已损坏，未加载解释结果；保存新的解释结果前，原文件将保留为%2！- 097")
                            .arg(f.fileName(), m_resultKeptPath[c]));
}

// --- trace index ----------------------------------------------------------------------

TraceIndexRecord GRDView::idxRecord(int scanIndex, int c) const
{
    TraceIndexRecord rec;
    if (c < 0 || c >= m_files.size())
        return rec;
    const auto it = m_idxFiles.constFind(chanKey(c));
    if (it == m_idxFiles.constEnd())
        return rec;
    readfile::File f(it->absoluteFilePath());
    if (!readfile::open(f)) {
        // The outputs of a failed job went with it.
        if (!m_outputDropped && !m_dropPending && !m_idxOpenReported.contains(f.fileName())) {
            m_idxOpenReported.insert(f.fileName());
            prompt::information(nullptr, tr("提示"), tr("打开索引文件%1失败！- 099").arg(f.fileName()));
        }
        return rec;
    }
    m_idxOpenReported.remove(f.fileName());
    rec.read(&f, scanIndex);
    return rec;
}

// The index without the record of a deleted scan, so that the later records
// stay with their scans.
void GRDView::copyIdxWithoutRecord(QFile &in, writeio::CheckedFile &out, int scan, writeio::FileRewrite &rewrite) const
{
    const QByteArray all = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        rewrite.fail(in.fileName(), headercheck::readProblem(in));
        return;
    }
    QByteArray kept = all;
    const qint64 at = TraceIndexRecord::HeaderSize + qint64(TraceIndexRecord::Size) * scan;
    if (scan >= 0 && at + TraceIndexRecord::Size <= all.size())
        kept.remove(int(at), TraceIndexRecord::Size);
    // The checked file keeps the reason of the write that failed.
    if (out.write(kept) != kept.size())
        rewrite.fail(in.fileName(), out.failed() ? out.failure() : headercheck::writeProblem(EIO));
}
