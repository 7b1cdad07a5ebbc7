/*
 * Checks how many traces and samples each processing step puts out and where traces, marks and
 * header values end up. The shape tests call outputShape() without running a job; the executor
 * tests write a profile, run it with runSteps() and read the output back. Most inputs carry their
 * trace number as data, so an output value tells which input trace it came from. The remaining
 * tests cover the life of an output file, from working file to final name, and the reading and
 * writing of marks on a device.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/Mark.h"
#include "engine/MarkIO.h"
#include "writeio/WriteIO.h"

#include <QTemporaryDir>
#include <QBuffer>
#include <QtTest>

// QTest keeps table values in QVariant, so the types used as columns below have to be known to the
// meta-type system.
Q_DECLARE_METATYPE(ParamBlock *)
Q_DECLARE_METATYPE(QVector<SegStdItem>)

// Output geometry of each step type and the executors that change it.
class TestGeometry : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Trace k carries k in word 2 and its own number in every sample from 4 on.
    static qint16 numbered(int trace, int sample)
    {
        // Words 0 and 1 start at zero. Word 1 holds the mark bit 0x4000, so a mark found later
        // comes from marks() or from the code under test, not from the fill.
        if (sample == 0)
            return 0;
        if (sample == 1)
            return 0;
        // Word 3 gets the negative number, so it can't be mistaken for word 2 or for a sample.
        return sample == 3 ? qint16(-trace) : qint16(trace);
    }
    QString numberedProfile(const QString &name, int traces, int scanLen = 8, QList<int> marks = {})
    {
        ProfileWriter w(scanLen, traces);
        w.fill(numbered).marks(marks);
        w.write(path(name));
        return path(name);
    }
    // With type 0, count is the total number of output traces; with type 1 it is the number for
    // each interval between two marks.
    static ScansStdParam *stdParam(int type, int count, float distance = 0)
    {
        auto *p = new ScansStdParam;
        p->stdType = type;
        p->count = count;
        p->markDistance = distance;
        return p;
    }

private slots:
    // Each row gives a step, the number of marks and the geometry expected from it. Rows with ok
    // false hold zeros for the geometry, which shapes() doesn't read.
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
        // Ten of 512 samples go from the window: 50 * 502 / 512 = 49.023, cut to 49.02. The trace
        // keeps its 512 samples.
        QTest::newRow("3 time zero") << 3 << (ParamBlock *)zp << 0 << true << 100 << 512 << 2.0 << 49.02;
        auto vr = new VerResampleParam;
        vr->newScanLen = 1024;
        QTest::newRow("20") << 20 << (ParamBlock *)vr << 0 << true << 100 << 1024 << 2.0 << 50.0;
        auto vr0 = new VerResampleParam;
        QTest::newRow("20 no samples") << 20 << (ParamBlock *)vr0 << 0 << false << 0 << 0 << 0.0 << 0.0;
        auto hi = new HorResampleParam;
        hi->mode = 1;
        hi->n = 1;
        // One new trace for each old one doubles 100 to 200 and halves the interval from 2 to 1
        // cm.
        QTest::newRow("21 insert") << 21 << (ParamBlock *)hi << 0 << true << 200 << 512 << 1.0 << 50.0;
        auto hr = new HorResampleParam;
        hr->n = 2;
        // Removing two of every three leaves 100 / 3 = 33 traces, the remainder dropped, and the
        // interval grows to 2 * 3 = 6 cm.
        QTest::newRow("21 remove") << 21 << (ParamBlock *)hr << 0 << true << 33 << 512 << 6.0 << 50.0;
        QTest::newRow("24 total") << 24 << (ParamBlock *)stdParam(0, 40) << 0 << true << 40 << 512 << 2.0 << 50.0;
        // Three marks enclose two intervals of 50 traces, and a closing trace makes 101. The new
        // interval is the 100 m of chainage spread over them: 100 / 101 * 100 = 99.01 cm.
        QTest::newRow("24 marks") << 24 << (ParamBlock *)stdParam(1, 50, 500) << 3 << true << 101 << 512
                                  << 100.0 / 101 * 100 << 50.0;
        QTest::newRow("24 one mark") << 24 << (ParamBlock *)stdParam(1, 50, 500) << 1 << false << 0 << 0 << 0.0 << 0.0;
        auto cut = new CutProfileParam;
        cut->beginScan = 10;
        cut->endScan = 19;
        // Both ends belong to the range, so 10 to 19 is ten traces, and removing the same range
        // leaves 90.
        QTest::newRow("25 keep") << 25 << (ParamBlock *)cut << 0 << true << 10 << 512 << 2.0 << 50.0;
        auto cutr = new CutProfileParam;
        cutr->mode = 1;
        cutr->beginScan = 10;
        cutr->endScan = 19;
        QTest::newRow("25 remove") << 25 << (ParamBlock *)cutr << 0 << true << 90 << 512 << 2.0 << 50.0;
        auto cutb = new CutProfileParam;
        // The last of 100 traces is number 99, so an end of 100 is refused and not clipped.
        cutb->beginScan = 90;
        cutb->endScan = 100;
        QTest::newRow("25 beyond end") << 25 << (ParamBlock *)cutb << 0 << false << 0 << 0 << 0.0 << 0.0;
        auto seg = new SegStdParam;
        seg->scansPerMeter = 20;
        // At 20 traces per metre the lengths give 50.8, 0.2 and 20, each cut to a whole number: 50
        // + 0 + 20. The closing trace makes 71.
        seg->items = {{0, 40, 2.54f}, {40, 60, 0.01f}, {60, 99, 1.0f}};
        QTest::newRow("36") << 36 << (ParamBlock *)seg << 0 << true << 71 << 512 << 100.0 / 71 * 100 << 50.0;
        auto segEmpty = new SegStdParam;
        segEmpty->scansPerMeter = 20;
        segEmpty->items = {{0, 40, 0.f}, {40, 60, 0.f}};
        QTest::newRow("36 empty segments") << 36 << (ParamBlock *)segEmpty << 0 << false << 0 << 0 << 0.0 << 0.0;
    }
    // Asks for the shape twice, for a Document and for a Batch output. The two lowest tag bits
    // tell them apart: 3 for the first and 1 for the second.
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
        // The chainage runs from 0 to 100 m; the rows for marks and segments derive their trace
        // interval from this length.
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
        // The header was given floats and the table holds doubles, so equality would be too
        // strict; 1e-4 is still far below one hundredth.
        QVERIFY(qAbs(shape.header.scanInter() - intervalCm) < 1e-4);
        QVERIFY(qAbs(shape.header.timeWnd() - timeWnd) < 1e-4);
        QCOMPARE(shape.header.tag() & 3, 3);
        OutputShape batch;
        QVERIFY(outputShape(step, in, 100, marks, OutputOrigin::Batch, batch));
        QCOMPARE(batch.header.tag() & 3, 1);
    }

    // Follows an output through creation, completion, a second attempt under a name already taken,
    // and a missing folder.
    void preparedFileHasFullSize()
    {
        RadarHeader h;
        h.setScanLen(100);
        h.setTimeWnd(20.f);
        OutputShape s{h, 7};
        // Made under the working file; the final name appears on completion
        // and is never replaced.
        QVERIFY(createOutputFile(path("sized.grd"), s));
        QVERIFY(!QFileInfo::exists(path("sized.grd")));
        QVERIFY(outputInProgress(path("sized.grd")));
        // The file has its final length before any trace is processed: 1024 + 2 * 100 * 7 = 2424
        // bytes.
        QCOMPARE(QFileInfo(outputWorkingFile(path("sized.grd"))).size(), 1024 + 2 * 100 * 7);
        QVERIFY(completeOutputFile(path("sized.grd")));
        QVERIFY(!outputInProgress(path("sized.grd")));
        QVERIFY(!QFileInfo::exists(outputWorkingFile(path("sized.grd"))));
        QCOMPARE(scanCount(path("sized.grd")), 7);
        // A finished file doesn't stop a new working file from being made; the refusal comes at
        // completion, which also removes the working file and leaves the finished one in place.
        QVERIFY(createOutputFile(path("sized.grd"), s));
        QVERIFY(!completeOutputFile(path("sized.grd")));
        QCOMPARE(scanCount(path("sized.grd")), 7);
        QVERIFY(!QFileInfo::exists(outputWorkingFile(path("sized.grd"))));
        // createOutputFile() doesn't make missing folders; the caller has to see to them first.
        QVERIFY(!createOutputFile(path("no/such/dir.grd"), s));
    }

    // A file adopted as an output stays held until the output is placed or
    // discarded: adopting holds it for a moment too, and that hold going
    // leaves the output's own. A sweep of the folder keeps it.
    void adoptedOutputStaysHeld()
    {
        const QString out = path("adopted/a-P01.grd");
        const QString folder = QFileInfo(out).path();
        QVERIFY(QDir().mkpath(folder));
        const QString made = numberedProfile("adopted/made.grd", 9);
        QVERIFY(adoptOutputFile(out, made));
        const QString working = outputWorkingFile(out);
        QVERIFY(QFileInfo::exists(working));
        QVERIFY(writeio::isHeld(working));
        // The sweep runs while the output is still unplaced. A count of 0 and the file still being
        // there show that the hold protects it.
        QCOMPARE(writeio::removeLeftoversIn(folder), 0);
        QVERIFY(QFileInfo::exists(working));
        QVERIFY(completeOutputFile(out));
        QCOMPARE(scanCount(out), 9);
        QVERIFY(!writeio::isHeld(working));
    }

    // 1500 traces are more than one part of 1000, so the reversal has to place traces correctly
    // across the boundary between two parts.
    void reverse1500()
    {
        const QString in = numberedProfile("rev.grd", 1500, 8, {3});
        const JobLog log = runSteps({makeStep(StepType::ReverseTraces, in, path("rev-P01.grd"))});
        QCOMPARE(log.progress, QVector<int>{1000}); // the last, shorter part sends no progress
        const QVector<qint16> dst = traces(path("rev-P01.grd"));
        QCOMPARE(dst.size(), 1500 * 8);
        for (int k = 0; k < 1500; ++k)
            QCOMPARE(int(dst[k * 8 + 2]), 1499 - k);
        // Input trace 3 ends up at 1499 - 3 = 1496.
        QVERIFY(quint16(dst[(1499 - 3) * 8 + 1]) & 0x4000); // the mark travels with its trace
    }

    // Negating -32768 gives 32768, which a qint16 can't hold, so it becomes 32767. The other end
    // needs no limit: 32767 becomes -32767.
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
        // The complement of the kept range, still in rising order: 0 to 9, then 20 to 99.
        for (int k = 0; k < 100; ++k)
            if (k < 10 || k > 19)
                removed << k;
        QTest::newRow("remove 10-19") << 1 << removed;
    }
    void cut()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, kept);
        // The mode is part of the file names because both rows share m_dir, and a finished output
        // is not replaced by a later run.
        const QString in = numberedProfile(QString("cut%1.grd").arg(mode), 100);
        auto *p = new CutProfileParam;
        p->mode = mode;
        p->beginScan = 10;
        p->endScan = 19;
        const QString out = path(QString("cut%1-P01.grd").arg(mode));
        const JobLog log = runSteps({makeStep(StepType::CutProfile, in, out, p)});
        // A cut of this size sends no 13 between the start and the end of the step.
        QCOMPARE(log.codes, (QVector<int>{10, 11, 12, 14}));
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), kept.size() * 8);
        for (int k = 0; k < kept.size(); ++k)
            QCOMPARE(int(dst[k * 8 + 2]), kept[k]);
    }


    // Doubles 16 samples to 32. Samples hold ten times their row number, so each value read back
    // tells the old row it stands for; the first four words are control words and must be copied,
    // not interpolated.
    void verticalResampling()
    {
        ProfileWriter w(16, 3);
        w.fill([](int t, int s) { return qint16(s < 4 ? 100 * t + s : 10 * s); }).marks({1});
        const QString in = path("ver.grd"), out = path("ver-P01.grd");
        QVERIFY(w.write(in));
        auto *p = new VerResampleParam;
        p->newScanLen = 32;
        const JobLog log = runSteps({makeStep(StepType::VerResample, in, out, p)});
        QCOMPARE(log.codes.last(), 14);
        RadarHeader h;
        const QVector<qint16> src = traces(in), dst = traces(out, &h);
        QCOMPARE(h.scanLen(), 32);
        QCOMPARE(dst.size(), 3 * 32);
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 4; ++j)
                QCOMPARE(dst[k * 32 + j], src[k * 16 + j]); // control words of the same index
            QCOMPARE(int(dst[k * 32 + 20]), 100); // new row 20 sits at old row 10
            // Row 31 sits at old row 15.5, but the last old row is 15, hence 10 * 15 = 150.
            QCOMPARE(int(dst[k * 32 + 31]), 150); // beyond the last old row: the last value
        }
    }

    // Three traces become six. The mark on input trace 2 belongs on output 2 * 2 = 4 and must not
    // show up a second time on the inserted trace 5.
    void horizontalInsertPlacesMarks()
    {
        const QString in = numberedProfile("hin.grd", 3, 8, {2});
        auto *p = new HorResampleParam;
        p->mode = 1;
        p->n = 1;
        const QString out = path("hin-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::HorResample, in, out, p)});
        QCOMPARE(log.progress, QVector<int>{6});
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), 6 * 8);
        QVector<int> marked, sample4;
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(dst[k * 8], qint16(0x7fff));
            if (quint16(dst[k * 8 + 1]) & 0x4000)
                marked << k;
            sample4 << dst[k * 8 + 4];
        }
        QCOMPARE(marked, QVector<int>{4});
        // Output 5 sits at 2.5, past the last input trace, and takes the value of trace 2.
        QCOMPARE(sample4, (QVector<int>{0, 0, 1, 1, 2, 2})); // x = k / 2, truncated
    }

    // Seven traces in groups of three give two, the remainder dropped. They are spread over the
    // whole input, 7 / 2 = 3.5 apart, so the second doesn't simply copy trace 3 or 6.
    void horizontalRemove()
    {
        const QString in = numberedProfile("hrm.grd", 7);
        auto *p = new HorResampleParam;
        p->n = 2;
        const QString out = path("hrm-P01.grd");
        runSteps({makeStep(StepType::HorResample, in, out, p)});
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), 2 * 8);
        QCOMPARE(int(dst[4]), 0);
        QCOMPARE(int(dst[8 + 4]), 3); // x = 3.5 between traces 3 and 4, truncated
    }

    // The marks enclose 150 and 50 traces, and each interval is brought to 50. Traces before the
    // first mark are left out, and the last mark's own trace closes the profile.
    void normaliseByMarks()
    {
        const QString in = numberedProfile("nm.grd", 400, 8, {100, 250, 300});
        const QString out = path("nm-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::ScansStd, in, out, stdParam(1, 50, 500), 3)});
        QCOMPARE(log.codes.last(), 14);
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), 101 * 8);
        QVector<int> marked;
        for (int k = 0; k < 101; ++k)
            if (quint16(dst[k * 8 + 1]) & 0x4000)
                marked << k;
        // Marks fall on the interval boundaries whatever the spacing was in the input.
        QCOMPARE(marked, (QVector<int>{0, 50, 100}));
        QCOMPARE(int(dst[4]), 100);            // interval 0 starts at the first mark
        QCOMPARE(int(dst[25 * 8 + 4]), 175);   // 150 traces over 50: x = 3k
        QCOMPARE(int(dst[75 * 8 + 4]), 275);   // 50 over 50: copies
        QCOMPARE(int(dst[100 * 8 + 2]), 300);  // the last mark's trace, unchanged
        // Progress ends at 100 although 101 traces are written: the closing trace isn't counted.
        QVERIFY(log.progress.last() == 100);
    }

    void normaliseByMarksNeedsTwo()
    {
        const QString in = numberedProfile("nm1.grd", 40, 8, {10});
        // The step is set up for two marks while the file holds one, so its output can be prepared
        // and the refusal has to come from the marks found during the run.
        QProcessParam *step = makeStep(StepType::ScansStd, in, path("nm1-P01.grd"), stdParam(1, 5, 500), 2);
        const JobLog log = runSteps({step});
        QCOMPARE(log.alarms, QStringList{QString::fromUtf8("标记个数小于2，不满足规范要求！")});
        QCOMPARE(log.codes.last(), 16);
    }

    void normaliseToTotalWritesEveryTrace_data()
    {
        // The sizes lie around multiples of 1000 on the input or the output side, where a last
        // short part could be left unwritten.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("1000 to 999") << 1000 << 999;
        QTest::newRow("2500 to 1201") << 2500 << 1201;
        QTest::newRow("300 to 1001") << 300 << 1001;
        QTest::newRow("2999 to 1000") << 2999 << 1000;
        QTest::newRow("2999 to 100, a mark on a trace no output reads") << 2999 << 100;
    }
    void normaliseToTotalWritesEveryTrace()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        // For 2999 traces the marks are on 0, 1499 and 2254. Going down to 100, about thirty input
        // traces fall on each output trace, so a mark can sit on a trace that isn't read and still
        // has to be carried over.
        const QString in = numberedProfile(QString("nt%1.grd").arg(from), from, 8, {0, from / 2, 3 * from / 4 + 5});
        const QString out = path(QString("nt%1-%2-P01.grd").arg(from).arg(to));
        const JobLog log = runSteps({makeStep(StepType::ScansStd, in, out, stdParam(0, to))});
        QCOMPARE(log.codes.last(), 14);
        QCOMPARE(log.progress.last(), to);
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), to * 8);
        int prev = -1, marks = 0;
        for (int k = 0; k < to; ++k) {
            QCOMPARE(dst[k * 8], qint16(0x7fff)); // no blank trace anywhere
            // A step back would mean that parts were written in the wrong place or read from the
            // wrong offset.
            QVERIFY(dst[k * 8 + 4] >= prev);       // the profile advances monotonically
            QVERIFY(dst[k * 8 + 4] <= from - 1);
            prev = dst[k * 8 + 4];
            marks += (quint16(dst[k * 8 + 1]) & 0x4000) ? 1 : 0;
        }
        // Three marks in and three out: none lost, none doubled, and no two merged on one trace.
        QCOMPARE(marks, 3);
    }

    void segmentedNormalisation()
    {
        const QString in = numberedProfile("seg.grd", 200);
        auto *p = new SegStdParam;
        p->scansPerMeter = 20;
        // At 20 traces per metre the segments give 50, 0 and 10 traces. The middle one is too
        // short for a single trace (0.2, cut to 0) and vanishes from the output.
        p->items = {{10, 110, 2.54f}, {110, 120, 0.01f}, {120, 150, 0.5f}};
        const QString out = path("seg-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::SegStd, in, out, p)});
        QCOMPARE(log.codes.last(), 14);
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst.size(), (50 + 10 + 1) * 8);
        QVector<int> marked;
        for (int k = 0; k < 61; ++k)
            if (quint16(dst[k * 8 + 1]) & 0x4000)
                marked << k;
        // The second and third segments both start at output 50, so they share one mark; 60 is the
        // closing trace.
        QCOMPARE(marked, (QVector<int>{0, 50, 60}));
        QCOMPARE(int(dst[4]), 10);
        // Output 50 comes from trace 120, the start of the third segment, and not from 110, where
        // the empty one starts.
        QCOMPARE(int(dst[50 * 8 + 4]), 120);
        QCOMPARE(int(dst[60 * 8 + 2]), 150); // the closing trace, copied
    }

    // A normalisation with nothing to spread fails without touching the
    // block stream; the output is not left looking processed.
    void segmentedNormalisationWithoutSegments_data()
    {
        QTest::addColumn<QVector<SegStdItem>>("items");
        QTest::newRow("zero lengths") << QVector<SegStdItem>{{10, 110, 0.f}, {110, 150, 0.f}};
        QTest::newRow("no items") << QVector<SegStdItem>{};
        // One range has the same start and end, the other starts before the first trace. Their
        // lengths are above zero, so the range itself must rule them out.
        QTest::newRow("empty ranges") << QVector<SegStdItem>{{50, 50, 2.f}, {-1, 20, 1.f}};
    }
    void segmentedNormalisationWithoutSegments()
    {
        QFETCH(QVector<SegStdItem>, items);
        const QString in = numberedProfile("segnone.grd", 200);
        auto *p = new SegStdParam;
        p->scansPerMeter = 20;
        p->items = items;
        const QString out = path("segnone-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::SegStd, in, out, p)});
        QCOMPARE(log.codes.last(), 16); // the failed step ends the list
        QCOMPARE(log.alarms.size(), 1);
        QVERIFY2(log.alarms.first().contains("- 095"), qPrintable(log.alarms.first()));
        // The alarm names the input; the output's name, segnone-P01.grd, doesn't contain this
        // text.
        QVERIFY(log.alarms.first().contains("segnone.grd"));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The input is a header with no traces. Forty are asked for, but there is nothing to derive
    // them from, and the alarm has a number of its own, 096 instead of 095.
    void normalisationOfAFileWithoutTraces()
    {
        const QString in = numberedProfile("notraces.grd", 0);
        const QString out = path("notraces-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::ScansStd, in, out, stdParam(0, 40))});
        QCOMPARE(log.codes.last(), 16);
        QCOMPARE(log.alarms.size(), 1);
        QVERIFY2(log.alarms.first().contains("- 096"), qPrintable(log.alarms.first()));
        QVERIFY(!QFileInfo::exists(out));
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
        // 249 and 499 are the last trace numbers, not counts. The scale is 500 / 250 = 2, so the
        // mark on 249 lands on 498 and not on 499.
        QVERIFY(writeMarks(&o, marks, 0, 249, 499));
        QList<Mark *> placed;
        QVERIFY(readMarks(&o, placed));
        scans.clear();
        for (Mark *m : placed)
            scans << m->scan();
        QCOMPARE(scans, (QVector<int>{0, 198, 200, 498}));
        // readMarks() fills the lists with Mark objects that the caller has to delete.
        qDeleteAll(marks);
        qDeleteAll(placed);
    }
    void marksReadInPiecesAsFromAStream()
    {
        // Several pieces of a long-trace file and a partial trace at its end:
        // the same marks as a device read group by group.
        const QString in = numberedProfile("pieces.grd", 1000, 512, {0, 127, 128, 255, 256, 998, 999});
        QFile grow(in);
        QVERIFY(grow.open(QIODevice::Append));
        // The tail is shorter than a trace, and its words read 0x7f7f, which has the mark bit set.
        // Taking it for a trace would add a mark at 1000.
        QVERIFY(grow.write(QByteArray(300, '\x7f')) == 300);
        grow.close();
        QFile f(in);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The buffer holds the same bytes as the file but is no QFile, so the marks are also read
        // through a plain device.
        QBuffer stream;
        stream.setData(f.readAll());
        QVERIFY(f.seek(0) && stream.open(QIODevice::ReadOnly));
        QList<Mark *> fromFile, fromStream;
        QVERIFY(readMarks(&f, fromFile));
        QVERIFY(readMarks(&stream, fromStream));
        QVector<int> a, b;
        for (Mark *m : fromFile)
            a << m->scan();
        for (Mark *m : fromStream)
            b << m->scan();
        QCOMPARE(a, (QVector<int>{0, 127, 128, 255, 256, 998, 999}));
        QCOMPARE(a, b);
        qDeleteAll(fromFile);
        qDeleteAll(fromStream);
    }

    // A mark goes only into a trace the device holds whole; nothing is
    // written past its end.
    void markOnlyInAWholeTrace_data()
    {
        QTest::addColumn<qint64>("scan");
        QTest::addColumn<bool>("written");
        QTest::newRow("last whole trace") << qint64(9) << true;
        // The seven bytes of trace 10 would have room for word 1, in bytes 2 and 3. The mark is
        // refused because the trace is incomplete, not because it wouldn't fit.
        QTest::newRow("the partial trace") << qint64(10) << false;
        QTest::newRow("past the end") << qint64(2500) << false;
        QTest::newRow("negative") << qint64(-1) << false;
    }
    void markOnlyInAWholeTrace()
    {
        QFETCH(qint64, scan);
        QFETCH(bool, written);
        QBuffer dev;
        dev.setData(QByteArray(1024 + 10 * 16 + 7, '\0')); // 10 traces of 8 samples and a part
        QVERIFY(dev.open(QIODevice::ReadWrite));
        QCOMPARE(writeMarkAt(&dev, 8, scan), written);
        // A QBuffer grows when written past its end, so an unchanged size shows that nothing was
        // added.
        QCOMPARE(dev.size(), qint64(1024 + 10 * 16 + 7));
        // The data starts as zeros and the mark bit 0x4000 has one byte of 0x40, so the count of
        // that byte is the number of marks written.
        QCOMPARE(dev.data().count('\x40'), written ? 1 : 0);
    }
};
MIRDALE_TEST(TestGeometry)
#include "tst_geometry.moc"
