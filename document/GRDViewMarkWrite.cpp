// Mark words written to the channel files as one edit per command, and the
// one message of a command that could not change its files.
#include "GRDView.h"

#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "writeio/WriteIO.h"
#include "engine/MarkIO.h"
#include "platform/Prompt.h"

#include <QSet>

bool GRDView::applyMarkEdit(writeio::BlockEdit &edit, bool clearing)
{
    if (edit.isEmpty() || edit.apply())
        return true;
    fileChangesTold(); // the one message of this command names the file
    const QString path = edit.failedPath();
    switch (edit.failure()) {
    case writeio::BlockEdit::Protected:
    case writeio::BlockEdit::OpenFailed: {
        const QString text =
            clearing ? tr("打开数据文件%1失败！- 026").arg(path) : tr("打开数据文件%1失败！- 027").arg(path);
        prompt::information(nullptr, tr("提示"), headercheck::withReason(text, edit.reason()));
        return false;
    }
    case writeio::BlockEdit::FileShort:
        reportUnchangedFile(path, shortFileReason(edit.shortScan()));
        return false;
    default:
        break;
    }
    if (edit.unrestored().isEmpty()) {
        reportUnchangedFile(path, edit.reason());
        return false;
    }
    // The channels may now disagree: the marks shown are what the files
    // hold, and the user is told where.
    for (int c = 0; c < m_files.size(); ++c)
        if (m_chanOpen[c])
            loadMarks(c);
    reportUnwrittenFiles(path, edit.reason(), edit.unrestored());
    return false;
}

QString GRDView::shortFileReason(qint64 scan) const
{
    return tr("文件比打开时短，已没有第%1道").arg(scan + 1);
}

void GRDView::reportUnchangedFile(const QString &path, const QString &reason) const
{
    prompt::information(nullptr, tr("提示"),
                        headercheck::withReason(tr("数据文件%1未能改写，各通道保持原样！- 106").arg(path), reason));
}

bool GRDView::isIndexFile(const QString &path) const
{
    for (const QFileInfo &idx : m_idxFiles)
        if (idx.absoluteFilePath() == path)
            return true;
    return false;
}

void GRDView::reportUnwrittenFiles(const QString &path, const QString &reason, const QStringList &unrestored) const
{
    // The file at fault is named for what it is: a channel file, or the
    // index that follows its traces. Each file is named once, by what it
    // holds now: the file at fault part of its new content, the others all
    // of it.
    const bool index = isIndexFile(path);
    const bool selfKept = unrestored.contains(path);
    QStringList others = unrestored;
    others.removeAll(path);
    const QString othersText = others.join(tr("、"));
    const bool oneChannel = m_chanCount <= 1;
    QString text;
    if (unrestored.isEmpty())
        text = index ? tr("索引文件%1未能改写，各通道保持原样！- 118").arg(path)
                     : tr("数据文件%1未能改写，各通道保持原样！- 118").arg(path);
    else if (others.isEmpty() && oneChannel)
        text = tr("数据文件%1未能改写完整，也未能恢复原样！- 119").arg(path);
    else if (others.isEmpty())
        text = tr("数据文件%1未能改写完整，也未能恢复原样，各通道已不一致！- 119").arg(path);
    else if (selfKept && !index)
        text = tr("数据文件%1未能改写完整，也未能恢复原样；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119")
                   .arg(path, othersText);
    else if (oneChannel)
        text = index ? tr("索引文件%1未能改写；数据文件%2已改写且未能恢复原样！- 119").arg(path, othersText)
                     : tr("数据文件%1未能改写；数据文件%2已改写且未能恢复原样！- 119").arg(path, othersText);
    else
        text = index ? tr("索引文件%1未能改写；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119")
                           .arg(path, othersText)
                     : tr("数据文件%1未能改写；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119")
                           .arg(path, othersText);
    prompt::information(nullptr, tr("提示"), headercheck::withReason(text, reason));
}

void GRDView::deleteMarks(const QList<int> &scans)
{
    QSet<int> wanted;
    for (int s : scans)
        if (s >= 0 && s < m_scanCount[0])
            wanted.insert(s);
    if (wanted.isEmpty())
        return;
    // A mark may lie where a pass has not read yet.
    for (int c = 0; c < m_files.size(); ++c)
        finishMarkScan(c);
    ++m_fileEdits; // the views reload what they hold

    // The marks leave their lists only once every file has them cleared.
    writeio::BlockEdit edit;
    QList<QList<int> > found;
    for (int c = 0; c < m_files.size(); ++c) {
        QList<int> at;
        QList<qint64> words;
        const QList<Mark *> &list = m_marks[c];
        for (int i = 0; i < list.size(); ++i) {
            if (!wanted.contains(list.at(i)->scan()))
                continue;
            at << i;
            if (checkedScan(c, list.at(i)->scan()))
                words << list.at(i)->scan();
        }
        found << at;
        edit.addMarkWords(filePath(c), scanLen(c), words, 0);
    }
    if (!applyMarkEdit(edit, true))
        return;
    for (int c = 0; c < found.size(); ++c)
        for (int k = found.at(c).size(); k-- > 0;)
            delete m_marks[c].takeAt(found.at(c).at(k));
}
