#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "support/TestRegistry.h"

#include "core/dsp/ParallelFor.h"
#include "detection/Detector.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Windows examined at once give the same boxes, in the same order, as
// windows examined one after another on one thread.
using namespace detectprofiles;
namespace {
constexpr int Traces = 9000;

bool sameDetections(const QList<Detection> &a, const QList<Detection> &b, QString *why)
{
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 boxes against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        // Confidence compared bit for bit.
        if (a[i].classId != b[i].classId || std::memcmp(&a[i].confidence, &b[i].confidence, sizeof(float)) != 0
            || a[i].box != b[i].box) {
            *why = QStringLiteral("box %1 differs").arg(i);
            return false;
        }
    }
    return true;
}

// The whole profile chunk by chunk, as the detection job reads it.
QList<Detection> detectAll(Detector &d, const QVector<qint16> &samples, int scanLen)
{
    QList<Detection> pending, settled;
    const QVector<TraceSpan> chunks = detectionChunks(samples.size() / scanLen, 512, 32, 8);
    for (int i = 0; i < chunks.size(); ++i) {
        const TraceSpan &c = chunks[i];
        for (Detection det : d.detectTracesUnmerged(samples.constData() + qint64(c.first) * scanLen, c.count, scanLen, 32)) {
            det.box.translate(c.first, 0);
            pending.append(det);
        }
        settled += d.takeSettled(pending, i + 1 < chunks.size() ? chunks[i + 1].first : INT_MAX);
    }
    return settled;
}
} // namespace

class TestDetectThreads : public QObject {
    Q_OBJECT
private slots:
    void detector_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("threads");
        QTest::newRow("512 samples, 3 windows at once") << 512 << 3;
        QTest::newRow("512 samples, every core") << 512 << 0;
        QTest::newRow("1024 samples, 5 windows at once") << 1024 << 5;
    }
    void detector()
    {
        QFETCH(int, scanLen);
        QFETCH(int, threads);
        Profile p = makeLongProfile(scanLen, 1.0, 600);
        p.samples.resize(Traces * scanLen);

        Detector one;
        one.setThresholds(0.5f, 0.35f);
        one.setWindowThreads(1);
        one.setIntraOpThreads(1);
        QVERIFY(one.loadModel(":/res/radar.enc"));
        QCOMPARE(one.sessionCount(), 1);
        const QList<Detection> serial = detectAll(one, p.samples, scanLen);
        QVERIFY(serial.size() > 20);

        Detector many;
        many.setThresholds(0.5f, 0.35f);
        many.setWindowThreads(threads);
        QVERIFY(many.loadModel(":/res/radar.enc"));
        QCOMPARE(many.sessionCount(), threads > 0 ? threads : dsp::defaultThreadCount());
        QString why;
        QVERIFY2(sameDetections(detectAll(many, p.samples, scanLen), serial, &why), qPrintable(why));
        // A second pass over the same sessions.
        QVERIFY2(sameDetections(detectAll(many, p.samples, scanLen), serial, &why), qPrintable(why));
        // Windows of a single chunk, not cut into chunks.
        const int chunk = 3872;
        QVERIFY2(sameDetections(many.detectTraces(p.samples.constData(), chunk, scanLen, 32),
                                one.detectTraces(p.samples.constData(), chunk, scanLen, 32), &why),
                 qPrintable(why));
    }

    // The detection job, on one thread and on several: the same chunks with
    // the same boxes in the same order.
    void job()
    {
        const Profile p = makeLongProfile(512, 1.0, 600);
        QTemporaryDir dir;
        const QString path = dir.filePath("long.grd");
        QVERIFY(writeTraces(path, 512, p.samples));

        dsp::setDefaultThreadCount(1);
        const detectjob::Run serial = detectjob::run({detectjob::step(path, 0)});
        dsp::setDefaultThreadCount(4);
        const detectjob::Run parallel = detectjob::run({detectjob::step(path, 0)});
        dsp::setDefaultThreadCount(0);

        QVERIFY(serial.alarms.isEmpty());
        QVERIFY(parallel.alarms.isEmpty());
        QCOMPARE(parallel.codes, serial.codes);
        QCOMPARE(parallel.progress, serial.progress);
        QCOMPARE(parallel.chunks.size(), serial.chunks.size());
        for (int i = 0; i < serial.chunks.size(); ++i) {
            QCOMPARE(parallel.chunks[i].progress, serial.chunks[i].progress);
            QString why;
            QVERIFY2(sameDetections(parallel.chunks[i].detections, serial.chunks[i].detections, &why),
                     qPrintable(QStringLiteral("chunk %1: %2").arg(i).arg(why)));
        }
        QVERIFY(serial.all().size() > 40);
    }
};
MIRDALE_TEST(TestDetectThreads)

#include "tst_detectthreads.moc"
