#pragma once
// Runs a FileProcessThread job to the end and records what it sent. The
// recorder takes the steps and work records handed over, as a document does.
#include "core/QProcessParam.h"
#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"
#include "engine/RadarFile.h"
#include "support/ProfileWriter.h"

#include <QFile>
#include <QObject>
#include <QVector>
#include <functional>

struct JobLog {
    QVector<int> codes;
    QVector<int> progress; // progress of each code 13
    QStringList alarms;
    QVector<TrackedBlock> tracked;
    QVector<LayerThickResult> thick;
    int workType = -1; // type of the work record of code 14 or 16
    // Called in the worker thread on every code, before the step is taken.
    std::function<void(int, QProcessParam *)> onCode;
};

inline JobLog runJob(FileProcessThread &t, std::function<void(int, QProcessParam *)> onCode = {})
{
    JobLog log;
    log.onCode = std::move(onCode);
    QObject::connect(&t, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &t,
                     [&log](int code, QProcessParam *p) {
                         log.codes.append(code);
                         if (code == 13)
                             log.progress.append(p->progress());
                         if (log.onCode)
                             log.onCode(code, p);
                         if (code == 14 || code == 16)
                             log.workType = p ? p->type() : -1;
                     },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::showProcessAlarm, &t, [&log](const QString &m) { log.alarms << m; },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::layerTracked, &t, [&log](const TrackedBlock &b) { log.tracked << b; },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::layerThickCalculated, &t,
                     [&log](const LayerThickResult &r) { log.thick << r; }, Qt::DirectConnection);
    t.start();
    t.wait();
    return log;
}

// A step from in to out with its block, the output prepared as the document does.
inline QProcessParam *makeStep(qint32 type, const QString &in, const QString &out, ParamBlock *block = nullptr,
                               int markCount = 0, bool prepare = true)
{
    auto *s = new QProcessParam;
    s->setType(type);
    s->setFilePath(in);
    s->setOutFilePath(out);
    s->setParam(block);
    s->setSampleRange(4, 0);
    if (prepare) {
        QFile f(in);
        RadarHeader h;
        if (f.open(QIODevice::ReadOnly) && h.read(&f)) {
            OutputShape shape;
            if (outputShape(*s, h, h.scanCount(f.size()), markCount, OutputOrigin::Document, shape))
                createOutputFile(out, shape);
        }
    }
    return s;
}

// One-step list job.
inline JobLog runSteps(const QList<QProcessParam *> &steps, std::function<void(int, QProcessParam *)> onCode = {})
{
    FileProcessThread t;
    t.setJobKind(JobKind::StepList);
    t.setProcessParams(steps);
    return runJob(t, std::move(onCode));
}

// The traces of a data file (header skipped), and its header.
inline QVector<qint16> traces(const QString &path, RadarHeader *header = nullptr)
{
    QFile f(path);
    QVector<qint16> v;
    if (!f.open(QIODevice::ReadOnly))
        return v;
    RadarHeader h;
    h.read(&f);
    if (header)
        *header = h;
    const QByteArray b = f.readAll();
    v.resize(b.size() / 2);
    memcpy(v.data(), b.constData(), size_t(v.size()) * 2);
    return v;
}
