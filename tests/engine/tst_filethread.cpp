#include "JobRunner.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The job protocol: codes, stop, failures and step hand-over.
class TestFileThread : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString profile(const QString &name, int traces, int scanLen = 64)
    {
        ProfileWriter w(scanLen, traces);
        w.noise(1000).marks({0, 5});
        w.write(path(name));
        return path(name);
    }
    static SubBkParam *zeroMean() { return new SubBkParam; }

private slots:
    void unknownJobReturnsAtOnce()
    {
        FileProcessThread t;
        QSignalSpy finished(&t, &QThread::finished);
        const JobLog log = runJob(t);
        QVERIFY(log.codes.isEmpty());
        QVERIFY(finished.count() == 1 || finished.wait(2000));
    }

    void isDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::newRow("07") << "07" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("7a") << "7a" << false;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("０7") << false;
    }
    void isDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(FileProcessThread::isDigits(text), digits);
    }

    void emptyListSendsNothing()
    {
        const JobLog log = runSteps({});
        QVERIFY(log.codes.isEmpty());
    }

    void codeSequenceOfTwoSteps()
    {
        const QString a = profile("seq-a.grd", 1500), b = profile("seq-b.grd", 10);
        const JobLog log = runSteps({makeStep(StepType::SubMeanTrace, a, path("seq-a-P01.grd"), zeroMean()),
                                     makeStep(StepType::ReversePolarity, b, path("seq-b-P01.grd"))});
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 13, 12, 11, 13, 12, 14}));
        QCOMPARE(log.workType, int(StepType::ReversePolarity)); // the work record holds the last step
        QVERIFY(log.alarms.isEmpty());
    }

    void stopBeforeStartSends10Then16()
    {
        const QString a = profile("stop0.grd", 20);
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({makeStep(StepType::SubMeanTrace, a, path("stop0-P01.grd"), zeroMean())});
        t.onStop();
        const JobLog log = runJob(t);
        QCOMPARE(log.codes, (QVector<int>{10, 16}));
        QVERIFY(!QFile::exists(path("stop0-P01.grd"))); // nothing that looks complete is left
    }

    void stopWhileStackingEndsTheStep()
    {
        // Ranges of a block wait for the same range of the block before; a
        // stop must not leave one waiting for a block that never runs.
        const QString a = profile("stack.grd", 30000, 256);
        auto *p = new MoveAveParam;
        p->method = 1;
        p->window = 5;
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({makeStep(StepType::MoveAve, a, path("stack-P01.grd"), p)});
        const JobLog log = runJob(t, [&t](int code, QProcessParam *) {
            if (code == 13)
                t.onStop();
        });
        QCOMPARE(log.codes.last(), 16);
        QVERIFY(!QFile::exists(path("stack-P01.grd")));
    }

    void stopBetweenStepsRunsNoFurtherStep()
    {
        const QString a = profile("stop1.grd", 20);
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({makeStep(StepType::SubMeanTrace, a, path("stop1-P01.grd"), zeroMean()),
                            makeStep(StepType::SubMeanTrace, a, path("stop1-P02.grd"), zeroMean())});
        const JobLog log = runJob(t, [&t](int code, QProcessParam *) {
            if (code == 12)
                t.onStop();
        });
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 12, 16}));
        QVERIFY(QFile::exists(path("stop1-P01.grd")));  // finished before the stop
        QVERIFY(!QFile::exists(path("stop1-P02.grd"))); // never ran
    }

    void missingInputFailsTheJob()
    {
        const QString missing = path("none.grd");
        const QString good = profile("after.grd", 20);
        const JobLog log = runSteps({makeStep(StepType::SubMeanTrace, missing, path("none-P01.grd"), zeroMean()),
                                     makeStep(StepType::SubMeanTrace, good, path("after-P01.grd"), zeroMean())});
        QCOMPARE(log.alarms, QStringList{QString::fromUtf8("打开数据文件%1失败！- 033\n文件不存在").arg(missing)});
        QCOMPARE(log.codes, (QVector<int>{10, 16})); // never 14, and no later step
        QVERIFY(!QFile::exists(path("after-P01.grd")));
    }

    void missingOutputIsReported()
    {
        const QString a = profile("noout.grd", 20);
        const QString out = path("sub/none-P01.grd");
        const JobLog log = runSteps({makeStep(StepType::SubMeanTrace, a, out, zeroMean(), 0, false)});
        QCOMPARE(log.alarms, QStringList{QString::fromUtf8("创建数据文件%1失败！- 001").arg(out)});
        QCOMPARE(log.codes, (QVector<int>{10, 16}));
    }

    void outputNamingTheInputIsRefused()
    {
        const QString a = profile("self.grd", 20);
        const QByteArray before = readAll(a);
        // Even a prepared working file never lets the output replace its input.
        const JobLog log = runSteps({makeStep(StepType::ReversePolarity, a, a)});
        QCOMPARE(log.alarms, QStringList{QString::fromUtf8("创建数据文件%1失败！- 001").arg(a)});
        QVERIFY(!QFile::exists(outputWorkingFile(a)));
        QCOMPARE(readAll(a), before);
    }

    void corruptHeaderIsNotProcessed()
    {
        const QString a = path("bad.grd");
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 + 100, '\0')); // samples per trace 0
        f.close();
        const QString out = profile("bad-P01.grd", 3);
        const JobLog log = runSteps({makeStep(StepType::SubMeanTrace, a, out, zeroMean(), 0, false)});
        QCOMPARE(log.alarms.size(), 1);
        // Why on a line of its own.
        QVERIFY(log.alarms.first().section('\n', 0, 0).endsWith(QString::fromUtf8("失败！- 033")));
        QCOMPARE(log.alarms.first().section('\n', 1), QString::fromUtf8("文件头中每道采样点数为0"));
        QCOMPARE(log.codes, (QVector<int>{10, 16}));
        QCOMPARE(readAll(a).size(), 1124); // the input is never written
    }

    void timeWindowAfterTimeZero_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<float>("timeWnd");
        QTest::addColumn<int>("zeroSample");
        QTest::addColumn<float>("expected");
        // The zero at the first sample moves nothing: the window stays as it
        // was, through any number of runs, from the smallest hundredth to the
        // largest window a header takes.
        const float windows[] = {0.01f, 0.29f, 4.1f, 6.45f, 50.f, 471.67f, 9999.99f, 20000.f, 123456.79f,
                                 999999.94f, RadarHeader::MaxTimeWnd};
        for (float tw : windows)
            QTest::addRow("%.2f ns, first sample", double(tw)) << 64 << tw << 0 << tw;
        // A window that is no whole number of hundredths is cut once, then stays.
        QTest::newRow("12.3456 ns, first sample") << 64 << 12.3456f << 0 << 12.34f;
        // Real shifts truncate to hundredths, also where the exact quotient
        // lies just above a hundredth's float.
        QTest::newRow("8 ns at 16 of 64") << 64 << 8.f << 16 << 6.f;
        QTest::newRow("6.45 ns at 32 of 64") << 64 << 6.45f << 32 << 3.22f;
        QTest::newRow("50 ns at 10 of 64") << 64 << 50.f << 10 << 42.18f;
        QTest::newRow("500 ns at 29 of 512") << 512 << 500.f << 29 << 471.67f;
        QTest::newRow("1000 ns at 13 of 512") << 512 << 1000.f << 13 << 974.60f;
        QTest::newRow("150 ns at 91 of 1024") << 1024 << 150.f << 91 << 136.66f;
        QTest::newRow("largest at 1 of 512") << 512 << RadarHeader::MaxTimeWnd << 1 << 998046.87f;
        // A window that would cut to nothing keeps its exact value.
        QTest::newRow("0.01 ns at 1 of 64") << 64 << 0.01f << 1 << float(0.01 * 63 / 64);
    }
    void timeWindowAfterTimeZero()
    {
        QFETCH(int, samples);
        QFETCH(float, timeWnd);
        QFETCH(int, zeroSample);
        QFETCH(float, expected);
        QTemporaryDir dir;
        ProfileWriter w(samples, 30);
        w.noise(1000);
        w.header().setTimeWnd(timeWnd);
        QString in = dir.filePath("tz.grd");
        QVERIFY(w.write(in));
        const QByteArray traces = readAll(in).mid(RadarHeader::Size);
        // Three runs, each on the output of the one before.
        for (int run = 1; run <= 3; ++run) {
            auto *p = new ZeroPointParam;
            p->zeroSample = zeroSample;
            p->timeWnd = timeWnd;
            const QString out = dir.filePath(QStringLiteral("tz-P0%1.grd").arg(run));
            const JobLog log = runSteps({makeStep(StepType::ZeroPoint, in, out, p)});
            QVERIFY2(log.alarms.isEmpty(), qPrintable(log.alarms.join(QLatin1Char('\n'))));
            QCOMPARE(log.codes.last(), 14);
            QFile f(out);
            RadarHeader h;
            QVERIFY(f.open(QIODevice::ReadOnly) && h.read(&f));
            // Exactly: a float comparison would pass 20000.02 for 20000.
            QCOMPARE(double(h.timeWnd()), double(expected));
            if (zeroSample == 0)
                QCOMPARE(readAll(out).mid(RadarHeader::Size), traces);
            if (zeroSample != 0)
                break; // a real shift moves the zero again on every run
            in = out;
        }
    }

    void shortReadFailsTheJob_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("method");
        QTest::newRow("trace by trace") << int(StepType::SubMeanTrace) << 0;
        QTest::newRow("windowed background") << int(StepType::SubBkWindow) << 0;
        QTest::newRow("running average") << int(StepType::MoveAve) << 0;
        QTest::newRow("stacking") << int(StepType::MoveAve) << 1;
    }
    void shortReadFailsTheJob()
    {
        // The input loses its tail while the step runs.
        QFETCH(int, type);
        QFETCH(int, method);
        ParamBlock *param = nullptr;
        if (type == StepType::SubMeanTrace) {
            param = zeroMean();
        } else if (type == StepType::SubBkWindow) {
            auto *p = new SubBkWindowParam;
            p->window = 40;
            param = p;
        } else if (type == StepType::MoveAve) {
            auto *p = new MoveAveParam;
            p->method = method;
            p->window = 10;
            param = p;
        }
        const QString a = profile("shrink.grd", 2500);
        const QString out = path("shrink-P01.grd");
        const JobLog log = runSteps({makeStep(type, a, out, param)}, [&a](int code, QProcessParam *) {
            if (code == 11)
                QFile::resize(a, 1024 + 2 * 64 * 1200);
        });
        QCOMPARE(log.alarms, QStringList{FileProcessThread::inputShortMessage(a, 1200, 2500)});
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 12, 16}));
        QVERIFY(!QFile::exists(out)); // not presented as a result
    }
};
MIRDALE_TEST(TestFileThread)
#include "tst_filethread.moc"
