#pragma once
// Runs a FileProcessThread job to the end, recording its progress messages,
// file names and alarms (received in the worker thread).
#include "JobRunner.h"

#include <QDir>
#include <QVariant>

struct ProgressEvent {
    int step, size, chan;
    QVariant value;
};

struct JobRecord {
    QVector<ProgressEvent> progress;
    QStringList fileNames; // "name count index"
    JobLog log;            // step codes and alarms
    QVector<int> progressCodes() const
    {
        QVector<int> v;
        for (const ProgressEvent &e : progress)
            v << e.step;
        return v;
    }
};

inline JobRecord runRecorded(FileProcessThread &t, std::function<void(const ProgressEvent &)> onProgress = {},
                             std::function<void(int, QProcessParam *)> onCode = {})
{
    JobRecord rec;
    QObject::connect(&t, qOverload<int, int, int, const QVariant &>(&FileProcessThread::processProgressChanged), &t,
                     [&rec, onProgress](int step, int size, int chan, const QVariant &value) {
                         rec.progress.append({step, size, chan, value});
                         if (onProgress)
                             onProgress(rec.progress.last());
                     },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::fileNameChanged, &t,
                     [&rec](const QString &name, int count, int index) {
                         rec.fileNames << QStringLiteral("%1 %2 %3").arg(name).arg(count).arg(index);
                     },
                     Qt::DirectConnection);
    rec.log = runJob(t, std::move(onCode));
    return rec;
}

inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Steps in a ".dpm" that reads to its end; -1 when it does not.
inline qint32 historyCount(const QString &dpm)
{
    QFile f(dpm);
    QList<QProcessParam *> steps;
    const bool ok = f.open(QIODevice::ReadOnly) && QProcessParam::readList(&f, steps) && f.atEnd();
    const int n = steps.size();
    qDeleteAll(steps);
    return ok ? n : -1;
}

// Writes bytes as the whole of path (a test's own fixture).
inline bool writeBytesTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString u8(const char *s) { return QString::fromUtf8(s); }
// What an export says last when it failed and kept none of its new files:
// an image export speaks of its pictures (the axis choice it stored in the
// channels stays).
enum class Exported { Files, Pictures };
inline QString exportDroppedText(Exported what)
{
    return what == Exported::Pictures ? u8("导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！")
                                      : u8("导出未完成：本次写入的文件均已删除，导出文件夹中原有的文件未改动！");
}
// The one message of a failed export: its failures, one a line, then that
// none of its new files was kept.
inline QString exportFailedText(const QStringList &failures, Exported what)
{
    return (failures + QStringList{exportDroppedText(what)}).join(QLatin1Char('\n'));
}
