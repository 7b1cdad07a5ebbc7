/*
 * Runs one-step jobs on generated profiles and compares the samples on disk with values worked out
 * separately. A test writes its input with ProfileWriter, builds a step with makeStep and hands it
 * to runSteps, then looks at the logged codes, the alarms or the output traces. Expected samples
 * come either from arithmetic on the source or from processBlock run over the whole profile in
 * memory. The tests share one temporary folder, so each uses file names of its own.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// QTest carries column values as QVariant, so the pointer type must be registered before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(ParamBlock *)

// The block-wise executor: blocks, conversion in and out, control words.
class TestBlockExecutor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // In the 3 by 16 profile below the values run from -10000 to 14 + 195 - 10000 = -9791, so
    // subtracting 1 never meets a 16-bit limit.
    static qint16 ramp(int trace, int sample) { return qint16((trace * 7 + sample * 13) % 20001 - 10000); }
    // Rows 0 to 3 hold values that must come through untouched, rows 7 and 8 lie close enough to
    // the 16-bit limits to be pushed past them, and the rest are 0 so that the mean alone decides
    // the result.
    static qint16 zeros(int trace, int sample)
    {
        if (sample == 0)
            return qint16(0x7fff);
        // 0x8000 is -32768 as a qint16, which a processed sample is never stored as; finding it
        // again in the output shows that row 1 is copied, not computed.
        if (sample == 1)
            return trace % 3 == 0 ? qint16(0x4000) : qint16(0x8000);
        if (sample == 2 || sample == 3)
            return qint16(trace + sample);
        return sample == 7 ? qint16(30000) : sample == 8 ? qint16(-30000) : qint16(0);
    }

private slots:
    void blocksOf1000AndControlWords()
    {
        // 2500 traces make blocks of 1000, 1000 and 500, hence three codes 13 and a last progress
        // figure of 2500.
        ProfileWriter w(32, 2500);
        w.fill(zeros);
        const QString in = path("b.grd"), out = path("b-P01.grd");
        QVERIFY(w.write(in));
        auto *mean = new SubBkParam;
        mean->mean[4] = 2.7;      // 0 - 2.7 -> -2.7 stored as -2
        mean->mean[5] = -2.7;     // 0 + 2.7 -> 2
        mean->mean[7] = -5000.0;  // 35000 -> 32767
        mean->mean[8] = 5000.0;   // -35000 -> -32767, never -32768
        mean->mean[2] = 1000.0;   // below the first processed sample: unused
        const JobLog log = runSteps({makeStep(StepType::SubMeanTrace, in, out, mean)});
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 13, 13, 12, 14}));
        QCOMPARE(log.progress, (QVector<int>{1000, 2000, 2500}));

        RadarHeader h;
        const QVector<qint16> src = traces(in), dst = traces(out, &h);
        QCOMPARE(dst.size(), src.size());
        QCOMPARE(h.tag() & 3, 3);
        for (int k = 0; k < 2500; ++k) {
            const qint16 *s = src.constData() + k * 32, *d = dst.constData() + k * 32;
            // Row 2 would give mean[2] away: applied to trace 0 it would turn 2 into -998.
            for (int j = 0; j < 4; ++j)
                QCOMPARE(d[j], s[j]);
            QCOMPARE(d[4], qint16(-2));
            QCOMPARE(d[5], qint16(2));
            QCOMPARE(d[7], qint16(32767));
            QCOMPARE(d[8], qint16(-32767));
            QCOMPARE(d[9], qint16(0));
        }
    }

    void sampleRangeLimitsTheRows()
    {
        ProfileWriter w(16, 3);
        w.fill(ramp);
        const QString in = path("r.grd"), out = path("r-P01.grd");
        QVERIFY(w.write(in));
        auto *mean = new SubBkParam;
        for (double &m : mean->mean)
            m = 1.0;
        QProcessParam *step = makeStep(StepType::SubMeanTrace, in, out, mean);
        // The second number counts rows left out at the end: 16 - 3 = 13, so row 12 is the last
        // one processed.
        step->setSampleRange(6, 3); // rows 6..12
        const JobLog log = runSteps({step});
        QCOMPARE(log.codes.last(), 14);
        const QVector<qint16> src = traces(in), dst = traces(out);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 16; ++j)
                QCOMPARE(dst[k * 16 + j], qint16(src[k * 16 + j] - (j >= 6 && j < 13 ? 1 : 0)));
    }

    void blockwiseEqualsWholeArray_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ParamBlock *>("block");
        auto dewow = new ZeroOffParam;
        dewow->freq = 400;
        dewow->timeWnd = 50.f;
        dewow->ratio = 1.f;
        // The cast is needed because QTest checks the streamed type against the column type, and a
        // pointer to the derived class is another type.
        QTest::newRow("2 dewow") << 2 << (ParamBlock *)dewow;
        auto zero = new ZeroPointParam;
        zero->zeroSample = 10;
        QTest::newRow("3 time zero") << 3 << (ParamBlock *)zero;
        auto fir = new FirFilterParam;
        fir->timeWnd = 50;
        fir->lowFreq = 100;
        fir->highFreq = 800;
        QTest::newRow("9 fir") << 9 << (ParamBlock *)fir;
        auto gain = new PlusParam;
        gain->scanLen = 64;
        // One factor for each of the 64 rows, rising from 1.0 to 1 + 63 * 0.25 = 16.75.
        for (int j = 0; j < 64; ++j)
            gain->factors[j] = 1.0 + j * 0.25;
        QTest::newRow("4 gain") << 4 << (ParamBlock *)gain;
        auto iir = new IirFilterParam;
        iir->timeWnd = 50;
        iir->lowFreq = 100;
        iir->highFreq = 500;
        QTest::newRow("10 iir") << 10 << (ParamBlock *)iir;
        auto mean = new SubBkParam;
        for (int j = 0; j < 64; ++j)
            mean->mean[j] = 100.0 * std::sin(j * 0.3);
        QTest::newRow("11 mean trace") << 11 << (ParamBlock *)mean;
        auto math = new MathOpnParam;
        math->operation = 3;
        QTest::newRow("14 square root") << 14 << (ParamBlock *)math;
        auto hil = new HilbertParam;
        hil->kind = 1;
        QTest::newRow("16 envelope") << 16 << (ParamBlock *)hil;
        // This step type runs without a parameter block, so a null pointer has to pass through the
        // job and through processBlock alike.
        QTest::newRow("23 polarity") << 23 << (ParamBlock *)nullptr;
    }
    void blockwiseEqualsWholeArray()
    {
        QFETCH(int, type);
        QFETCH(ParamBlock *, block);
        // At 1000 traces a block the job works on 1000, 1000 and 300 traces, while the reference
        // sees a single array.
        ProfileWriter w(64, 2300);
        w.noise(3000, 3).reflector({20, 0.01, 12000}).marks({7, 1500});
        const QString in = path(QString("whole%1.grd").arg(type)), out = path(QString("whole%1-P01.grd").arg(type));
        QVERIFY(w.write(in));
        QProcessParam *step = makeStep(type, in, out, block);
        QVector<qint16> all = w.samples();
        auto *copy = new QProcessParam;
        copy->copyParam(*step);
        // The reference covers row 4 to the end. All 64 rows are compared, so the step as makeStep
        // leaves it has to amount to the same range.
        copy->setSampleRange(4, 0);
        // Works in place: from here on the array holds the expected output.
        FileProcessThread().processBlock(all.data(), 64, 2300, copy);
        const JobLog log = runSteps({step});
        QCOMPARE(log.codes.last(), 14);
        QCOMPARE(traces(out), all);
    }

    // A filter the routines refuse fails its step: an alarm, and no output
    // that looks processed.
    void refusedFilterFailsTheStep_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("timeWnd");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("refused");
        QTest::newRow("FIR, time window 0") << int(StepType::FirFilter) << 0 << 3 << 100.0 << 800.0 << true;
        QTest::newRow("FIR, band kind 7") << int(StepType::FirFilter) << 20 << 7 << 100.0 << 800.0 << true;
        QTest::newRow("IIR high-pass at 0 MHz") << int(StepType::IirFilter) << 20 << 2 << 0.0 << 800.0 << true;
        QTest::newRow("IIR low-pass at 0 MHz") << int(StepType::IirFilter) << 20 << 1 << 100.0 << 0.0 << true;
        // A lower edge of 0 is refused for the high-pass but accepted here, so the refusal depends
        // on the band kind and not on the number alone.
        QTest::newRow("IIR band-pass from 0 MHz") << int(StepType::IirFilter) << 20 << 3 << 0.0 << 800.0 << false;
        QTest::newRow("FIR band-pass") << int(StepType::FirFilter) << 20 << 3 << 100.0 << 800.0 << false;
    }
    void refusedFilterFailsTheStep()
    {
        QFETCH(int, type);
        QFETCH(int, timeWnd);
        QFETCH(int, band);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, refused);
        ProfileWriter w(128, 40);
        w.noise(3000);
        const QString in = path("flt.grd"), out = path("flt-P01.grd");
        QVERIFY(w.write(in));
        ParamBlock *block;
        if (type == StepType::FirFilter) {
            auto *b = new FirFilterParam;
            b->timeWnd = timeWnd;
            b->bandKind = band;
            b->lowFreq = low;
            b->highFreq = high;
            block = b;
        } else {
            auto *b = new IirFilterParam;
            b->timeWnd = timeWnd;
            b->bandKind = band;
            b->lowFreq = low;
            b->highFreq = high;
            block = b;
        }
        const JobLog log = runSteps({makeStep(type, in, out, block)});
        if (refused) {
            QCOMPARE(log.alarms.size(), 1);
            QVERIFY(log.alarms.first().endsWith("- 056"));
            QVERIFY(log.alarms.first().contains("flt.grd"));
            QCOMPARE(log.codes.last(), 16);
            QVERIFY(!QFileInfo::exists(out));
        } else {
            QVERIFY(log.alarms.isEmpty());
            QCOMPARE(log.codes.last(), 14);
            // Code 14 alone would not tell a filtered profile from a plain copy of the input.
            QVERIFY(traces(out) != traces(in));
        }
        // The rows share their file names. Output left by an accepted row would break the check
        // for a missing file in a refused row run after it.
        QFile::remove(out);
    }

    void inputIsNeverWritten()
    {
        ProfileWriter w(64, 50);
        w.noise(3000);
        const QString in = path("ro.grd");
        QVERIFY(w.write(in));
        // Taken as raw bytes, so a change to the header would show as well as one to the samples.
        const QByteArray before = readAll(in);
        runSteps({makeStep(StepType::SubMeanTrace, in, path("ro-P01.grd"), new SubBkParam)});
        QCOMPARE(readAll(in), before);
    }
};
MIRDALE_TEST(TestBlockExecutor)
#include "tst_blockexecutor.moc"
