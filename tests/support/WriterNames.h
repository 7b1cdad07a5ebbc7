#pragma once
// Working files of other writers, named as they leave them beside their
// targets: a killed writer of this computer (a process that has ended), or a
// writer on another computer saving into the same folder.
#include "writeio/WriteIO.h"

#include <QFileInfo>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

// The id of a process that has ended: a child that exited and was reaped.
inline qint64 endedProcessId()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

// This computer's part of the writers' names.
inline QString thisHostPart()
{
    const QString tag = writeio::writerTag();
    return tag.left(tag.lastIndexOf(QLatin1Char('.')));
}

inline QString otherHostPart()
{
    return thisHostPart() == QLatin1String("survey-pc2") ? QStringLiteral("survey-pc3") : QStringLiteral("survey-pc2");
}

// The working file of target that writer (host, process id) writes.
inline QString writerWorkingFileOf(const QString &target, const QString &host, qint64 pid, quint32 random = 0x0123abcdu)
{
    const QFileInfo fi(target);
    return fi.path() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + host + QLatin1Char('.')
           + QString::number(pid) + QStringLiteral(".%1.part").arg(random, 8, 16, QLatin1Char('0'));
}

inline QString killedWriterWorkingFile(const QString &target)
{
    return writerWorkingFileOf(target, thisHostPart(), endedProcessId());
}

inline QString otherComputerWorkingFile(const QString &target)
{
    return writerWorkingFileOf(target, otherHostPart(), 4242);
}
