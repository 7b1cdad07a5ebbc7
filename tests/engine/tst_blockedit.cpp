#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

// An in-place edit of several files changes every block or none: protected
// files refuse it before a byte is written, links are written through, and
// a write or sync that fails at any point leaves every file as it was.
namespace {
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 31) & 0xff);
    return b;
}

// Three channel files of 4096 bytes and one edit over them: a header-sized
// block and a mark word in the first, a header in the second, a few bytes
// in the third (4 writes, 3 syncs).
struct Channels {
    QTemporaryDir dir;
    QStringList paths;
    QList<QByteArray> before;

    Channels()
    {
        for (int c = 0; c < 3; ++c) {
            paths << dir.filePath(QStringLiteral("C%1.grd").arg(c));
            before << pattern(4096, c);
            QFile f(paths.last());
            f.open(QIODevice::WriteOnly);
            f.write(before.last());
        }
    }
    void addTo(writeio::BlockEdit &edit) const
    {
        edit.add(paths.at(0), 0, QByteArray(1024, 'a'));
        edit.addMarkWords(paths.at(0), 16, {10}, 0x4000);
        edit.add(paths.at(1), 0, QByteArray(1024, 'b'));
        edit.add(paths.at(2), 100, QByteArray(10, 'c'));
    }
    bool unchanged() const
    {
        for (int c = 0; c < paths.size(); ++c)
            if (readBytes(paths.at(c)) != before.at(c))
                return false;
        return true;
    }
};
} // namespace

class TestBlockEdit : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { writeio::clearFault(); }

    void everyBlockWrittenAndSynced()
    {
        Channels ch;
        writeio::BlockEdit edit;
        ch.addTo(edit);
        writeio::clearFault();
        QVERIFY(edit.apply());
        QCOMPARE(writeio::calls(writeio::Call::Write), 4);
        QCOMPARE(writeio::calls(writeio::Call::Sync), 3);
        const QByteArray a = readBytes(ch.paths.at(0));
        QCOMPARE(a.left(1024), QByteArray(1024, 'a'));
        QCOMPARE(a.mid(1024 + 10 * 32 + 2, 2), QByteArray("\x00\x40", 2));
        QCOMPARE(a.size(), 4096);
        QCOMPARE(readBytes(ch.paths.at(1)).left(1024), QByteArray(1024, 'b'));
        QCOMPARE(readBytes(ch.paths.at(2)).mid(100, 10), QByteArray(10, 'c'));
        QCOMPARE(readBytes(ch.paths.at(2)).mid(110), ch.before.at(2).mid(110));
    }

    // A protected file (no write permission at all: refused even to root)
    // or one this user may not write refuses the whole edit up front.
    void protectedFileRefusesEveryFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only 0444") << 0444;
        QTest::newRow("no permission 0000") << 0000;
    }
    void protectedFileRefusesEveryFile()
    {
        QFETCH(int, mode);
        Channels ch;
        QVERIFY(QFile::setPermissions(ch.paths.at(1), QFileDevice::Permissions()));
        QCOMPARE(::chmod(QFile::encodeName(ch.paths.at(1)).constData(), mode_t(mode)), 0);
        writeio::BlockEdit edit;
        ch.addTo(edit);
        writeio::clearFault();
        QVERIFY(!edit.apply());
        QCOMPARE(int(edit.failure()), int(writeio::BlockEdit::Protected));
        QCOMPARE(edit.failedPath(), ch.paths.at(1));
        QCOMPARE(edit.reason(), headercheck::writeProblem(EACCES));
        QCOMPARE(writeio::calls(writeio::Call::Write), 0);
        ::chmod(QFile::encodeName(ch.paths.at(1)).constData(), 0644);
        QVERIFY(ch.unchanged());
    }

    void linkIsWrittenThrough()
    {
        Channels ch;
        const QString link = ch.dir.filePath("link.grd");
        QVERIFY(QFile::link(ch.paths.at(0), link));
        writeio::BlockEdit edit;
        edit.add(link, 8, QByteArray("LINKED"));
        QVERIFY(edit.apply());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(ch.paths.at(0)).mid(8, 6), QByteArray("LINKED"));

        // A protected file behind a link refuses as well.
        QVERIFY(QFile::setPermissions(ch.paths.at(0), QFileDevice::ReadOwner));
        const QByteArray now = readBytes(ch.paths.at(0));
        writeio::BlockEdit again;
        again.add(link, 8, QByteArray("AGAIN!"));
        QVERIFY(!again.apply());
        QCOMPARE(int(again.failure()), int(writeio::BlockEdit::Protected));
        QCOMPARE(readBytes(ch.paths.at(0)), now);
        QVERIFY(QFile::setPermissions(ch.paths.at(0), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void fileShorterThanABlockIsNeverGrown()
    {
        Channels ch;
        writeio::BlockEdit edit;
        edit.add(ch.paths.at(0), 0, QByteArray(16, 'x'));
        edit.addMarkWords(ch.paths.at(2), 16, {200}, 0x4000); // trace 200 ends past 4096
        QVERIFY(!edit.apply());
        QCOMPARE(int(edit.failure()), int(writeio::BlockEdit::FileShort));
        QCOMPARE(edit.failedPath(), ch.paths.at(2));
        QCOMPARE(edit.shortScan(), qint64(200));
        QVERIFY(ch.unchanged());
    }

    // Whichever write or sync fails, and whether a write first goes out in
    // part, every file ends byte for byte as before, with the file and the
    // system's reason.
    void failureAtAnyCallPutsEveryFileBack_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("shortWrite");
        QTest::addColumn<int>("file");
        const int writeFile[] = {0, 0, 1, 2};
        for (int n = 1; n <= 4; ++n) {
            QTest::addRow("write %d", n) << int(writeio::Call::Write) << n << false << writeFile[n - 1];
            QTest::addRow("write %d cut short", n) << int(writeio::Call::Write) << n << true << writeFile[n - 1];
        }
        for (int n = 1; n <= 3; ++n)
            QTest::addRow("sync %d", n) << int(writeio::Call::Sync) << n << false << n - 1;
    }
    void failureAtAnyCallPutsEveryFileBack()
    {
        QFETCH(int, call);
        QFETCH(int, nth);
        QFETCH(bool, shortWrite);
        QFETCH(int, file);
        Channels ch;
        writeio::BlockEdit edit;
        ch.addTo(edit);
        writeio::setFault({writeio::Call(call), nth, ENOSPC, shortWrite});
        QVERIFY(!edit.apply());
        QVERIFY(writeio::faultMet());
        QCOMPARE(int(edit.failure()), int(writeio::BlockEdit::WriteFailed));
        QCOMPARE(edit.failedPath(), ch.paths.at(file));
        QCOMPARE(edit.reason(), headercheck::writeProblem(ENOSPC));
        QCOMPARE(edit.unrestored(), QStringList());
        writeio::clearFault();
        QVERIFY(ch.unchanged());

        // The same edit goes through once the disk has room.
        QVERIFY(edit.apply());
        QCOMPARE(readBytes(ch.paths.at(1)).left(1024), QByteArray(1024, 'b'));
    }
};

MIRDALE_TEST(TestBlockEdit)
#include "tst_blockedit.moc"
