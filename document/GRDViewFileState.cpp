// Channel data files that changed under the open document: deleted, moved,
// or cut short by another program. The views keep what they show and the user
// hears of it once; commands that need the traces say so every time.
#include "GRDView.h"

#include "core/HeaderCheck.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <climits>

GRDView::DataFileState GRDView::dataFileState(int c) const
{
    if (c < 0 || c >= m_files.size() || !isChanOpen(c))
        return DataFileState::Present; // nothing is read from it
    const QFileInfo fi = dataFileInfo(c);
    if (!fi.exists() || !fi.isFile())
        return DataFileState::Gone;
    const qint64 need = RadarHeader::traceOffset(qMax(1, scanLen(c)), m_scanCount[c]);
    return fi.size() < need ? DataFileState::Short : DataFileState::Present;
}

bool GRDView::dataFileExists(int c) const
{
    if (c < 0 || c >= m_files.size())
        return false;
    return dataFileInfo(c).isFile();
}

QString GRDView::dataFileChange(int c, DataFileState state) const
{
    const QString path = filePath(c);
    if (state == DataFileState::Gone)
        return tr("数据文件%1已不存在（已被删除、移走或无法访问）！- 108").arg(path);
    const qint64 n = 2 * qint64(qMax(1, scanLen(c)));
    const qint64 size = dataFileInfo(c).size();
    const qint64 left = size > RadarHeader::Size ? (size - RadarHeader::Size) / n : 0;
    return tr("数据文件%1已被截短（现有%2道，打开时%3道），请关闭后重新打开！- 108", nullptr,
              int(qMin<qint64>(left, INT_MAX)))
        .arg(path)
        .arg(left)
        .arg(m_scanCount[c]);
}

bool GRDView::dataFileReady(int c, ReadReport report)
{
    // Painting reads quietly what the file still holds.
    if (report == ReadReport::Quiet)
        return true;
    const DataFileState state = dataFileState(c);
    if (state == DataFileState::Present) {
        if (validChan(c))
            m_fileChangeReported[c] = DataFileState::Present; // a later change is told again
        return true;
    }
    // A job writing this document's outputs moves and removes its files
    // itself; it reports its own failures.
    if (isWaitingForOutput() || m_dropPending || m_outputDropped)
        return false;
    if (report == ReadReport::Always) {
        prompt::information(nullptr, tr("提示"), dataFileChange(c, state));
        m_fileChangeReported[c] = state;
        return false;
    }
    if (m_fileChangeReported[c] == state)
        return false;
    // Every channel found changed goes into one message.
    QStringList lines;
    for (int k = 0; k < m_files.size() && k < MaxChannels; ++k) {
        const DataFileState s = k == c ? state : dataFileState(k);
        if (s == DataFileState::Present || m_fileChangeReported[k] == s)
            continue;
        m_fileChangeReported[k] = s;
        lines << dataFileChange(k, s);
    }
    prompt::information(nullptr, tr("提示"), lines.join(QLatin1Char('\n')));
    return false;
}

void GRDView::fileChangesTold()
{
    for (int k = 0; k < m_files.size() && k < MaxChannels; ++k)
        m_fileChangeReported[k] = dataFileState(k);
}

bool GRDView::resultsEditable(int chan)
{
    QList<int> chans;
    for (int c = 0; c < m_files.size() && c < MaxChannels; ++c)
        if (chan < 0 || c == chan)
            chans << c;
    return resultsEditableIn(chans);
}

bool GRDView::resultsEditableIn(const QList<int> &chans)
{
    QStringList gone;
    int told = -1;
    for (int c : chans) {
        if (c < 0 || c >= m_files.size() || c >= MaxChannels || dataFileState(c) != DataFileState::Gone)
            continue;
        gone << dataFileChange(c, DataFileState::Gone);
        told = c;
    }
    if (gone.isEmpty())
        return true;
    if (gone.size() == 1) {
        dataFileReady(told, ReadReport::Always);
        return false;
    }
    // A failed job's outputs went with it: its own message said so.
    if (isWaitingForOutput() || m_dropPending || m_outputDropped)
        return false;
    fileChangesTold();
    prompt::information(nullptr, tr("提示"), gone.join(QLatin1Char('\n')));
    return false;
}

void GRDView::saveOnClose()
{
    // Results kept only here are told below with their files: the files are
    // not told gone before that.
    const bool tell = !m_unsavedResultsTold && !isWaitingForOutput() && !m_dropPending && !m_outputDropped;
    for (int c = 0; tell && c < m_chanCount && c < m_files.size(); ++c)
        if (m_modified[c] && !dataFileExists(c))
            m_fileChangeReported[c] = dataFileState(c);
    const QScopedValueRollback<bool> closing(m_savingOnClose, true);
    saveResults();
    saveProcessParams();
    if (!tell)
        return;
    // Every channel left unsaved, whatever the reason, in one message.
    QStringList goneFiles, files, reasons;
    QList<int> chans;
    for (int c = 0; c < m_chanCount && c < m_files.size(); ++c) {
        const bool gone = !dataFileExists(c);
        // Results not written for no failure (a damaged file kept for an
        // empty set) have nothing to lose.
        const bool results = m_modified[c] && (gone || !m_resultWriteProblem[c].isEmpty());
        const bool history = m_historyUnsaved[c] && !gone;
        if (!results && !history)
            continue;
        chans << c;
        if (gone) {
            goneFiles << filePath(c);
            files << sideFilePath(m_files.at(c), QStringLiteral(".rst"));
            reasons << tr("数据文件%1已不存在（已被删除、移走或无法访问）").arg(filePath(c));
            continue;
        }
        if (results) {
            files << sideFilePath(m_files.at(c), QStringLiteral(".rst"));
            reasons << m_resultWriteProblem[c];
        }
        if (history) {
            files << sideFilePath(m_files.at(c), QStringLiteral(".dpm"));
            reasons << m_historyWriteProblem[c];
        }
    }
    if (chans.isEmpty())
        return;
    m_unsavedResultsTold = true;
    QString text;
    if (goneFiles.size() == chans.size()) {
        text = tr("数据文件%1已不存在，该通道的解释结果未能保存：将文件放回原处后点“确定”即可保存，否则这些结果将被丢弃！- 112")
                   .arg(goneFiles.join(tr("、")));
    } else {
        text = tr("文件%1未能保存：排除下列原因后点“确定”即可再次保存，否则未保存的解释结果和处理信息将被丢弃！- 113")
                   .arg(files.join(tr("、")));
        if (files.size() == 1) {
            text = headercheck::withReason(text, reasons.first());
        } else {
            for (int i = 0; i < files.size(); ++i)
                text = headercheck::withReason(text, headercheck::named(files.at(i), reasons.at(i)));
        }
    }
    prompt::information(nullptr, tr("提示"), text);
    // Tried once more; what still fails is dropped as the message said.
    for (int c : chans) {
        saveResult(c);
        saveProcessParam(c);
    }
}
