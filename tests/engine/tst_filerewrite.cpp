#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// New contents of several files go in place together or not at all: a write
// or a rename that fails puts every file back as it was, a link keeps
// naming the file, permissions stay, and no working file is left.
namespace {
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

class TestFileRewrite : public QObject {
    Q_OBJECT
private slots:
    void commit_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("done");
        QTest::newRow("every file replaced") << QString() << true;
        QTest::newRow("a write fails") << "write" << false;
        QTest::newRow("the second rename fails") << "rename" << false;
    }
    void commit()
    {
        QFETCH(QString, failure);
        QFETCH(bool, done);
        QTemporaryDir dir;
        const QStringList names{"a.grd", "b.grd", "c.grd"};
        for (const QString &n : names) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old " + n.toUtf8());
        }
        QVERIFY(QFile::setPermissions(dir.filePath("a.grd"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // The profile is opened through a link to the first file.
        QVERIFY(QFile::link(dir.filePath("a.grd"), dir.filePath("link.grd")));
        const QStringList before = entries(dir.path());

        QString lost;
        {
            writeio::FileRewrite rewrite;
            for (const QString &n : names) {
                const QString target = dir.filePath(n == "a.grd" ? "link.grd" : n);
                QFile *out = rewrite.begin(target);
                QVERIFY(out);
                out->write("new " + n.toUtf8());
                if (n == "b.grd" && failure == "rename") {
                    lost = out->fileName();
                    QVERIFY(QFile::remove(lost)); // its rename will find nothing
                }
            }
            if (failure == "write") // after every file was begun: begin refuses once one failed
                rewrite.fail(dir.filePath("b.grd"), "no room");
            QCOMPARE(rewrite.commit(), done);
            QCOMPARE(rewrite.replaced().size(), done ? 3 : 0);
            if (!done)
                QCOMPARE(rewrite.failedPath(), dir.filePath("b.grd"));
            if (failure == "write")
                QCOMPARE(rewrite.reason(), QString("no room"));
        }
        QCOMPARE(entries(dir.path()), before);
        QVERIFY(QFileInfo(dir.filePath("link.grd")).isSymLink());
        QCOMPARE(QFile::permissions(dir.filePath("a.grd")) & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        for (const QString &n : names)
            QCOMPARE(readBytes(dir.filePath(n)), (done ? "new " : "old ") + n.toUtf8());
    }
};

MIRDALE_TEST(TestFileRewrite)
#include "tst_filerewrite.moc"
