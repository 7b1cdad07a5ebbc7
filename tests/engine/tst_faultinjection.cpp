/*
 * Runs writing jobs while their file operations are made to fail, and checks what is left on disk
 * and what the user is told. everyWriteFailed turns a data row into a faultrun::Command: setup
 * builds the input under a root folder, run does the job there and returns the failures it told,
 * and names, target, partsMayStay and makesNo describe what to expect. check hands the command to
 * faultrun::runAll, which returns the problems found as text. packagesComparedByParts tests the
 * comparison itself, on packages whose bytes differ while their content does not.
 */
#include "ImageExportSteps.h"
#include "JobRecorder.h"
#include "engine/AmplitudeExport.h"
#include "engine/FileTools.h"
#include "batch/ProcessFlowFile.h"
#include "writeio/WriteIO.h"
#include "platform/office/QWord.h"
#include "platform/xlsx/XlsxDocument.h"
#include "support/FaultRun.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include <QtTest>

// Every writing job of the engine, with each of its writes, syncs, renames,
// removals and new folders failed in turn (support/FaultRun.h): a file under its final name is the
// whole new file, or the earlier one is untouched, and a failure is told
// once with the file and its reason.
namespace {
// The noise is seeded from the file name without its folder, so a file of the same name holds the
// same samples under whichever root a run uses, and results can be compared between runs.
QString makeProfile(const QString &path, int traces, int scanLen = 64)
{
    QDir().mkpath(QFileInfo(path).path());
    ProfileWriter w(scanLen, traces);
    w.noise(2000, quint32(qHash(QFileInfo(path).fileName())));
    w.write(path);
    return path;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QStringList alarmsOf(FileProcessThread &t)
{
    return runRecorded(t).log.alarms;
}

// Returns a new step that the caller must hand on or delete: the flow file case deletes its own,
// the batch cases pass theirs to the thread.
QProcessParam *reversePolarity()
{
    auto *s = new QProcessParam;
    s->setType(StepType::ReversePolarity);
    s->setSampleRange(4, 0);
    return s;
}
} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT

    static void check(const faultrun::Command &cmd)
    {
        // The macros return from check alone, so the call to it stands last in the test. A command
        // that led to no faulted run would report no problems either; the test on tally.runs keeps
        // such a row from passing.
        faultrun::Tally tally;
        const QString problems = faultrun::runAll(cmd, &tally);
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(tally.summary()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVERIFY(tally.runs > 0);
    }

private slots:
    void everyWriteFailed_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"amplitude export", "profile pictures", "project creation", "import", "field file",
                              "split", "merge", "step", "step, long name", "batch", "one-click", "workbook", "report document",
                              "flow file", "settings"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyWriteFailed()
    {
        QFETCH(QString, command);
        // The lambdas below take the root they work under as an argument and build their paths
        // from it, so a command can be repeated in another folder. run returns an empty list for
        // success; where a case builds the entry itself, the file comes on the first line and the
        // reason after it. setup and run capture by value, as they outlive the branch that makes
        // them.
        faultrun::Command cmd;
        if (command == "amplitude export") {
            cmd.setup = [](const QString &root) {
                makeProfile(root + "/a.grd", 30, 16);
                // An earlier export of the name stays whole until the new one is.
                writeBytes(root + u8("/out/line-导出振幅/line-1.csv"), "earlier\n");
            };
            cmd.run = [](const QString &root) {
                FileProcessThread t;
                t.setJobKind(JobKind::ExportAmplitude);
                t.setProcessParams(amplitudeExportSteps({root + "/a.grd"}, {30}, -1, root + "/out", "line", 10));
                return alarmsOf(t);
            };
            // A link in an export's folder is the user's: it stays, told.
            cmd.names = QStringList{"line-"};
        } else if (command == "profile pictures") {
            cmd.setup = [](const QString &root) { makeProfile(root + "/k.grd", 20); };
            cmd.run = [](const QString &root) {
                FileProcessThread t;
                t.setJobKind(JobKind::ExportImage);
                t.setProcessParams(imageExportSteps(snapshotOf({root + "/k.grd"}), root + "/pic", "k", 0, 19, 10));
                return alarmsOf(t);
            };
            cmd.names = QStringList{"k-"};
        } else if (command == "project creation") {
            cmd.setup = [](const QString &root) {
                makeProfile(root + "/src/a.grd", 20);
                makeProfile(root + "/src/b.grd", 20);
            };
            cmd.run = [](const QString &root) {
                FileProcessThread t;
                t.setJobKind(JobKind::CreateProject);
                t.setProjectPath(root + "/line/line.prj");
                t.setFileInfos({QFileInfo(root + "/src/a.grd"), QFileInfo(root + "/src/b.grd")});
                t.setProjectDescription(u8("隧道衬砌检测"));
                return alarmsOf(t);
            };
            cmd.names = QStringList{"line.prj", "a.grd", "b.grd", "/w/line"}; // the folders too
        } else if (command == "import") {
            cmd.setup = [](const QString &root) {
                makeProfile(root + "/src/a.grd", 20);
                makeProfile(root + "/src/b.grd", 20);
                writeIdxFile(root + "/src/b.idx", straightTrack(20));
                // The project is made here rather than in run, so that run holds the import alone.
                // b.grd has an index beside it, which gives the import two files to bring over,
                // both listed in names.
                FileProcessThread t;
                t.setJobKind(JobKind::CreateProject);
                t.setProjectPath(root + "/line/line.prj");
                t.setFileInfos({QFileInfo(root + "/src/a.grd")});
                runRecorded(t);
            };
            cmd.run = [](const QString &root) {
                FileProcessThread t;
                t.setJobKind(JobKind::Import);
                t.setProjectPath(root + "/line");
                t.setFileInfos({QFileInfo(root + "/src/b.grd")});
                return alarmsOf(t);
            };
            cmd.names = QStringList{"b.grd", "b.idx"};
            cmd.partsMayStay = true; // an imported file stays when its index could not follow, told (042)
        } else if (command == "field file") {
            cmd.setup = [](const QString &root) {
                makeProfile(root + "/line.grd", 40);
                makeProfile(root + "/proc/line-P.grd", 10); // an earlier output, replaced whole or kept
            };
            cmd.run = [](const QString &root) {
                auto *s = new QProcessParam;
                s->setFilePath(root + "/line.grd");
                s->setOutFilePath(root + "/proc/line-P.grd");
                FileProcessThread t;
                t.setJobKind(JobKind::ConvertFieldFiles);
                t.setProcessParams({s});
                return alarmsOf(t);
            };
            cmd.names = QStringList{"line-P.grd", "line.grd"};
            // target names, relative to the root, the file that setup wrote beforehand: an earlier
            // output stands where the new one is to go.
            cmd.target = "proc/line-P.grd";
        } else if (command == "split") {
            cmd.setup = [](const QString &root) { makeProfile(root + "/s.grd", 60, 128); };
            cmd.run = [](const QString &root) {
                std::atomic_bool stop{false};
                const filetools::SplitResult r = filetools::splitFile(
                    root + "/s.grd", {{root + "/s-1.grd", 0, 20}, {root + "/s-2.grd", 20, 40}}, stop);
                QStringList told;
                // Turns the result into one entry, since a failure is to be told once: name and
                // reason for each failed piece, joined. value(i) gives an empty reason where there
                // are fewer reasons than pieces. A split that failed with no piece named falls
                // back on r.path.
                for (int i = 0; i < r.failedPieces.size(); ++i)
                    told << r.failedPieces.at(i) + "\n" + r.failedReasons.value(i);
                if (r.status == filetools::Status::Failed && told.isEmpty())
                    told << r.path + "\n" + r.failedReasons.join(' ');
                return told.isEmpty() ? QStringList() : QStringList{told.join('\n')};
            };
            cmd.names = QStringList{"s-1.grd", "s-2.grd"};
            cmd.partsMayStay = true;
        } else if (command == "merge") {
            cmd.setup = [](const QString &root) {
                makeProfile(root + "/a.grd", 40, 256);
                makeProfile(root + "/b.grd", 30, 256);
                writeBytes(root + "/m/merged.grd", "an earlier merge");
            };
            cmd.run = [](const QString &root) {
                std::atomic_bool stop{false};
                const filetools::MergeResult r = filetools::mergeFiles({root + "/a.grd", root + "/b.grd"},
                                                                       root + "/m/merged.grd", stop);
                if (r.status == filetools::Status::Done)
                    return QStringList();
                return QStringList{r.path + "\n" + r.reason};
            };
            cmd.names = QStringList{"merged.grd"};
            cmd.target = "m/merged.grd";
        } else if (command.startsWith("step")) {
            // A name near the longest a file may have still saves, its
            // working file under a shortened name.
            const QString base = command == "step" ? QStringLiteral("s") : QString(236, QLatin1Char('s'));
            cmd.setup = [base](const QString &root) { makeProfile(root + "/" + base + ".grd", 40, 128); };
            cmd.run = [base](const QString &root) {
                const QString in = root + "/" + base + ".grd", out = root + "/" + base + "-P00.grd";
                // Builds a new step with its own parameters on each call: the prepared step is
                // deleted before the job runs, and the job gets a second one made with prepare
                // false.
                auto dewow = [&](bool prepare) {
                    auto *p = new ZeroOffParam;
                    p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
                    return makeStep(StepType::Dewow, in, out, p, 0, prepare);
                };
                // The output made at its full size, as the document does, then written.
                QProcessParam *prepared = dewow(true);
                const bool made = outputInProgress(out);
                delete prepared;
                if (!made)
                    return QStringList{out + "\n" + u8("未能创建")};
                const JobLog log = runSteps({dewow(false)});
                if (!log.alarms.isEmpty())
                    discardOutputFile(out); // the document drops a failed step's output
                return log.alarms;
            };
            cmd.names = QStringList{base + "-P00.grd"};
        } else if (command == "batch" || command == "one-click") {
            // Both cases run the Batch job with the same kind of step. The plain one has a single
            // file; one-click has two and also passes them to setChanFiles.
            const bool oneClick = command == "one-click";
            cmd.setup = [oneClick](const QString &root) {
                makeProfile(root + "/line/a.grd", 30, 128);
                writeIdxFile(root + "/line/a.idx", straightTrack(30));
                if (oneClick) {
                    makeProfile(root + "/line/b.grd", 30, 128);
                    writeIdxFile(root + "/line/b.idx", straightTrack(30));
                }
            };
            cmd.run = [oneClick](const QString &root) {
                FileProcessThread t;
                t.setJobKind(JobKind::Batch);
                const QString a = root + "/line/a.grd", b = root + "/line/b.grd";
                if (oneClick) {
                    // Files and steps are given as lists of equal length, one group of files and
                    // one list of steps for each profile, and no step object is shared between
                    // them.
                    t.setBatchFiles({{QFileInfo(a)}, {QFileInfo(b)}});
                    t.setBatchParams({{reversePolarity()}, {reversePolarity()}});
                    t.setChanFiles({a, b});
                } else {
                    t.setBatchFiles({{QFileInfo(a)}});
                    t.setBatchParams({{reversePolarity()}});
                }
                return alarmsOf(t);
            };
            cmd.names = QStringList{"a.grd", "b.grd", "a-B00", "b-B00", ".idx", u8("line/批量处理")};
            // An output whose history or index could not be saved stays, told (074, 054).
            cmd.partsMayStay = true;
        } else if (command == "workbook") {
            cmd.setup = [](const QString &root) { writeBytes(root + "/t.xlsx", "an earlier workbook"); };
            cmd.run = [](const QString &root) {
                QXlsx::Document doc;
                // Writes 1200 cells with differing values, from 11 to 2006, so the save has real
                // content to put down.
                for (int r = 1; r <= 200; ++r)
                    for (int c = 1; c <= 6; ++c)
                        doc.write(r, c, r * 10 + c);
                if (doc.saveAs(root + "/t.xlsx"))
                    return QStringList();
                return QStringList{root + "/t.xlsx\n" + doc.errorString()};
            };
            cmd.names = QStringList{"t.xlsx"};
            cmd.target = "t.xlsx";
        } else if (command == "report document") {
            // The template is read from the source tree, outside the root. Without it the row
            // fails here, before check, so a run with no report written cannot pass for a good
            // one.
            const QString templ = qEnvironmentVariable("MIRDALE_SOURCE_DIR")
                                  + QStringLiteral("/resources/template/en/AnomalyReportTemplate.dotx");
            if (!QFileInfo::exists(templ))
                QFAIL("no report template (MIRDALE_SOURCE_DIR must name the source tree)");
            cmd.setup = [](const QString &root) { writeBytes(root + "/r.docx", "an earlier report"); };
            cmd.run = [templ](const QString &root) {
                QWord word;
                if (!word.createDocument(root + "/r.docx", templ))
                    return QStringList{root + "/r.docx\n" + word.lastError()};
                word.typeText(u8("检测结果"));
                // Saved as the report writer saves it: by closing.
                return word.close() ? QStringList() : QStringList{root + "/r.docx\n" + word.lastError()};
            };
            cmd.names = QStringList{"r.docx"};
            cmd.target = "r.docx";
        } else if (command == "flow file") {
            cmd.setup = [](const QString &root) { writeBytes(root + "/flow.bpm", "an earlier flow"); };
            cmd.run = [](const QString &root) {
                // The steps are still this lambda's after flowfile::write, and are deleted whether
                // it succeeded or not.
                QList<QProcessParam *> steps{reversePolarity(), reversePolarity()};
                QString why;
                const bool ok = flowfile::write(root + "/flow.bpm", steps, &why);
                qDeleteAll(steps);
                return ok ? QStringList() : QStringList{root + "/flow.bpm\n" + why};
            };
            cmd.names = QStringList{"flow.bpm"};
            cmd.target = "flow.bpm";
        } else if (command == "settings") {
            cmd.setup = [](const QString &root) {
                writeio::SettingsFile s(root + "/app.conf");
                // Forty paths with characters outside ASCII give the file earlier contents, which
                // have to come through whole if the later sync fails.
                for (int i = 0; i < 40; ++i)
                    s.setValue(QStringLiteral("recent/%1").arg(i), root + QStringLiteral("/数据/%1.grd").arg(i));
                s.sync();
            };
            cmd.run = [](const QString &root) {
                writeio::SettingsFile s(root + "/app.conf");
                s.setValue("viewOrientation", 1);
                s.setValue("recentPath", root + u8("/新路径"));
                QString why;
                const bool ok = s.sync(&why);
                s.revert(); // no second try as the object goes
                return ok ? QStringList() : QStringList{root + "/app.conf\n" + why};
            };
            cmd.names = QStringList{"app.conf"};
            cmd.target = "app.conf";
        } else {
            QFAIL("unknown command");
        }
        // Four commands may make folders while they run. The others are expected not to, with the
        // reason given; for some of them setup makes the folder beforehand, such as out/line-导出振幅
        // for the amplitude export, proc for the field file and m for the merge.
        if (!QStringList{"profile pictures", "project creation", "batch", "one-click"}.contains(command))
            cmd.makesNo.push_back({writeio::Call::MakeFolder, "writes where its folder is there: it makes none"});
        check(cmd);
    }

    void packagesComparedByParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("report document") << "r.docx";
        QTest::newRow("workbook") << "t.xlsx";
    }
    // A package counts by its parts: two saves some seconds apart are alike
    // though the times in their bytes differ, and so are their document
    // properties; a changed part is not alike. A package that cannot be read
    // fails the table, naming it, instead of being compared by its bytes.
    void packagesComparedByParts()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QList<package::Part> parts{{"[Content_Types].xml", "<Types/>"},
                                         {"word/document.xml", u8("<w:t>检测结果</w:t>").toUtf8()},
                                         {"docProps/core.xml", "<dcterms:created>2026-12-17T10:00:00Z</dcterms:created>"}};
        const qint64 when = 1797500000;
        // Writes the parts as a package into a folder of its own, under the same file name, and
        // returns the state of that folder, so two saves can be compared as if made in one place.
        // A package that could not be written comes back as a state holding that message instead
        // of the folder's content.
        const auto save = [&](const QString &folder, const QList<package::Part> &p, qint64 at) {
            QDir().mkpath(dir.filePath(folder));
            if (!package::writeParts(dir.filePath(folder + "/" + name), p, at))
                return faultrun::State{{"the package could not be written", ""}};
            return faultrun::stateOf(dir.filePath(folder));
        };
        const faultrun::State first = save("a", parts, when);
        QList<package::Part> props = parts;
        // The creation time in docProps and the time given to the writer both move by ten seconds,
        // while the text stays. props is a copy, so parts keeps the first time for the cases after
        // it.
        props[2].bytes.replace("10:00:00", "10:00:10");
        QCOMPARE(save("b", props, when + 10), first);
        QFile a(dir.filePath("a/" + name)), b(dir.filePath("b/" + name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() != b.readAll()); // the times show in the bytes
        QList<package::Part> changed = parts;
        // One character of the text differs here and the time is that of the first save, so the
        // part itself must make the difference.
        changed[1].bytes = u8("<w:t>检查结果</w:t>").toUtf8();
        QVERIFY(save("c", changed, when) != first);

        // A save cut short: the unfaulted run itself leaves it.
        a.seek(0);
        const QByteArray half = a.readAll().left(int(a.size() / 2));
        faultrun::Command cmd;
        // setup makes nothing, so the unreadable package can come from run alone. run writes half
        // a package and still returns an empty list, as a job that noticed nothing would; the
        // damage shows when the package is read back.
        cmd.setup = [](const QString &) {};
        cmd.run = [name, half](const QString &root) {
            writeio::writeFile(root + "/" + name, [&](QIODevice *d) { return d->write(half) == half.size(); });
            return QStringList();
        };
        cmd.names = QStringList{name};
        faultrun::Tally tally;
        const QString problems = faultrun::runAll(cmd, &tally);
        // The text is matched up to the opening bracket, as the detail behind it is not fixed
        // here. No faulted run may have been counted, since there is no readable result to compare
        // one with.
        QVERIFY2(problems.startsWith("packages of the fixture or the unfaulted run cannot be read: " + name + " ("),
                 qPrintable(problems));
        QCOMPARE(tally.runs, 0);
    }
};

MIRDALE_TEST(TestFaultInjection)
#include "tst_faultinjection.moc"
