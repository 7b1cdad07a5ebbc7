#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/Mark.h"
#include "engine/MarkIO.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(ParamBlock *)

// Output geometry of each step type and the executors that change it.
class TestGeometry : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Trace k carries k in word 2 and its own number in every sample from 4 on.
    static qint16 numbered(int trace, int sample)
    {
        if (sample == 0)
            return 0;
        if (sample == 1)
            return 0;
        return sample == 3 ? qint16(-trace) : qint16(trace);
    }
    QString numberedProfile(const QString &name, int traces, int scanLen = 8, QList<int> marks = {})
    {
        ProfileWriter w(scanLen, traces);
        w.fill(numbered).marks(marks);
        w.write(path(name));
        return path(name);
    }
    static ScansStdParam *stdParam(int type, int count, float distance = 0)
    {
        auto *p = new ScansStdParam;
        p->stdType = type;
        p->count = count;
        p->markDistance = distance;
        return p;
    }

private slots:
    void shapes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ParamBlock *>("block");
        QTest::addColumn<int>("marks");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<double>("intervalCm");
        QTest::addColumn<double>("timeWnd");
        // Input: 100 traces of 512 samples, 2 cm, 50 ns, chainage 100 m.
        auto zp = new ZeroPointParam;
        zp->zeroSample = 10;
        QTest::newRow("3 time zero") << 3 << (ParamBlock *)zp << 0 << true << 100 << 512 << 2.0 << 49.02;
        auto vr = new VerResampleParam;
        vr->newScanLen = 1024;
        QTest::newRow("20") << 20 << (ParamBlock *)vr << 0 << true << 100 << 1024 << 2.0 << 50.0;
        auto vr0 = new VerResampleParam;
        QTest::newRow("20 no samples") << 20 << (ParamBlock *)vr0 << 0 << false << 0 << 0 << 0.0 << 0.0;
        auto hi = new HorResampleParam;
        hi->mode = 1;
        hi->n = 1;
        QTest::newRow("21 insert") << 21 << (ParamBlock *)hi << 0 << true << 200 << 512 << 1.0 << 50.0;
        auto hr = new HorResampleParam;
        hr->n = 2;
        QTest::newRow("21 remove") << 21 << (ParamBlock *)hr << 0 << true << 33 << 512 << 6.0 << 50.0;
        QTest::newRow("24 total") << 24 << (ParamBlock *)stdParam(0, 40) << 0 << true << 40 << 512 << 2.0 << 50.0;
        QTest::newRow("24 marks") << 24 << (ParamBlock *)stdParam(1, 50, 500) << 3 << true << 101 << 512
                                  << 100.0 / 101 * 100 << 50.0;
        QTest::newRow("24 one mark") << 24 << (ParamBlock *)stdParam(1, 50, 500) << 1 << false << 0 << 0 << 0.0 << 0.0;
        auto cut = new CutProfileParam;
        cut->beginScan = 10;
        cut->endScan = 19;
        QTest::newRow("25 keep") << 25 << (ParamBlock *)cut << 0 << true << 10 << 512 << 2.0 << 50.0;
        auto cutr = new CutProfileParam;
        cutr->mode = 1;
        cutr->beginScan = 10;
        cutr->endScan = 19;
        QTest::newRow("25 remove") << 25 << (ParamBlock *)cutr << 0 << true << 90 << 512 << 2.0 << 50.0;
        auto cutb = new CutProfileParam;
        cutb->beginScan = 90;
        cutb->endScan = 100;
        QTest::newRow("25 beyond end") << 25 << (ParamBlock *)cutb << 0 << false << 0 << 0 << 0.0 << 0.0;
        auto seg = new SegStdParam;
        seg->scansPerMeter = 20;
        seg->items = {{0, 40, 2.54f}, {40, 60, 0.01f}, {60, 99, 1.0f}};
        QTest::newRow("36") << 36 << (ParamBlock *)seg << 0 << true << 71 << 512 << 100.0 / 71 * 100 << 50.0;
    }
    void shapes()
    {
        QFETCH(int, type);
        QFETCH(ParamBlock *, block);
        QFETCH(int, marks);
        QFETCH(bool, ok);
        RadarHeader in;
        in.setScanLen(512);
        in.setTimeWnd(50.f);
        in.setScanInterScale(1);
        in.setScanInter(2.f);
        in.setPegRange(1, 0.f, 1, 100.f, 10);
        QProcessParam step;
        step.setType(type);
        step.setParam(block);
        OutputShape shape;
        QCOMPARE(outputShape(step, in, 100, marks, OutputOrigin::Document, shape), ok);
        if (!ok)
            return;
        QTEST(int(shape.traces), "traces");
        QTEST(shape.header.scanLen(), "scanLen");
        QFETCH(double, intervalCm);
        QFETCH(double, timeWnd);
        QVERIFY(qAbs(shape.header.scanInter() - intervalCm) < 1e-4);
        QVERIFY(qAbs(shape.header.timeWnd() - timeWnd) < 1e-4);
        QCOMPARE(shape.header.tag() & 3, 3);
        OutputShape batch;
        QVERIFY(outputShape(step, in, 100, marks, OutputOrigin::Batch, batch));
        QCOMPARE(batch.header.tag() & 3, 1);
    }

    void preparedFileHasFullSize()
    {
        RadarHeader h;
        h.setScanLen(100);
        h.setTimeWnd(20.f);
        OutputShape s{h, 7};
        QVERIFY(createOutputFile(path("sized.grd"), s));
        QCOMPARE(QFileInfo(path("sized.grd")).size(), 1024 + 2 * 100 * 7);
        QCOMPARE(scanCount(path("sized.grd")), 7);
        QVERIFY(!createOutputFile(path("no/such/dir.grd"), s));
    }

    void reverse1500()
    {
        const QString in = numberedProfile("rev.grd", 1500, 8, {3});
        const JobLog log = runSteps({makeStep(StepType::ReverseTraces, in, path("rev-P01.grd"))});
        QCOMPARE(log.progress, QVector<int>{1000}); // the last, shorter part sends no progress
        const QVector<qint16> dst = traces(path("rev-P01.grd"));
        QCOMPARE(dst.size(), 1500 * 8);
        for (int k = 0; k < 1500; ++k)
            QCOMPARE(int(dst[k * 8 + 2]), 1499 - k);
        QVERIFY(quint16(dst[(1499 - 3) * 8 + 1]) & 0x4000); // the mark travels with its trace
    }

    void polaritySaturates()
    {
        static const qint16 values[] = {0, 0, 0, 0, -32768, 32767, -5, 7};
        ProfileWriter w(8, 2);
        w.fill([](int, int s) { return values[s]; });
        const QString in = path("pol.grd");
        QVERIFY(w.write(in));
        runSteps({makeStep(StepType::ReversePolarity, in, path("pol-P01.grd"))});
        const QVector<qint16> dst = traces(path("pol-P01.grd"));
        QCOMPARE(dst.mid(0, 8), (QVector<qint16>{0, 0, 0, 0, 32767, -32767, 5, -7}));
    }

    void cut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("kept");
        QTest::newRow("keep 10-19") << 0 << QVector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        QVector<int> removed;
        for (int k = 0; k < 100; ++k)
            if (k < 10 || k > 19)
                removed << k;
        QTest::newRow("remove 10-19") << 1 << removed;
    }
    void cut()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, kept);
        const QString in = numberedProfile(QString("cut%1.grd").arg(mode), 100);
        auto *p = new CutProfileParam;
        p->mode = mode;
        p->beginScan = 10;
        p->endScan = 19;
        const QString out = path(QString("cut%1-P01.grd").arg(mode));
        const JobLog log = runSteps({makeStep(StepType::CutProfile, in, out, p)});
        QCOMPARE(log.codes, (QVector<int>{10, 11, 12, 14}));
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), kept.size() * 8);
        for (int k = 0; k < kept.size(); ++k)
            QCOMPARE(int(dst[k * 8 + 2]), kept[k]);
    }

    void marksReadAndPlaced()
    {
        const QString in = numberedProfile("marks.grd", 250, 8, {0, 99, 100, 249});
        QFile f(in);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<Mark *> marks;
        QVERIFY(readMarks(&f, marks));
        QVector<int> scans;
        for (Mark *m : marks)
            scans << m->scan();
        QCOMPARE(scans, (QVector<int>{0, 99, 100, 249}));
        f.close();

        // 250 traces into 500: marks at 2t, the one beyond the file skipped.
        const QString out = numberedProfile("placed.grd", 500);
        QFile o(out);
        QVERIFY(o.open(QIODevice::ReadWrite));
        QVERIFY(writeMarks(&o, marks, 0, 249, 499));
        QList<Mark *> placed;
        QVERIFY(readMarks(&o, placed));
        scans.clear();
        for (Mark *m : placed)
            scans << m->scan();
        QCOMPARE(scans, (QVector<int>{0, 198, 200, 498}));
        qDeleteAll(marks);
        qDeleteAll(placed);
    }
};
MIRDALE_TEST(TestGeometry)
#include "tst_geometry.moc"
