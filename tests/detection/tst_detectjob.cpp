/*
 * Runs the whole detection job on generated profile files and checks what it reports: step codes,
 * progress, alarms and the boxes of each chunk. A test writes its files to one temporary
 * directory, builds steps with step(), passes them to run() and compares the recorded Run with
 * expected sequences or with a Detector driven by hand on the same samples. The directory outlives
 * the single test, so tests use different file names, and rows that reuse a name rewrite or remove
 * the file first.
 */
#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"
#include "detection/ModelResource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace detectjob;
using namespace detectprofiles;

namespace {
// A parameter block that counts its destructions (the steps free their blocks).
int g_freedBlocks = 0;
struct CountedParam : AutoDetectParam {
    // The override needs a virtual base destructor, so a block deleted through a base pointer is
    // counted too.
    ~CountedParam() override { ++g_freedBlocks; }
};

// True from the first box over the point, so duplicates go unnoticed; countHolding tells one box
// from two.
bool holds(const QList<Detection> &found, const QPoint &p)
{
    for (const Detection &d : found)
        if (d.box.contains(p))
            return true;
    return false;
}

// An object reported by two chunks counts 2 here, a missed one 0.
int countHolding(const QList<Detection> &found, const QPoint &p)
{
    int n = 0;
    for (const Detection &d : found)
        n += d.box.contains(p) ? 1 : 0;
    return n;
}
} // namespace

class TestDetectJob : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void chunkProgress()
    {
        const QString file = path("p10000.grd");
        QVERIFY(hyperbolaProfile(10000, {}).write(file));
        const QByteArray before = readAll(file);
        const Run r = run({step(file, 0)});
        QVERIFY(r.alarms.isEmpty());
        // 13 comes once per chunk. A chunk is 8 windows of 512 traces that start 480 apart, so 7 *
        // 480 + 512 = 3872 traces, and the next chunk starts at 3840.
        QCOMPARE(r.codes, (QVector<int>{10, 11, 13, 13, 13, 12, 14}));
        // Progress is the end of the chunk in file traces: 3872, then 3840 + 3872 = 7712, then the
        // end of the file.
        QCOMPARE(r.progress, (QVector<int>{3872, 7712, 10000}));
        QCOMPARE(r.chunks.size(), 3);
        QCOMPARE(readAll(file), before); // read-only
    }

    // Objects seen by two chunks give one box; a run equals one merge of
    // the chunk-by-chunk results.
    void chunkBorders_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<QList<int>>("apexes");
        // One trace more than a full chunk. The second chunk reaches back to 3873 - 512 = 3361, so
        // the apex at 3600 is seen by both chunks and the other two by the first alone.
        QTest::newRow("3873 traces") << 3873 << QList<int>{300, 1900, 3600};
        QTest::newRow("4100 traces, apex near the end") << 4100 << QList<int>{1000, 3850, 4000};
    }
    void chunkBorders()
    {
        QFETCH(int, traces);
        QFETCH(QList<int>, apexes);
        const QString file = path(QStringLiteral("b%1.grd").arg(traces));
        QVERIFY(hyperbolaProfile(traces, apexes).write(file));
        const Run r = run({step(file, 0)});
        const QList<Detection> found = r.all();
        // int(0.33 * 512) is sample 168, the depth at which these tests look for an apex. Exactly
        // one box must lie there: 0 is a miss, 2 an object published by both chunks.
        for (int a : apexes)
            QVERIFY2(countHolding(found, QPoint(a, int(0.33 * 512))) == 1, qPrintable(QString::number(a)));
        QCOMPARE(r.progress.last(), traces);
    }

    void sameAsOneMerge()
    {
        const Profile p = makeLongProfile(512, 1.0, 600.0);
        const QString file = path("long.grd");
        QVERIFY(writeTraces(file, 512, p.samples));

        Detector d;
        d.setInputSize(512, 512);
        d.setThresholds(0.5f, 0.35f);
        QVERIFY(d.loadModel(":/res/radar.enc"));
        // Boxes of all chunks gathered without any merging, to be merged once below; the job
        // merges piece by piece and must reach the same result.
        QList<Detection> reference;
        for (const TraceSpan &c : detectionChunks(LongTraces, 512, 32, 8))
            for (Detection det : d.detectTracesUnmerged(p.samples.constData() + qint64(c.first) * 512, c.count, 512, 32)) {
                // Boxes come back relative to the chunk's first trace; merging across chunks needs
                // them in file traces.
                det.box.translate(c.first, 0);
                reference.append(det);
            }
        d.mergeDetections(reference);

        const Run r = run({step(file, 0)});
        QVERIFY(!reference.isEmpty());
        // Both sides are sorted because only the set of boxes matters here, not the order of
        // publication.
        QCOMPARE(sortedBoxes(r.all()), sortedBoxes(reference));
        // Nothing is published twice, and each chunk's boxes lie in traces read.
        for (const DetectedChunk &c : r.chunks)
            for (const Detection &det : c.detections)
                QVERIFY(det.box.x() + det.box.width() <= c.progress);
    }

    void stopAfterFirstChunk()
    {
        const QList<int> apexes = {500, 2000, 3860, 9000};
        const QString file = path("p20000.grd");
        const ProfileWriter w = hyperbolaProfile(20000, apexes);
        QVERIFY(w.write(file));
        // Only progress codes are counted, and the stop is asked for once, from within the report
        // of the first chunk.
        int chunksDone = 0;
        const Run r = run({step(file, 0)}, [&](FileProcessThread &t, int code, QProcessParam *) {
            if (code == StepCode::StepProgress && ++chunksDone == 1)
                t.onStop();
        });
        // A stopped run still reports 12 but ends in 16, where a finished one ends in 14.
        QCOMPARE(r.codes, (QVector<int>{10, 11, 13, 12, 16}));
        QVERIFY(r.alarms.isEmpty());
        // The first chunk whole, held-back boxes included; nothing further.
        Detector d;
        d.setInputSize(512, 512);
        d.setThresholds(0.5f, 0.35f);
        QVERIFY(d.loadModel(":/res/radar.enc"));
        const QVector<qint16> s = w.samples();
        // The first 3872 traces are exactly the first chunk, merged on their own as if the file
        // ended there.
        const QList<Detection> first = d.detectTraces(s.constData(), 3872, 512, 32);
        QCOMPARE(sortedBoxes(r.all()), sortedBoxes(first));
        // Trace 3860 lies in the 32 traces shared with the second chunk (3840 to 3871), so its box
        // would normally wait for that chunk. The stop must still bring it out.
        QVERIFY(holds(r.all(), QPoint(3860, int(0.33 * 512))));
        QVERIFY(!holds(r.all(), QPoint(9000, int(0.33 * 512))));
    }

    void modelFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("missing") << QStringLiteral("missing.enc");
        QTest::newRow("garbled") << QStringLiteral("garbled.enc");
        QTest::newRow("not a model") << QStringLiteral("notmodel.enc");
    }
    void modelFailures()
    {
        QFETCH(QString, model);
        QFile garbled(path("garbled.enc"));
        QVERIFY(garbled.open(QIODevice::WriteOnly));
        garbled.write(QByteArray(4096, '\x5a'));
        garbled.close();
        QFile notModel(path("notmodel.enc"));
        QVERIFY(notModel.open(QIODevice::WriteOnly));
        // Encoded properly, so the resource form is valid and the refusal has to come from loading
        // the content as a model.
        notModel.write(modelres::encode(QByteArray("not an onnx model")));
        notModel.close();
        const QString file = path("m.grd");
        QVERIFY(hyperbolaProfile(600, {300}).write(file));

        // The counter is global and the data rows run one after another, so each row starts it
        // afresh.
        g_freedBlocks = 0;
        QList<QProcessParam *> steps;
        for (int c = 0; c < 2; ++c) {
            QProcessParam *s = step(file, c, path(model));
            s->setParam(new CountedParam);
            steps << s;
        }
        const Run r = run(steps);
        // One alarm for the whole run, although both steps name the bad model.
        QCOMPARE(r.alarms, QStringList{QStringLiteral("加载模型失败！")});
        // The failure comes before any step code is reported, yet both parameter blocks must be
        // freed.
        QVERIFY(r.codes.isEmpty());
        QVERIFY(r.chunks.isEmpty());
        QCOMPARE(g_freedBlocks, 2);
    }

    // A channel whose file was cut short since its document opened is not
    // searched, and the job does not end as done; the other channel is.
    void channelCutShort()
    {
        const QString cut = path("cut.grd"), good = path("whole.grd");
        QVERIFY(hyperbolaProfile(1000, {400}).write(cut));
        QVERIFY(hyperbolaProfile(1000, {400}).write(good));
        // Leaves 100 whole traces of 512 two-byte samples behind the 1024 leading bytes, and 7
        // stray bytes that must not count as a trace.
        QVERIFY(QFile::resize(cut, 1024 + 2 * 512 * 100 + 7));
        QProcessParam *first = step(cut, 0), *second = step(good, 1);
        // The length the document knew when it opened. The job compares it with what the file now
        // holds, hence 100 and 1000 in the alarm.
        first->setScanNum(1000);
        second->setScanNum(1000);
        const Run r = run({first, second});
        QCOMPARE(r.alarms, QStringList{FileProcessThread::inputShortMessage(cut, 100, 1000)});
        // Both channels report 11, but only the whole one gets a 13, and the run ends in 16
        // instead of 14.
        QCOMPARE(r.codes, (QVector<int>{10, 11, 11, 13, 12, 16}));
        QCOMPARE(r.chunks.size(), 1);
        QCOMPARE(r.chunks.first().chan, 1);
    }

    void unreadableChannel_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("truncated header") << QByteArray(100, '\0');
        QByteArray zeroLen(1024 + 512, '\0');
        QTest::newRow("zero samples per trace") << zeroLen;
    }
    void unreadableChannel()
    {
        QFETCH(QByteArray, content);
        const QString bad = path("bad.grd");
        // The directory is shared by the rows, so a file left by another row must go before the
        // missing-file case can hold.
        QFile::remove(bad);
        if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString good = path("good.grd");
        QVERIFY(hyperbolaProfile(1000, {400}).write(good));
        const Run r = run({step(bad, 0), step(good, 1)});
        QCOMPARE(r.alarms, QStringList{QStringLiteral("打开数据文件%1失败！- 049").arg(bad)});
        // A channel that cannot be opened raises an alarm but lets the run end in 14, unlike a
        // channel cut short, which ends it in 16.
        QCOMPARE(r.codes, (QVector<int>{10, 11, 11, 13, 12, 14}));
        QCOMPARE(r.chunks.size(), 1);
        QCOMPARE(r.chunks.first().chan, 1);
        QVERIFY(holds(r.chunks.first().detections, QPoint(400, int(0.33 * 512))));
    }
};
MIRDALE_TEST(TestDetectJob)

#include "tst_detectjob.moc"
