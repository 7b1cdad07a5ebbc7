/*
 * Runs the document's saving, exporting and editing commands through faultrun::runAll and fails a
 * row when it reports problems. A data row names a command; everyWriteFailed turns the name into a
 * setup that builds files under a root folder, a run that opens the document and performs the
 * action, and the file names, target and excused calls that go with it. Dialogs are answered by
 * Answers, whose messages go back to the harness and whose questions are gathered over the runs
 * and compared at the end. The palette row alone works without a document.
 */
#include "DocTestSupport.h"
#include "support/FaultRun.h"
#include "support/Questions.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "document/ChannelFileKeys.h"
#include "platform/Desktop.h"
#include "views/ColorBarDialog.h"

#include <QPushButton>

#include <QStandardPaths>
#include <QTest>

using namespace doctest;

// The document's writers (side files, marks and headers written into the
// channel files, trace deletion, exports, pictures), with each write, sync
// and rename failed in turn (support/FaultRun.h).
namespace {
// Samples per trace, shared by the two-channel profile and the one-channel row, both of which have
// 40 traces.
constexpr int ScanLen = 64;

// What the user answers and is told: a save dialog answered with saveFile,
// a question with yes (to replacing the file there) when replace, else no;
// every question and message recorded.
struct Answers {
    QString saveFile;
    bool replace = false;
    QStringList messages;
    QStringList questions;
    // The lambda captures this, so an Answers has to stay where it was built. The handler is
    // declared last: the members it uses are constructed before it and destroyed after it.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        // An empty saveFile stands for a cancelled dialog, so the reply is false.
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{!saveFile.isEmpty(), saveFile};
        if (r.kind == prompt::Kind::Question) {
            questions << r.text;
            return prompt::Reply{true, int(replace ? QMessageBox::Yes : QMessageBox::No)};
        }
        // A folder dialog is declined and goes into neither list.
        if (r.kind == prompt::Kind::Directory)
            return prompt::Reply{false, QString()};
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

void writeBytesTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Two channels with an index, and results holding two anomalies.
void makeProfile(const QString &root)
{
    ProfileWriter w(ScanLen, 40);
    w.noise(500);
    const QList<QFileInfo> files = writeProfile(root, {"A", "B"}, w);
    writeIdxFile(root + "/A.idx", straightTrack(40));
    writeIdxFile(root + "/B.idx", straightTrack(40));
    // Declared before the document, so it still answers while the document is being closed.
    Answers quiet;
    auto doc = openDoc(files);
    for (int i = 0; i < 2; ++i) {
        // The rectangles begin at 5 and 20 and are 6 wide, so they cover 5 to 11 and 20 to 26:
        // apart from each other and inside the 40 traces.
        auto *e = new Exception(QRectF(5 + 15 * i, 10, 6, 12));
        e->setTypeName(QStringLiteral("空洞"));
        doc->appendExc(e, 0);
    }
    doc->setModified(0);
    doc->saveResults();
}

// Rebuilds the file list from the root alone, since that is all a run is given. A comes first and
// is therefore channel 0, the one the actions below edit.
QList<QFileInfo> channels(const QString &root)
{
    return {QFileInfo(root + "/A.grd"), QFileInfo(root + "/B.grd")};
}
} // namespace

// Replaces the desktop's checked opener for the whole class and puts the earlier one back at the
// end, so tests that follow in the same process get it unchanged.
class TestDocFaultInjection : public QObject {
    Q_OBJECT
    desktop::CheckedOpener m_opener;

private slots:
    void initTestCase()
    {
        m_opener = desktop::setCheckedOpener([](const QString &) { return true; });
    }
    void cleanupTestCase() { desktop::setCheckedOpener(m_opener); }

    void everyWriteFailed_data()
    {
        // The row's name is also its value, and the branches of everyWriteFailed compare that
        // exact text, so a row renamed here has to be renamed there.
        QTest::addColumn<QString>("command");
        // The header rows put back what a write cut short changed: one
        // channel's header, every channel's chainage, a one-channel profile.
        for (const char *c : {"results", "mark", "header", "chainage", "header, one channel", "delete trace",
                              "positions", "kml", "picture", "palette"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // Fills in a faultrun::Command from defaults that suit the two-channel profile, lets single
    // rows override them, then judges both the harness's report and the questions asked.
    void everyWriteFailed()
    {
        QFETCH(QString, command);
        faultrun::Command cmd;
        cmd.setup = makeProfile;
        cmd.names = QStringList{"A.", "B.", "pos.", "pic.", QString::fromUtf8("P-图形图像")};
        // The document's map writes its joined tiles into the program's cache.
        const QString mapCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/MapTile/";
        cmd.excused.push_back({"the map's joined picture in the program's cache, not a user's file: a failed write "
                               "leaves the earlier picture or none, and the next join makes it again",
                               [mapCache](const writeio::MetCall &m) { return m.path.startsWith(mapCache); }});
        // The folder a picture's save dialog opens in.
        cmd.excused.push_back({"the empty folder made only so that the picture's save dialog opens in it: when "
                               "its removal fails it stays empty where the profile's pictures go by default; the "
                               "picture is where the user chose",
                               [](const writeio::MetCall &m) {
                                   // Only the removal of this folder is excused; a failure while
                                   // making it still counts.
                                   return m.call == writeio::Call::Remove && m.path.endsWith(QString::fromUtf8("/P-图形图像"));
                               },
                               QStringList{QString::fromUtf8("P-图形图像")}});
        // The questions of each run: the palette's save asks before it
        // replaces the earlier table, nothing else asks.
        QList<QStringList> asked;
        // The palette's setup puts mine.rgb there beforehand, so every run of that row must ask
        // exactly once.
        const QStringList expected =
            command == "palette" ? QStringList{replaceQuestion("mine.rgb")} : QStringList();
        using Action = std::function<void(GRDView *, Answers &, const QString &root)>;
        // Stays empty for the palette row, which sets cmd.run itself.
        Action action;
        if (command == "results") {
            // The new anomaly covers 30 to 36, clear of the two that the setup saved.
            action = [](GRDView *doc, Answers &, const QString &) {
                auto *e = new Exception(QRectF(30, 10, 6, 12));
                e->setTypeName(QStringLiteral("脱空"));
                doc->appendExc(e, 0);
                doc->setModified(0);
                doc->saveResults();
            };
        } else if (command == "mark") {
            action = [](GRDView *doc, Answers &, const QString &) { doc->addMark(new Mark(7, 0)); };
        } else if (command == "header") {
            action = [](GRDView *doc, Answers &, const QString &) {
                doc->header(0)->setTimeWnd(80.f);
                doc->saveFileHead(0);
            };
        } else if (command == "chainage") {
            // 40 traces have 39 steps, so a range from 0 to 39 m puts them one metre apart.
            action = [](GRDView *doc, Answers &, const QString &) { doc->setPegRange(PegRange{0, 0.f, 0, 39.f, 10}); };
        } else if (command == "header, one channel") {
            // Writes A.grd alone, without index or results, so the header edit meets no side
            // files.
            cmd.setup = [](const QString &root) { ProfileWriter(ScanLen, 40).write(root + "/A.grd"); };
            action = [](GRDView *doc, Answers &, const QString &) {
                doc->header(0)->setTimeWnd(80.f);
                doc->saveFileHead(0);
            };
        } else if (command == "delete trace") {
            action = [](GRDView *doc, Answers &, const QString &) { doc->deleteScan(3); };
        } else if (command == "positions" || command == "kml") {
            const bool kml = command == "kml";
            // The file name must be set before the export starts, because the save dialog is
            // answered during that call. The flag kml is captured by value since the action
            // outlives this branch.
            action = [kml](GRDView *doc, Answers &a, const QString &root) {
                a.saveFile = root + (kml ? "/pos.kml" : "/pos.csv");
                if (kml)
                    doc->exportExcKml(channelFileKeys(doc->fileList()));
                else
                    doc->exportExcCoor(channelFileKeys(doc->fileList()));
            };
        } else if (command == "picture") {
            action = [](GRDView *doc, Answers &a, const QString &root) {
                a.saveFile = root + "/pic.png";
                doc->saveProfileImage();
            };
        }
        // Only the picture's save opens in a folder of its own.
        if (command != "picture")
            cmd.makesNo.push_back({writeio::Call::MakeFolder, "writes beside the profile: it makes no folder"});
        // With the folder rule above, this row rules out four kinds of call: making a folder,
        // creating, renaming and removing.
        if (command == "header, one channel") {
            // The header written where it stands.
            const char *why = "a header edited in place on a profile without side files: no file is made, renamed or removed";
            cmd.makesNo.push_back({writeio::Call::Create, why});
            cmd.makesNo.push_back({writeio::Call::Rename, why});
            cmd.makesNo.push_back({writeio::Call::Remove, why});
        }
        if (command == "palette") {
            // The palette editor's save, no document needed.
            cmd.setup = [](const QString &root) { writeBytesTo(root + "/mine.rgb", "an earlier palette"); };
            cmd.names = QStringList{"mine.rgb"};
            cmd.target = "mine.rgb";
            cmd.run = [&asked](const QString &root) {
                Answers a;
                a.saveFile = root + "/mine.rgb";
                a.replace = true;
                ColorBarDialog dlg;
                // Were the button not found, nothing would be clicked and no question recorded,
                // and the comparison with the one expected question would fail the row.
                if (auto *save = dlg.findChild<QPushButton *>("pushButton_save"))
                    save->click();
                asked << a.questions;
                return a.messages;
            };
        } else {
            // A command that matches no branch stops here instead of calling an empty function.
            QVERIFY(action);
            // The position, KML and picture rows name no target.
            if (command == "results")
                cmd.target = "A.rst";
            else if (command == "mark" || command.startsWith("header") || command == "chainage"
                     || command == "delete trace")
                cmd.target = "A.grd";
            const bool oneChannel = command == "header, one channel";
            // The action is copied into the run, while asked is shared by reference and gains one
            // entry per run.
            cmd.run = [action, oneChannel, &asked](const QString &root) {
                Answers a;
                {
                    // The inner scope closes the document before the lists are read, so anything
                    // said on closing is included. The one-channel row keeps only A.grd from the
                    // list.
                    auto doc = openDoc(oneChannel ? channels(root).mid(0, 1) : channels(root));
                    action(doc.get(), a, root);
                }
                asked << a.questions;
                return a.messages;
            };
        }
        faultrun::Tally tally;
        const QString problems = faultrun::runAll(cmd, &tally);
        // Printed before the check, so a failing row shows its tally too.
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(tally.summary()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // Without this, a harness that never called the run would pass the loop below over an
        // empty list.
        QVERIFY(!asked.isEmpty());
        // Runs with an injected failure must ask the same questions as any other.
        for (const QStringList &q : qAsConst(asked))
            QCOMPARE(q, expected);
    }
};

MIRDALE_TEST(TestDocFaultInjection)
#include "tst_faultinjection.moc"
