#include "support/AgedFile.h"
#include "support/EndedRuns.h"
#include "support/ProcessGuards.h"
#include "support/WriterNames.h"
#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"
#include "platform/office/QWord.h"
#include "platform/xlsx/XlsxDocument.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

// Every writer writes a working file of one form (hidden, writer-tagged,
// beside its target) and notes its folder; the start-up removes the dead
// writers' ones in every noted folder, and the private and picture folders
// of runs that ended. Nothing else is taken, however old: a hidden name without a
// writer is the user's.
namespace {
// A leftover of an hour ago.
void touch(const QString &path)
{
    QVERIFY(writeAgedFile(path));
}

// A working file written just now, as by a save in progress elsewhere.
void fresh(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("busy") == 4);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class TestStaleWorkingFiles : public QObject {
    Q_OBJECT

private slots:
    // A save writes nothing but its file, takes nothing of the folder, and
    // notes the folder.
    void savesNoteTheirFolderAndTakeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("workbook") << "r.xlsx";
        QTest::newRow("report document") << "r.docx";
    }
    void savesNoteTheirFolderAndTakeNothing()
    {
        QFETCH(QString, name);
        QTemporaryDir dir, journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        QStringList before{".budget.xlsx.1a2b3c4d.tmp", ".notes.docx.1a2b3c4d.part", ".photo-1.jpg.1a2b3c4d.part",
                           ".table-2.csv.1a2b3c4d.part", ".r.xlsx.0123abcd.tmp", ".r.docx.0123abcd.part"};
        before << QFileInfo(killedWriterWorkingFile(dir.filePath(name))).fileName();
        for (const QString &n : before)
            touch(dir.filePath(n));
        if (name.endsWith(".xlsx")) {
            QXlsx::Document doc;
            QVERIFY(doc.write(1, 1, QStringLiteral("x")));
            QVERIFY(doc.saveAs(dir.filePath(name)));
        } else {
            const QString templ = qEnvironmentVariable("MIRDALE_SOURCE_DIR")
                                  + QStringLiteral("/resources/template/en/AnomalyReportTemplate.dotx");
            if (!QFileInfo::exists(templ))
                QSKIP("no report template (MIRDALE_SOURCE_DIR not set)");
            QWord word;
            QVERIFY2(word.createDocument(dir.filePath(name), templ), qPrintable(word.lastError()));
            QVERIFY2(word.saveAs(), qPrintable(word.lastError()));
            word.close();
        }
        QStringList expected = before + QStringList{name};
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
        QCOMPARE(QSettings(journal, QSettings::IniFormat).value("folders").toStringList(),
                 QStringList{QFileInfo(dir.path()).absoluteFilePath()});
        writeio::setJournalFile(QString());
    }

    void startUpRemovesLeftoversInNotedFolders()
    {
        QTemporaryDir dir, journalDir, temp;
        const QString journal = journalDir.filePath("Vesk/Mirdale/leftovers.ini"); // a folder not made yet
        writeio::setJournalFile(journal);
        const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
        for (const QString &f : {a, b, c})
            QVERIFY(QDir().mkpath(f));
        // A workbook saved in a notes a; b is noted as a staged export notes it.
        QXlsx::Document doc;
        QVERIFY(doc.write(1, 1, QStringLiteral("x")));
        QVERIFY(doc.saveAs(a + "/r.xlsx"));
        writeio::noteFolder(b);
        QStringList staleA;
        for (const QString &name : {"r.xlsx", "x-1.png", "x.docx", "line.grd"})
            staleA << QFileInfo(killedWriterWorkingFile(a + "/" + name)).fileName();
        const QStringList keptA{"r.xlsx", ".notes.0123abcd.tmp", "x-1.png", ".budget.xlsx.1a2b3c4d.tmp",
                                ".notes.docx.1a2b3c4d.part", ".photo-1.jpg.1a2b3c4d.part", ".table-2.csv.1a2b3c4d.part",
                                ".r.xlsx.0123abcd.tmp", ".x.docx.0123abcd.part.k3x9qa"};
        for (const QString &name : staleA + keptA)
            if (name != "r.xlsx")
                touch(a + "/" + name);
        const QStringList staleB{QFileInfo(killedWriterWorkingFile(b + "/line-2-3.csv")).fileName()};
        const QStringList keptB{".line-2-3.csv.89abcdef.part", "line-2-3.csv"};
        for (const QString &name : staleB + keptB)
            touch(b + "/" + name);
        const QString shared = otherComputerWorkingFile(b + "/shared-1.csv");
        fresh(shared);
        const QString unnoted = QFileInfo(killedWriterWorkingFile(c + "/r.xlsx")).fileName();
        touch(c + "/" + unnoted); // a folder never written in

        // The temporary folder stays as it is: the folders of a report run
        // that ended, one in use here, and folders of such names that are
        // not the program's.
        const QStringList endedDirs = endedRunFolders(temp.path());
        QCOMPARE(endedDirs.size(), 2);
        const writeio::PrivateFolder inUse(writeio::pictureFolderTemplate(temp.path()));
        QVERIFY(inUse.isValid());
        touch(inUse.filePath("picture.jpg"));
        QStringList keptDirs{QFileInfo(inUse.path()).fileName(),
                             "mirdale-report-" + QString::number(getppid()) + "-live00", "mirdale-report-notes",
                             "mirdale-reports"};
        for (const QString &d : keptDirs.mid(1)) {
            QVERIFY(QDir().mkpath(temp.filePath(d)));
            touch(temp.filePath(d) + "/picture.jpg");
        }
        for (const QString &d : endedDirs)
            keptDirs << QFileInfo(d).fileName();

        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp.path()));
        const int removed = writeio::removeLeftoversAtStartup(journal);

        QCOMPARE(removed, staleA.size() + staleB.size());
        QStringList expected = keptA;
        expected.sort();
        QCOMPARE(entries(a), expected);
        expected = keptB + QStringList{QFileInfo(shared).fileName()};
        expected.sort();
        QCOMPARE(entries(b), expected);
        QCOMPARE(entries(c), QStringList{unnoted});
        expected = keptDirs;
        expected.sort();
        QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);
        // The journal keeps only the folder with a file too fresh to take;
        // the next start-up takes it once it is old.
        QCOMPARE(QSettings(journal, QSettings::IniFormat).value("folders").toStringList(), QStringList{b});
        touch(a + "/.r.xlsx.89abcdef.tmp");
        touch(shared);
        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 1);
        QVERIFY(QSettings(journal, QSettings::IniFormat).value("folders").toStringList().isEmpty());
        QVERIFY(QFileInfo::exists(a + "/.r.xlsx.89abcdef.tmp"));
        QVERIFY(!QFileInfo::exists(shared));
        writeio::setJournalFile(QString());
    }

    // The start-up takes only the names writers of this program make: a
    // visible "<name>.grd.part" (a browser's download being resumed) or a
    // hidden one without a writer stays, however old; a dead writer's
    // working copy goes.
    void startUpKeepsTheUsersFiles()
    {
        QTemporaryDir dir, journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        const QString data = dir.filePath(QString::fromUtf8("数据"));
        QVERIFY(QDir().mkpath(data));
        writeio::noteFolder(data);
        const QStringList kept{"survey.grd.part", "notes.GRD.part", "line7.eic.part", ".x.grd.part", "survey.grd"};
        for (const QString &name : kept)
            QVERIFY(writeAgedFile(data + "/" + name, "the user's"));
        const QStringList stale{killedWriterWorkingFile(data + "/line-P00.grd"),
                                killedWriterWorkingFile(data + "/survey.grd"),
                                killedWriterWorkingFile(data + "/lab.eic")};
        for (const QString &path : stale)
            QVERIFY(writeAgedFile(path, "traces"));

        QCOMPARE(writeio::removeLeftoversAtStartup(journal), stale.size());
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(entries(data), expected);
        for (const QString &name : kept)
        {
            QFile f(data + "/" + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("the user's"));
        }
        QVERIFY(QSettings(journal, QSettings::IniFormat).value("folders").toStringList().isEmpty());
        writeio::setJournalFile(QString());
    }
};

MIRDALE_TEST(TestStaleWorkingFiles)
#include "tst_staleworkingfiles.moc"
