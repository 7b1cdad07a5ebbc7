#pragma once
// Runs a detection job to its end and records what it sent, taking the
// handed-over steps as a document does.
#include "core/QProcessParam.h"
#include "detection/AutoDetectParam.h"
#include "engine/FileProcessThread.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace detectjob {

struct Run {
    QVector<int> codes;
    QVector<int> progress; // of each code 13
    QStringList alarms;
    QList<DetectedChunk> chunks;
    QList<Detection> all() const
    {
        QList<Detection> found;
        for (const DetectedChunk &c : chunks)
            found += c.detections;
        return found;
    }
};

inline QProcessParam *step(const QString &path, int chan, const QString &model = QStringLiteral(":/res/radar.enc"))
{
    auto *s = new QProcessParam;
    s->setType(StepType::AutoDetect);
    s->setChan(chan);
    s->setFilePath(path);
    s->setOutFilePath(model);
    s->setParam(new AutoDetectParam);
    return s;
}

// onCode runs in the worker on every code, before the step is taken.
inline Run run(const QList<QProcessParam *> &steps,
               const std::function<void(FileProcessThread &, int, QProcessParam *)> &onCode = {})
{
    Run r;
    FileProcessThread t;
    t.setJobKind(JobKind::Detect);
    t.setProcessParams(steps);
    QObject::connect(&t, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &t,
                     [&](int code, QProcessParam *p) {
                         r.codes << code;
                         if (code == StepCode::StepProgress)
                             r.progress << p->progress();
                         if (onCode)
                             onCode(t, code, p);
                     },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::showProcessAlarm, &t, [&](const QString &m) { r.alarms << m; },
                     Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::targetsDetected, &t, [&](const DetectedChunk &c) { r.chunks << c; },
                     Qt::DirectConnection);
    t.start();
    t.wait();
    return r;
}

// Boxes in a fixed order, for comparing runs.
inline QList<QRect> sortedBoxes(const QList<Detection> &found)
{
    QList<QRect> boxes;
    for (const Detection &d : found)
        boxes << d.box;
    std::sort(boxes.begin(), boxes.end(), [](const QRect &a, const QRect &b) {
        return std::make_tuple(a.x(), a.y(), a.width(), a.height()) < std::make_tuple(b.x(), b.y(), b.width(), b.height());
    });
    return boxes;
}

} // namespace detectjob
