/*
 * Runs the writing module against a temporary folder while one chosen call of it is made to fail.
 * Each row of the table is a function that sets a fault, given as a kind of call, its place in the
 * count and an errno, then checks the returned failure, the reason text for that errno and what is
 * left in the folder. The fault, the call counts, the put-off removals and the journal's path
 * belong to the module, not to a case, so they have to be cleared between cases. Setup that must
 * succeed comes before the fault is set.
 */
#include "core/HeaderCheck.h"
#include "support/TestRegistry.h"
#include "writeio/WriteIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>

// The module's own calls go through its seam as well: a new file, the
// permissions it takes, a size change, the emptying of a working file, the
// sync of a finished package or working file, a settings file's lock and a
// private folder's making and removal can each be failed, and the failure
// comes back with its reason.
namespace {
QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries count too, so a leftover working file or lock can't escape the
    // check; sorting by name gives the lists a fixed order to compare with.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes with a plain QFile, so this setup is neither counted nor failed by the module's seam.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

using Case = std::function<void(const QString &dir)>;
} // namespace
// QtTest stores the column's values in its table by metatype, and the macro has to stand at global
// scope, after the namespace is closed.
Q_DECLARE_METATYPE(Case)

class TestModuleSeam : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each row, also after a failed one, so no fault reaches the next.
    void cleanup() { writeio::clearFault(); }

    // Only builds the rows. The functions run later, each in a temporary folder of its own, which
    // is why names such as a.grd can repeat.
    void everyCallCanBeFailed_data()
    {
        QTest::addColumn<Case>("check");
        QTest::newRow("a working file's creation") << Case([](const QString &dir) {
            writeio::setFault({writeio::Call::Create, 1, EMFILE});
            writeio::WorkingFile f(dir + "/a.grd");
            QString why;
            QVERIFY(!f.open(&why));
            QCOMPARE(why, headercheck::writeProblem(EMFILE));
            QVERIFY(entriesOf(dir).isEmpty());
        });
        QTest::newRow("the permissions a working file takes") << Case([](const QString &dir) {
            writeBytes(dir + "/a.grd", "earlier");
            QVERIFY(QFile::setPermissions(dir + "/a.grd", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            // The first Create call passes and the second fails: the working file has been made by
            // the time its permissions are refused, so opening has to take it away again. Only the
            // earlier a.grd may remain.
            writeio::setFault({writeio::Call::Create, 2, EPERM});
            writeio::WorkingFile f(dir + "/a.grd");
            QString why;
            QVERIFY(!f.open(&why));
            QCOMPARE(why, headercheck::writeProblem(EPERM));
            QCOMPARE(entriesOf(dir), QStringList{"a.grd"});
        });
        QTest::newRow("a checked file's size") << Case([](const QString &dir) {
            writeio::WorkingFile f(dir + "/a.grd");
            QVERIFY(f.open());
            // Set after open, so the resize is the first Write call counted. The file must stay at
            // 0 bytes rather than reach the 1048576 asked for.
            writeio::setFault({writeio::Call::Write, 1, EFBIG});
            QVERIFY(!f.file().resize(1 << 20));
            QCOMPARE(f.failure(), headercheck::writeProblem(EFBIG));
            QCOMPARE(QFileInfo(f.path()).size(), qint64(0));
        });
        QTest::newRow("the emptying of a working file its folder keeps") << Case([](const QString &dir) {
            QFile f;
            QVERIFY(writeio::createWorkingFile(f, dir + "/a.grd"));
            // The file needs some content, or its size of 0 after the failed removal would prove
            // nothing.
            QCOMPARE(f.write(QByteArray(4096, 'x')), qint64(4096));
            f.close();
            writeio::setFault({writeio::Call::Remove, 1, EIO});
            QVERIFY(!writeio::removeWorkingFile(f.fileName()));
            // Emptied through the seam: a write of its own.
            QCOMPARE(writeio::calls(writeio::Call::Write), 1);
            QCOMPARE(QFileInfo(f.fileName()).size(), qint64(0));
            writeio::clearFault();
            // With the fault cleared, the removal that was put off is carried out and the folder
            // ends up empty.
            writeio::removePutOff();
            QVERIFY(entriesOf(dir).isEmpty());
        });
        QTest::newRow("the sync of a finished package") << Case([](const QString &dir) {
            // An empty package: its end record alone.
            writeBytes(dir + "/a.xlsx", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
            // 4 signature bytes and 18 zeros make 22, the full length of a zip end record without
            // a comment. It passes here first, so the failure below comes from the sync and not
            // from the content.
            QVERIFY(writeio::zipComplete(dir + "/a.xlsx"));
            writeio::setFault({writeio::Call::Sync, 1, EDQUOT});
            QString why;
            QVERIFY(!writeio::zipComplete(dir + "/a.xlsx", &why));
            QCOMPARE(why, headercheck::writeProblem(EDQUOT));
            // One cut short says so.
            writeio::clearFault();
            // 4 + 10 = 14 bytes, less than the 22 of an end record.
            writeBytes(dir + "/b.xlsx", QByteArray("PK\x05\x06", 4) + QByteArray(10, '\0'));
            QVERIFY(!writeio::zipComplete(dir + "/b.xlsx", &why));
            QCOMPARE(why, headercheck::shortWriteProblem(dir + "/b.xlsx"));
        });
        QTest::newRow("a settings file's lock") << Case([](const QString &dir) {
            writeio::SettingsFile s(dir + "/Mirdale.conf");
            s.setValue("lan", 1);
            writeio::setFault({writeio::Call::Create, 1, EACCES});
            QString why;
            QVERIFY(!s.sync(&why));
            QCOMPARE(why, headercheck::writeProblem(EACCES));
            QCOMPARE(s.error(), why);
            QVERIFY(entriesOf(dir).isEmpty());
            writeio::clearFault();
            // The same object can sync again after a failure; this time the settings file is there
            // and its lock is gone.
            QVERIFY2(s.sync(&why), qPrintable(why));
            QCOMPARE(entriesOf(dir), QStringList{"Mirdale.conf"});
        });
        QTest::newRow("the removal of the journal's lock") << Case([](const QString &dir) {
            const QString journal = dir + "/leftovers.ini", lock = journal + ".lock";
            writeio::setJournalFile(journal);
            // Reads the journal from disk at each call, so the checks see what was saved and not a
            // value held in memory.
            const auto noted = [&] {
                return writeio::SettingsFile::read(journal).value("made/" + writeio::writerTag()).toStringList();
            };
            writeio::setFault({writeio::Call::Remove, 1, EIO});
            QString why;
            // False here doesn't mean that nothing was saved: the list is written before the
            // lock's removal fails, and the reason names the lock, not the journal.
            QVERIFY(!writeio::noteMadeFolders({dir + "/a"}, &why));
            QVERIFY(writeio::faultMet());
            QCOMPARE(why, headercheck::named(lock, headercheck::writeProblem(EIO)));
            writeio::clearFault();
            // Saved; the lock stays, and Qt's own lock files take it for this
            // process's.
            QCOMPARE(noted(), QStringList{dir + "/a"});
            QCOMPARE(entriesOf(dir), (QStringList{"leftovers.ini", "leftovers.ini.lock"}));
            {
                QLockFile qt(lock);
                qint64 pid = 0;
                QVERIFY(qt.getLockInfo(&pid, nullptr, nullptr));
                QCOMPARE(pid, QCoreApplication::applicationPid());
                QVERIFY(!qt.tryLock(0));
            }
            // It goes as the program ends.
            writeio::removePutOff();
            QCOMPARE(entriesOf(dir), QStringList{"leftovers.ini"});
            // Or at this process's next save, which takes it for stale.
            writeio::setFault({writeio::Call::Remove, 1, EIO});
            QVERIFY(!writeio::noteMadeFolders({dir + "/b"}, &why));
            writeio::clearFault();
            QVERIFY2(writeio::noteMadeFolders({dir + "/c"}, &why), qPrintable(why));
            // The folder from the save that reported failure is kept as well, and each save adds
            // to the list instead of replacing it.
            QCOMPARE(noted(), (QStringList{dir + "/a", dir + "/b", dir + "/c"}));
            QCOMPARE(entriesOf(dir), QStringList{"leftovers.ini"});
            // The journal's path outlives this case, while the folder it points into is deleted
            // after it.
            writeio::setJournalFile(QString());
        });
        QTest::newRow("a finished working file's own sync") << Case([](const QString &dir) {
            writeio::WorkingFile f(dir + "/a.csv");
            QVERIFY(f.open());
            QVERIFY(f.write("1,2\n"));
            writeio::setFault({writeio::Call::Sync, 1, EIO});
            QString why;
            QVERIFY(!f.finish(&why));
            QVERIFY(writeio::faultMet());
            // Tells the sync of the file itself from the sync of a folder, which is the same kind
            // of call.
            QVERIFY(!writeio::metCall().folder);
            QCOMPARE(why, headercheck::writeProblem(EIO));
            // Never placed.
            why.clear();
            // Placing after a failed finish has to fail with the first reason; why was cleared to
            // show that place fills it in itself.
            QCOMPARE(f.place(writeio::Place::Replace, &why), writeio::CopyResult::Failed);
            QCOMPARE(why, headercheck::writeProblem(EIO));
            QVERIFY(entriesOf(dir).isEmpty());
        });
        QTest::newRow("a private folder's making") << Case([](const QString &dir) {
            writeio::setFault({writeio::Call::MakeFolder, 1, ENOSPC});
            const writeio::PrivateFolder p(dir + "/work-XXXXXX");
            QVERIFY(!p.isValid());
            QVERIFY(p.path().isEmpty());
            // Two lines are expected: the message with the parent folder in place of %1, then the
            // system's reason.
            QCOMPARE(p.errorString(), QString::fromUtf8("在%1中创建临时文件夹失败！- 124\n").arg(dir)
                                          + headercheck::writeProblem(ENOSPC));
            QVERIFY(entriesOf(dir).isEmpty());
        });
        QTest::newRow("a private folder's removal") << Case([](const QString &dir) {
            QString made;
            {
                const writeio::PrivateFolder p(dir + "/work-XXXXXX");
                QVERIFY(p.isValid());
                made = p.path();
                QVERIFY(QFileInfo(made).fileName().startsWith("work-"));
                // "work-" is 5 characters and the six X are replaced one for one: 5 + 6 = 11.
                QCOMPARE(QFileInfo(made).fileName().size(), 11);
                QCOMPARE(QFileInfo(made).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
                writeBytes(p.filePath("picture.jpg"), "jpeg");
                // The last statement of the block, so the first Remove call comes from the
                // destructor of p.
                writeio::setFault({writeio::Call::Remove, 1, EIO});
            }
            // The picture's removal failed: it and its folder stay.
            QVERIFY(QFileInfo::exists(made + "/picture.jpg"));
            writeio::clearFault();
            // Removed by hand, what stays is told with why.
            {
                writeio::PrivateFolder p(dir + "/work-XXXXXX");
                writeBytes(p.filePath("picture.jpg"), "jpeg");
                writeio::setFault({writeio::Call::Remove, 1, EIO});
                writeio::FailedRemoval stayed;
                QVERIFY(!p.remove(&stayed));
                QCOMPARE(stayed.path, p.filePath("picture.jpg"));
                QCOMPARE(stayed.reason, headercheck::writeProblem(EIO));
                writeio::clearFault();
                QVERIFY(p.remove()); // once only
                QVERIFY(QFileInfo::exists(p.filePath("picture.jpg")));
                // The second remove reports success without deleting anything, so the test clears
                // this folder itself; otherwise the last check would find two.
                QVERIFY(QDir(p.path()).removeRecursively());
            }
            {
                const writeio::PrivateFolder again(dir + "/work-XXXXXX");
                QVERIFY(again.isValid());
                QVERIFY(again.path() != made);
            }
            // Only the first folder is left: the second was deleted above and the third went with
            // its object.
            QCOMPARE(entriesOf(dir), QStringList{QFileInfo(made).fileName()});
        });
    }
    void everyCallCanBeFailed()
    {
        QFETCH(Case, check);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // A failed check returns from the case's function alone, so the clearing below still runs,
        // and does so before tmp deletes the folder.
        check(tmp.path());
        writeio::clearFault();
        writeio::removePutOff();
    }
};

MIRDALE_TEST(TestModuleSeam)
#include "tst_moduleseam.moc"
