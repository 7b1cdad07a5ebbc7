// The folders the jobs make keep their names on disk under the English
// interface; a project an earlier version made under English keeps its own.
#include "ImageExportSteps.h"
#include "JobRecorder.h"
#include "core/FolderNames.h"
#include "engine/AmplitudeExport.h"
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks folder names twice over: directly through the foldernames functions, and through the
// folders that create, import and export jobs leave on disk. Every test first makes sure the
// English texts are loaded, since otherwise finding Chinese names on disk would prove nothing.
class TestEnglishFolders : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The name may contain subfolders and the full path comes back, ready for a job's file list.
    QString dataFile(const QString &name, int traces = 20)
    {
        ProfileWriter w(64, traces);
        w.noise(500);
        // The temporary folder starts out empty, so a subfolder such as src has to exist before
        // the profile is written into it.
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }

private slots:
    // The table itself: names on disk, labels, the older names.
    void namesAndLabels()
    {
        English en;
        QVERIFY(en.loaded);
        using namespace foldernames;
        const struct {
            Kind kind;
            const char *disk, *label;
        } rows[] = {{RadarData, "雷达数据", "Radar Data"},
                    {ProcessedData, "处理数据", "Processed Data"},
                    {Reports, "报告报表", "Reports"},
                    {Images, "图形图像", "Images"},
                    {Batch, "批量处理", "Batch Processing"}};
        for (const auto &r : rows) {
            QCOMPARE(onDisk(r.kind), u8(r.disk));
            QCOMPARE(label(r.kind), u8(r.label));
            // The list holds the names present side by side. A label replaces the disk name only
            // if no neighbour already has it, or two entries would look the same.
            QCOMPARE(shownName(u8(r.disk), {u8(r.disk)}), u8(r.label));
            // Beside a folder that already bears the label the name shows as it is.
            QCOMPARE(shownName(u8(r.disk), {u8(r.disk), u8(r.label)}), u8(r.disk));
        }
        // Names that are not disk names pass through unchanged, even one that equals a label.
        QCOMPARE(shownName("Radar Data", {"Radar Data"}), QString("Radar Data"));
        QCOMPARE(shownName("other", {}), QString("other"));
        // Both singular and plural forms count as older names, so a project with either keeps its
        // folder.
        QCOMPARE(olderNames(Reports), (QStringList{"Report", "Reports"}));
        QCOMPARE(olderNames(Images), (QStringList{"Image", "Images"}));
    }

    // A project created and imported into under the English interface.
    void projectCreatedUnderEnglish()
    {
        English en;
        QVERIFY(en.loaded);
        const QString a = dataFile("src/a.grd");
        const QString folder = path("made/line");
        FileProcessThread t;
        t.setJobKind(JobKind::CreateProject);
        // Creating takes the path of the project file, whereas the import below takes the folder
        // that holds it.
        t.setProjectPath(folder + "/line.prj");
        t.setFileInfos({QFileInfo(a)});
        QVERIFY(runRecorded(t).log.alarms.isEmpty());
        // The expected names stand in code point order, with the ASCII name first. The batch
        // folder is not among them.
        QCOMPARE(entriesOf(folder),
                 (QStringList{"line.prj", u8("图形图像"), u8("处理数据"), u8("报告报表"), u8("雷达数据")}));

        FileProcessThread import;
        import.setJobKind(JobKind::Import);
        import.setProjectPath(folder);
        import.setFileInfos({QFileInfo(dataFile("src/b.grd"))});
        QVERIFY(runRecorded(import).log.alarms.isEmpty());
        QCOMPARE(entriesOf(folder + u8("/雷达数据")), (QStringList{"a.grd", "b.grd"}));
        // Still the project file and four folders: the import found the existing data folder and
        // added no English one beside it.
        QCOMPARE(entriesOf(folder).size(), 5);
    }

    // A project an earlier version made under English: its folders are used
    // as they are, no second set is made; where both names are there the
    // name on disk wins.
    void olderProjectKeepsItsFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        // The order must match the kinds array in the test, which is compared index by index.
        QTest::addColumn<QStringList>("used"); // radar, processed, reports, images
        QTest::newRow("made under Chinese")
            << QStringList{u8("雷达数据"), u8("处理数据"), u8("报告报表"), u8("图形图像")}
            << QStringList{u8("雷达数据"), u8("处理数据"), u8("报告报表"), u8("图形图像")};
        QTest::newRow("made under English")
            << QStringList{"Radar Data", "Processed Data", "Report", "Image"}
            << QStringList{"Radar Data", "Processed Data", "Report", "Image"};
        // Processed Data is present but not used, because the folder with the disk name takes
        // precedence.
        QTest::newRow("both processed folders")
            << QStringList{u8("雷达数据"), u8("处理数据"), "Processed Data", u8("报告报表"), u8("图形图像")}
            << QStringList{u8("雷达数据"), u8("处理数据"), u8("报告报表"), u8("图形图像")};
        // No processed folder exists here, so the lookup answers with the disk name, the one a new
        // folder would get.
        QTest::newRow("reports made by the dialog") << QStringList{u8("雷达数据"), "Reports", "Images"}
                                                    << QStringList{u8("雷达数据"), u8("处理数据"), "Reports", "Images"};
    }
    void olderProjectKeepsItsFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, used);
        English en;
        QVERIFY(en.loaded);
        // Every row needs a project folder of its own; the shared one would still hold the folders
        // of earlier rows.
        QTemporaryDir dir;
        for (const QString &f : folders)
            QVERIFY(QDir(dir.path()).mkpath(f));
        const foldernames::Kind kinds[] = {foldernames::RadarData, foldernames::ProcessedData, foldernames::Reports,
                                           foldernames::Images};
        // A lookup only returns a path. The listing at the end would show a folder made here, as
        // in the row without a processed one.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(foldernames::in(dir.path(), kinds[k]), dir.path() + "/" + used[k]);

        FileProcessThread import;
        import.setJobKind(JobKind::Import);
        import.setProjectPath(dir.path());
        import.setFileInfos({QFileInfo(dataFile("src/c.grd"))});
        QVERIFY(runRecorded(import).log.alarms.isEmpty());
        QCOMPARE(entriesOf(dir.path() + "/" + used[0]), QStringList{"c.grd"});
        // The listing comes back sorted, so a sorted copy of the starting folders is compared.
        // Equality means that the import neither added nor renamed one.
        QCOMPARE(entriesOf(dir.path()), [&] {
            QStringList sorted = folders;
            sorted.sort();
            return sorted;
        }());
    }

    // Folders of the batch run, the exports and the split proposal.
    void jobFolders()
    {
        English en;
        QVERIFY(en.loaded);
        // The batch folder lies beside the data file. With no older folder there, the disk name is
        // used.
        QCOMPARE(FileProcessThread::batchFolder("/s/line.grd"), u8("/s/批量处理"));
        QTemporaryDir older;
        QVERIFY(QDir(older.path()).mkpath("Batch Processing"));
        // An existing folder with the English name is taken over, as for the project folders.
        QCOMPARE(FileProcessThread::batchFolder(older.path() + "/line.grd"), older.path() + "/Batch Processing");

        const QString a = dataFile("exp/a.grd", 30);
        {
            FileProcessThread t;
            t.setJobKind(JobKind::ExportAmplitude);
            t.setProcessParams(amplitudeExportSteps({a}, {30}, -1, path("exp/out"), "line", 10));
            QCOMPARE(runRecorded(t).log.alarms, QStringList());
        }
        {
            FileProcessThread t;
            t.setJobKind(JobKind::ExportImage);
            // Traces 0 to 29 are the whole 30-trace profile. The output folder and base name are
            // those of the amplitude export, so only the endings keep the two results apart.
            t.setProcessParams(imageExportSteps(snapshotOf({a}), path("exp/out"), "line", 0, 29, 30));
            QCOMPARE(runRecorded(t).log.alarms, QStringList());
        }
        QCOMPARE(entriesOf(path("exp/out")), (QStringList{u8("line-导出剖面"), u8("line-导出振幅")}));
        // For the split only the ending is checked; no split job runs in this test.
        QCOMPARE(foldernames::ending(foldernames::Split), u8("-切分"));
    }
};

MIRDALE_TEST(TestEnglishFolders)

#include "tst_englishfolders.moc"
