#include <QSaveFile>
#include <cerrno>
#include "core/HeaderCheck.h"
#include "JobRecorder.h"
#include "core/TraceIndexRecord.h"
#include "support/AgedFile.h"
#include "support/TestRegistry.h"
#include "support/WriterNames.h"

#include "writeio/WriteIO.h"

#include <QTemporaryDir>
#include <QtTest>

// Project creation: folders, the project file and the import that follows.
class TestProject : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString dataFile(const QString &name, int traces = 20)
    {
        ProfileWriter w(64, traces);
        w.noise(500);
        w.header().setExplain(u8("隧道"));
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }

    JobRecord create(const QString &prj, const QList<QFileInfo> &files, const QString &desc = QString())
    {
        FileProcessThread t;
        t.setJobKind(JobKind::CreateProject);
        t.setProjectPath(prj);
        t.setFileInfos(files);
        if (!desc.isNull())
            t.setProjectDescription(desc);
        return runRecorded(t);
    }

private slots:
    void createsFoldersProjectFileAndImports()
    {
        const QString a = dataFile("src/a.grd"), b = dataFile("src/b.grd");
        writeIdxFile(path("src/a.idx"), straightTrack(20));
        // An existing project folder: its contents stay, the project file is replaced.
        const QString folder = path("p1/line");
        QVERIFY(QDir().mkpath(folder + u8("/雷达数据")));
        QFile keep(folder + u8("/雷达数据/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("x") == 1);
        keep.close();
        QFile old(folder + "/line.prj");
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(5000, 'z')) == 5000);
        old.close();

        const JobRecord r = create(folder + "/line.prj", {QFileInfo(a), QFileInfo(b)});
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(r.progressCodes(), (QVector<int>{18, 19}));
        QCOMPARE(entriesOf(folder),
                 (QStringList{"line.prj", u8("图形图像"), u8("处理数据"), u8("报告报表"), u8("雷达数据")}));
        QCOMPARE(entriesOf(folder + u8("/雷达数据")), (QStringList{"a.grd", "a.idx", "b.grd", "keep.txt"}));

        const QByteArray prj = readAll(folder + "/line.prj");
        QCOMPARE(prj.size(), 1028);
        QCOMPARE(prj.mid(1024), QByteArray(4, '\0'));
        // The first file's header, but for the modification stamp.
        QByteArray header = readAll(a).left(1024);
        QCOMPARE(prj.left(36), header.left(36));
        QCOMPARE(prj.mid(40, 984), header.mid(40, 984));
        QCOMPARE(readAll(folder + u8("/雷达数据/a.grd")), readAll(a));
    }

    void descriptionIsStoredWithItsLength_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("abc") << "abc" << QByteArray("\x04\0\0\0abc\0", 8);
        QTest::newRow("gb18030") << u8("隧道") << QByteArray("\x05\0\0\0\xcb\xed\xb5\xc0\0", 9);
    }
    void descriptionIsStoredWithItsLength()
    {
        QFETCH(QString, desc);
        QFETCH(QByteArray, tail);
        const QString a = dataFile("d/a.grd");
        const QString prj = path(QStringLiteral("d/%1/x.prj").arg(QTest::currentDataTag()));
        QVERIFY(create(prj, {QFileInfo(a)}, desc).log.alarms.isEmpty());
        const QByteArray bytes = readAll(prj);
        QCOMPARE(bytes.size(), 1024 + tail.size());
        QCOMPARE(bytes.mid(1024), tail);
    }

    void failuresEndTheJob()
    {
        const QString a = dataFile("f/a.grd");
        // The project folder cannot be made: a file stands in its way.
        QFile blocker(path("f/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        JobRecord r = create(path("f/blocked/p/p.prj"), {QFileInfo(a)});
        QCOMPARE(r.log.alarms, QStringList{u8("创建项目文件夹") + path("f/blocked/p") + u8("失败！- 081\n")
                                           + headercheck::writeProblem(ENOTDIR)});
        QCOMPARE(r.progressCodes(), QVector<int>{18});

        // The images folder cannot be made: its own path is named.
        QVERIFY(QDir().mkpath(path("f/q")));
        QFile img(path(u8("f/q/图形图像")));
        QVERIFY(img.open(QIODevice::WriteOnly));
        img.close();
        r = create(path("f/q/q.prj"), {QFileInfo(a)});
        QCOMPARE(r.log.alarms, QStringList{u8("创建图形图像文件夹") + path(u8("f/q/图形图像")) + u8("失败！- 085\n")
                                           + headercheck::writeProblem(ENOTDIR)});
        QVERIFY(!QFile::exists(path("f/q/q.prj")));
        QCOMPARE(entriesOf(path("f/q")), QStringList{u8("图形图像")});

        // The first data file cannot be read: no project file, and the
        // folders made for it go again.
        const QString missing = path("f/none.grd");
        r = create(path("f/r/r.prj"), {QFileInfo(missing), QFileInfo(a)});
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + missing + u8("失败！- 014")});
        QVERIFY(!QFileInfo::exists(path("f/r")));

        // The project file cannot be written: nothing is imported.
        QVERIFY(QDir().mkpath(path("f/s/s.prj")));
        r = create(path("f/s/s.prj"), {QFileInfo(a)});
        QCOMPARE(r.log.alarms, QStringList{u8("创建项目文件") + path("f/s/s.prj") + u8("失败！- 086\n")
                                           + headercheck::writeProblem(EISDIR)});
        QCOMPARE(entriesOf(path("f/s")), QStringList{"s.prj"});
        QCOMPARE(r.progressCodes(), QVector<int>{18});
    }

    // A failed creation removes the folders it made, its missing parents
    // included, and nothing else: not a folder that was there before, nor
    // one that holds a file.
    void failedCreationRemovesOnlyItsFolders()
    {
        const QString missing = path("o/none.grd");
        // Nothing of the path was there.
        JobRecord r = create(path("o/new/deep/p/p.prj"), {QFileInfo(missing)});
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + missing + u8("失败！- 014")});
        QVERIFY(!QFileInfo::exists(path("o/new")));

        // An earlier project folder with data of its own.
        const QString folder = path("o/old");
        QVERIFY(QDir().mkpath(folder + u8("/雷达数据")));
        QVERIFY(QDir().mkpath(folder + u8("/报告报表")));
        QFile keep(folder + u8("/雷达数据/keep.grd"));
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("x") == 1);
        keep.close();
        r = create(folder + "/old.prj", {QFileInfo(missing)});
        QCOMPARE(r.log.alarms.size(), 1);
        QCOMPARE(entriesOf(folder), (QStringList{u8("报告报表"), u8("雷达数据")}));
        QCOMPARE(entriesOf(folder + u8("/雷达数据")), QStringList{"keep.grd"});
    }

    // A data file that cannot be copied fails the creation: no project file
    // (an earlier one stays as it was) and none of the copies it made.
    void failedCopyLeavesNoProject_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("new project") << false;
        QTest::newRow("earlier project file") << true;
    }
    void failedCopyLeavesNoProject()
    {
        QFETCH(bool, earlier);
        const QString sub = QStringLiteral("c/%1").arg(QTest::currentDataTag()).replace(' ', '-');
        const QString a = dataFile(sub + "/src/a.grd");
        writeIdxFile(path(sub + "/src/a.idx"), straightTrack(20));
        const QString gone = path(sub + "/src/gone.grd");
        const QString folder = path(sub + "/p");
        const QString prj = folder + "/p.prj";
        const QByteArray old(2000, 'o');
        if (earlier) {
            QVERIFY(QDir().mkpath(folder));
            QFile f(prj);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        const JobRecord r = create(prj, {QFileInfo(a), QFileInfo(gone)});
        QCOMPARE(r.log.alarms, (QStringList{u8("拷贝文件") + gone + u8("失败！- 042\n文件不存在\n项目") + prj
                                            + u8("未创建，本次拷贝的文件均已删除！")}));
        // The folders it made go again; the folder of an earlier project stays.
        QCOMPARE(QFileInfo::exists(folder), earlier);
        if (earlier) {
            QCOMPARE(entriesOf(folder), QStringList{"p.prj"});
            QCOMPARE(readAll(prj), old);
        }
    }

    // A stop keeps the project file with the data copied until then.
    // A creation (or an import) notes the project's data folder for the
    // start-up sweep: one killed while it copied leaves a working copy there
    // (and no project file), which the next start-up removes. The copies
    // made and the user's files stay.
    void killedCreationIsClearedAtStartUp()
    {
        QTemporaryDir journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        const QString a = dataFile("k/src/lab_a.grd");
        const QString folder = path("k/p"), data = folder + u8("/雷达数据");
        QVERIFY(create(folder + "/p.prj", {QFileInfo(a)}).log.alarms.isEmpty());
        QVERIFY(writeio::SettingsFile::read(journal).value("folders").toStringList().contains(data));

        // What the kill left while lab_b.grd was being copied.
        QVERIFY(QFile::remove(folder + "/p.prj"));
        const QString working = killedWriterWorkingFile(data + "/lab_b.grd");
        QVERIFY(writeAgedFile(working, "half a copy"));
        QVERIFY(writeAgedFile(data + "/survey.grd.part", "the user's"));

        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 1);
        QVERIFY(!QFileInfo::exists(working));
        QCOMPARE(entriesOf(data), (QStringList{"lab_a.grd", "survey.grd.part"}));
        QCOMPARE(readAll(data + "/lab_a.grd"), readAll(a));
        writeio::setJournalFile(QString());
    }

    void stoppedCreationKeepsTheProject()
    {
        const QString a = dataFile("st/src/a.grd");
        FileProcessThread t;
        t.setJobKind(JobKind::CreateProject);
        t.setProjectPath(path("st/p/p.prj"));
        t.setFileInfos({QFileInfo(a)});
        t.onStop();
        const JobRecord r = runRecorded(t);
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(readAll(path("st/p/p.prj")).size(), 1028);
        QVERIFY(entriesOf(path(u8("st/p/雷达数据"))).isEmpty());
    }
};
MIRDALE_TEST(TestProject)
#include "tst_project.moc"
