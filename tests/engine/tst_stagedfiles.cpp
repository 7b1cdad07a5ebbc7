#include "support/TestRegistry.h"

#include "support/WriteLimit.h"

#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// A staged set goes in place whole or not at all: a rename that fails half
// way puts back the earlier files already replaced and removes the new ones
// that had no earlier file, and no temporary or second name is left.
namespace {
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Stages each name of folder with "new NAME" written and finished; the
// working files' paths, in turn.
void stageAll(writeio::StagedFiles &set, const QString &folder, const QStringList &names, QStringList &working)
{
    for (const QString &name : names) {
        writeio::WorkingFile *f = set.stage(QDir(folder).filePath(name));
        QVERIFY(f);
        QVERIFY(f->file().write("new " + name.toUtf8()) > 0);
        QVERIFY(f->finish());
        QVERIFY2(QFileInfo(f->path()).fileName().startsWith("." + QFileInfo(name).fileName() + "."),
                 qPrintable(f->path()));
        working << f->path();
    }
}

// Every entry of the folder and its sub-folders, hidden ones too.
QStringList entries(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}
} // namespace

class TestStagedFiles : public QObject {
    Q_OBJECT
private slots:
    void commit_data()
    {
        QTest::addColumn<QStringList>("earlier"); // targets that exist before, holding "old <name>"
        QTest::addColumn<QStringList>("staged");  // targets staged in order, written "new <name>"
        QTest::addColumn<QString>("lost");        // the target whose staged file vanishes before the commit
        const QStringList abc{"a.png", "b.png", "CH02/c.png"};
        QTest::newRow("whole set replaced") << abc << abc << QString();
        QTest::newRow("new files beside none") << QStringList() << abc << QString();
        QTest::newRow("second rename fails") << abc << abc << "b.png";
        QTest::newRow("last rename fails, in another folder") << abc << abc << "CH02/c.png";
        QTest::newRow("fails after a file that had no earlier one")
            << QStringList{"b.png", "CH02/c.png"} << abc << "CH02/c.png";
    }
    void commit()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, staged);
        QFETCH(QString, lost);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("CH02"));
        for (const QString &name : earlier)
            writeBytes(dir.filePath(name), "old " + name.toUtf8());

        writeio::StagedFiles set;
        QStringList working;
        stageAll(set, dir.path(), staged, working);
        if (QTest::currentTestFailed())
            return;
        if (!lost.isEmpty())
            QVERIFY(QFile::remove(working.at(staged.indexOf(lost))));

        QString failed;
        QCOMPARE(set.commit(&failed), lost.isEmpty());
        QCOMPARE(failed, lost.isEmpty() ? QString() : QFileInfo(dir.filePath(lost)).absoluteFilePath());
        for (const QString &name : staged) {
            const QByteArray want = lost.isEmpty() ? "new " + name.toUtf8()
                                    : earlier.contains(name) ? "old " + name.toUtf8()
                                                             : QByteArray("<none>");
            QCOMPARE(readBytes(dir.filePath(name)), want);
        }
        // Nothing else: no working file, no second name of an earlier file.
        QStringList kept = lost.isEmpty() ? staged : earlier;
        kept.sort();
        QCOMPARE(entries(dir.path()), kept);
    }

    void refusedRollBack_data()
    {
        QTest::addColumn<int>("nth");       // the removal refused
        QTest::addColumn<QString>("which"); // what it removes
        QTest::newRow("the new file put back") << 2 << "a.png";
        QTest::newRow("the second name of a file never replaced") << 3 << ".c.png.";
    }
    // A set that fails half way takes back what it placed. A new file whose
    // removal is refused is told with why and is emptied, not left as an
    // output; a refused second name of an earlier file leaves that file as
    // it was.
    void refusedRollBack()
    {
        QFETCH(int, nth);
        QFETCH(QString, which);
        QTemporaryDir dir;
        const QStringList staged{"a.png", "b.png", "c.png"};
        for (const QString &name : {"b.png", "c.png"})
            writeBytes(dir.filePath(name), "old " + name.toUtf8());
        writeio::StagedFiles set;
        QStringList working;
        stageAll(set, dir.path(), staged, working);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::remove(working.last())); // c.png's rename fails
        // Removals: c.png's working file (gone already), then a.png, then
        // the second names kept.
        writeio::setFault({writeio::Call::Remove, nth, EACCES, false});
        QString failed;
        writeio::FailedRemovals notRemoved;
        QVERIFY(!set.commit(&failed, nullptr, nullptr, &notRemoved));
        QVERIFY(writeio::faultMet());
        QVERIFY2(QFileInfo(writeio::metCall().path).fileName().startsWith(which), qPrintable(writeio::metCall().path));
        writeio::clearFault();
        QCOMPARE(readBytes(dir.filePath("b.png")), QByteArray("old b.png"));
        QCOMPARE(readBytes(dir.filePath("c.png")), QByteArray("old c.png"));
        if (which == "a.png") {
            QCOMPARE(notRemoved.size(), 1);
            QCOMPARE(notRemoved.first().path, QFileInfo(dir.filePath("a.png")).absoluteFilePath());
            QCOMPARE(notRemoved.first().reason, headercheck::writeProblem(EACCES));
            QCOMPARE(QFileInfo(dir.filePath("a.png")).size(), qint64(0));
        } else {
            QVERIFY(notRemoved.isEmpty());
        }
        writeio::removePutOff();
        QCOMPARE(entries(dir.path()), (QStringList{"b.png", "c.png"}));
    }

    // Small writes that the file buffers and a limit cuts short part way
    // through a flush: the working file tells the system's reason, not an
    // unknown error, and never goes in place.
    void shortFlushSaysWhy_data()
    {
        QTest::addColumn<int>("pieces"); // writes of 100 bytes
        QTest::newRow("cut inside the buffer's flush") << 150;
        QTest::newRow("cut at the last flush") << 90;
    }
    void shortFlushSaysWhy()
    {
        QFETCH(int, pieces);
        QTemporaryDir dir;
        const QString target = dir.filePath("t.csv");
        writeBytes(target, "earlier");
        writeio::WorkingFile f(target);
        QVERIFY(f.open());
        QString why;
        {
            WriteLimit limit(8192);
            QVERIFY(limit.isValid());
            const QByteArray line(100, 'x');
            bool ok = true;
            for (int i = 0; i < pieces && ok; ++i)
                ok = f.file().write(line) == line.size();
            why = ok ? QString() : f.failure();
            if (ok)
                QVERIFY(!f.finish(&why));
        }
        QCOMPARE(why, headercheck::writeProblem(EFBIG));
        QCOMPARE(f.place(), writeio::CopyResult::Failed);
        QCOMPARE(readBytes(target), QByteArray("earlier"));
        QCOMPARE(entries(dir.path()), QStringList{"t.csv"});
    }
};
MIRDALE_TEST(TestStagedFiles)

#include "tst_stagedfiles.moc"
