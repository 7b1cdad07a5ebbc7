// Project creation (job 19) and data import into a project (job 20).
#include "FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "core/BinaryIO.h"
#include "core/FolderNames.h"
#include "core/HeaderCheck.h"
#include "core/Local8Bit.h"
#include "core/TraceIndexRecord.h"
#include "core/ReadFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void FileProcessThread::createProject()
{
    emit processProgressChanged(18, 0, 0, QVariant(0));

    const QString folder = QFileInfo(m_projectPath).path();
    // The folders this creation makes go again when it fails (only while
    // empty: a folder that was there before, or that someone filled, stays).
    writeio::MadeFolders made;
    QString why;
    if (!made.make(folder, &why)) {
        emit showProcessAlarm(headercheck::withReason(tr("创建项目文件夹") + folder + tr("失败！- 081"), why));
        return;
    }

    // Sub-folders in this order; the first failure ends the job. A folder an
    // earlier version named in English is used where it is the only one.
    struct Sub {
        foldernames::Kind kind;
        const char *action;
    };
    static const Sub subs[] = {
        {foldernames::RadarData, QT_TR_NOOP("创建雷达数据文件夹")},
        {foldernames::ProcessedData, QT_TR_NOOP("创建处理数据文件夹")},
        {foldernames::Reports, QT_TR_NOOP("创建报告报表文件夹")},
        {foldernames::Images, QT_TR_NOOP("创建图形图像文件夹")},
    };
    for (const Sub &s : subs) {
        const QString path = foldernames::in(folder, s.kind);
        if (!made.make(path, &why)) {
            const bool images = &s == &subs[3];
            emit showProcessAlarm(
                headercheck::withReason(tr(s.action) + (images ? path : folder) + tr("失败！- 085"), why));
            return;
        }
    }

    // The project file carries the first data file's header.
    const QString first = m_fileInfos.isEmpty() ? QString() : m_fileInfos.first().filePath();
    RadarHeader header;
    {
        readfile::File in(first);
        if (first.isEmpty() || !readfile::open(in) || !header.read(&in)) {
            emit showProcessAlarm(tr("打开数据文件") + first + tr("失败！- 014"));
            return;
        }
    }

    // Written under a working file and put in place only once the data is
    // copied: a creation that fails leaves no project file (an earlier one of
    // the same name stays) and none of the copies it made. Its bytes are
    // written out before the copies start, so a full disk is met here first.
    QByteArray bytes;
    {
        QBuffer made(&bytes);
        made.open(QIODevice::WriteOnly);
        header.write(&made);
        const QByteArray desc = local8::encode(m_projectDesc);
        BinWriter w(&made);
        w.i32(desc.isEmpty() ? 0 : qint32(desc.size() + 1));
        if (!desc.isEmpty()) {
            w.bytes(desc);
            w.u8(0);
        }
    }
    writeio::WorkingFile prj(m_projectPath);
    const bool ok = prj.open(&why) && prj.file().write(bytes.constData(), bytes.size()) == bytes.size()
                    && prj.file().flush() && prj.file().error() == QFileDevice::NoError;
    if (!ok) {
        if (why.isEmpty())
            why = prj.failure();
        prj.discard();
        emit showProcessAlarm(headercheck::withReason(tr("创建项目文件") + m_projectPath + tr("失败！- 086"), why));
        return;
    }

    // A stopped creation keeps its project file with the data copied so far.
    QStringList copies;
    QString failure;
    bool created = importData(folder, &copies, &failure);
    if (created && prj.place(writeio::Place::Replace, &why) != writeio::CopyResult::Copied) {
        failure = headercheck::withReason(tr("创建项目文件") + m_projectPath + tr("失败！- 086"), why);
        created = false;
    }
    if (created) {
        made.keep();
        return;
    }
    prj.discard();
    // A copy whose folder refuses its removal is emptied and goes later
    // (writeio::removeOutputFile); it is named with why.
    writeio::FailedRemovals stayed;
    for (const QString &copy : qAsConst(copies)) {
        QString whyNot;
        if (!writeio::removeOutputFile(copy, &whyNot))
            stayed.append({copy, whyNot});
    }
    made.removeEmpty();
    // One message: what failed, then that no project was made, and whether
    // every copy went.
    const QString outcome = stayed.isEmpty()
                                ? tr("项目%1未创建，本次拷贝的文件均已删除！").arg(m_projectPath)
                                : tr("项目%1未创建，本次拷贝的文件中以下%2个未能删除：").arg(m_projectPath).arg(stayed.size())
                                      + QLatin1Char('\n') + removalFailures(stayed);
    emit showProcessAlarm(failure + QLatin1Char('\n') + outcome);
}

bool FileProcessThread::importData(const QString &targetFolder, QStringList *copies, QString *failure)
{
    emit processProgressChanged(19, 0, 0, QVariant(0));
    const int n = m_fileInfos.size();
    if (n == 0 || m_stop.load())
        return true;

    const QString dataFolder = foldernames::in(targetFolder, foldernames::RadarData) + QLatin1Char('/');
    // An existing target is kept as it is; only a copy that could not be
    // made is reported. With copies to note, the first failure ends the import.
    bool failed = false;
    auto copy = [this, copies, failure, &failed](const QString &from, const QString &to) {
        if (failed && copies)
            return;
        QString why;
        bool fromFailed = false;
        switch (writeio::copyNew(from, to, &why, &fromFailed)) {
        case writeio::CopyResult::Copied:
            if (copies)
                copies->append(to);
            break;
        case writeio::CopyResult::Exists:
            break;
        case writeio::CopyResult::Failed:
            failed = true;
            // The source that could not be read, or the copy that could not
            // be written; why on a line of its own.
            const QString message = copyFailure(from, to, fromFailed, why, tr("失败！- 042"));
            if (failure)
                *failure = message;
            else
                emit showProcessAlarm(message);
            break;
        }
    };
    for (int i = 0; i < n; ++i) {
        const QFileInfo &fi = m_fileInfos.at(i);
        emit fileNameChanged(fi.fileName(), n, i);
        const bool before = failed;
        copy(fi.filePath(), dataFolder + fi.fileName());
        // The side files go along: trace positions, interpretation results
        // and processing history, named by the data file's base name. None
        // goes where its data file could not.
        if (!(failed && !before)) {
            const QString idx = TraceIndexRecord::pathFor(fi.filePath());
            if (QFileInfo::exists(idx))
                copy(idx, dataFolder + fi.baseName() + QStringLiteral(".idx"));
            for (const QString &suffix : {QStringLiteral(".rst"), QStringLiteral(".dpm")}) {
                const QString side = fi.path() + QLatin1Char('/') + fi.baseName() + suffix;
                if (QFileInfo::exists(side))
                    copy(side, dataFolder + fi.baseName() + suffix);
            }
        }
        if (failed && copies)
            return false;
        if (m_stop.load())
            return true;
    }
    return true;
}
