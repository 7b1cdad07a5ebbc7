#pragma once
// The questions the program asks before it replaces a user's files, as a
// test expects them. A test's prompt handler records every question it
// answers, and each case compares them as it compares its messages.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

// The save dialog's question before it replaces the file at path.
inline QString replaceQuestion(const QString &path)
{
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(path).fileName());
}

// The one question before files are written into a folder over the
// existing files of paths.
inline QString replaceFilesQuestion(const QStringList &paths)
{
    QStringList shown;
    for (const QString &p : paths)
        shown << QDir::toNativeSeparators(p);
    return QCoreApplication::translate("Prompt", "以下文件已存在，是否覆盖?") + QLatin1Char('\n')
           + shown.join(QLatin1Char('\n'));
}
