/*
 * Checks the file helpers against real temporary folders: size texts, listing by suffix, folder
 * sizes, emptying a folder, UTF-8 conversion and free disk space. The folder tests build a small
 * tree with hidden files, sub folders and symbolic links, call one helper and compare what it
 * returns or leaves behind. Removal failures are produced in two ways, by a fault set in writeio
 * and by procfs, which refuses deletion.
 */
#include "support/TestRegistry.h"

#include "views/FileUtils.h"
#include "writeio/WriteIO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {
void touch(const QString &path, int bytes = 0)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}
} // namespace

class TestFileUtils : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << "0B";
        QTest::newRow("1023") << quint64(1023) << "1023B";
        QTest::newRow("1024") << quint64(1024) << "1.00KB";
        QTest::newRow("1536") << quint64(1536) << "1.50KB";
        // The unit is chosen before rounding: 1048575 is below 1 MB, so it is divided by 1024
        // once, and 1023.999 prints as 1024.00 with the smaller unit.
        QTest::newRow("rounds into 1024") << quint64(1048575) << "1024.00KB";
        QTest::newRow("1 MB") << quint64(1048576) << "1.00MB";
        QTest::newRow("1 GB") << (quint64(1) << 30) << "1.00GB";
        QTest::newRow("no unit above GB") << (quint64(1) << 40) << "1024.00GB";
    }
    void sizeText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        // The slot has the same name as the function under test and hides it, so the global scope
        // must be named.
        QCOMPARE(::sizeText(bytes), text);
    }

    void listsBySuffixIgnoringCase()
    {
        QTemporaryDir dir;
        // The last suffix counts: this file ends in .bak and must not be listed, though .grd is in
        // its name.
        touch(dir.filePath("c.grd.bak"));
        touch(dir.filePath("b.eic"));
        touch(dir.filePath("a.GRD"));
        touch(dir.filePath("noext"));
        touch(dir.filePath(".hidden.grd"));
        QVERIFY(QDir(dir.path()).mkdir("d.grd"));
        QVERIFY(QFile::link(dir.filePath("a.GRD"), dir.filePath("link.grd")));

        QList<QFileInfo> out;
        listFilesBySuffix(dir.path(), out, {".grd", ".eic"});
        QStringList names;
        for (const QFileInfo &fi : out)
            names << fi.fileName();
        // Hidden files count, folders and links do not.
        QCOMPARE(names, QStringList({".hidden.grd", "a.GRD", "b.eic"}));

        // A name without a dot matches only the bare ".".
        listFilesBySuffix(dir.path(), out, {".x"});
        QVERIFY(out.isEmpty());

        // A missing folder empties the list.
        listFilesBySuffix(dir.path(), out, {".grd"});
        QVERIFY(!out.isEmpty());
        listFilesBySuffix(dir.filePath("missing"), out, {".grd"});
        QVERIFY(out.isEmpty());
    }

    void dirSizeCountsSubFolders()
    {
        QTemporaryDir dir;
        touch(dir.filePath("ten"), 10);
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        touch(dir.filePath("sub/five"), 5);
        touch(dir.filePath(".hidden"), 100);
        // 10 + 5 bytes; the 100 bytes of the hidden file are left out, unlike in the listing
        // above, where hidden files count.
        QCOMPARE(dirSize(dir.path()), quint64(15));
        QCOMPARE(dirSize(dir.filePath("missing")), quint64(0));
        // A link back up the tree is not followed.
        QVERIFY(QFile::link(dir.path(), dir.filePath("sub/loop")));
        QCOMPARE(dirSize(dir.path()), quint64(15));
    }

    void clearDirEmptiesTheFolder()
    {
        QTemporaryDir dir, outside;
        touch(outside.filePath("keep"), 3);
        QDir d(dir.path());
        QVERIFY(d.mkpath("a/b/c"));
        touch(dir.filePath("a/b/c/deep"), 1);
        touch(dir.filePath("a/x"), 1);
        touch(dir.filePath(".hidden"), 1);
        touch(dir.filePath("Z"), 1);
        // The link leads to a folder outside the tree. Following it while clearing would delete
        // the file keep.
        QVERIFY(QFile::link(outside.path(), dir.filePath("a/linked")));

        QString failed;
        QVERIFY(clearDir(dir.path(), &failed));
        QVERIFY(failed.isEmpty());
        QVERIFY(d.exists());
        // Hidden and system entries are asked for as well, or a leftover .hidden would go
        // unnoticed.
        QVERIFY(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        // The link went, not what it pointed at.
        QVERIFY(QFile::exists(outside.filePath("keep")));

        QVERIFY(!clearDir(dir.filePath("missing")));
    }

    void clearDirGoesOnPastAnEntryItCannotRemove()
    {
        // The first removal refused: the entries after it go all the same.
        QTemporaryDir dir;
        for (const char *name : {"a", "b", "c"})
            touch(dir.filePath(name), 1);
        // The first remove call fails with EACCES. The result is stored and the fault cleared
        // before the checks, because a failing QVERIFY returns at once and would leave the fault
        // set for later tests.
        writeio::setFault({writeio::Call::Remove, 1, EACCES});
        QString failed;
        const bool cleared = clearDir(dir.path(), &failed);
        writeio::clearFault();
        QVERIFY(!cleared);
        // The file left over is "a", so the entries are removed in name order, and failed holds
        // its absolute path.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a"});
        QCOMPARE(failed, QDir(dir.path()).absoluteFilePath("a"));

        // procfs refuses every unlink, for root too; clearing it ends all the same.
        const QString folder = QStringLiteral("/proc/self/fdinfo");
        if (!QFileInfo(folder).isDir())
            QSKIP("no procfs");
        QVERIFY(!clearDir(folder, &failed));
        QVERIFY(failed.startsWith(folder + "/"));
    }

    void utf8RoundTrip()
    {
        const QString text = QStringLiteral("桩号 K12+346");
        QCOMPARE(utf8ToString(stringToUtf8(text).constData()), text);
        QVERIFY(utf8ToString(nullptr).isEmpty());
    }

    void diskSpace()
    {
        QTemporaryDir dir;
        QVERIFY(diskFreeBytes(dir.path()) > 0);
        QCOMPARE(diskFreeBytes(QStringLiteral("/no/such/volume/path")), quint64(0));
        // The figures depend on the machine, so the shape of the text is checked and not its
        // numbers.
        const QString text = diskSpaceText(dir.path());
        QVERIFY(text.contains("  "));
        QVERIFY(text.endsWith(")"));
    }
};

MIRDALE_TEST(TestFileUtils)
#include "tst_fileutils.moc"
