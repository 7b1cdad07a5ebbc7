/*
 * Runs batch jobs over small synthetic profiles and judges them by what is left on disk, the
 * alarms told and the progress recorded. A test writes its sources with profile(), builds a flow
 * from step() or flowStep(), and hands both to batch(), which runs a fresh thread and returns the
 * record. Nearly all the tests share one temporary folder, so they keep to subfolders of their
 * own; otherwise one test's outputs would shift the -B numbers another expects. The fault hooks of
 * writeio are state outside the class, so the test that sets a fault clears it again before it
 * checks results.
 */
#include "JobRecorder.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"
#include "writeio/WriteIO.h"

#include <QTemporaryDir>
#include <QtTest>

// Batch processing: output naming and folders, carried side files, the
// distance-normalisation check, stop and failure.
class TestBatch : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Joins names only and creates nothing. A test that writes somewhere profile() has not yet
    // been makes the folder itself, as meanTraceOfEachFile does.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a profile of 64 samples a trace, with marks at the given traces, and returns its full
    // path. The noise is seeded from the name, so a profile written again under the same name in
    // one run starts from the same seed.
    QString profile(const QString &name, int traces = 100, const QList<int> &marks = {0, 40})
    {
        ProfileWriter w(64, traces);
        w.noise(2000, quint32(qHash(name))).marks(marks);
        // The name may hold subfolders, and they have to exist before the writer opens the file.
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }

    static QProcessParam *step(qint32 type, ParamBlock *block = nullptr)
    {
        auto *s = new QProcessParam;
        s->setType(type);
        s->setParam(block);
        // Steps start at row 4, and the 0 as end lets them run to the last row:
        // meanTraceOfEachFile finds rows 4 to 63 changed and rows 0 to 3 as they were.
        s->setSampleRange(4, 0);
        return s;
    }
    // With stdType 0, count is the number of traces in the whole output; with 1 it is the number
    // for each gap between marks. Over two gaps, a count of 400 therefore gives 801 traces, while
    // stdType 0 with a count of 50 gives 50.
    static ScansStdParam *norm(int stdType, int count, float markDistance = 100.f)
    {
        auto *p = new ScansStdParam;
        p->stdType = stdType;
        p->count = count;
        p->markDistance = markDistance;
        return p;
    }
    static ZeroPointParam *zero(int sample)
    {
        auto *p = new ZeroPointParam;
        p->zeroSample = sample;
        return p;
    }

    // A step of the given type with parameters a 64-sample profile takes.
    static QProcessParam *flowStep(int type)
    {
        switch (type) {
        case StepType::ZeroPoint:
            return step(type, zero(10));
        case StepType::ManualGain: {
            auto *p = new PlusParam;
            // Has to match the 64 samples that profile() writes for a trace.
            p->scanLen = 64;
            p->factors.fill(2.0);
            return step(type, p);
        }
        case StepType::MoveAve: // running average
        // The sign is a key of this helper alone, so that a data row can name both methods with a
        // plain int. The step below is built with the positive type; passing the key on would give
        // the thread a type it does not know as MoveAve.
        case -StepType::MoveAve: { // stacking
            auto *p = new MoveAveParam;
            p->method = type < 0 ? 1 : 0;
            p->window = 5;
            return step(StepType::MoveAve, p);
        }
        case StepType::HorResample: {
            auto *p = new HorResampleParam;
            p->n = 1;
            return step(type, p);
        }
        case StepType::ScansStd:
            return step(type, norm(0, 50));
        // Serves the types used here without a parameter block, such as ReversePolarity,
        // SubMeanTrace and ReverseTraces. A type that needs parameters must get a case of its own,
        // or its step goes out with a null block.
        default:
            return step(type);
        }
    }

    // One group of files with one flow; the thread owns the flow.
    static JobRecord batch(const QStringList &files, const QList<QProcessParam *> &flow,
                           const QStringList &chanFiles = {}, QStringList *outFiles = nullptr,
                           std::function<void(FileProcessThread &, const ProgressEvent &)> onProgress = {})
    {
        QList<QFileInfo> infos;
        for (const QString &f : files)
            infos << QFileInfo(f);
        FileProcessThread t;
        t.setJobKind(JobKind::Batch);
        // The outer braces make one group of all the files, matched by the single flow in the next
        // call. Groups and flows pair up by position, as the two of each in
        // oneClickStopKeepsFinishedOutputs show.
        t.setBatchFiles({infos});
        t.setBatchParams({flow});
        t.setChanFiles(chanFiles);
        // The callback gets the thread as well as the event, so a test can call onStop() from
        // within the run. Capturing t by reference holds because the run is over before t leaves
        // scope.
        const JobRecord r = runRecorded(t, [&t, onProgress](const ProgressEvent &e) {
            if (onProgress)
                onProgress(t, e);
        });
        // The thread ends with this call, so its list of outputs is copied out here. The copy
        // replaces whatever the caller's list held, which lets a test reuse one list over two runs
        // and still see an empty result from the second.
        if (outFiles)
            *outFiles = t.outFiles();
        return r;
    }

private slots:
    void numbersOutputsInTheBatchFolder()
    {
        const QString src = profile("n/line1.grd");
        RadarHeader inHeader;
        const QVector<qint16> in = traces(src, &inHeader);
        QStringList out;
        const JobRecord r = batch({src}, {step(StepType::ReversePolarity)}, {src}, &out);
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(r.fileNames, QStringList{"line1.grd 1 0"});
        // A flow of one step gives two events: one with chan -1 for the start of the file, then
        // one whose value is the type of the step.
        QCOMPARE(r.progress.size(), 2);
        QCOMPARE(r.progress[0].chan, -1);
        QCOMPARE(r.progress[1].value.toInt(), int(StepType::ReversePolarity));
        const QString folder = path(u8("n/批量处理"));
        QCOMPARE(out, QStringList{folder + "/line1-B00.grd"});
        QCOMPARE(entriesOf(folder), (QStringList{"line1-B00.dpm", "line1-B00.grd"})); // no working files left

        RadarHeader h;
        const QVector<qint16> b00 = traces(folder + "/line1-B00.grd", &h);
        // The output's tag has bit 0 set and bit 1 cleared, with the other bits taken from the
        // source: a tag of 6 would become 7 and then 5.
        QCOMPARE(h.tag(), quint16((inHeader.tag() | 1) & ~2));
        QCOMPARE(b00.size(), in.size());
        // Sample 20 of trace 5, at index 340. The row lies inside the range that starts at row 4,
        // so its sign must have changed.
        QCOMPARE(b00[64 * 5 + 20], qint16(-in[64 * 5 + 20]));

        // A second batch takes the next number; a file not open in the
        // document is not collected.
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}, {}, &out).log.alarms.isEmpty());
        QVERIFY(out.isEmpty());
        QCOMPARE(entriesOf(folder).filter(".grd"), (QStringList{"line1-B00.grd", "line1-B01.grd"}));
        // A header of 1024 bytes and 100 traces of 64 two-byte samples, 13824 bytes in all.
        QCOMPARE(readAll(src).size(), 1024 + 100 * 128); // the source is only read
    }

    // A source that already carries a -B number is itself an output, so no further folder is
    // nested below it. The next number follows the highest one counted: B03 and B04 give B05.
    // Counting the b07 file would give B08, counting the .eic file B06, and comparing the stem
    // with case B04, so the one expected name tells all these errors apart.
    void batchOfAnOutputWritesBesideIt()
    {
        const QString src = profile("o/line1-B03.grd");
        profile("o/LINE1-b07.GRD", 2); // other case: no "-B", not counted
        profile("o/line1-B05.eic", 2); // other suffix
        profile("o/Line1-B04.grd", 2); // stem compared without case
        QCOMPARE(FileProcessThread::batchFolder(src), path("o"));
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}).log.alarms.isEmpty());
        QVERIFY(QFile::exists(path("o/line1-B05.grd")));
        QVERIFY(!QFileInfo::exists(path(u8("o/批量处理"))));
    }

    // No a-B00.grd exists, only a side file under that name. Taking B00 would pair the new data
    // with old results or overwrite them, so the number moves on to B01 and the old file keeps its
    // bytes.
    void takesAFreeNumberBesideStaleSideFiles()
    {
        const QString src = profile("st/a.grd");
        QVERIFY(QDir().mkpath(path(u8("st/批量处理"))));
        QFile stale(path(u8("st/批量处理/a-B00.rst")));
        QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("old") == 3);
        stale.close();
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}).log.alarms.isEmpty());
        QVERIFY(QFile::exists(path(u8("st/批量处理/a-B01.grd"))));
        QCOMPARE(readAll(path(u8("st/批量处理/a-B00.rst"))), QByteArray("old"));
    }

    void distanceNormalisationCheck_data()
    {
        // Both limits of the total are inclusive: from 100 traces, 2000 (20 times) and 5 (a
        // twentieth) pass, while 2100 and 4 are refused. Between marks the largest gap sets the
        // limit, 20 x 20 = 400. Measured by the smaller gap of 10, the limit would be 200 and the
        // accepted row would fail.
        QTest::addColumn<int>("stdType");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        // 100 traces; marks at 0, 10 and 30 (gaps 10 and 20).
        QTest::newRow("total 20x") << 0 << 2000 << true;
        QTest::newRow("total 21x") << 0 << 2100 << false;
        QTest::newRow("total twentieth") << 0 << 5 << true;
        QTest::newRow("total 25th") << 0 << 4 << false;
        QTest::newRow("marks 20x largest") << 1 << 400 << true;
        QTest::newRow("marks above") << 1 << 401 << false;
    }
    void distanceNormalisationCheck()
    {
        QFETCH(int, stdType);
        QFETCH(int, count);
        QFETCH(bool, accepted);
        const QString src = profile(QStringLiteral("d/%1.grd").arg(QTest::currentDataTag()), 100, {0, 10, 30});
        FileProcessThread t;
        QCOMPARE(t.countMarks(src), 3);
        // This step is only lent to the check, and the scoped pointer frees it. The batch below
        // gets a new one, because the thread takes over the flow it is given and a shared step
        // would be freed twice.
        QScopedPointer<QProcessParam> s(step(StepType::ScansStd, norm(stdType, count)));
        QCOMPARE(t.checkDistanceNorm(src, {s.data()}), accepted);

        const JobRecord r = batch({src}, {step(StepType::ScansStd, norm(stdType, count))});
        const QString out = path(u8("d/批量处理/%1-B00.grd").arg(QTest::currentDataTag()));
        if (accepted) {
            QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('|')));
            // The marks at 0, 10 and 30 bound two gaps, so a count of 400 makes 2 x 400 + 1 = 801
            // traces; the 69 traces after the last mark add none.
            QCOMPARE(scanCount(out), stdType ? 2 * count + 1 : count);
        } else {
            QCOMPARE(r.log.alarms, QStringList{u8("数据文件") + src + u8("距离规范参数不合理！")});
            // The refusal comes before the file is started: no progress event is recorded, not
            // even the one with chan -1.
            QVERIFY(r.progress.isEmpty());
            QVERIFY(!QFile::exists(out));
        }
    }

    // A results file that does not read whole stays with its source: the
    // output carries none, and the source's bytes are as they were.
    void damagedResultsStayWithTheSource_data()
    {
        // The three rows fail in different places: nothing to read, an end that comes 3 bytes
        // early, and a full set of results with bytes left over. The last one shows that reading
        // must also arrive at the end of the file.
        QTest::addColumn<QByteArray>("rst");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the note") << resultFileBytes().chopped(3);
        QTest::newRow("bytes after the notes") << resultFileBytes() + "tail";
    }
    void damagedResultsStayWithTheSource()
    {
        QFETCH(QByteArray, rst);
        const QString sub = QStringLiteral("dr/") + QTest::currentDataTag();
        const QString src = profile(sub + "/line.grd", 100);
        QVERIFY(writeBytesTo(path(sub + "/line.rst"), rst));
        const JobRecord r = batch({src}, {step(StepType::ReversePolarity)});
        // Results that cannot be carried are left behind without an alarm, unlike a damaged
        // history, which is told in carriesResultsAndHistory.
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('|')));
        const QString folder = path(sub + u8("/批量处理/"));
        QVERIFY(QFile::exists(folder + "line-B00.grd"));
        QVERIFY(!QFile::exists(folder + "line-B00.rst"));
        QCOMPARE(readAll(path(sub + "/line.rst")), rst);
    }

    void carriesResultsAndHistory()
    {
        const QString src = profile("h/line2.grd", 100);
        QVERIFY(writeResultFile(path("h/line2.rst")));
        QScopedPointer<QProcessParam> old(step(StepType::SubBkWindow, new SubBkWindowParam));
        QFile dpm(path("h/line2.dpm"));
        QVERIFY(dpm.open(QIODevice::WriteOnly) && QProcessParam::writeList(&dpm, {old.data()}));
        // Closing writes out what the file object still buffers; the batch opens the same file by
        // its path and would otherwise find it short.
        dpm.close();

        // Reversing the polarity keeps the results.
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}).log.alarms.isEmpty());
        const QString folder = path(u8("h/批量处理/"));
        QCOMPARE(readAll(folder + "line2-B00.rst"), resultFileBytes());

        // A time-zero step drops them; the history grows by the flow.
        QList<QProcessParam *> flow{step(StepType::ReversePolarity), step(StepType::ZeroPoint, zero(10))};
        QVERIFY(batch({src}, flow).log.alarms.isEmpty());
        QVERIFY(!QFile::exists(folder + "line2-B01.rst"));
        QFile hist(folder + "line2-B01.dpm");
        QVERIFY(hist.open(QIODevice::ReadOnly));
        QList<QProcessParam *> steps;
        QVERIFY(QProcessParam::readList(&hist, steps));
        QVERIFY(hist.atEnd());
        // One step from the source's history and two from the flow, in the order they were
        // applied. The first batch wrote its own B00 history and left the source's alone, so its
        // step does not show up here.
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps[0]->type(), int(StepType::SubBkWindow));
        QCOMPARE(steps[1]->type(), int(StepType::ReversePolarity));
        QCOMPARE(steps[2]->type(), int(StepType::ZeroPoint));
        QCOMPARE(steps[2]->paramAs<ZeroPointParam>()->zeroSample, 10);
        // readList leaves the steps it made to the caller.
        qDeleteAll(steps);
        RadarHeader h;
        traces(folder + "line2-B01.grd", &h);
        // Time zero at sample 10 leaves 54 of 64 samples, so the window of 50 shrinks to 42.1875.
        // It is cut, not rounded, to two decimals: 4218.75 becomes 4218, hence 42.18.
        QCOMPARE(h.timeWnd(), float(std::trunc((64.0 - 10) * 50.0 / 64 * 100) / 100));

        // A damaged history is not carried on.
        QVERIFY(dpm.open(QIODevice::WriteOnly) && dpm.write(QByteArray("\x09\0\0\0\x02\0", 6)) == 6);
        dpm.close();
        const JobRecord r = batch({src}, {step(StepType::ReversePolarity)});
        // A lost history costs the output its .dpm and raises one alarm, but the data file is
        // still made and keeps its number.
        QCOMPARE(r.log.alarms, QStringList{u8("处理信息未能读取，处理结果") + folder + u8("line2-B02.grd不带处理信息！- 100")});
        QVERIFY(QFile::exists(folder + "line2-B02.grd"));
        QVERIFY(!QFile::exists(folder + "line2-B02.dpm"));
    }

    // The source's history goes on byte for byte, a step no executor could
    // run included (a history is not run again); one that cannot be read
    // to its end is not carried on.
    void historyGoesOnAsRead_data()
    {
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<bool>("carried");
        auto *fir = new FirFilterParam;
        fir->timeWnd = 0, fir->bandKind = 5;
        auto *math = new MathOpnParam;
        // A byte no step makes use of here; it would be lost if the history were rebuilt from
        // parsed steps with fresh blocks instead of being copied.
        math->reserved[1] = 0x5a;
        QByteArray steps = stepListBytes({step(StepType::FirFilter, fir), step(StepType::MathOpn, math)});
        QTest::newRow("steps no executor could run") << steps << true;
        QByteArray unknown = steps + QByteArray("\x1e\0\0\0", 4);
        // The list opens with its number of records. Raising it from 2 to 3 makes the reader go on
        // to the added record; with the count left at 2 the four bytes would merely be a tail
        // after a complete list.
        unknown[0] = 3;
        QTest::newRow("record of an unknown kind") << unknown << false;
    }
    void historyGoesOnAsRead()
    {
        QFETCH(QByteArray, history);
        QFETCH(bool, carried);
        // A folder for each data row, so the output is g-B00 in both.
        QTemporaryDir dir;
        ProfileWriter w(64, 30);
        w.noise(500);
        const QString src = dir.filePath("g.grd");
        QVERIFY(w.write(src));
        QFile dpm(dir.filePath("g.dpm"));
        QVERIFY(dpm.open(QIODevice::WriteOnly) && dpm.write(history) == history.size());
        dpm.close();
        const JobRecord r = batch({src}, {step(StepType::ReversePolarity)});
        const QString folder = dir.filePath(u8("批量处理"));
        QVERIFY(QFile::exists(folder + "/g-B00.grd"));
        QCOMPARE(readAll(dir.filePath("g.dpm")), history);
        if (!carried) {
            QCOMPARE(r.log.alarms, QStringList{u8("处理信息未能读取，处理结果") + folder + u8("/g-B00.grd不带处理信息！- 100")});
            QVERIFY(!QFile::exists(folder + "/g-B00.dpm"));
            return;
        }
        QVERIFY(r.log.alarms.isEmpty());
        // ReversePolarity has no parameter block, so its record is the four bytes of its type. The
        // expected file is the old one with these appended and the count raised from 2 to 3; all
        // other bytes must match.
        QByteArray expected = history + QByteArray("\x17\0\0\0", 4);
        expected[0] = 3;
        QCOMPARE(readAll(folder + "/g-B00.dpm"), expected);
    }

    // The trace index goes beside an output whose traces keep their places,
    // byte for byte; a flow with a step that moves the traces, or a damaged
    // index, gives the output none.
    void carriesTheTraceIndex_data()
    {
        QTest::addColumn<QList<int>>("flow");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("carried");
        // Four steps that change sample values but leave each trace at its place. The row with
        // reversed traces adds a single moving step to them, which is enough to lose the index.
        const QList<int> gains{StepType::ReversePolarity, StepType::ManualGain, StepType::SubMeanTrace,
                               StepType::MoveAve};
        QTest::newRow("gain and filter") << gains << false << true;
        QTest::newRow("time zero") << QList<int>{StepType::ZeroPoint} << false << true;
        QTest::newRow("stacking") << QList<int>{-StepType::MoveAve} << false << true;
        QTest::newRow("traces reversed") << (gains + QList<int>{StepType::ReverseTraces}) << false << false;
        QTest::newRow("horizontal resampling") << QList<int>{StepType::ManualGain, StepType::HorResample} << false
                                               << false;
        QTest::newRow("distance normalisation") << QList<int>{StepType::ScansStd} << false << false;
        QTest::newRow("damaged index") << gains << true << false;
    }
    void carriesTheTraceIndex()
    {
        QFETCH(QList<int>, flow);
        QFETCH(bool, damaged);
        QFETCH(bool, carried);
        const QString sub = QStringLiteral("ix/") + QTest::currentDataTag();
        // The second dot is deliberate: side files and outputs both take their name up to the
        // first dot, so this source goes with line.idx and becomes line-B00.grd.
        const QString src = profile(sub + "/line.a.grd", 100);
        const QString idx = path(sub + "/line.idx"); // base name up to the first dot
        if (damaged)
            QVERIFY(writeBytesTo(idx, QByteArray(100, '\x01')));
        else
            QVERIFY(writeIdxFile(idx, straightTrack(100)));
        const QByteArray index = readAll(idx);
        // The rows hold type numbers and the steps are made here, because the thread takes over
        // the steps of its flow and they could not live on in the data table.
        QList<QProcessParam *> steps;
        for (int type : flow)
            steps << flowStep(type);
        const JobRecord r = batch({src}, steps);
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('|')));
        const QString folder = path(sub + u8("/批量处理"));
        // The names stand in sorted order, and .idx comes after .grd, so appending it keeps the
        // list comparable with the folder's entries.
        QStringList expected{"line-B00.dpm", "line-B00.grd"};
        if (carried)
            expected << "line-B00.idx";
        QCOMPARE(entriesOf(folder), expected);
        if (carried)
            QCOMPARE(readAll(folder + "/line-B00.idx"), index);
        QCOMPARE(readAll(idx), index);
    }

    // An index already under the next output's name (left there by hand)
    // is not the output's: the output takes the next number, and that file
    // stays as it was.
    void strayIndexTakesTheName()
    {
        const QString src = profile("ixs/line.grd", 100);
        QVERIFY(writeIdxFile(path("ixs/line.idx"), straightTrack(100)));
        QVERIFY(QDir().mkpath(path(u8("ixs/批量处理"))));
        const QString stray = path(u8("ixs/批量处理/line-B00.idx"));
        // Three points with another argument, against the source's 100, so that an overwrite of
        // this file could not pass unnoticed in the byte comparison at the end.
        QVERIFY(writeIdxFile(stray, straightTrack(3, 100.0)));
        const QByteArray strayBytes = readAll(stray);
        QStringList out;
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}, {src}, &out).log.alarms.isEmpty());
        QCOMPARE(out, QStringList{path(u8("ixs/批量处理/line-B01.grd"))});
        QCOMPARE(readAll(path(u8("ixs/批量处理/line-B01.idx"))), readAll(path("ixs/line.idx")));
        QCOMPARE(readAll(stray), strayBytes);
    }

    void meanTraceOfEachFile()
    {
        // Every trace holds sample j = 10 j (+ the file's offset): after the
        // mean trace is subtracted nothing but the control words is left.
        QVERIFY(QDir().mkpath(path("m")));
        ProfileWriter w(64, 50);
        w.fill([](int, int j) { return qint16(10 * j); });
        QVERIFY(w.write(path("m/a.grd")));
        // Within a file all traces are equal, so the mean trace equals each of them and the
        // difference is 0. The offset of 7 guards against a mean carried over from the first file:
        // b would then be left with 7 in rows 4 to 63.
        w.fill([](int, int j) { return qint16(10 * j + 7); });
        QVERIFY(w.write(path("m/b.grd")));
        QVERIFY(batch({path("m/a.grd"), path("m/b.grd")}, {step(StepType::SubMeanTrace)}).log.alarms.isEmpty());
        for (const char *name : {"a", "b"}) {
            const QVector<qint16> out = traces(path(u8("m/批量处理/%1-B00.grd").arg(name)));
            QCOMPARE(out.size(), 50 * 64);
            // Row 2 of trace 3 lies before the sample range and keeps its input value, 20 in a and
            // 27 in b.
            QCOMPARE(out[64 * 3 + 2], qint16(20 + (name[0] == 'b' ? 7 : 0))); // below row 4: unchanged
            for (int j = 4; j < 64; ++j)
                QCOMPARE(out[64 * 40 + j], qint16(0));
        }
    }

    void stopOrFailureLeavesNoOutput()
    {
        const QString src = profile("s/line3.grd", 3000);
        const QList<QProcessParam *> flow{step(StepType::ReversePolarity), step(StepType::ReverseTraces),
                                          step(StepType::ReversePolarity)};
        // The same source is queued twice, and the stop comes at the event with chan 1, when the
        // first file has a step done and others to go.
        const JobRecord r = batch({src, src}, flow, {}, nullptr, [](FileProcessThread &t, const ProgressEvent &e) {
            if (e.step == 20 && e.chan == 1)
                t.onStop();
        });
        QVERIFY(r.log.alarms.isEmpty());
        // The second entry was never announced, so the stop ended the whole job and not just the
        // running file.
        QCOMPARE(r.fileNames.size(), 1);
        QVERIFY(entriesOf(path(u8("s/批量处理"))).isEmpty());

        // A step the batch does not run fails the file, not the job.
        const QString other = profile("s/line4.grd", 10);
        const JobRecord f = batch({src, other}, {step(StepType::Hilbert, new HilbertParam)});
        QCOMPARE(f.log.alarms, (QStringList{u8("批量处理数据文件") + src + u8("失败！- 084"),
                                            u8("批量处理数据文件") + other + u8("失败！- 084")}));
        QVERIFY(entriesOf(path(u8("s/批量处理"))).isEmpty());
    }

    // Each sync of a run failed in turn: a file of the batch folder that a
    // message tells as failed does not stay under its name (the data file,
    // its index, its results and its history are each taken back and told).
    void noFileToldAsFailedStays()
    {
        const QString src = profile("f/line5.grd", 60);
        QVERIFY(writeResultFile(path("f/line5.rst")));
        QVERIFY(writeIdxFile(path("f/line5.idx"), straightTrack(60)));
        QScopedPointer<QProcessParam> old(step(StepType::SubBkWindow, new SubBkWindowParam));
        QFile dpm(path("f/line5.dpm"));
        QVERIFY(dpm.open(QIODevice::WriteOnly) && QProcessParam::writeList(&dpm, {old.data()}));
        dpm.close();
        const QString folder = path(u8("f/批量处理"));

        // A run without a fault comes first to count the syncs of one batch; the loop then fails
        // them one by one. The hooks are reset before it so that the count covers this run alone.
        writeio::clearFault();
        QVERIFY(batch({src}, {step(StepType::ReversePolarity)}).log.alarms.isEmpty());
        const int syncs = writeio::calls(writeio::Call::Sync);
        QCOMPARE(entriesOf(folder),
                 (QStringList{"line5-B00.dpm", "line5-B00.grd", "line5-B00.idx", "line5-B00.rst"}));
        QStringList toldOf;
        for (int n = 1; n <= syncs; ++n) {
            // With the folder gone, the output is line5-B00 again in each round. The names in the
            // messages stay comparable, and the run goes through the same syncs as the counted
            // one.
            QDir(folder).removeRecursively();
            writeio::setFault({writeio::Call::Sync, n, EIO});
            const JobRecord r = batch({src}, {step(StepType::ReversePolarity)});
            // Read before the fault is cleared, and checked below: a round whose fault was not met
            // would pass without having tested anything.
            const bool met = writeio::faultMet();
            writeio::clearFault();
            writeio::removePutOff();
            QVERIFY2(met, qPrintable(QString::number(n)));
            for (const QString &name : entriesOf(folder)) {
                const QString file = folder + "/" + name;
                for (const QString &message : r.log.alarms) {
                    if (!message.contains(file))
                        continue;
                    QVERIFY2(false, qPrintable(QStringLiteral("sync %1: %2 stays, told as failed: %3")
                                                   .arg(n).arg(name, message)));
                }
            }
            // One round may tell of a single file, so the suffixes are gathered over all rounds
            // and compared with the four kinds after the loop. Without this, a failure that is
            // never told would go unseen, since the check above looks only at files that a message
            // names.
            for (const QString &message : r.log.alarms)
                for (const char *suffix : {".grd", ".idx", ".rst", ".dpm"})
                    if (message.contains(folder + "/line5-B00" + suffix))
                        toldOf << QString::fromLatin1(suffix);
        }
        // Every one of them met a failed sync of its own, and told it.
        for (const char *suffix : {".grd", ".idx", ".rst", ".dpm"})
            QVERIFY2(toldOf.contains(QString::fromLatin1(suffix)), suffix);
    }

    // A one-click run stopped while a file runs: that file leaves nothing,
    // and every output finished before it stays with its results and
    // history, reported as made.
    void oneClickStopKeepsFinishedOutputs_data()
    {
        QTest::addColumn<int>("stopAt"); // the file running when the stop comes
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("at the first channel") << 0 << QStringList{};
        QTest::newRow("at the second channel") << 1 << QStringList{"a-B00"};
        QTest::newRow("at an added file") << 2 << QStringList{"a-B00", "b-B00"};
    }
    void oneClickStopKeepsFinishedOutputs()
    {
        QFETCH(int, stopAt);
        QFETCH(QStringList, kept);
        const QString sub = QStringLiteral("stop%1/").arg(stopAt);
        const QString a = profile(sub + "line/a.grd", 300), b = profile(sub + "line/b.grd", 300);
        // Same file name as b but in another folder, so its output goes to a batch folder of its
        // own, which must be gone after the stop.
        const QString added = profile(sub + "more/b.grd", 300);
        for (const QString &src : {a, b}) {
            const QString base = src.left(src.size() - 4);
            QVERIFY(writeResultFile(base + ".rst"));
            QScopedPointer<QProcessParam> old(step(StepType::ReversePolarity));
            QFile dpm(base + ".dpm");
            QVERIFY(dpm.open(QIODevice::WriteOnly) && QProcessParam::writeList(&dpm, {old.data()}));
        }
        // A function and not a list, because the thread owns both flows and they may not share
        // steps. Two steps are needed so that there is a moment between them at which to stop.
        const auto flow = [] { return QList<QProcessParam *>{step(StepType::ReversePolarity), step(StepType::ReversePolarity)}; };
        FileProcessThread t;
        t.setJobKind(JobKind::Batch);
        t.setBatchFiles({{QFileInfo(a)}, {QFileInfo(b), QFileInfo(added)}});
        t.setBatchParams({flow(), flow()});
        t.setChanFiles({a, b});
        // Index of the running file, raised at each event with chan -1: 0 for a, 1 for b, 2 for
        // the added file. It starts at -1 so that the first such event makes it 0.
        int file = -1;
        const JobRecord r = runRecorded(t, [&](const ProgressEvent &e) {
            if (e.step == 20 && e.chan == -1)
                ++file;
            // Between the file's two steps: its working copy is there.
            if (e.step == 20 && e.chan == 1 && file == stopAt)
                t.onStop();
        });
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        // The stopped file was announced too, so there is one name more than there are files
        // finished: a stop at file 1 gives two names and one output.
        QCOMPARE(r.fileNames.size(), stopAt + 1);
        QStringList outputs, names;
        for (const QString &out : kept) {
            outputs << path(sub + u8("line/批量处理/") + out + ".grd");
            names << out + ".dpm" << out + ".grd" << out + ".rst";
        }
        QCOMPARE(t.outFiles(), outputs);
        QCOMPARE(entriesOf(path(sub + u8("line/批量处理"))), names);
        for (const QString &out : kept) {
            // One step from the source's history and two from the flow. A count below 3 would mean
            // the history was cut off or not written out when the stop came.
            QCOMPARE(historyCount(path(sub + u8("line/批量处理/") + out + ".dpm")), 3);
            QCOMPARE(readAll(path(sub + u8("line/批量处理/") + out + ".rst")), resultFileBytes());
        }
        // The stopped file's folder, made by this run, goes with its files.
        QVERIFY(!QFileInfo::exists(path(sub + u8("more/批量处理"))));
    }
};
MIRDALE_TEST(TestBatch)
#include "tst_batch.moc"
