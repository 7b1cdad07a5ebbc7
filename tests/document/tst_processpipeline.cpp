/*
 * Runs processing steps on documents opened from small generated profiles and checks the files,
 * windows and messages that result. A typical test writes its inputs, opens them in a MainWindow
 * and calls applyProcess, which names the outputs and opens the result document at once. The
 * traces are written by a job that ends later, so checks on finished files poll with a timeout
 * while the event loop runs. Tests that expect a message install a collector of their own before
 * the call that causes it.
 */
#include "engine/OutputGeometry.h"
#include "DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/FullDisk.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"
#include "support/WriterNames.h"

#include "core/Exception.h"
#include "core/Layer.h"
#include "core/QProcessParam.h"
#include "engine/FileProcessThread.h"
#include "processing/MoveAveDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "views/QWaveView.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace doctest;

// QtTest stores table cells as QVariant, so this type must be registered before it can be a column
// of the segment normalisation table.
Q_DECLARE_METATYPE(QVector<SegStdItem>)

namespace {
// Gives null when no window has the name or its widget is no GRDView, so a plain QVERIFY on the
// result also checks that the document was opened.
GRDView *docNamed(MainWindow &w, const QString &name)
{
    QMdiSubWindow *sub = w.findSubWindow(name);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

// Builds a new step from the open document's path and trace count for the channel. Tests hand one
// step to applyProcess and build a second, equal one when they need it for the expected result,
// rather than using the first again.
QProcessParam *moveAveStep(GRDView *doc, int chan, int window)
{
    auto *step = new QProcessParam;
    step->setType(StepType::MoveAve);
    step->setFilePath(doc->filePath(chan));
    step->setChan(chan);
    step->setScanNum(doc->scanCount(chan));
    auto *b = new MoveAveParam;
    b->window = window;
    step->setParam(b);
    return step;
}

// The traces of a data file processed in memory by the same step.
QByteArray processedInMemory(const QString &path, int scanLen, QProcessParam *step)
{
    // The first 1024 bytes are the header. The rest are 16-bit samples, so 307200 bytes at 256
    // samples a trace give 307200 / 2 / 256 = 600 traces. The block is changed in place, which is
    // why the same array is returned.
    QByteArray all = readAll(path).mid(1024);
    // The thread is never started: processBlock runs right here, in the caller's thread, and the
    // result is complete on return.
    FileProcessThread worker(nullptr);
    worker.processBlock(reinterpret_cast<qint16 *>(all.data()), scanLen, all.size() / 2 / scanLen, step);
    return all;
}

// Reads from disk and not from an open document, so the checks see what was really written to the
// file.
RadarHeader headerOf(const QString &path)
{
    QFile f(path);
    RadarHeader h;
    f.open(QIODevice::ReadOnly);
    h.read(&f);
    return h;
}

// Waits until the job has written the last trace of an output.
bool lastTraceWritten(const QString &path, int scanLen)
{
    // One trace is 2 * scanLen bytes. An output can have its full size before its traces are
    // filled in, so the size says nothing; the last trace turning non-zero does. The inputs
    // therefore need noise: a last trace that stays all zero would run into the timeout.
    return QTest::qWaitFor([&] { return readAll(path).right(2 * scanLen) != QByteArray(2 * scanLen, 0); }, 20000);
}

QStringList dataFiles(const QString &dir)
{
    // The order is by text and not by number: "L-P100.grd" comes before "L-P99.grd", and expected
    // lists must be written that way.
    return QDir(dir).entryList({"*.grd", "*.GRD"}, QDir::Files, QDir::Name);
}

// A failed QVERIFY returns from this helper only. The failure is recorded, but the calling test
// goes on with its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}
} // namespace

// Every test works in a temporary folder of its own, so no file of one test affects the numbering
// in another. Only the settings and the message guard are shared between them.
class TestProcessPipeline : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    UnexpectedMessages unexpected; // answers every message for the whole run

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    // QtTest calls this after every test and every data row, so an unexpected message is charged
    // to the row that caused it.
    void cleanup() { unexpected.check(); }

    // A raw file is processed into "proc"; its output, processed again,
    // gets the next number beside it. The new document carries the history.
    void confirmOpensTheNumberedOutput()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter raw(256, 600);
        // With the two low bits clear the output goes into "proc"; the other tests mostly keep the
        // writer's tag 3 and find their outputs beside the input.
        raw.header().setTag(0);
        raw.noise(500).reflector({80, 0.02, 7000});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"line"}, raw);
        writeIdxFile(dir.path() + "/line.idx", straightTrack(600));
        GRDView *doc = w.openGrdView(files, "line", false);
        QVERIFY(doc);
        QTRY_VERIFY(doc->lastScan() > 0);

        MoveAveDialog dialog(&w);
        dialog.setGrdView(doc);
        // The expected traces below are computed with the same window of 9; the two must change
        // together.
        dialog.findChild<QSpinBox *>("spinBox_movewindow")->setValue(9);
        dialog.show();
        dialog.findChild<QPushButton *>("pushButton_confirm")->click();
        QVERIFY(dialog.isHidden());

        const QString out = dir.path() + "/proc/line-P00.grd";
        // The click returns with the result document already open, so no wait is needed here. The
        // file itself gets its name only when the job completes, hence the timeout on its
        // existence further down.
        GRDView *result = docNamed(w, "line-P00");
        QVERIFY(result);
        QCOMPARE(result->filePath(0), out);
        QCOMPARE(result->processParamCount(0), doc->processParamCount(0) + 1);
        QCOMPARE(result->processParam(result->processParamCount(0) - 1, 0)->type(), qint32(StepType::MoveAve));
        // Checked without waiting: the index is copied while the output is being set up, not at
        // the end of the job.
        QVERIFY(QFileInfo::exists(dir.path() + "/proc/line-P00.idx"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000);
        // Both low bits are set in the output though the input had none. This is what keeps the
        // second run's output in "proc" instead of a folder below it.
        QCOMPARE(headerOf(out).tag() & 3, 3);
        // A header of 1024 bytes and 600 traces of 256 two-byte samples: 1024 + 307200 = 308224.
        QCOMPARE(QFileInfo(out).size(), 1024 + 2 * 256 * 600);
        // The input is read again and processed as a single block, so the job's file must match it
        // byte for byte however the job divides its work.
        const QByteArray expected = processedInMemory(files[0].absoluteFilePath(), 256, moveAveStep(doc, 0, 9));
        QTRY_COMPARE_WITH_TIMEOUT(readAll(out).mid(1024), expected, 20000);

        // The output is itself processed: the next output lies beside it.
        MoveAveDialog again(&w);
        again.setGrdView(result);
        again.findChild<QPushButton *>("pushButton_confirm")->click();
        QVERIFY(docNamed(w, "line-P01"));
        // The stem of "line-P00" is "line" again, so the second output is "line-P01" and not
        // "line-P00-P00". The exact list also shows that no third data file was made.
        QTRY_COMPARE_WITH_TIMEOUT(dataFiles(dir.path() + "/proc"), (QStringList{"line-P00.grd", "line-P01.grd"}), 20000);
        QVERIFY(lastTraceWritten(dir.path() + "/proc/line-P01.grd", 256));
    }

    // Each output carries its channel's history as it was read, steps no
    // executor could run included; a channel whose history could not be read
    // gives an output without one (not one that starts with this step), and
    // the user is told. The inputs' histories stay as they were.
    void outputsCarryTheHistoryAsRead()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter p(64, 40); // tag 3: outputs beside the input
        p.noise(1000);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"H1", "H2"}, p);
        auto *fir = new FirFilterParam;
        fir->timeWnd = 0, fir->bandKind = 5, fir->lowFreq = 100, fir->highFreq = 800;
        auto *firStep = new QProcessParam;
        firStep->setType(StepType::FirFilter);
        firStep->setParam(fir);
        auto *mathStep = new QProcessParam;
        mathStep->setType(StepType::MathOpn);
        mathStep->setParam(new MathOpnParam);
        // The list begins with a four-byte step count, followed by the steps one after another.
        // The math block comes last, so the byte changed next, counted from the end, falls into
        // it.
        QByteArray kept = stepListBytes({firStep, mathStep});
        // The marker shows that the history is passed on as bytes: a list written anew from the
        // parsed parameters could lose it, and the comparison with the output's history below
        // would fail.
        kept[kept.size() - 2] = 'r'; // a reserved byte of the math block
        QByteArray damaged = kept;
        // The low byte of the count goes from 2 to 1, so one step is left over after the last one
        // counted and the file is refused.
        damaged[0] = 1; // fewer steps than the file holds
        const QString dpm1 = dir.path() + "/H1.dpm", dpm2 = dir.path() + "/H2.dpm";
        for (const auto &f : {qMakePair(dpm1, kept), qMakePair(dpm2, damaged)}) {
            QFile out(f.first);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(f.second) == f.second.size());
        }
        Messages msgs;
        GRDView *doc = w.openGrdView(files, "H1-H2", false);
        QVERIFY(doc);
        // Opening succeeds in spite of the damaged file: one message names it, and channel 1 still
        // has its two steps.
        QCOMPARE(msgs.texts, QStringList{QString("处理信息文件%1已损坏，未加载处理信息！- 098").arg(dpm2)});
        QCOMPARE(doc->processParamCount(0), 2);
        doc->applyProcess({moveAveStep(doc, 0, 3), moveAveStep(doc, 1, 3)});
        const QString out1 = dir.path() + "/H1-P00.grd", out2 = dir.path() + "/H2-P00.grd";
        // The collector is never emptied, so the expected list holds the message from opening
        // first and then the one from applyProcess. The later comparisons with it show that
        // closing adds nothing.
        const QStringList told{QString("处理信息文件%1已损坏，未加载处理信息！- 098").arg(dpm2),
                               QString("处理信息未能读取，处理结果%1不带处理信息！- 100").arg(out2)};
        QCOMPARE(msgs.texts, told);
        GRDView *result = docNamed(w, "H1-P00");
        QVERIFY(result);
        // Two steps read and one applied give 3 for channel 1. Channel 2 has 0 and not 1, because
        // a history holding just the new step would pass for a complete one.
        QCOMPARE(result->processParamCount(0), 3);
        QCOMPARE(result->processParamCount(1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out1) && QFileInfo::exists(out2), 20000);

        // The result is closed before its history file is compared, so that anything closing
        // writes is already there.
        QVERIFY(result->close());
        // The new step's bytes are appended without their own four-byte count, and the first count
        // is raised from 2 to 3. The marker byte in the middle has to come through unchanged.
        QByteArray expected = kept + stepListBytes({moveAveStep(doc, 0, 3)}).mid(4);
        expected[0] = 3;
        QCOMPARE(readAll(dir.path() + "/H1-P00.dpm"), expected);
        QVERIFY(!QFileInfo::exists(dir.path() + "/H2-P00.dpm"));
        // The input document is closed too before its history files are compared, since a save on
        // closing could also change them.
        QVERIFY(doc->close());
        QCOMPARE(readAll(dpm1), kept);
        QCOMPARE(readAll(dpm2), damaged);
        QCOMPARE(msgs.texts, told);
    }

    // A results file the document refused stays with its input: the output
    // gets no copy (and so no second refusal), the input's file is as it
    // was. Once the user's results moved it aside, the output carries those.
    void damagedResultsAreNotCopied()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter p(64, 40); // tag 3: outputs beside the input
        p.noise(1000);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"R"}, p);
        const QString rst = dir.path() + "/R.rst";
        // Two bytes short, the file ends inside its data and is refused on opening.
        const QByteArray damaged = resultFileBytes().chopped(2);
        writeFile(rst, damaged);
        writeIdxFile(dir.path() + "/R.idx", straightTrack(40));
        Messages msgs;
        GRDView *doc = w.openGrdView(files, "R", false);
        QVERIFY(doc);
        const QStringList told{
            QString("结果文件%1已损坏，未加载解释结果；保存新的解释结果前，原文件将保留为%1.damaged！- 097").arg(rst)};
        QCOMPARE(msgs.texts, told);

        doc->applyProcess({moveAveStep(doc, 0, 3)});
        QVERIFY(docNamed(w, "R-P00"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/R-P00.grd"), 20000);
        // Only the refused file is left out; the index beside it is still copied.
        QVERIFY(QFileInfo::exists(dir.path() + "/R-P00.idx"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/R-P00.rst"));
        QCOMPARE(readAll(rst), damaged);
        QCOMPARE(msgs.texts, told);

        // No save is called here. Processing has to store the new result first, which moves the
        // damaged file to "R.rst.damaged" and writes a good "R.rst", and only then copy that file
        // beside the output. Copied in the other order, "R-P01.rst" would be the damaged one.
        doc->addExc(new Exception(QRectF(2, 10, 5, 5)), 0);
        doc->applyProcess({moveAveStep(doc, 0, 5)});
        GRDView *second = docNamed(w, "R-P01");
        QVERIFY(second);
        QCOMPARE(second->excCount(0), 1);
        QCOMPARE(readAll(rst + ".damaged"), damaged);
        QCOMPARE(readAll(dir.path() + "/R-P01.rst"), readAll(rst));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/R-P01.grd"), 20000);
        QCOMPARE(msgs.texts, told);
    }

    // A side file that cannot be copied beside the output (the disk is full)
    // is told with its reason once the output is made; the output opens and
    // completes without it, and nothing of the copy stays.
    void failedSideFileCopyIsTold()
    {
        FullDisk disk;
        if (!disk.onTmpfs())
            QSKIP("needs a file system of its own to fill (root)");
        MainWindow w;
        ProfileWriter p(64, 40); // tag 3: outputs beside the input
        p.noise(1000);
        const QList<QFileInfo> files = writeProfile(disk.path(), {"R"}, p);
        // The index covers 1000 traces although the profile has 40, simply to make its copy larger
        // than the room left below.
        writeIdxFile(disk.filePath("R.idx"), straightTrack(1000)); // 65024 bytes
        GRDView *doc = w.openGrdView(files, "R", false);
        QVERIFY(doc);
        QStringList said;
        // Starts true and turns false if any message arrives before the output exists. It means
        // something only together with the check that a message came at all.
        bool madeWhenTold = true;
        // The output takes 1024 + 2 * 64 * 40 = 6144 bytes and fits into 16384; the index with its
        // 65024 bytes does not.
        const QVariantMap r = disk.run(16384, [&] { // room for the output, not for the index's copy
            prompt::ScopedHandler handler([&](const prompt::Request &q) {
                said << q.text;
                madeWhenTold = madeWhenTold && QFileInfo::exists(disk.filePath("R-P00.grd"));
                return prompt::Reply{true, int(QMessageBox::Ok)};
            });
            doc->applyProcess({moveAveStep(doc, 0, 3)});
            const bool opened = docNamed(w, "R-P00");
            // The wait belongs inside the call, so that the job also finishes while room is short.
            const bool done = QTest::qWaitFor(
                [&] { return !said.isEmpty() && QFileInfo::exists(disk.filePath("R-P00.grd")); }, 20000);
            // The outcomes are returned and checked outside, because QVERIFY leaves with a plain
            // return, which a lambda with a result does not allow.
            return QVariantMap{{"opened", opened}, {"done", done}};
        });
        QVERIFY(r["opened"].toBool());
        QVERIFY(r["done"].toBool());
        QCOMPARE(said, QStringList{QString::fromUtf8("复制文件") + disk.filePath("R.idx") + QString::fromUtf8("失败，处理结果") + disk.filePath("R-P00.grd")
                                   + QString::fromUtf8("不带此文件！- 122\n") + disk.shortageReason()});
        QVERIFY(madeWhenTold);
        // The full list of entries shows that no partial copy of the index was left behind.
        QCOMPARE(disk.entries(), (QStringList{"R-P00.grd", "R.grd", "R.idx"}));
    }

    // Naming and numbering follow one stem rule: nothing is ever replaced.
    void namesNeverReplaceAnOutput_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("-P inside the name") << QStringList{"A-Pier-P00.grd"} << "A-Pier"
                                            << QStringList{"A-Pier-P00.grd", "A-Pier-P01.grd"};
        // "LINE-P04.GRD" counts for the stem "line", so the next number is 5; the new name keeps
        // the input's own case.
        QTest::newRow("case of the stem") << QStringList{"LINE-P04.GRD"} << "line"
                                          << QStringList{"LINE-P04.GRD", "line-P05.grd"};
        // Numbering goes on with three digits: 99 and 100 are both counted and the next is 101.
        QTest::newRow("past 99") << QStringList{"L-P99.grd", "L-P100.grd"} << "L"
                                 << QStringList{"L-P100.grd", "L-P101.grd", "L-P99.grd"};
        // A history file alone occupies number 0. An output named "L-P00.grd" would otherwise pick
        // up a history that is not its own.
        QTest::newRow("stale side file") << QStringList{"L-P00.dpm"} << "L" << QStringList{"L-P01.grd"};
    }
    void namesNeverReplaceAnOutput()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, input);
        QFETCH(QStringList, outputs);
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter p(64, 20); // tag 3: outputs beside the input
        p.noise(1000);
        const QList<QFileInfo> files = writeProfile(dir.path(), {input}, p);
        // Empty files are enough, since only their names matter for the numbering. Opening for
        // writing creates each one, and the temporary QFile closes it at once.
        for (const QString &name : present)
            QVERIFY(QFile(dir.path() + "/" + name).open(QIODevice::WriteOnly));
        GRDView *doc = w.openGrdView(files, input, false);
        doc->applyProcess({moveAveStep(doc, 0, 3)});
        // The input lies in the same folder and is taken out, which leaves the files present
        // before and the new output.
        const auto made = [&] {
            QStringList grds = dataFiles(dir.path());
            grds.removeAll(input + ".grd");
            return grds;
        };
        QTRY_COMPARE_WITH_TIMEOUT(made(), outputs, 20000);
        // Only the new outputs are checked for traces; the placeholders stay empty. The wait also
        // keeps the window and the folder alive until the job has written everything.
        for (const QString &name : outputs)
            if (!present.contains(name))
                QVERIFY(lastTraceWritten(dir.path() + "/" + name, 64));
    }

    // The channels lie in different folders and would get 3 and 6 on their own. Both take 6, the
    // larger, so that the outputs of one run carry the same number and neither replaces a file.
    // The document is named after the first channel's output.
    void channelsShareTheLargerNumber()
    {
        MainWindow w;
        QTemporaryDir a, b;
        ProfileWriter p(64, 30);
        p.noise(1000);
        QList<QFileInfo> files = writeProfile(a.path(), {"A1"}, p) + writeProfile(b.path(), {"A2"}, p);
        for (const QString &f : {a.path() + "/A1-P02.grd", b.path() + "/A2-P05.grd"})
            QVERIFY(QFile(f).open(QIODevice::WriteOnly));
        GRDView *doc = w.openGrdView(files, "A1-A2", false);
        doc->applyProcess({moveAveStep(doc, 0, 3), moveAveStep(doc, 1, 3)});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(a.path() + "/A1-P06.grd"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(b.path() + "/A2-P06.grd"), 20000);
        QVERIFY(docNamed(w, "A1-P06"));
        QVERIFY(lastTraceWritten(b.path() + "/A2-P06.grd", 64));
    }

    // The test makes only the raw data folder, so processing has to create the folder for the
    // outputs beside it. The result document must be marked as project data as well, or its own
    // outputs would be placed by the other rule.
    void projectDataGoesToTheProcessedFolder()
    {
        MainWindow w;
        QTemporaryDir prj;
        QDir(prj.path()).mkpath("雷达数据");
        ProfileWriter raw(64, 30);
        raw.header().setTag(2 << 4); // bits 0 and 1 clear
        raw.noise(1000);
        const QList<QFileInfo> files = writeProfile(prj.path() + "/雷达数据", {"C"}, raw);
        GRDView *doc = w.openGrdView(files, "C", true);
        doc->applyProcess({moveAveStep(doc, 0, 3)});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(prj.path() + "/处理数据/C-P00.grd"), 20000);
        GRDView *result = docNamed(w, "C-P00");
        QVERIFY(result && result->isFromProject());
        QVERIFY(lastTraceWritten(prj.path() + "/处理数据/C-P00.grd", 64));
    }

    // The header and size every step type gives its output before the job.
    void outputHeaderAndSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("block"); // int32 fields; -1000 - x stands for the float x/100
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<float>("timeWnd");
        QTest::addColumn<float>("scanInter");
        QTest::addColumn<QString>("sideFiles");
        QTest::newRow("dewow") << 2 << QVector<int>{} << 1000 << 512 << 20.f << 2.f << "idx rst";
        // Cutting 12 of 512 samples shortens the time window to 20 * 500 / 512 = 19.53, while the
        // trace keeps its 512 samples. The index still fits, as the traces are the same; the
        // results file is not taken along.
        QTest::newRow("time zero 12 of 512") << 3 << QVector<int>{12} << 1000 << 512 << 19.53f << 2.f << "idx";
        QTest::newRow("vertical resampling") << 20 << QVector<int>{300} << 1000 << 300 << 20.f << 2.f << "idx rst";
        // Half the traces at twice the spacing: 1000 becomes 500 and the interval 2 becomes 4.
        // Neither side file is copied, since their trace numbers would no longer match.
        QTest::newRow("extract every second") << 21 << QVector<int>{0, 1} << 500 << 512 << 20.f << 4.f << "";
        QTest::newRow("insert one") << 21 << QVector<int>{1, 1} << 2000 << 512 << 20.f << 1.f << "";
        // Size and header stay the same, yet no side file goes along: trace 0 is now the last one.
        QTest::newRow("reverse") << 22 << QVector<int>{} << 1000 << 512 << 20.f << 2.f << "";
        // The traces are brought to exactly 640, but the interval in the header stays at 2.
        QTest::newRow("total trace count") << 24 << QVector<int>{0, 640} << 640 << 512 << 20.f << 2.f << "";
        // The range includes both ends: 100 to 199 are 100 traces, so deleting them leaves 900 and
        // keeping them, as in the next row, leaves 100.
        QTest::newRow("cut deletes 100") << 25 << QVector<int>{1, 100, 199} << 900 << 512 << 20.f << 2.f << "";
        QTest::newRow("cut keeps 100") << 25 << QVector<int>{0, 100, 199} << 100 << 512 << 20.f << 2.f << "";
    }
    void outputHeaderAndSize()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, block);
        QFETCH(int, traces);
        QFETCH(int, scanLen);
        QFETCH(float, timeWnd);
        QFETCH(float, scanInter);
        QFETCH(QString, sideFiles);
        QTemporaryDir dir;
        ProfileWriter p(512, 1000);
        p.header().setTimeWnd(20.f);
        p.header().setTag(0x10);
        auto doc = openDoc(writeProfile(dir.path(), {"S"}, p), "S");
        // The side files are written after the document was opened, so the copies made below
        // depend on what is on disk at that time and not on what the document loaded.
        writeIdxFile(dir.path() + "/S.idx", straightTrack(1000));
        QVERIFY(writeResultFile(dir.path() + "/S.rst"));

        QProcessParam step;
        step.setType(type);
        step.setFilePath(doc->filePath(0));
        // Stays null for a type without parameters, such as 22, and the step is then created
        // without a block.
        ParamBlock *b = nullptr;
        // QVector::value gives 0 past the end, so rows may list fewer than three values.
        const int v0 = block.value(0), v1 = block.value(1), v2 = block.value(2);
        switch (type) {
        case 3: { auto *x = new ZeroPointParam; x->zeroSample = v0; b = x; break; }
        case 20: { auto *x = new VerResampleParam; x->newScanLen = v0; b = x; break; }
        case 21: { auto *x = new HorResampleParam; x->mode = v0; x->n = v1; b = x; break; }
        case 24: { auto *x = new ScansStdParam; x->stdType = v0; x->count = v1; b = x; break; }
        case 25: { auto *x = new CutProfileParam; x->mode = v0; x->beginScan = v1; x->endScan = v2; b = x; break; }
        case 2: b = new ZeroOffParam; break;
        default: break;
        }
        step.setParam(b);
        const QString out = dir.path() + "/out/S-P00.grd";
        QDir(dir.path()).mkdir("out");
        step.setOutFilePath(out);
        QVERIFY(doc->createProcessFile(&step));
        QVERIFY(!QFileInfo::exists(out)); // until the job completes it

        // Size and header are final before any trace is processed, and until the job ends they can
        // be read only from the working file.
        const RadarHeader h = headerOf(outputWorkingFile(out));
        // The input's 0x10 is kept and the two low bits are added: 0x10 | 0x3 = 0x13.
        QCOMPARE(h.tag(), quint16(0x13));
        QCOMPARE(h.scanLen(), scanLen);
        QCOMPARE(h.timeWnd(), timeWnd);
        QCOMPARE(h.scanInter(), scanInter);
        QCOMPARE(QFileInfo(outputWorkingFile(out)).size(), 1024 + 2 * qint64(scanLen) * traces);
        // Unlike the data, the side files already carry their final names at this point.
        QCOMPARE(QFileInfo::exists(dir.path() + "/out/S-P00.idx"), sideFiles.contains("idx"));
        QCOMPARE(QFileInfo::exists(dir.path() + "/out/S-P00.rst"), sideFiles.contains("rst"));
        // No job follows here to complete or remove the working file, so the test drops it itself.
        discardOutputFile(out);
    }

    // A failed output stops the list: what was made for it goes, and no
    // document opens.
    void failedOutputLeavesNothing()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter p(64, 300);
        QList<QFileInfo> files = writeProfile(dir.path(), {"K1"}, p);
        // K2 gets 120 traces against the 300 of K1, so the same cut works for the first channel
        // and fails for the second.
        p.setTraces(120);
        files += writeProfile(dir.path(), {"K2"}, p);
        writeIdxFile(dir.path() + "/K1.idx", straightTrack(300));
        GRDView *doc = w.openGrdView(files, "K1-K2", false);
        // Counted before processing, so that the comparison at the end shows that no result window
        // was opened.
        const int windows = w.mdiArea()->subWindowList().size();
        QList<QProcessParam *> steps;
        // The first output is made before the second fails at trace 150 of 120. That order
        // matters: it is what gives the clean-up something to remove.
        for (int c = 0; c < 2; ++c) {
            auto *s = new QProcessParam;
            s->setType(StepType::CutProfile);
            s->setFilePath(doc->filePath(c));
            s->setChan(c);
            auto *b = new CutProfileParam;
            b->beginScan = 150; // beyond channel 2's last trace
            b->endScan = 199;
            s->setParam(b);
            steps << s;
        }
        Messages messages;
        doc->applyProcess(steps);
        QCOMPARE(messages.texts, QStringList{"创建处理文件" + dir.path() + "/K2-P00.grd失败！- 082"});
        QCOMPARE(dataFiles(dir.path()), (QStringList{"K1.grd", "K2.grd"}));
        // The index had been copied for the first output, so it has to go together with the data
        // file.
        QVERIFY(!QFileInfo::exists(dir.path() + "/K1-P00.idx"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), windows);
    }

    // A segment normalisation the engine would refuse says so, naming the
    // step and the input, before any file is made.
    void segmentNormalisationWithoutSegment_data()
    {
        QTest::addColumn<QVector<SegStdItem>>("items");
        QTest::newRow("no segments") << QVector<SegStdItem>{};
        // The segments lie inside the 300 traces, but without a length there is nothing to scale
        // them to.
        QTest::newRow("zero lengths") << QVector<SegStdItem>{{10, 110, 0.f}, {110, 200, 0.f}};
        // The segment ends at trace 500 while the profile has only 300.
        QTest::newRow("beyond the profile") << QVector<SegStdItem>{{100, 500, 2.f}};
    }
    void segmentNormalisationWithoutSegment()
    {
        QFETCH(QVector<SegStdItem>, items);
        MainWindow w;
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"S"}, ProfileWriter(64, 300));
        GRDView *doc = w.openGrdView(files, "S", false);
        const int windows = w.mdiArea()->subWindowList().size();
        auto *step = new QProcessParam;
        step->setType(StepType::SegStd);
        step->setFilePath(doc->filePath(0));
        step->setChan(0);
        auto *b = new SegStdParam;
        b->scansPerMeter = 20;
        b->items = items;
        step->setParam(b);
        Messages messages;
        doc->applyProcess({step});
        QCOMPARE(messages.texts, QStringList{"分段规范参数无效，数据文件" + doc->filePath(0) + "未处理！- 095"});
        // Hidden entries are listed as well, so a working file left behind would show up whatever
        // its name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"S.grd"});
        QCOMPARE(w.mdiArea()->subWindowList().size(), windows);
    }

    // Working files beside the output name the document would give: one
    // another writer may still be writing (another computer saving into the
    // shared folder, or an earlier version there) keeps its name and its side
    // file, and the output takes the next number; what a killed run of this
    // computer left goes, and the name is used again.
    void otherWritersKeepTheirName_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("withSide"); // its results beside the name already
        // True where a results file already lies beside the name. It must share the fate of the
        // working file: kept with another writer's, removed with a killed run's.
        QTest::addColumn<QString>("output");
        QTest::newRow("another computer") << "other" << false << "line-P01";
        QTest::newRow("earlier version") << "earlier" << true << "line-P01";
        QTest::newRow("killed run of this computer") << "killed" << true << "line-P00";
    }
    void otherWritersKeepTheirName()
    {
        QFETCH(QString, writer);
        QFETCH(bool, withSide);
        QFETCH(QString, output);
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter raw(128, 300);
        raw.header().setTag(0);
        raw.noise(500);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"line"}, raw);
        GRDView *doc = w.openGrdView(files, "line", false);
        QVERIFY(doc);
        QVERIFY(QDir(dir.path()).mkdir("proc"));
        const QString taken = dir.path() + "/proc/line-P00.grd";
        // The three writers differ only in the name of the working file; its content is the same
        // in every row, so the name alone decides how it is treated.
        const QString temp = writer == "other"     ? otherComputerWorkingFile(taken)
                             : writer == "earlier" ? taken + ".part"
                                                   : killedWriterWorkingFile(taken);
        writeFile(temp, "traces being written");
        if (withSide)
            writeFile(dir.path() + "/proc/line-P00.rst", "its results");

        doc->applyProcess({moveAveStep(doc, 0, 5)});
        QVERIFY(docNamed(w, output));
        const QString out = dir.path() + "/proc/" + output + ".grd";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000);
        // A new number means that the other writer's files were respected; the same number means
        // that they were cleared away first.
        const bool kept = output != "line-P00";
        QCOMPARE(readAll(temp), kept ? QByteArray("traces being written") : QByteArray());
        // After a killed run the old results must be gone, or the new output would show them as
        // its own. The input has no results file, so nothing takes their place.
        if (withSide)
            QCOMPARE(readAll(dir.path() + "/proc/line-P00.rst"), kept ? QByteArray("its results") : QByteArray());
        QCOMPARE(QFileInfo::exists(temp), kept);
    }

    // The output's name is taken while the job runs (what another computer's
    // run does meanwhile: a link that leads nowhere yet is free when the
    // outputs are named and taken when the job completes). The other file
    // stays as it is, the user hears why nothing was kept, and the document
    // closes without writing its history beside the other run's output.
    void outputTakenMeanwhile()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter raw(128, 600);
        raw.header().setTag(0);
        raw.noise(500);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"line"}, raw);
        GRDView *doc = w.openGrdView(files, "line", false);
        QVERIFY(doc);
        QVERIFY(QDir(dir.path()).mkdir("proc"));
        const QString out = dir.path() + "/proc/line-P00.grd", elsewhere = dir.path() + "/proc/elsewhere";
        // QFileInfo::exists follows a link and gives false when its target is missing, so the name
        // looks free. The link itself still occupies the name when the working file is to receive
        // it.
        QVERIFY(QFile::link(elsewhere, out));

        Messages messages;
        doc->applyProcess({moveAveStep(doc, 0, 5)});
        QVERIFY(docNamed(w, "line-P00"));
        const QString refused =
            QString::fromUtf8("创建数据文件%1失败：同名文件已由其他处理先行写入，本次结果未保留！- 105").arg(out);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty(), 20000);
        QCOMPARE(messages.texts, QStringList{refused});
        // The link is still a link and its target still does not exist: the output neither
        // replaced it nor was written through it.
        QVERIFY(QFileInfo(out).isSymLink());
        QVERIFY(!QFileInfo::exists(elsewhere));
        // The refused traces are not kept under a working name either.
        QCOMPARE(outputWorkingFiles(out), QStringList());

        // The result window closes by itself some time after the message, so this has to be
        // awaited; closing must not add a second message.
        QTRY_VERIFY_WITH_TIMEOUT(!w.findSubWindow("line-P00"), 20000);
        QCOMPARE(messages.texts, QStringList{refused});
        QVERIFY(!QFileInfo::exists(dir.path() + "/proc/line-P00.dpm"));
    }

    // A document open on the output's files (deleted from disk meanwhile, so
    // that the numbering gives them again) is activated before any file is made.
    void refusedOpenCreatesNothing()
    {
        // The copy is opened under the name the first output would get and then deleted from disk.
        // The numbering sees only the disk and arrives at "R-P00" again, which is the name of a
        // window still open.
        MainWindow w;
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"R"}, ProfileWriter(64, 40));
        GRDView *doc = w.openGrdView(files, "R", false);
        const QString copy = dir.path() + "/R-P00.grd";
        QVERIFY(QFile::copy(files.first().absoluteFilePath(), copy));
        QVERIFY(w.openGrdView({QFileInfo(copy)}, "R-P00", false));
        Messages readFailures; // the open copy cannot read its traces any more
        QVERIFY(QFile::remove(copy));
        // The input's window is made active first; otherwise the last check would hold without
        // applyProcess having done anything.
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("R"));
        doc->applyProcess({moveAveStep(doc, 0, 3)});
        QCOMPARE(dataFiles(dir.path()), QStringList{"R.grd"});
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.findSubWindow("R-P00"));
    }

    // Only channel 1 has a visible ground, so the message names channel 2, index 1 counted from 1.
    // All channels are checked before any output is made, so channel 1 gets none either.
    void flatteningNeedsEveryGround()
    {
        MainWindow w;
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"F1", "F2"}, ProfileWriter(64, 40));
        GRDView *doc = w.openGrdView(files, "F1-F2", false);
        doc->groundLayer(0)->setVisible(true);
        Messages messages;
        doc->flattenGround();
        QCOMPARE(messages.texts, QStringList{"通道2地面不存在，请先追踪地面！"});
        QCOMPARE(dataFiles(dir.path()), (QStringList{"F1.grd", "F2.grd"}));
    }

    // A ground tracked along a flat reflector arrives block by block (13),
    // is completed when the step ends (12) and ends the tool (14).
    void trackingFillsTheGround()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter p(256, 2500);
        // The reflector lies at sample 40 with no slope, so each tracked point has to be within
        // one sample of 40.
        p.reflector({40, 0, 9000}).noise(100);
        GRDView *doc = w.openGrdView(writeProfile(dir.path(), {"T"}, p), "T", false);
        QTRY_VERIFY(doc->lastScan() > 0);
        doc->waveView(0)->setToolMode(12);
        doc->trackGround(1);
        Layer *ground = doc->groundLayer(0);
        QVERIFY(ground->isVisible());
        // The thickness list has its full length as soon as tracking begins, before any block has
        // arrived.
        QCOMPARE(ground->thickList().count(), 2500);
        // The return to mode 1 marks the end of the job. The curve and the other lists are looked
        // at only after it, since they are still being filled until then.
        QTRY_COMPARE_WITH_TIMEOUT(doc->waveView(0)->toolMode(), 1, 20000);
        QCOMPARE(ground->curve().count(), 2500);
        // The curve has one point per trace in trace order, so the index equals the trace number.
        // First, last and inner traces are sampled, as a block put in the wrong place would shift
        // them.
        for (int i : {0, 1, 1200, 2499}) {
            QCOMPARE(ground->curve().at(i)->scan(), i);
            QVERIFY(qAbs(ground->curve().at(i)->sample() - 40) <= 1);
        }
        QCOMPARE(ground->timeList().count(), 2500);
        QCOMPARE(ground->ampList().count(), 2500);
        QVERIFY(doc->isModified(0));
    }

    // Reports of jobs that are not the document's own are ignored.
    void onlyDocumentJobsAreFollowed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("followed");
        QTest::newRow("batch") << 16 << false;
        QTest::newRow("field files") << 1 << false;
        QTest::newRow("step list") << 18 << true;
    }
    void onlyDocumentJobsAreFollowed()
    {
        QFETCH(int, kind);
        QFETCH(bool, followed);
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"G"}, ProfileWriter(64, 40)), "G");
        // A finished flattening step hides the ground, so its visibility tells whether the report
        // was acted upon.
        doc->groundLayer(0)->setVisible(true);
        FileProcessThread thread;
        thread.setJobKind(kind);
        // The direct connection runs the slot inside the emit, so the result can be checked on the
        // next line without an event loop. The thread is never started; it only serves as the
        // sender that carries the job kind.
        connect(&thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), doc.get(),
                &GRDView::onProcessProgressChanged, Qt::DirectConnection);
        QProcessParam done; // the thread's, never the receiver's
        done.setType(StepType::Flatten);
        emit thread.processStepChanged(StepCode::StepDone, &done);
        QCOMPARE(doc->groundLayer(0)->isVisible(), !followed);
    }

    void exportNumbers()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("img");
        for (const char *name : {"a-3.png", "a-12x.png"})
            QVERIFY(QFile(dir.path() + "/img/" + name).open(QIODevice::WriteOnly));
        int number = 0;
        {
            // Records the folders made by the calls below and removes the empty ones at the end of
            // this block. The checks on the new folder must therefore stand inside the braces and
            // the check that it is gone behind them.
            writeio::MadeFolders made;
            QVERIFY(GRDView::nextFileNumber(made, dir.path() + "/img", "a", ".png", number));
            QCOMPARE(number, 13);
            // Neither "new" nor "sub" exists yet: both are created, and an empty folder starts at
            // 1.
            QVERIFY(GRDView::nextFileNumber(made, dir.path() + "/new/sub", "a", ".png", number));
            QCOMPARE(number, 1);
            QVERIFY(QFileInfo(dir.path() + "/new/sub").isDir());
        }
        // Left empty, the folders made go again.
        QVERIFY(!QFileInfo::exists(dir.path() + "/new"));
    }
};

MIRDALE_TEST(TestProcessPipeline)
#include "tst_processpipeline.moc"
