#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// The working file's promise: under its final name a file is the whole new
// file, synced, or the earlier one is untouched; a failure always has a
// reason; a protected file is refused; a link is written through.
namespace {
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QStringList entries(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// New contents in many small writes and a few large ones.
QByteArray contents()
{
    QByteArray b;
    for (int i = 0; i < 3000; ++i)
        b += QByteArray::number(i) + ",";
    b += QByteArray(600 * 1024, 'x');
    for (int i = 0; i < 100; ++i)
        b += "line " + QByteArray::number(i) + "\n";
    return b;
}

bool writePieces(QIODevice *dev, const QByteArray &all)
{
    // Small pieces first, then the large block, then the tail.
    int at = 0;
    while (at < 12000) {
        const int n = qMin(7, all.size() - at);
        if (dev->write(all.constData() + at, n) != n)
            return false;
        at += n;
    }
    const int big = 600 * 1024;
    if (dev->write(all.constData() + at, big) != big)
        return false;
    at += big;
    return dev->write(all.constData() + at, all.size() - at) == all.size() - at;
}

struct FaultGuard {
    ~FaultGuard() { writeio::clearFault(); }
};
} // namespace

class TestWorkingFile : public QObject {
    Q_OBJECT
private slots:
    void everyCallFailedInTurn_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("shortWrite");
        QTest::addColumn<bool>("earlier");      // a file is replaced
        QTest::addColumn<bool>("writerFails"); // the writer fails part way: its working file is discarded
        // The calls the Nth fault must meet, in turn, where a row names them:
        // "file" (the working file's own sync), "folder" (its folder's, for a
        // new name), "folder after replace"; one more meets nothing.
        QTest::addColumn<QStringList>("meets");
        for (bool earlier : {true, false}) {
            const QByteArray e = earlier ? " over a file" : " new";
            const QStringList none;
            QTest::newRow("write ENOSPC" + e) << int(writeio::Call::Write) << ENOSPC << false << earlier << false << none;
            QTest::newRow("write EFBIG" + e) << int(writeio::Call::Write) << EFBIG << false << earlier << false << none;
            QTest::newRow("write EIO" + e) << int(writeio::Call::Write) << EIO << false << earlier << false << none;
            QTest::newRow("short write" + e) << int(writeio::Call::Write) << ENOSPC << true << earlier << false << none;
            // writeFile places with Place::Replace: a new name's folder is
            // synced on that branch too.
            QTest::newRow("sync EIO" + e) << int(writeio::Call::Sync) << EIO << false << earlier << false
                                          << QStringList{"file", earlier ? "folder after replace" : "folder"};
            QTest::newRow("rename EIO" + e) << int(writeio::Call::Rename) << EIO << false << earlier << false << none;
            QTest::newRow("rename ENOSPC" + e) << int(writeio::Call::Rename) << ENOSPC << false << earlier << false
                                               << none;
            // A save that completes removes nothing: the removal is the
            // discard of a failed writer's working file.
            QTest::newRow("remove EIO, writer fails" + e) << int(writeio::Call::Remove) << EIO << false << earlier << true
                                                          << none;
            QTest::newRow("remove EACCES, writer fails" + e)
                << int(writeio::Call::Remove) << EACCES << false << earlier << true << none;
        }
    }
    // Each run fails the Nth call of a kind, for every N until a run no
    // longer meets the fault (the first run always does): either the new
    // file is whole under its name, or the earlier one is byte for byte as
    // it was; no working file stays; a failure has a reason. A failed sync,
    // rename or removal is never passed over, but for the folder's sync after
    // the new file replaced the earlier one (the earlier file is gone with
    // the rename: the new one stays). A working file whose removal failed is
    // emptied and removed as the program ends.
    void everyCallFailedInTurn()
    {
        QFETCH(int, call);
        QFETCH(int, error);
        QFETCH(bool, shortWrite);
        QFETCH(bool, earlier);
        QFETCH(bool, writerFails);
        QFETCH(QStringList, meets);
        FaultGuard guard;
        QTemporaryDir dir;
        const QString target = dir.filePath("out.csv");
        const QByteArray old = "old contents\n";
        const QByteArray fresh = contents();
        const auto writer = [&](QIODevice *dev) {
            if (!writerFails)
                return writePieces(dev, fresh);
            dev->write(fresh.left(12000));
            return false; // its own failure, part way
        };
        for (int n = 1; n < 50; ++n) {
            QFile::remove(target);
            if (earlier)
                writeBytes(target, old);
            const QStringList before = entries(dir.path());
            writeio::setFault({writeio::Call(call), n, error, shortWrite});
            QString why;
            const auto r = writeio::writeFile(target, writer, &why);
            const bool met = writeio::faultMet();
            const writeio::MetCall m = writeio::metCall();
            writeio::clearFault();
            if (!meets.isEmpty()) {
                const QString what = !met          ? QStringLiteral("nothing")
                                     : !m.folder     ? QStringLiteral("file")
                                     : m.afterReplace ? QStringLiteral("folder after replace")
                                                      : QStringLiteral("folder");
                QCOMPARE(what, meets.value(n - 1, QStringLiteral("nothing")));
                // A failed sync that was not passed over is told with its reason.
                if (met && r == writeio::CopyResult::Failed)
                    QCOMPARE(why, headercheck::writeProblem(error));
            }
            if (m.call == writeio::Call::Remove) {
                // Put off, and emptied meanwhile.
                QVERIFY2(writeio::isPutOff(m.path), qPrintable(m.path + " failed to go and was let be"));
                QCOMPARE(QFileInfo(m.path).size(), qint64(0));
                writeio::removePutOff(); // as the program ends
            }
            QStringList after = entries(dir.path());
            if (!met) {
                // Past the calls of the kind: the run is the unfaulted one.
                QVERIFY2(n > 1, "the fault was never met: the row tests a plain save");
                if (writerFails) {
                    QCOMPARE(r, writeio::CopyResult::Failed);
                    QCOMPARE(after, before);
                    QCOMPARE(readBytes(target), earlier ? old : QByteArray("<none>"));
                } else {
                    QCOMPARE(r, writeio::CopyResult::Copied);
                    QCOMPARE(readBytes(target), fresh);
                    QCOMPARE(after, QStringList{"out.csv"});
                }
                return;
            }
            if (r == writeio::CopyResult::Copied) {
                QVERIFY(!writerFails);
                QCOMPARE(readBytes(target), fresh);
                QCOMPARE(after, QStringList{"out.csv"});
                if (call != int(writeio::Call::Write)) {
                    QVERIFY2(earlier && m.call == writeio::Call::Sync && m.folder && m.afterReplace,
                             qPrintable(QStringLiteral("call %1 (%2) failed and the save counted as done")
                                            .arg(n)
                                            .arg(m.folder ? "the folder's sync" : m.path)));
                }
            } else {
                QVERIFY2(!why.isEmpty(), qPrintable(QStringLiteral("no reason at call %1").arg(n)));
                QCOMPARE(after, before);
                QCOMPARE(readBytes(target), earlier ? old : QByteArray("<none>"));
            }
        }
        QFAIL("the fault was still met at the 50th call");
    }

    // A file nobody may write (mode 0444) is refused, root or not; it and
    // the folder stay as they were.
    void protectedFileRefused()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("flow.bpm");
        writeBytes(target, "old");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        struct stat st0 {};
        ::stat(QFile::encodeName(target).constData(), &st0);
        QString why;
        QCOMPARE(writeio::writeFile(target, [](QIODevice *d) { return d->write("new") == 3; }, &why),
                 writeio::CopyResult::Failed);
        QVERIFY(!why.isEmpty());
        struct stat st1 {};
        ::stat(QFile::encodeName(target).constData(), &st1);
        QCOMPARE(st1.st_ino, st0.st_ino);
        QCOMPARE(readBytes(target), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{"flow.bpm"});
        // A set of files is refused whole.
        writeio::StagedFiles set;
        QString r2;
        QVERIFY(set.stage(dir.filePath("other.csv"), &r2));
        QVERIFY(!set.stage(target, &r2));
        QVERIFY(!r2.isEmpty());
    }

    // A save through a link writes the file it names; the link stays.
    void linkWrittenThrough()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("data"));
        QVERIFY(QDir(dir.path()).mkpath("project"));
        const QString real = dir.filePath("data/a.rst");
        const QString link = dir.filePath("project/a.rst");
        writeBytes(real, "old");
        QVERIFY(QFile::link("../data/a.rst", link));
        QString why;
        QCOMPARE(writeio::writeFile(link, [](QIODevice *d) { return d->write("new") == 3; }, &why),
                 writeio::CopyResult::Copied);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(real), QByteArray("new"));
        QCOMPARE(entries(dir.filePath("project")), QStringList{"a.rst"});
        QCOMPARE(entries(dir.filePath("data")), QStringList{"a.rst"});
    }

    // Every name that may be saved has a working name: the longest names
    // save, and their working files are swept like any other.
    void longNamesSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("242 bytes") << QString(238, QLatin1Char('n')) + ".csv";
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + ".csv";
        // 3 bytes a character in the file system's encoding
        QTest::newRow("Chinese, 252 bytes") << QString(82, QChar(0x5256)) + "测.csv";
    }
    void longNamesSave()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::encodeName(name).size() <= 255);
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        const QString temp = writeio::workingFilePath(target);
        QVERIFY(QFile::encodeName(QFileInfo(temp).fileName()).size() <= 255);
        QVERIFY(!writeio::workingFileTarget(QFileInfo(temp).fileName()).isEmpty());
        QString why;
        QCOMPARE(writeio::writeFile(target, [](QIODevice *d) { return d->write("abc") == 3; }, &why),
                 writeio::CopyResult::Copied);
        QCOMPARE(readBytes(target), QByteArray("abc"));
        QCOMPARE(entries(dir.path()), QStringList{name});
    }

    // Gathered writes read back, seek and size as the bytes written.
    void gatheredWritesReadBack()
    {
        QTemporaryDir dir;
        writeio::WorkingFile f(dir.filePath("x.bin"));
        QVERIFY(f.open());
        QCOMPARE(f.file().write("abcdef"), qint64(6));
        QCOMPARE(f.file().size(), qint64(6));
        QVERIFY(f.file().seek(2));
        QCOMPARE(f.file().write("XY"), qint64(2));
        QVERIFY(f.file().seek(0));
        QCOMPARE(f.file().readAll(), QByteArray("abXYef"));
        QCOMPARE(f.place(), writeio::CopyResult::Copied);
        QCOMPARE(readBytes(dir.filePath("x.bin")), QByteArray("abXYef"));
    }
};

MIRDALE_TEST(TestWorkingFile)
#include "tst_workingfile.moc"
