/*
 * Writes a data file of 3000 traces, cuts it down to 100 and checks how processing steps,
 * tracking, exports, gain estimates, merge, split and batch report the loss. The cut comes either
 * before the job starts or from a progress callback while it runs. In both cases the job is still
 * told 3000, so the count it was given and the file disagree. The cases share one temporary
 * directory, so each job works in a folder of its own, and listing that folder afterwards shows
 * whether an output or working file was left.
 */
#include "ImageExportSteps.h"
#include "JobRecorder.h"
#include "engine/AmplitudeExport.h"
#include "engine/FileTools.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// An input data file that holds fewer traces than a job was given (cut short
// behind its document, or while the job reads it): the job fails with the
// message naming the input and leaves no output; nothing is padded.
class TestShortInput : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Samples take 2 bytes, so a trace of 64 samples is 128 bytes in the file.
    static constexpr int ScanLen = 64;
    static constexpr int Shown = 3000; // traces the document shows
    static constexpr int Left = 100;   // whole traces left after the cut
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A line of Shown traces in a folder of its own.
    QString line(const QString &folder, int scanLen = ScanLen, int traces = Shown)
    {
        QDir().mkpath(path(folder));
        const QString file = path(folder + "/line.grd");
        ProfileWriter w(scanLen, traces);
        w.noise(3000, 7);
        w.write(file);
        return file;
    }
    // Cuts the file to Left whole traces and a few bytes of the next.
    static void cut(const QString &file, int scanLen = ScanLen)
    {
        // The 7 extra bytes leave a torn trace at the end. With 64 samples, 12807 bytes stay after
        // the header: 100 whole traces of 128 bytes and a rest that must not be counted as number
        // 101.
        QVERIFY(QFile::resize(file, RadarHeader::Size + 2 * qint64(scanLen) * Left + 7));
    }
    // Builds the expected text with the job's own function, so the tests pin the file and the two
    // counts in the message, not its wording.
    static QString shortText(const QString &file, qint64 have = Left, qint64 given = Shown)
    {
        return FileProcessThread::inputShortMessage(file, have, given);
    }

    // Gives the parameters for one step type; `variant` only matters to MoveAve, where it picks
    // the method. Types that need no parameters, such as the polarity step, get null.
    static ParamBlock *blockFor(int type, int variant)
    {
        switch (type) {
        case StepType::MoveAve: {
            auto *p = new MoveAveParam;
            p->method = variant;
            p->window = 10;
            return p;
        }
        case StepType::SubBkWindow: {
            auto *p = new SubBkWindowParam;
            p->window = 40;
            return p;
        }
        case StepType::HorResample: {
            auto *p = new HorResampleParam;
            p->n = 2;
            return p;
        }
        case StepType::VerResample: {
            auto *p = new VerResampleParam;
            p->newScanLen = 32;
            return p;
        }
        case StepType::CutProfile: {
            auto *p = new CutProfileParam;
            // Traces 10 to 19 lie well inside the 100 that the cut leaves, so this step could read
            // what it needs even from the cut file. The job given 3000 traces must still refuse it
            // when the file was cut beforehand.
            p->beginScan = 10;
            p->endScan = 19;
            return p;
        }
        case StepType::SubMeanTrace:
            return new SubBkParam;
        default:
            return nullptr;
        }
    }

private slots:
    void steps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("whileRunning"); // cut once the step began, else before the job
        const struct {
            const char *name;
            int type, variant;
        } steps[] = {
            {"running average", StepType::MoveAve, 0},
            {"stacking", StepType::MoveAve, 1},
            {"windowed background", StepType::SubBkWindow, 0},
            {"mean trace", StepType::SubMeanTrace, 0},
            {"polarity", StepType::ReversePolarity, 0},
            {"reverse traces", StepType::ReverseTraces, 0},
            {"horizontal resampling", StepType::HorResample, 0},
            {"vertical resampling", StepType::VerResample, 0},
            {"cut inside the traces left", StepType::CutProfile, 0},
        };
        for (const auto &s : steps) {
            // Eight of the nine steps get both rows and the cut step only this one, which makes 17
            // rows.
            QTest::newRow(qPrintable(QString("%1, before").arg(s.name))) << s.type << s.variant << false;
            // A cut that leaves every trace the step reads is no failure once it runs.
            if (s.type != StepType::CutProfile)
                QTest::newRow(qPrintable(QString("%1, while running").arg(s.name))) << s.type << s.variant << true;
        }
    }
    void steps()
    {
        QFETCH(int, type);
        QFETCH(int, variant);
        QFETCH(bool, whileRunning);
        // The variant has to be in the name: running average and stacking share one type, and the
        // folder listing at the end would otherwise mix their files.
        const QString folder = QString("step-%1-%2-%3").arg(type).arg(variant).arg(whileRunning);
        const QString in = line(folder);
        const QString out = path(folder + "/line-P00.grd");
        // Given its traces and output as the document gives them.
        QProcessParam *step = makeStep(type, in, out, blockFor(type, variant));
        // This is the count the job holds the file to. It stays 3000 although only 100 traces are
        // left after the cut.
        step->setScanNum(Shown);
        if (!whileRunning)
            cut(in);
        // The step's start is reported before it finishes reading, so cutting here gets past the
        // check made ahead of the job and tests the one made while traces are read.
        const JobLog log = runSteps({step}, [&](int code, QProcessParam *) {
            if (whileRunning && code == StepCode::StepBegins)
                cut(in);
        });
        // Comparing the whole list also proves that the failure is reported once, not once for
        // each block or layer that notices it.
        QCOMPARE(log.alarms, QStringList{shortText(in)});
        QVERIFY(!log.codes.contains(StepCode::JobDone));
        QCOMPARE(log.codes.last(), int(StepCode::JobStopped));
        // The full sequence has no StepBegins in it, which shows that the count was checked before
        // the step ran.
        if (!whileRunning) // refused before it began
            QCOMPARE(log.codes, (QVector<int>{StepCode::JobBegins, StepCode::JobStopped}));
        // Nothing of the output stays, under any name; the input is as it was cut.
        QCOMPARE(entriesOf(path(folder)), QStringList{"line.grd"});
        // An unchanged size shows that the job did not pad its input back to the 3000 traces it
        // was given.
        QCOMPARE(QFileInfo(in).size(), RadarHeader::Size + 2 * qint64(ScanLen) * Left + 7);
    }

    void tracking()
    {
        const QString in = line("track");
        auto *step = new QProcessParam;
        step->setType(StepType::Track);
        step->setFilePath(in);
        step->setScanNum(Shown);
        auto *p = new TrackParam;
        p->endScan = Shown - 1;
        // The pick at trace 50 and rows 10 to 40 are valid in the cut file too. Only the end at
        // trace 2999 reaches past the traces left, so the alarm can't come from a bad pick.
        p->pickScan = 50;
        p->firstRow = 10;
        p->lastRow = 40;
        step->setParam(p);
        cut(in);
        const JobLog log = runSteps({step});
        QCOMPARE(log.alarms, QStringList{shortText(in)});
        // Picks followed through the first 100 traces must not be handed out as a partial result.
        QVERIFY(log.tracked.isEmpty());
        QCOMPARE(log.codes, (QVector<int>{StepCode::JobBegins, StepCode::JobStopped}));
    }

    void amplitudeExport_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("before") << false;
        QTest::newRow("while running") << true;
    }
    void amplitudeExport()
    {
        QFETCH(bool, whileRunning);
        const QString folder = QString("csv-%1").arg(whileRunning);
        const QString in = line(folder);
        FileProcessThread t;
        t.setJobKind(JobKind::ExportAmplitude);
        // The steps are built while the file is whole and carry the count 3000, so the cut must
        // come after this line.
        t.setProcessParams(amplitudeExportSteps({in}, {Shown}, -1, path(folder), "x", 50));
        if (!whileRunning)
            cut(in);
        const JobLog log = runJob(t, [&](int code, QProcessParam *) {
            // Progress may be reported more than once; cutting again to the same length changes
            // nothing.
            if (whileRunning && code == StepCode::StepProgress)
                cut(in);
        });
        // An export wraps the reason for the file in its own failure text, so the short-input
        // message is expected inside it, not alone.
        QCOMPARE(log.alarms, QStringList{exportFailedText({shortText(in)}, Exported::Files)});
        QCOMPARE(log.codes.last(), int(StepCode::JobStopped));
        QCOMPARE(entriesOf(path(folder)), QStringList{"line.grd"});
    }

    void imageExport_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<int>("view"); // 0 the profile, 1 the output view (which reads its own traces)
        // Both views are tried because the output view reads its own traces, so a check in the
        // profile's reading alone would not cover it.
        for (int view : {0, 1}) {
            QTest::newRow(qPrintable(QString("view %1, before").arg(view))) << false << view;
            QTest::newRow(qPrintable(QString("view %1, while running").arg(view))) << true << view;
        }
    }
    void imageExport()
    {
        QFETCH(bool, whileRunning);
        QFETCH(int, view);
        const QString folder = QString("img-%1-%2").arg(whileRunning).arg(view);
        const QString in = line(folder);
        FileProcessThread t;
        t.setJobKind(JobKind::ExportImage);
        // The snapshot is taken before the cut, and the range 0 to 2999 asks for the whole line as
        // the document showed it.
        t.setProcessParams(imageExportSteps(snapshotOf({in}, 0), path(folder), "p", 0, Shown - 1, 60, view));
        if (!whileRunning)
            cut(in);
        const JobLog log = runJob(t, [&](int code, QProcessParam *) {
            if (whileRunning && code == StepCode::StepProgress)
                cut(in);
        });
        QCOMPARE(log.alarms, QStringList{exportFailedText({shortText(in, Left, Shown)}, Exported::Pictures)});
        QCOMPARE(log.codes.last(), int(StepCode::JobStopped));
        QCOMPARE(entriesOf(path(folder)), QStringList{"line.grd"});
    }

    void estimators_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("compensation gain") << 0;
        QTest::newRow("adaptive gain") << 1;
        QTest::newRow("automatic gain") << 2;
        QTest::newRow("time gain") << 3;
        QTest::newRow("mean trace") << 4;
    }
    void estimators()
    {
        QFETCH(int, which);
        const QString in = line(QString("est-%1").arg(which));
        cut(in);
        // Brings the five estimators under one signature, so the same checks run on each; `given`
        // is the trace count the caller expects.
        const auto estimate = [which](FileProcessThread &t, const QString &file, double *out, qint64 given) {
            switch (which) {
            case 0: return t.calcCompensationGain(file, out, given);
            case 1: return t.calcAdaptiveGain(file, out, given);
            case 2: return t.calcAutoGain(file, out, given);
            case 3: return t.calcTimeGain(file, out, given);
            default: return t.calcMeanScan(file, out, given);
            }
        };
        FileProcessThread t;
        QStringList alarms;
        connect(&t, &FileProcessThread::showProcessAlarm, &t, [&alarms](const QString &m) { alarms << m; });
        // Filled with -5.0 so that a write by a failing estimate shows up. A caller's earlier
        // gains must survive a failure.
        QVector<double> out(ScanLen, -5.0);
        QVERIFY(!estimate(t, in, out.data(), Shown));
        QCOMPARE(alarms, QStringList{shortText(in)});
        QCOMPARE(out, QVector<double>(ScanLen, -5.0)); // left as it was
        // Without a count to hold to, the traces there are used.
        alarms.clear();
        // A count of 0 switches the comparison off: the 100 whole traces are used, and the torn
        // one behind them raises no alarm.
        QVERIFY(estimate(t, in, out.data(), 0));
        QVERIFY(alarms.isEmpty());
    }

    // Merge and split: the input is cut once the copy has begun.
    void mergeInputCutWhileCopying()
    {
        // With 512 samples a trace takes 1024 bytes, so each input holds about 3 MB of traces
        // instead of 384 KB and the copy has more to get through.
        const QString a = line("merge", 512), b = path("merge/b.grd");
        QVERIFY(QFile::copy(a, b));
        const QString out = path("merge/joined.grd");
        std::atomic_bool stop{false};
        bool cutDone = false;
        const filetools::MergeResult r = filetools::mergeFiles({a, b}, out, stop, [&](qint64 done, qint64) {
            // Waiting for done > 0 makes sure the copy has passed its opening checks, and the flag
            // keeps the cut to one time.
            if (done > 0 && !cutDone) {
                cutDone = true;
                // The sample count must match the file's. With the default 64 the file would keep
                // 12807 bytes, only 12 whole traces of 1024, and the count of 100 checked below
                // would be wrong.
                cut(a, 512);
            }
        });
        QCOMPARE(int(r.error), int(filetools::MergeError::InputShort));
        // The result names the input that fell short; b is an equal copy that stays whole.
        QCOMPARE(r.path, a);
        QCOMPARE(r.have, qint64(Left));
        QCOMPARE(r.given, qint64(Shown));
        QCOMPARE(entriesOf(path("merge")), (QStringList{"b.grd", "line.grd"}));
    }

    void splitInputCutWhileCopying()
    {
        const QString in = line("split");
        std::atomic_bool stop{false};
        bool cutDone = false;
        // The pieces cover the line without a gap, 1500 traces from 0 and 1500 from 1500. The 100
        // traces left end inside the first piece, so neither can be completed.
        const QList<filetools::SplitPiece> pieces{{path("split/a.grd"), 0, 1500}, {path("split/b.grd"), 1500, 1500}};
        const filetools::SplitResult r = filetools::splitFile(in, pieces, stop, [&](qint64 done, qint64) {
            if (done > 0 && !cutDone) {
                cutDone = true;
                cut(in);
            }
        });
        QCOMPARE(int(r.error), int(filetools::SplitError::InputShort));
        // Both counts are for the whole input, not for the piece being written: 100 of 3000, not
        // of 1500.
        QCOMPARE(r.have, qint64(Left));
        QCOMPARE(r.given, qint64(Shown));
        QCOMPARE(entriesOf(path("split")), QStringList{"line.grd"}); // no piece, finished or not
    }

    // Batch: the reason goes with 084, and no batch folder is left.
    void batchRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("cut behind its document") << 0;
        QTest::newRow("no whole trace") << 1;
    }
    void batchRefusals()
    {
        QFETCH(int, kind);
        const QString folder = QString("batch-%1").arg(kind);
        const QString in = line(folder);
        QString reason;
        if (kind == 0) {
            cut(in);
            // The reason comes without the file's path, since the batch message in front of it
            // already names the file.
            reason = FileProcessThread::inputShortReason(Left, Shown);
        } else {
            // Leaves 126 bytes after the header, 2 short of one trace of 128. The message must
            // then give bytes, although the count of 3000 is not met either.
            QVERIFY(QFile::resize(in, RadarHeader::Size + 2 * ScanLen - 2));
            reason = u8("没有完整的数据道：文件头后只有%1字节，每道%2字节").arg(2 * ScanLen - 2).arg(2 * ScanLen);
        }
        auto *step = new QProcessParam;
        step->setType(StepType::ReversePolarity);
        step->setSampleRange(4, 0);
        FileProcessThread t;
        t.setJobKind(JobKind::Batch);
        t.setBatchFiles({{QFileInfo(in)}});
        t.setBatchParams({{step}});
        t.setChanFiles({in});
        // Tells the batch how many traces the document shows, the 3000 that appears in the first
        // row's reason.
        t.setChanTraces({Shown});
        const JobRecord r = runRecorded(t);
        // The 084 line and the reason form one alarm, joined by a line break.
        QCOMPARE(r.log.alarms, QStringList{u8("批量处理数据文件") + in + u8("失败！- 084\n") + reason});
        QVERIFY(t.outFiles().isEmpty());
        QCOMPARE(entriesOf(path(folder)), QStringList{"line.grd"}); // no "批量处理" folder
    }

    // A run that fails in a step leaves no batch folder it made either.
    void batchFailureRemovesItsFolder()
    {
        // The input stays whole here, so the failure comes from the step alone, and the alarm has
        // no reason after 084.
        const QString in = line("batchfail");
        auto *step = new QProcessParam;
        step->setType(StepType::Hilbert); // not run in a batch
        step->setParam(new HilbertParam);
        FileProcessThread t;
        t.setJobKind(JobKind::Batch);
        t.setBatchFiles({{QFileInfo(in)}});
        t.setBatchParams({{step}});
        const JobRecord r = runRecorded(t);
        QCOMPARE(r.log.alarms, QStringList{u8("批量处理数据文件") + in + u8("失败！- 084")});
        QCOMPARE(entriesOf(path("batchfail")), QStringList{"line.grd"});
    }
};
MIRDALE_TEST(TestShortInput)
#include "tst_shortinput.moc"
