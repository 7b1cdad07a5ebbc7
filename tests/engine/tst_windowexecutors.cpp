/*
 * Checks file results of the overlapping-window steps, sample by sample, against results computed
 * in memory. For the background and averaging steps a copy of the step is run over all traces in
 * one call. Migration is rebuilt block by block instead, because its block limits and its scale
 * are part of the expected output. Each case writes its own synthetic profile into a shared
 * temporary folder and runs the job from that file to a second one.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/dsp/Migration.h"
#include "core/dsp/RowBlock.h"

#include <QTemporaryDir>
#include <QtTest>

// Overlapping-window executors: the file result equals the routine run on the
// whole profile at once, whatever the block boundaries.
class TestWindowExecutors : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString profile(const QString &name, int traces, int scanLen = 48)
    {
        ProfileWriter w(scanLen, traces);
        // The reflector stays inside the 48 rows: 10 + 0.004 * 2500 puts it at row 20 at the end
        // of the longest profile.
        w.noise(2500, 7).reflector({10, 0.004, 9000}).diffractor({traces * 0.6, 20, 12000}).marks({0, traces / 2});
        w.write(path(name));
        return path(name);
    }
    // The whole profile through the in-memory executor.
    static QVector<qint16> inMemory(const QString &in, const QProcessParam &like)
    {
        RadarHeader h;
        QVector<qint16> all = traces(in, &h);
        auto *step = new QProcessParam;
        // Works on a copy, since the caller still hands its own step to the job. The sample range
        // is carried over separately.
        step->copyParam(like);
        qint32 first, margin;
        like.sampleRange(first, margin);
        step->setSampleRange(first, margin);
        FileProcessThread t;
        // The samples are processed in place, so the returned vector is the expected content of
        // the output file.
        t.processBlock(all.data(), h.scanLen(), all.size() / h.scanLen(), step);
        return all;
    }

private slots:
    void equalsWholeProfile_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("traces");
        QTest::addColumn<QVector<int>>("progress");
        // Progress comes at full thousands only: the last 500 of 2500 traces add no entry.
        QTest::newRow("background 200 over 2500") << 12 << 0 << 200 << 2500 << QVector<int>{1000, 2000};
        QTest::newRow("background 201 over 2050") << 12 << 0 << 201 << 2050 << QVector<int>{1000, 2000};
        QTest::newRow("background 0 means 200") << 12 << 0 << 0 << 2100 << QVector<int>{1000, 2000};
        QTest::newRow("running average 20 over 1500") << 13 << 0 << 20 << 1500 << QVector<int>{1000};
        // With fewer than 1000 traces no progress is reported at all.
        QTest::newRow("running average over 999") << 13 << 0 << 30 << 999 << QVector<int>{};
        // Method 1 differs from method 0 in also reporting the end of the last, partial stretch,
        // here 2300.
        QTest::newRow("stacking 5 over 2300") << 13 << 1 << 5 << 2300 << QVector<int>{1000, 2000, 2300};
    }
    void equalsWholeProfile()
    {
        QFETCH(int, type);
        QFETCH(int, method);
        QFETCH(int, window);
        QFETCH(int, traces);
        // The window is not part of the file name, so rows with the same type and method need
        // different trace counts to get files of their own.
        const QString in = profile(QString("w%1-%2-%3.grd").arg(type).arg(method).arg(traces), traces);
        const QString out = path(QString("w%1-%2-%3-P01.grd").arg(type).arg(method).arg(traces));
        ParamBlock *block;
        if (type == 12) {
            auto *p = new SubBkWindowParam;
            p->window = window;
            block = p;
        } else {
            auto *p = new MoveAveParam;
            p->method = method;
            p->window = window;
            block = p;
        }
        QProcessParam *step = makeStep(type, in, out, block);
        // Taken before the run, while the step is still in this test's hands.
        const QVector<qint16> expected = inMemory(in, *step);
        const JobLog log = runSteps({step});
        QCOMPARE(log.codes.last(), 14);
        QTEST(log.progress, "progress");
        // The qualifier is needed because the fetched local variable traces hides the function of
        // that name.
        QCOMPARE(::traces(out), expected);
    }

    void migrationBlocks()
    {
        const int scanLen = 64, d = 6;
        const QString in = profile("mig.grd", 120, scanLen);
        const QString out = path("mig-P01.grd");
        auto *p = new MigrationParam;
        p->timeWnd = 20.f;
        p->zeroSample = d;
        p->width = 10;
        p->velocity = 0.1;
        p->scanInter = 2.0;
        QProcessParam *step = makeStep(StepType::Migration, in, out, p);
        const JobLog log = runSteps({step});
        QCOMPARE(log.codes.last(), 14);
        QCOMPARE(log.progress, (QVector<int>{50, 100}));

        // Expected: the blocks read from traces 0, 40 and 90, scaled by block 0.
        const QVector<qint16> src = traces(in);
        QVector<qint16> expected = src;
        // Declared outside the loop so that what block 0 measured is still there for the later
        // blocks.
        dsp::MigrationScale scale;
        // Each block adds 10 traces, the width, on both sides of 50: block 1 is read from 50 - 10
        // = 40 and block 2 from 100 - 10 = 90. A block is thus at most 50 + 2 * 10 = 70 traces
        // long, and the last one is cut to 120 - 90 = 30.
        const int starts[] = {0, 40, 90}, writeFrom[] = {0, 50, 100};
        for (int b = 0; b < 3; ++b) {
            const int n = qMin(70, 120 - starts[b]);
            dsp::RowBlock rin, rout;
            rin.fromSamples(src.constData() + starts[b] * scanLen, n, scanLen, 4, 0);
            rout = rin;
            // The trace spacing of 2.0 in the step goes into the routine as 0.02, a hundredth of
            // it.
            QVERIFY(dsp::applyKirchhoffMigration(rout.rows(), rin.rows(), scanLen, n, 20, d, d + 1, scanLen, 10, 0.1,
                                                 0.02));
            scale.measure(rout.rows(), d, scanLen, n);
            scale.apply(rout.rows(), 4, scanLen, n, d);
            // Starts from the source samples so that the first four of each trace, which the row
            // block leaves out, keep their values.
            QVector<qint16> part = src.mid(starts[b] * scanLen, n * scanLen);
            rout.toSamples(part.data(), 4, 0);
            // Later blocks win in the overlap: block 0 fills traces 0 to 69, then block 1
            // overwrites from trace 50, which is its own trace 10.
            for (int t = writeFrom[b]; t < starts[b] + n; ++t)
                std::copy_n(part.constData() + (t - starts[b]) * scanLen, scanLen, expected.data() + t * scanLen);
        }
        const QVector<qint16> dst = traces(out);
        QCOMPARE(dst, expected);
        int peak = 0;
        for (int t = 0; t < 120; ++t) {
            for (int j = 4; j < d; ++j)
                QCOMPARE(int(dst[t * scanLen + j]), 0); // above time zero
            for (int j = 0; j < 4; ++j)
                QCOMPARE(dst[t * scanLen + j], src[t * scanLen + j]);
            for (int j = d; j < scanLen; ++j)
                peak = qMax(peak, int(dst[t * scanLen + j]));
        }
        // The strongest positive sample from time zero down is scaled to the top of the 16-bit
        // range.
        QCOMPARE(peak, 32767);
    }

    void migrationRefusesAWidthBeyondTheProfile()
    {
        const QString in = profile("migw.grd", 30);
        auto *p = new MigrationParam;
        p->timeWnd = 20.f;
        p->zeroSample = 4;
        // As wide as the profile has traces: equality is already refused.
        p->width = 30;
        p->velocity = 0.1;
        p->scanInter = 2.0;
        const JobLog log = runSteps({makeStep(StepType::Migration, in, path("migw-P01.grd"), p)});
        QCOMPARE(log.alarms.size(), 1);
        // The refusal comes after 11, and the run ends with 16 and a single alarm.
        QCOMPARE(log.codes, (QVector<int>{10, 11, 12, 16}));
    }
};
MIRDALE_TEST(TestWindowExecutors)
#include "tst_windowexecutors.moc"
