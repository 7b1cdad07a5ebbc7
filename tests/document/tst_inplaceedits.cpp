#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "writeio/WriteIO.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace doctest;

// The in-place edits of a profile's channel files (a header write-back, a
// mark set, a mark removed) change every channel or none: a protected
// channel refuses the edit for all of them, and a write or sync that fails
// at any point leaves every channel byte for byte as before, with one
// message naming the file and its reason on a line of its own.
namespace {
enum Edit { Header, AddMark, RemoveMark };

QList<int> scansOf(const QList<Mark *> &marks)
{
    QList<int> out;
    for (const Mark *m : marks)
        out << m->scan();
    return out;
}

void runEdit(GRDView &doc, int edit)
{
    switch (edit) {
    case Header:
        doc.setDielConst(5.f);
        break;
    case AddMark:
        doc.addMark(new Mark(10, 0));
        break;
    case RemoveMark:
        doc.deleteMark(5);
        break;
    }
}
} // namespace

class TestInPlaceEdits : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { writeio::clearFault(); }

    void everyChannelOrNone_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("failure"); // "protected", or a call that fails
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("chan");     // the channel the message names
        QTest::addColumn<QString>("message");
        const struct {
            const char *name;
            Edit edit;
            const char *refused, *failed;
        } edits[] = {{"header", Header, "打开数据文件%1失败！- 028", "数据文件%1未能改写，各通道保持原样！- 118"},
                     {"mark", AddMark, "打开数据文件%1失败！- 027", "数据文件%1未能改写，各通道保持原样！- 106"},
                     {"unmark", RemoveMark, "打开数据文件%1失败！- 026", "数据文件%1未能改写，各通道保持原样！- 106"}};
        for (const auto &e : edits) {
            QTest::addRow("%s, protected channel", e.name) << int(e.edit) << "protected" << 0 << 1
                                                           << QString::fromUtf8(e.refused);
            for (int n = 1; n <= 3; ++n) {
                QTest::addRow("%s, write %d fails", e.name, n)
                    << int(e.edit) << "write" << n << n - 1 << QString::fromUtf8(e.failed);
                QTest::addRow("%s, sync %d fails", e.name, n)
                    << int(e.edit) << "sync" << n << n - 1 << QString::fromUtf8(e.failed);
            }
            QTest::addRow("%s, write 2 cut short", e.name) << int(e.edit) << "short" << 2 << 1
                                                           << QString::fromUtf8(e.failed);
        }
    }
    void everyChannelOrNone()
    {
        QFETCH(int, edit);
        QFETCH(QString, failure);
        QFETCH(int, nth);
        QFETCH(int, chan);
        QFETCH(QString, message);
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        w.header().setDielConst(6.f);
        w.marks({5});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B", "C"}, w);
        auto doc = openDoc(files);
        QList<QByteArray> before;
        for (const QFileInfo &f : files)
            before << readAll(f.absoluteFilePath());
        const QString at = files.at(chan).absoluteFilePath();
        const QByteArray atNative = QFile::encodeName(at);
        if (failure == "protected")
            QCOMPARE(::chmod(atNative.constData(), 0444), 0); // refused even to root
        else if (failure == "sync")
            writeio::setFault({writeio::Call::Sync, nth, ENOSPC, false});
        else
            writeio::setFault({writeio::Call::Write, nth, ENOSPC, failure == "short"});

        Messages msgs;
        runEdit(*doc, edit);
        writeio::clearFault();
        ::chmod(atNative.constData(), 0644);

        const QString reason = failure == "protected" ? headercheck::writeProblem(EACCES) : QString::fromUtf8("磁盘已满");
        const QStringList told{headercheck::withReason(message.arg(at), reason)};
        QCOMPARE(msgs.texts, told);
        for (int c = 0; c < files.size(); ++c) {
            QVERIFY2(readAll(files.at(c).absoluteFilePath()) == before.at(c), qPrintable(files.at(c).fileName()));
            QCOMPARE(doc->dielConst(c), 6.f);
            QCOMPARE(scansOf(doc->markList(c)), QList<int>{5});
        }

        // With the fault gone the same edit reaches every channel.
        runEdit(*doc, edit);
        QCOMPARE(msgs.texts, told);
        for (int c = 0; c < files.size(); ++c)
            QVERIFY(readAll(files.at(c).absoluteFilePath()) != before.at(c));
    }

    // A header write cut short on a disk where every later write fails too:
    // the file keeps the half that went out and the message says so, naming
    // each file once, and speaks of channels only where there are several.
    void restoreThatFailsIsTold_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("nth");           // the write cut short
        QTest::addColumn<QList<int> >("halves"); // channels left with half a new header
        QTest::addColumn<QList<int> >("wholes"); // channels left with the whole new header
        QTest::addColumn<QString>("message");   // %1 the file at fault, %2 the channels left whole
        QTest::newRow("one channel") << QStringList{"A"} << 1 << QList<int>{0} << QList<int>{}
                                     << "数据文件%1未能改写完整，也未能恢复原样！- 119";
        QTest::newRow("first of three") << QStringList{"A", "B", "C"} << 1 << QList<int>{0} << QList<int>{}
                                        << "数据文件%1未能改写完整，也未能恢复原样，各通道已不一致！- 119";
        QTest::newRow("second of three")
            << QStringList{"A", "B", "C"} << 2 << QList<int>{1} << QList<int>{0}
            << "数据文件%1未能改写完整，也未能恢复原样；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119";
        QTest::newRow("third of three")
            << QStringList{"A", "B", "C"} << 3 << QList<int>{2} << QList<int>{0, 1}
            << "数据文件%1未能改写完整，也未能恢复原样；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119";
    }
    void restoreThatFailsIsTold()
    {
        QFETCH(QStringList, names);
        QFETCH(int, nth);
        QFETCH(QList<int>, halves);
        QFETCH(QList<int>, wholes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        w.header().setDielConst(6.f);
        const QList<QFileInfo> files = writeProfile(dir.path(), names, w);
        auto doc = openDoc(files);
        QList<QByteArray> before;
        for (const QFileInfo &f : files)
            before << readAll(f.absoluteFilePath());

        writeio::setFault({writeio::Call::Write, nth, EIO, true, true});
        Messages msgs;
        doc->setDielConst(5.f);
        writeio::clearFault();

        const QString at = files.at(nth - 1).absoluteFilePath();
        QStringList whole;
        for (int c : wholes)
            whole << files.at(c).absoluteFilePath();
        const QString told = QString(message).replace("%2", whole.join(QString::fromUtf8("、"))).arg(at);
        QCOMPARE(msgs.texts, QStringList{headercheck::withReason(told, headercheck::writeProblem(EIO))});
        for (int c = 0; c < files.size(); ++c) {
            const QByteArray now = readAll(files.at(c).absoluteFilePath());
            QCOMPARE(now.size(), before.at(c).size());
            if (halves.contains(c)) {
                // The permittivity (byte 54) went out, the second half did not.
                QVERIFY(now.left(512) != before.at(c).left(512));
                QCOMPARE(now.mid(512), before.at(c).mid(512));
            } else if (wholes.contains(c)) {
                QVERIFY(now.left(1024) != before.at(c).left(1024));
            } else {
                QVERIFY2(now == before.at(c), qPrintable(files.at(c).fileName()));
            }
        }
    }

    // A channel opened through a link is edited in the file the link names;
    // the link stays a link.
    void linkedChannelIsWrittenThrough()
    {
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        const QList<QFileInfo> real = writeProfile(dir.path(), {"A"}, w);
        QVERIFY(QDir().mkpath(dir.filePath("links")));
        const QString link = dir.filePath("links/A.grd");
        QVERIFY(QFile::link(real.at(0).absoluteFilePath(), link));
        auto doc = openDoc({QFileInfo(link)});
        Messages msgs;
        doc->setDielConst(7.f);
        doc->addMark(new Mark(12, 0));
        QVERIFY2(msgs.texts.isEmpty(), qPrintable(msgs.texts.join('\n')));
        QVERIFY(QFileInfo(link).isSymLink());
        RadarHeader h;
        QFile f(real.at(0).absoluteFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly) && h.read(&f));
        QCOMPARE(h.dielConst(), 7.f);
        QCOMPARE(quint16(storedWord(real.at(0).absoluteFilePath(), 128, 12, 1)), quint16(0x4000));
    }
};

MIRDALE_TEST(TestInPlaceEdits)
#include "tst_inplaceedits.moc"
