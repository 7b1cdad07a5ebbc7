#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "support/TestRegistry.h"

#include "core/dsp/ParallelFor.h"
#include "detection/ChunkedDetection.h"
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

// One publication of a run: the traces done and the boxes settled.
struct Published {
    int done = 0;
    QList<Detection> boxes;
};

// How a run goes: the read of chunk failAt yields nothing, that of chunk
// shortAt half its traces, and the run is stopped once stopAfter chunks were
// published (-1: never), as the job's stop comes between two chunks.
struct Reads {
    int failAt = -1;
    int shortAt = -1;
    int stopAfter = -1;
    int traces(int chunk, const TraceSpan &c) const
    {
        return chunk == failAt ? 0 : chunk == shortAt ? c.count / 2 : c.count;
    }
};

// The run as chunks read and examined one at a time on one session: what
// the detection job did before it read ahead.
QList<Published> oneAtATime(Detector &d, const QVector<qint16> &samples, int scanLen, const Reads &r)
{
    QList<Published> out;
    QList<Detection> pending;
    const QVector<TraceSpan> chunks = detectionChunks(samples.size() / scanLen, 512, 32, 8);
    int done = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        if (out.size() == r.stopAfter)
            break;
        const TraceSpan &c = chunks[i];
        const int t = r.traces(i, c);
        if (t <= 0)
            break;
        for (Detection det : d.detectTracesUnmerged(samples.constData() + qint64(c.first) * scanLen, t, scanLen, 32)) {
            det.box.translate(c.first, 0);
            pending.append(det);
        }
        const bool last = i + 1 == chunks.size() || t < c.count;
        done = c.first + t;
        out.append({done, d.takeSettled(pending, last ? INT_MAX : chunks[i + 1].first)});
        if (last)
            break;
    }
    if (!pending.isEmpty())
        out.append({done, d.takeSettled(pending, INT_MAX)});
    return out;
}

QList<Published> detectReadingAhead(Detector &d, const QVector<qint16> &samples, int scanLen, const Reads &r, int *reads)
{
    QList<Published> out;
    const QVector<TraceSpan> chunks = detectionChunks(samples.size() / scanLen, 512, 32, 8);
    *reads = 0;
    ChunkedDetection io;
    io.read = [&](const TraceSpan &c, qint16 *buf) -> qint64 {
        const int t = r.traces(chunks.indexOf(c), c);
        std::memcpy(buf, samples.constData() + qint64(c.first) * scanLen, size_t(t) * size_t(scanLen) * 2);
        ++*reads;
        return t;
    };
    io.publish = [&](int done, QList<Detection> boxes) { out.append({done, boxes}); };
    io.stopped = [&] { return out.size() == r.stopAfter; };
    if (!detectInChunks(d, chunks, scanLen, 32, 8, io))
        return {};
    return out;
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

    // Chunks read ahead while the sessions work: the same publications, in
    // the same order with the same boxes, as chunks read and examined one at
    // a time; a failed or short read ends the run there, and a stop after
    // the chunk published last, whatever was read ahead.
    void readAhead_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("shortAt");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("chunksRead");
        QTest::newRow("one session, whole file") << 1 << -1 << -1 << -1 << 4;
        QTest::newRow("3 sessions, whole file") << 3 << -1 << -1 << -1 << 4;
        QTest::newRow("every core, whole file") << 0 << -1 << -1 << -1 << 4;
        QTest::newRow("every core, third read fails") << 0 << 2 << -1 << -1 << 2;
        QTest::newRow("3 sessions, second read short") << 3 << -1 << 1 << -1 << 2;
        QTest::newRow("every core, stopped after two chunks") << 0 << -1 << -1 << 2 << -1;
        QTest::newRow("one session, stopped after the first") << 1 << -1 << -1 << 1 << -1;
        QTest::newRow("one session, stopped before the first") << 1 << -1 << -1 << 0 << 0;
    }
    void readAhead()
    {
        QFETCH(int, threads);
        QFETCH(int, failAt);
        QFETCH(int, shortAt);
        QFETCH(int, stopAfter);
        QFETCH(int, chunksRead);
        // 12,000 traces: four chunks, the last reaching back for a full window.
        const Profile p = makeLongProfile(512, 1.0, 600);
        const Reads r{failAt, shortAt, stopAfter};

        Detector one;
        one.setThresholds(0.5f, 0.35f);
        one.setWindowThreads(1);
        one.setIntraOpThreads(1);
        QVERIFY(one.loadModel(":/res/radar.enc"));
        const QList<Published> want = oneAtATime(one, p.samples, 512, r);

        Detector d;
        d.setThresholds(0.5f, 0.35f);
        d.setWindowThreads(threads);
        QVERIFY(d.loadModel(":/res/radar.enc"));
        int reads = 0;
        const QList<Published> got = detectReadingAhead(d, p.samples, 512, r, &reads);
        if (chunksRead >= 0) // a stopped run may have read ahead
            QCOMPARE(reads, chunksRead + (failAt >= 0 ? 1 : 0));
        QCOMPARE(got.size(), want.size());
        int boxes = 0;
        for (int i = 0; i < want.size(); ++i) {
            QCOMPARE(got[i].done, want[i].done);
            QString why;
            QVERIFY2(sameDetections(got[i].boxes, want[i].boxes, &why),
                     qPrintable(QStringLiteral("publication %1: %2").arg(i).arg(why)));
            boxes += want[i].boxes.size();
        }
        if (chunksRead != 0)
            QVERIFY(boxes > 5);
    }

    // Without a model, or with chunks too long to hold, nothing is read and
    // nothing published.
    void readAheadRefused()
    {
        const QVector<TraceSpan> chunks = detectionChunks(20000, 512, 32, 8);
        int calls = 0;
        ChunkedDetection io;
        io.read = [&](const TraceSpan &, qint16 *) -> qint64 { return ++calls, 0; };
        io.publish = [&](int, QList<Detection>) { ++calls; };
        Detector none;
        QVERIFY(detectInChunks(none, chunks, 512, 32, 8, io));
        Detector d;
        d.setWindowThreads(2);
        QVERIFY(d.loadModel(":/res/radar.enc"));
        QVERIFY(!detectInChunks(d, chunks, 1 << 20, 32, 8, io));
        QCOMPARE(calls, 0);
    }

    // Buffers: at least two to read ahead, enough for every session to find
    // a window, within the memory given, never none.
    void buffers_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("windowsPerChunk");
        QTest::addColumn<qint64>("chunkBytes");
        QTest::addColumn<int>("buffers");
        QTest::newRow("one session") << 1 << 8 << qint64(4 << 20) << 2;
        QTest::newRow("8 sessions, 8 windows a chunk") << 8 << 8 << qint64(4 << 20) << 3;
        QTest::newRow("8 sessions, 1 window a chunk") << 8 << 1 << qint64(1 << 20) << 24;
        QTest::newRow("chunks of 60 MB") << 8 << 8 << (qint64(60) << 20) << 1;
        QTest::newRow("chunks larger than the memory") << 8 << 8 << (qint64(200) << 20) << 1;
    }
    void buffers()
    {
        QFETCH(int, sessions);
        QFETCH(int, windowsPerChunk);
        QFETCH(qint64, chunkBytes);
        QFETCH(int, buffers);
        QCOMPARE(chunkBuffers(sessions, windowsPerChunk, chunkBytes), buffers);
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
