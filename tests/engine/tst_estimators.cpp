/*
 * Writes synthetic profiles into a temporary folder, runs the estimators of FileProcessThread on
 * them and compares the arrays with figures worked out here from the dsp functions or a plain
 * formula. The profiles turn loud in some traces an estimator should leave out, so reading too far
 * changes the result. The realtime tests need no file: they pass bare samples and a header through
 * processRealtimeScan and look at what it left in place. twoParts reads the static s_changeAt, so
 * a test sets that before filling a profile.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/dsp/AdaptiveGain.h"
#include "core/dsp/Gain.h"
#include "core/dsp/RowBlock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// Estimators over whole files, and realtime processing of raw traces.
class TestEstimators : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Traces from `changeAt` on look nothing like the ones before.
    static int s_changeAt;
    // Before the change a trace is a decaying sine, shifted slightly from trace to trace and
    // lifted by 0 to 6 (trace % 7), so neighbours differ; from there on it swings between -30000
    // at even samples and 30000 at odd ones.
    static qint16 twoParts(int trace, int sample)
    {
        if (trace >= s_changeAt)
            return qint16(sample % 2 ? 30000 : -30000);
        return qint16(std::lround(8000 * std::sin(sample * 0.4 + trace * 0.01) * std::exp(-sample / 40.0)) + trace % 7);
    }
    QString twoPartFile(const QString &name, int traces, int changeAt, int scanLen = 64)
    {
        s_changeAt = changeAt;
        ProfileWriter w(scanLen, traces);
        w.fill(twoParts);
        w.write(path(name));
        return path(name);
    }
    // Mean of a block estimate over the first `blocks` blocks of 1000 traces.
    static QVector<double> expectedBlockMean(const QString &file, int blocks,
                                             bool (*estimate)(const float *const *, int, int, double *))
    {
        // Reads the file back and estimates over blocks that do not overlap, block b starting at
        // sample b * 1000 * n. The file must hold at least blocks * 1000 traces, as nothing here
        // checks the end, and blocks must not be 0, since the sums are divided by it.
        RadarHeader h;
        const QVector<qint16> all = traces(file, &h);
        const int n = h.scanLen();
        QVector<double> sum(n, 0.0), f(n);
        for (int b = 0; b < blocks; ++b) {
            dsp::RowBlock block;
            block.fromSamples(all.constData() + qint64(b) * 1000 * n, 1000, n);
            estimate(block.rows(), n, 1000, f.data());
            for (int j = 0; j < n; ++j)
                sum[j] += f[j];
        }
        for (double &v : sum)
            v /= blocks;
        return sum;
    }

private slots:
    void blockEstimatorsUseTenThousandTraces_data()
    {
        QTest::addColumn<int>("traces");
        // Both lengths pass 10000 traces, where the loud part starts. With 10500 half a block is
        // left over, so a short eleventh block would show in the mean as well.
        QTest::newRow("25000") << 25000;
        QTest::newRow("10500") << 10500;
    }
    void blockEstimatorsUseTenThousandTraces()
    {
        QFETCH(int, traces);
        const QString file = twoPartFile(QString("cap%1.grd").arg(traces), traces, 10000);
        FileProcessThread t;
        QVector<double> comp(64, -1.0), autoGain(64, -1.0);
        QVERIFY(t.calcCompensationGain(file, comp.data()));
        QVERIFY(t.calcAutoGain(file, autoGain.data()));
        QCOMPARE(comp, expectedBlockMean(file, 10, dsp::estimateCompensationGain));
        QCOMPARE(autoGain, expectedBlockMean(file, 10, dsp::estimateAutoGain));
    }

    void adaptiveTakesTwentySixTraces_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("scanLen");
        // At most 26 traces are expected: 30 start at 30 - 26 = 4, 20 are too few and start at 0,
        // and 100 use 26 to 51.
        QTest::newRow("30 traces: 4 to 29") << 30 << 4 << 512;
        QTest::newRow("20 traces: all") << 20 << 0 << 512;
        QTest::newRow("100 traces of 300 samples") << 100 << 26 << 300;
    }
    void adaptiveTakesTwentySixTraces()
    {
        QFETCH(int, traces);
        QFETCH(int, first);
        QFETCH(int, scanLen);
        // Traces outside the taken ones are loud, so taking them shows.
        s_changeAt = 1 << 30;
        ProfileWriter w(scanLen, traces);
        // Traces 0 to 3 and those from 52 on are loud. Of 30 traces the first four are thus left
        // out, of 100 the loud ones lie on both sides of 26 to 51, and of 20 the first four are
        // loud but taken, as the whole file is used.
        w.fill([](int t, int s) { return t < 4 || t >= 52 ? qint16(s % 2 ? 30000 : -30000) : twoParts(t, s); });
        const QString file = path(QString("adapt%1-%2.grd").arg(traces).arg(scanLen));
        QVERIFY(w.write(file));
        QVector<double> gain(scanLen, -1.0);
        QVERIFY(FileProcessThread().calcAdaptiveGain(file, gain.data()));

        // The expected curve is made with the first four samples of each taken trace blanked.
        // taken holds pointers into all, so all must not be resized before both dsp calls are
        // done; the second call rescales the curve the first one wrote.
        QVector<qint16> all = w.samples();
        const int m = qMin(26, traces);
        QVector<const qint16 *> taken;
        for (int k = 0; k < m; ++k) {
            qint16 *t = all.data() + (first + k) * scanLen;
            std::fill(t, t + 4, qint16(0));
            taken << t;
        }
        QVector<double> expected(scanLen);
        dsp::estimateAdaptiveGain(expected.data(), taken.constData(), m, scanLen, 50);
        dsp::normalizeGainCurve(expected.data(), taken.constData(), m, scanLen);
        QCOMPARE(gain, expected);
        if (scanLen != 512) { // fractions kept at any length
            bool fractional = false;
            for (double g : gain)
                fractional = fractional || g != std::trunc(g);
            QVERIFY(fractional);
        }
    }

    void timeGain_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("scanLen");
        QTest::newRow("20 traces, 500 samples") << 20 << 500;
        QTest::newRow("40 traces, 512 samples") << 40 << 512;
    }
    void timeGain()
    {
        QFETCH(int, traces);
        QFETCH(int, scanLen);
        const QString file = twoPartFile(QString("tg%1.grd").arg(scanLen), traces, 26, scanLen);
        QVector<double> gain(scanLen, -1.0);
        QVERIFY(FileProcessThread().calcTimeGain(file, gain.data()));
        const QVector<qint16> all = ::traces(file);
        const int m = qMin(traces, 26);
        int sum[9] = {};
        for (int k = 0; k < m; ++k) {
            qint16 p[9];
            dsp::estimateTimeGainPoints(all.constData() + k * scanLen, scanLen, 400, p);
            for (int i = 0; i < 9; ++i)
                sum[i] += p[i];
        }
        // Nine levels bound eight segments of h samples. The level runs in a straight line within
        // a segment and becomes a factor by 10^(level / 20). With h = 62, a = 10 and b = 41 the
        // segment's last sample stands at 10 + 61 * 31 / 62 = 40.5, just short of b, which opens
        // the next segment.
        const int h = scanLen / 8;
        for (int k = 0; k < 8; ++k) {
            const int a = sum[k] / m, b = sum[k + 1] / m;
            QCOMPARE(gain[k * h], std::pow(10.0, a / 20.0));
            QCOMPARE(gain[k * h + h - 1], std::pow(10.0, (a + double(h - 1) * (b - a) / h) / 20.0));
        }
        for (int j = 8 * h; j < scanLen; ++j) // 496..499 for 500 samples: the last level, not silence
            QCOMPARE(gain[j], std::pow(10.0, (sum[8] / m) / 20.0));
    }

    void meanTraceOfIdenticalTraces()
    {
        ProfileWriter w(40, 2300);
        w.fill([](int, int s) { return qint16(s * 37 - 700); });
        QVERIFY(w.write(path("same.grd")));
        QVector<double> mean(40, 99.0);
        QVERIFY(FileProcessThread().calcMeanScan(path("same.grd"), mean.data()));
        for (int j = 0; j < 40; ++j)
            QCOMPARE(mean[j], double(j * 37 - 700));
    }

    void unreadableFileLeavesTheArray()
    {
        const QString none = path("none.grd");
        FileProcessThread t;
        QSignalSpy alarms(&t, &FileProcessThread::showProcessAlarm);
        QVector<double> v(8, 5.0);
        QVERIFY(!t.calcCompensationGain(none, v.data()));
        QVERIFY(!t.calcAdaptiveGain(none, v.data()));
        QVERIFY(!t.calcAutoGain(none, v.data()));
        QVERIFY(!t.calcTimeGain(none, v.data()));
        QVERIFY(!t.calcMeanScan(none, v.data()));
        QCOMPARE(v, QVector<double>(8, 5.0));
        QStringList texts;
        for (const auto &a : alarms)
            texts << a.at(0).toString();
        QStringList expected;
        // The codes follow the order of the calls above, one alarm for each. Both placeholders are
        // filled in one arg call, so a percent sign in the path is not taken for a placeholder.
        for (const char *c : {"035", "036", "037", "038", "039"})
            expected << QString::fromUtf8("打开数据文件%1失败！- %2").arg(none, c);
        QCOMPARE(texts, expected);
    }

    void realtimeControlWords_data()
    {
        QTest::addColumn<int>("word1");
        QTest::addColumn<int>("expected");
        // The bit 0x4000 wins when both are set, and the lower bits are dropped: 0x4123 gives
        // 0x4000.
        QTest::newRow("mark") << 0x4123 << 0x4000;
        QTest::newRow("acquisition flag") << 0x8001 << 0x8000;
        QTest::newRow("neither") << 0x0001 << 0;
        QTest::newRow("both") << 0xC000 << 0x4000;
    }
    void realtimeControlWords()
    {
        QFETCH(int, word1);
        QFETCH(int, expected);
        RadarHeader h;
        h.setScanLen(16);
        h.setTimeWnd(20.f);
        QVector<qint16> t(16);
        for (int j = 0; j < 16; ++j)
            t[j] = qint16(j * 100 - 300);
        t[1] = qint16(word1);
        const QVector<qint16> in = t;
        FileProcessThread().processRealtimeScan(t.data(), h);
        QCOMPARE(quint16(t[0]), quint16(0x7fff));
        QCOMPARE(quint16(t[1]), quint16(expected));
        QCOMPARE(int(t[2]), 0);
        QCOMPARE(int(t[3]), 0);
        QCOMPARE(t.mid(4), in.mid(4)); // no settings, no gain points: unchanged
    }

    void realtimeStackingAndBackground_data()
    {
        QTest::addColumn<int>("stack");
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("second"); // sample 8 of the second output trace
        // The traces are flat at 1000 and 3000. Stacking 3 gives the mean so far, (1000 + 3000) /
        // 2 = 2000, though no third trace has come; background 5 leaves 3000 - 2000 = 1000.
        QTest::newRow("stacking 2: none") << 2 << 0 << 3000;
        QTest::newRow("stacking 3") << 3 << 0 << 2000;
        QTest::newRow("background 0: none") << 0 << 0 << 3000;
        QTest::newRow("background 5") << 0 << 5 << 1000;
    }
    void realtimeStackingAndBackground()
    {
        QFETCH(int, stack);
        QFETCH(int, background);
        RadarHeader h;
        h.setScanLen(16);
        h.setTimeWnd(20.f);
        RealtimeParam rp;
        rp.stackCount = qint16(stack);
        rp.subBkCount = qint16(background);
        h.setRealtimeParam(rp);
        // One object takes both traces, because the second result depends on the first trace.
        FileProcessThread t;
        QVector<qint16> a(16, 1000), b(16, 3000);
        t.processRealtimeScan(a.data(), h);
        t.processRealtimeScan(b.data(), h);
        QTEST(int(b[8]), "second");
    }

    void realtimeRefusedFilterKeepsTheTrace()
    {
        // A dewow switch with no antenna frequency cannot filter: the trace passes on.
        RadarHeader h;
        h.setScanLen(32);
        h.setTimeWnd(20.f);
        RealtimeParam rp;
        rp.dewow = 1;
        h.setRealtimeParam(rp);
        QVector<qint16> t(32, 1234);
        FileProcessThread().processRealtimeScan(t.data(), h);
        QCOMPARE(int(t[10]), 1234);
    }
};
int TestEstimators::s_changeAt = 0;
MIRDALE_TEST(TestEstimators)
#include "tst_estimators.moc"
