/*
 * Runs an import job on two generated data files and compares the project's data folder with what
 * is expected. Side files are planted first, in the source folder and in the project, so the
 * listing and the bytes read afterwards show which ones were copied, skipped or kept.
 */
#include "JobRecorder.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// A data file enters a project with the side files that belong to it: trace
// index, interpretation results and processing history.
class TestImportSideFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString dataFile(const QString &name)
    {
        ProfileWriter w(32, 10);
        w.noise(300, quint32(qHash(name)));
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }
    // Makes no folder, so the target's must exist: dataFile makes "in", the test makes the
    // project's. Returns void because a failing QVERIFY leaves by a plain return.
    void sideFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

private slots:
    void sideFilesGoAlongByBaseName()
    {
        const QString ab = dataFile("in/a.b.grd"), c = dataFile("in/c.grd");
        writeIdxFile(path("in/a.idx"), straightTrack(10));
        sideFile("in/a.rst", "results of a");
        // The explicit length keeps the four zero bytes; without it the array would end at the
        // first and be empty.
        sideFile("in/a.dpm", QByteArray("\0\0\0\0", 4));
        sideFile("in/a.b.rst", "not the results of a.b.grd");
        // Only c's history: its results are not there.
        sideFile("in/c.dpm", "history of c");
        const QString project = path("p");
        QVERIFY(QDir().mkpath(project + u8("/雷达数据")));
        // A result already in the project is kept.
        const QString data = project + u8("/雷达数据/");
        // There is no in/c.rst, so this also checks that a missing source neither removes nor
        // empties the project's file.
        sideFile("p/" + u8("雷达数据") + "/c.rst", "kept");

        FileProcessThread t;
        t.setJobKind(JobKind::Import);
        t.setProjectPath(project);
        t.setFileInfos({QFileInfo(ab), QFileInfo(c)});
        const JobRecord r = runRecorded(t);
        QVERIFY(r.log.alarms.isEmpty());
        // The base name ends at the first dot: a.b.grd brings a.idx, a.rst and a.dpm, while
        // a.b.rst stays behind.
        QCOMPARE(entriesOf(data), (QStringList{"a.b.grd", "a.dpm", "a.idx", "a.rst", "c.dpm", "c.grd", "c.rst"}));
        QCOMPARE(readAll(data + "a.rst"), readAll(path("in/a.rst")));
        QCOMPARE(readAll(data + "a.dpm"), readAll(path("in/a.dpm")));
        QCOMPARE(readAll(data + "c.dpm"), QByteArray("history of c"));
        QCOMPARE(readAll(data + "c.rst"), QByteArray("kept"));
        // The sources are untouched.
        QCOMPARE(readAll(path("in/a.rst")), QByteArray("results of a"));
    }
};

MIRDALE_TEST(TestImportSideFiles)
#include "tst_importsidefiles.moc"
