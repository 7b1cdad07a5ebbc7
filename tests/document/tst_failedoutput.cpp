#include "DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/FullDisk.h"
#include "support/TestRegistry.h"

#include "core/QProcessParam.h"
#include "shell/MainWindow.h"

#include <QMdiSubWindow>
#include <QtTest>

using namespace doctest;

// A processing job that fails after its output document opened: the document
// closes with the job's one message, nothing of the output stays on disk (side
// files included) and the next run gets the same output number.
namespace {
GRDView *docNamed(MainWindow &w, const QString &name)
{
    QMdiSubWindow *sub = w.findSubWindow(name);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

// A band-pass FIR step; a time window of 0 is refused by the engine (056)
// once the job runs, after the output document opened.
QProcessParam *firStep(GRDView *doc, int chan, int timeWnd)
{
    auto *step = new QProcessParam;
    step->setType(StepType::FirFilter);
    step->setFilePath(doc->filePath(chan));
    step->setChan(chan);
    step->setScanNum(doc->scanCount(chan));
    auto *b = new FirFilterParam;
    b->timeWnd = timeWnd;
    b->bandKind = 3;
    b->lowFreq = 100.0;
    b->highFreq = 800.0;
    step->setParam(b);
    return step;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A two-channel raw profile L1 with trace positions, and results on channel 1.
GRDView *openLine(MainWindow &w, const QString &dir)
{
    ProfileWriter raw(128, 600);
    raw.header().setTag(0);
    raw.noise(500);
    const QList<QFileInfo> files = writeProfile(dir, {"L1-CH1", "L1-CH2"}, raw);
    writeIdxFile(dir + "/L1-CH1.idx", straightTrack(600));
    writeIdxFile(dir + "/L1-CH2.idx", straightTrack(600));
    GRDView *doc = w.openGrdView(files, "L1", false);
    if (doc) {
        doc->groundLayer(0)->setVisible(true); // its ".rst" is copied to the output
        doc->setModified(0);
    }
    return doc;
}

// Runs steps from doc and waits until their document has closed again.
// Returns the messages shown meanwhile; "open" when it never opened, "stayed"
// when it stayed open.
QStringList runFailing(MainWindow &w, GRDView *doc, const QList<QProcessParam *> &steps)
{
    Messages messages;
    doc->applyProcess(steps);
    if (!docNamed(w, "L1-P00"))
        return {"open"};
    if (!QTest::qWaitFor([&] { return !docNamed(w, "L1-P00"); }, 20000))
        return {"stayed"};
    return messages.texts;
}

// Runs steps that succeed; true once both outputs are complete.
bool runGood(MainWindow &w, GRDView *doc, const QString &proc)
{
    doc->applyProcess({firStep(doc, 0, 20), firStep(doc, 1, 20)});
    return docNamed(w, "L1-P00") && QTest::qWaitFor([&] {
               return QFileInfo::exists(proc + "/L1-CH1-P00.grd") && QFileInfo::exists(proc + "/L1-CH2-P00.grd");
           }, 20000);
}
} // namespace

class TestFailedOutput : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    UnexpectedMessages unexpected; // answers every message for the whole run

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    void cleanup() { unexpected.check(); }

    // Channel 1's step completes (its output placed) before channel 2's is
    // refused: both outputs go, as one result.
    void refusedStepTakesTheWholeOutput()
    {
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        const QString proc = dir.path() + "/proc";
        const QStringList said = runFailing(w, doc, {firStep(doc, 0, 20), firStep(doc, 1, 0)});
        QCOMPARE(said, QStringList{QString("滤波参数无效，数据文件%1未处理！- 056").arg(doc->filePath(1))});
        // The inputs and their side files stay; the folder made for the
        // outputs goes with them.
        QCOMPARE(entries(dir.path()),
                 (QStringList{"L1-CH1.grd", "L1-CH1.idx", "L1-CH1.rst", "L1-CH2.grd", "L1-CH2.idx"}));

        // The number is free again.
        QVERIFY(runGood(w, doc, proc));
        QVERIFY(QFileInfo::exists(proc + "/L1-CH1-P00.rst"));
        QVERIFY(QFileInfo::exists(proc + "/L1-CH2-P00.idx"));
    }

    // A step on an input cut short since it was opened fails: the "proc"
    // folder it made goes, one that was there before stays, and so does
    // one that holds anything.
    void failedStepTakesItsFolder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("made by the step") << "none" << QStringList{};
        QTest::newRow("there before") << "empty" << QStringList{"proc"};
        QTest::newRow("holding a file") << "file" << QStringList{"proc"};
    }
    void failedStepTakesItsFolder()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, after);
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        const QString proc = dir.path() + "/proc";
        if (before != "none")
            QVERIFY(QDir().mkpath(proc));
        if (before == "file") {
            QFile notes(proc + "/notes.txt");
            QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("kept") == 4);
        }
        QVERIFY(QFile::resize(doc->filePath(1), RadarHeader::traceOffset(128, 100)));
        const QStringList said = runFailing(w, doc, {firStep(doc, 0, 20), firStep(doc, 1, 20)});
        // The job's refusal (the document may have told of the change first).
        QVERIFY2(said.filter("- 107").size() == 1 && said.filter("- 107").first().contains("L1-CH2.grd"),
                 qPrintable(said.join('|')));
        QCOMPARE(entries(dir.path()).filter("proc"), after);
        QCOMPARE(entries(proc), before == "file" ? QStringList{"notes.txt"} : QStringList{});
    }

    // An input removed since it was opened: the step says it is gone, and the
    // folder made for the first channel's output goes again.
    void goneInputIsNamed()
    {
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        const QString gone = doc->filePath(1);
        QVERIFY(QFile::remove(gone));
        QStringList said;
        {
            Messages messages;
            doc->applyProcess({firStep(doc, 0, 20), firStep(doc, 1, 20)});
            // The views read again right after: the message named the file.
            doc->refreshView();
            doc->updateStatusBar();
            said = messages.texts;
        }
        QCOMPARE(said, QStringList{QString::fromUtf8("打开数据文件%1失败！- 010\n文件已不存在（已被删除、移走或无法访问）")
                                       .arg(QFileInfo(gone).absoluteFilePath())});
        QVERIFY(!docNamed(w, "L1-P00"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/proc"));
    }

    // The disk fills while the traces are written (a small file system of its
    // own where the tests may mount one).
    void fullDiskTakesTheWholeOutput()
    {
        FullDisk disk;
        if (!disk.onTmpfs())
            QSKIP("needs a file system of its own to fill (root)");
        MainWindow w;
        GRDView *doc = openLine(w, disk.path());
        QVERIFY(doc);
        const QString proc = disk.filePath("proc");
        const QVariantMap r = disk.run(64 * 1024, [&] {
            QVariantMap m;
            m["said"] = runFailing(w, doc, {firStep(doc, 0, 20), firStep(doc, 1, 20)});
            m["left"] = entries(proc);
            disk.makeRoom();
            m["again"] = runGood(w, doc, proc);
            return m;
        });
        const QStringList said = r["said"].toStringList();
        // The outputs are not made: the job's one message says so, and no
        // word of the side files they would have come without.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.last().endsWith("- 001\n" + disk.shortageReason()) && said.last().contains("L1-CH1-P00.grd"),
                 qPrintable(said.last()));
        QCOMPARE(r["left"].toStringList(), QStringList());
        QVERIFY(r["again"].toBool());
    }

    // The job ends while its message is still open (a modal box runs the
    // event loop): the document redraws and saves meanwhile without a word,
    // and closes once the message is answered.
    void jobEndsUnderItsMessage()
    {
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        QStringList texts;
        bool closedUnder = true;
        prompt::ScopedHandler handler([&](const prompt::Request &r) {
            texts << r.text;
            if (texts.size() == 1) {
                GRDView *out = docNamed(w, "L1-P00");
                (void)QTest::qWaitFor([&] { return out && !out->isWaitingForOutput(); }, 20000);
                if (out) {
                    out->setModified(0);
                    out->saveResults();
                    out->refreshView();
                    out->updateStatusBar();
                }
                closedUnder = !docNamed(w, "L1-P00");
            }
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->applyProcess({firStep(doc, 0, 0), firStep(doc, 1, 20)});
        QTRY_VERIFY_WITH_TIMEOUT(!docNamed(w, "L1-P00"), 20000);
        QVERIFY2(texts.size() == 1, qPrintable(texts.join('|')));
        QVERIFY(texts.first().endsWith("- 056"));
        QVERIFY(!closedUnder);
        QCOMPARE(entries(dir.path() + "/proc"), QStringList());
    }

    // The user closed the output's document before its job failed: the
    // outputs and what the closing wrote beside them go all the same.
    void closedBeforeTheJobFails()
    {
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        Messages messages;
        doc->applyProcess({firStep(doc, 0, 20), firStep(doc, 1, 0)});
        QMdiSubWindow *sub = w.findSubWindow("L1-P00");
        QVERIFY(sub);
        QVERIFY(sub->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.findSubWindow("L1-P00"));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty(), 20000);
        QCOMPARE(messages.texts, QStringList{QString("滤波参数无效，数据文件%1未处理！- 056").arg(doc->filePath(1))});
        QTRY_COMPARE_WITH_TIMEOUT(entries(dir.path() + "/proc"), QStringList(), 20000);
    }

    // A job that completes leaves its document open and its files whole.
    void completedJobKeepsItsDocument()
    {
        MainWindow w;
        QTemporaryDir dir;
        GRDView *doc = openLine(w, dir.path());
        QVERIFY(doc);
        Messages messages;
        QVERIFY(runGood(w, doc, dir.path() + "/proc"));
        GRDView *out = docNamed(w, "L1-P00");
        QTRY_VERIFY_WITH_TIMEOUT(!out->isWaitingForOutput(), 20000);
        QVERIFY(!out->isOutputDropped());
        QCOMPARE(messages.texts, QStringList());
        QVERIFY(w.findSubWindow("L1-P00")->close());
        QVERIFY(QFileInfo::exists(dir.path() + "/proc/L1-CH1-P00.dpm"));
    }
};

MIRDALE_TEST(TestFailedOutput)
#include "tst_failedoutput.moc"
