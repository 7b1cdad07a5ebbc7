// Exports of a profile: the one way they choose their output files.
#include "GRDView.h"

#include "platform/Prompt.h"

#include <QFileInfo>

QString GRDView::reportFolder(const QString &dataPath) const
{
    const QFileInfo fi(dataPath);
    QString folder = fi.absolutePath();
    if (m_fromProject)
        folder = QFileInfo(folder).absolutePath() + QLatin1Char('/') + tr("报告报表");
    return folder;
}

QStringList GRDView::chooseOutputFiles(const QStringList &names, const QString &suffix, const QString &ext,
                                       const QString &filter, QString *folder)
{
    QStringList paths;
    if (names.isEmpty())
        return paths;
    const QString d = reportFolder(filePath(0));
    if (names.size() == 1) {
        QString path = prompt::getSaveFileName(this, tr("文件名称"), d + QLatin1Char('/') + names.at(0) + suffix, filter);
        if (path.isEmpty())
            return paths;
        if (!path.endsWith(ext, Qt::CaseInsensitive))
            path += ext;
        paths << path;
        if (folder)
            *folder = d;
    } else {
        const QString dir = prompt::getExistingDirectory(this, tr("文件路径"), d);
        if (dir.isEmpty())
            return paths;
        for (const QString &n : names)
            paths << dir + QLatin1Char('/') + n + suffix + ext;
        if (folder)
            *folder = dir;
    }
    return paths;
}
