/*
 * Builds small radar profiles in a temporary folder, opens them as one document, and checks how
 * marks and scan deletion change the document and the files behind it. A mark is bit 0x4000 of
 * sample word 1 in its trace, so mark tests compare the document's lists with words read back from
 * disk. Deleting a scan has to move marks, index records, layer curves and stored objects
 * together, across the channels that hold that scan. The later tests make a command fail, through
 * a write limit, a protected file or a file cut short, and compare bytes and document state with
 * snapshots taken beforehand.
 */
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "views/QWaveView.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace doctest;

namespace {
// Keeps the list's own order, so comparing the result also checks that marks come in ascending
// scan order without duplicates.
QList<int> scansOf(const QList<Mark *> &marks)
{
    QList<int> out;
    for (const Mark *m : marks)
        out << m->scan();
    return out;
}

// Starts at 0 and stops below count, so everyNth(100, 30) gives 0, 30, 60, 90. The step must be
// positive or the loop does not end.
QList<int> everyNth(int count, int step)
{
    QList<int> out;
    for (int s = 0; s < count; s += step)
        out << s;
    return out;
}

// Hidden and system entries are included so that a leftover working file shows up whatever its
// name. Sorting by name gives the lists a fixed order to compare in.
QStringList folderNames(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Sample 1 separates the mark bit from its neighbours: 0xC000 and 0x4001 both contain 0x4000
// beside another bit, while 0x0100 is nonzero without it. Other samples identify their place, for
// instance trace 2, sample 0 is 20.
qint16 tracePattern(int trace, int sample)
{
    if (sample == 1)
        return trace == 5 ? qint16(0xC000) : trace == 6 ? qint16(0x4001) : qint16(0x0100);
    return qint16(trace * 10 + sample);
}
} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name with
// _data added, so a pair must be renamed together. The tests share no state, because each one
// writes its own files in its own folder.
class TestGrdMarks : public QObject {
    Q_OBJECT
private slots:
    void markLimit_data()
    {
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("expected");
        QTest::newRow("at the limit") << 2000 << 2000;
        // One mark over the limit gives an empty list, not the first 2000 marks.
        QTest::newRow("one more") << 2001 << 0;
    }
    void markLimit()
    {
        QFETCH(int, marked);
        QFETCH(int, expected);
        // Declared before the document, so it is destroyed after it and the files still exist
        // while the document closes. The other tests keep the same order.
        QTemporaryDir dir;
        ProfileWriter w(16, 2500);
        QList<int> marks;
        for (int s = 0; s < marked; ++s)
            marks << s;
        w.marks(marks);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        QCOMPARE(doc->markCount(0), expected);
    }

    void markWordIsABit()
    {
        QTemporaryDir dir;
        ProfileWriter w(16, 12);
        w.fill(tracePattern); // 0xC000 on scan 5, 0x4001 on 6, 0x0100 elsewhere
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        auto doc = openDoc(files);
        // The ten traces holding 0x0100 are not marks, which fails if the word is tested for
        // nonzero. Scans 5 and 6 fail if it is compared with exactly 0x4000.
        QCOMPARE(scansOf(doc->markList(0)), QList<int>({5, 6}));

        // Adding a mark where one is changes no list but writes the word.
        doc->addMark(new Mark(5, 0));
        doc->addMark(new Mark(2, 0));
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(scansOf(doc->markList(c)), QList<int>({2, 5, 6}));
            const QString path = files.at(c).absoluteFilePath();
            // The whole word is replaced, not just the bit set: scan 5 held 0xC000 and now reads
            // 0x4000.
            QCOMPARE(quint16(storedWord(path, 16, 5, 1)), quint16(0x4000));
            QCOMPARE(quint16(storedWord(path, 16, 2, 1)), quint16(0x4000));
            QCOMPARE(storedWord(path, 16, 2, 0), qint16(20)); // only the mark word changes
        }
        // The bound is inclusive. With marks on 2, 5 and 6, a bound of 1 counts none, 2 counts
        // one, and 100, far past the last scan, counts all three.
        QCOMPARE(doc->markCountUpTo(1, 0), 0);
        QCOMPARE(doc->markCountUpTo(2, 0), 1);
        QCOMPARE(doc->markCountUpTo(5, 0), 2);
        QCOMPARE(doc->markCountUpTo(100, 0), 3);

        doc->deleteMark(6);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(scansOf(doc->markList(c)), QList<int>({2, 5}));
            // Removal clears the whole word: 0x4001 becomes 0, so the low bit goes too.
            QCOMPARE(storedWord(files.at(c).absoluteFilePath(), 16, 6, 1), qint16(0));
        }
        // Out of range: nothing is written beyond the file.
        const qint64 size = QFileInfo(files.at(0).absoluteFilePath()).size();
        // The profile has scans 0 to 11, so 12 is the first one past the end and would lengthen
        // the file if it were written.
        doc->addMark(new Mark(12, 0));
        doc->deleteMark(-1);
        QCOMPARE(QFileInfo(files.at(0).absoluteFilePath()).size(), size);
        QCOMPARE(doc->markCount(0), 2);
    }

    void marksAtAnInterval_data()
    {
        QTest::addColumn<bool>("byDistance");
        QTest::addColumn<int>("scans");
        QTest::addColumn<float>("metres");
        QTest::addColumn<QList<int> >("expected");
        // A step of 20 scans per metre means 0.05 m per scan, used here because the header stores
        // an interval of 0.
        QTest::newRow("1 m at 5 cm (no stored interval)") << true << 0 << 1.f << everyNth(100, 20);
        // 0.01 m is a fifth of a scan at 5 cm, so the step is raised to one scan. A step of 0
        // would not advance.
        QTest::newRow("distance below one scan") << true << 0 << 0.01f << everyNth(100, 1);
        QTest::newRow("every 30 scans") << false << 30 << 0.f << everyNth(100, 30);
        // A scan count of 0 is likewise taken as 1, which marks every scan.
        QTest::newRow("no interval") << false << 0 << 0.f << everyNth(100, 1);
    }
    void marksAtAnInterval()
    {
        QFETCH(bool, byDistance);
        QFETCH(int, scans);
        QFETCH(float, metres);
        QFETCH(QList<int>, expected);
        QTemporaryDir dir;
        ProfileWriter w(16, 100);
        w.header().setScanInter(0.f);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        auto doc = openDoc(files);
        // The range ends at 1000 although the last scan is 99, so marking has to stop at the end
        // of the profile. The scan count checked below shows that no traces were added.
        doc->addMarks(byDistance, 0, 1000, scans, metres);
        QCOMPARE(scansOf(doc->markList(0)), expected);
        QCOMPARE(scansOf(doc->markList(1)), expected);
        QCOMPARE(doc->scanCount(0), 100);
    }

    void deleteScanShiftsEverything()
    {
        QTemporaryDir dir;
        ProfileWriter w(16, 10);
        // Each sample names its trace and position, so a read after the deletion tells which trace
        // moved where. Word 1 stays 0 to leave it to the marks.
        w.fill([](int t, int s) { return qint16(s == 1 ? 0 : t * 100 + s); });
        w.marks({5});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        QVector<IdxPoint> track = straightTrack(10, 116.0, 39.0, 0.001);
        writeIdxFile(dir.path() + "/A.idx", track);
        auto doc = openDoc(files);
        Layer *ground = doc->groundLayer(0);
        ground->setVisible(true);
        // The sample differs from point to point, so the checks can tell whether the right point
        // was dropped and the rest renumbered.
        for (int s = 0; s < 10; ++s)
            ground->appendCurvePoint(s, 20 + s);
        // Without any points being added here, the zero layer already has one per scan, and it
        // must lose one with the deletion as well.
        QCOMPARE(doc->zeroLayer(0)->curve().count(), 10);

        doc->deleteScan(0);
        const QString path = files.at(0).absoluteFilePath();
        QCOMPARE(doc->scanCount(0), 9);
        // The file is a 1024-byte header followed by traces of 16 two-byte samples, so nine traces
        // give 1024 + 288 = 1312 bytes.
        QCOMPARE(QFileInfo(path).size(), qint64(1024 + 9 * 16 * 2));
        QCOMPARE(storedWord(path, 16, 0, 5), qint16(105)); // the former scan 1
        QCOMPARE(scansOf(doc->markList(0)), QList<int>({4}));
        QCOMPARE(doc->idxRecord(0, 0).longitude(), track.at(1).lon);
        QCOMPARE(doc->idxRecord(8, 0).longitude(), track.at(9).lon);
        // Nine records are left, numbered 0 to 8. Asking for record 9 yields one with fix status
        // 0, not the old last position.
        QCOMPARE(doc->idxRecord(9, 0).fixStatus(), quint8(0));
        QCOMPARE(ground->curve().count(), 9);
        QCOMPARE(ground->curve().at(0)->scan(), 0);
        // The point of the former scan 1, at sample 21, is now the first one. Sample 20 here would
        // mean that the wrong point was removed.
        QCOMPARE(ground->curve().at(0)->sample(), 21);
        QCOMPARE(doc->zeroLayer(0)->curve().count(), 9);
        QVERIFY(doc->isModified(0));
        QCOMPARE(doc->waveView(0)->selectedScan(), -1);
    }

    void deleteScanMovesObjects()
    {
        QTemporaryDir dir;
        ProfileWriter w(16, 40);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        // Objects stored before the profile is opened.
        {
            // The file lives in its own block so that it is closed, and its buffered data written,
            // before the document opens and reads it.
            QFile f(dir.path() + "/A.rst");
            QVERIFY(f.open(QIODevice::WriteOnly));
            Layer ground;
            ground.write(&f);
            // After the ground layer, each kind of object is preceded by its 4-byte count, in the
            // order layers, exceptions, targets, explains. Changing the order or leaving out a
            // zero count would shift all that follows.
            const qint32 zero = 0, one = 1;
            f.write(reinterpret_cast<const char *>(&zero), 4); // layers
            Exception e(QRectF(8, 2, 10, 5));
            f.write(reinterpret_cast<const char *>(&one), 4);
            e.write(&f);
            Target t;
            t.setPos(30, 4);
            f.write(reinterpret_cast<const char *>(&one), 4);
            t.write(&f);
            Explain x;
            x.setPos(5, 1);
            f.write(reinterpret_cast<const char *>(&one), 4);
            x.write(&f);
        }
        auto doc = openDoc(files);
        doc->deleteScan(10);
        // Scan 10 lies inside the exception, which starts at 8, so its left edge stays and its
        // width drops from 10 to 9. The centre, 8 + 4.5, is cut to 12.
        QCOMPARE(doc->exc(0, 0)->rect(), QRectF(8, 2, 9, 5));
        QCOMPARE(doc->exc(0, 0)->centerScan(), 12);
        // The target lies behind the deleted scan and moves from 30 to 29, while the explain at
        // scan 5 lies before it and stays.
        QCOMPARE(doc->target(0, 0)->pos(), QPointF(29, 4));
        QCOMPARE(doc->explain(0, 0)->pos(), QPointF(5, 1));
        QVERIFY(doc->isModified(0));
    }

    void deleteScanSkipsShorterFiles()
    {
        QTemporaryDir dir;
        ProfileWriter longer(16, 10), shorter(16, 5);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, longer);
        files += writeProfile(dir.path(), {"B"}, shorter);
        const QByteArray before = readAll(files.at(1).absoluteFilePath());
        auto doc = openDoc(files);
        // Scan 7 exists in the first file (0 to 9) but not in the second (0 to 4), whose bytes
        // must stay as they are.
        doc->deleteScan(7);
        QCOMPARE(doc->scanCount(0), 9);
        QCOMPARE(doc->scanCount(1), 5);
        QCOMPARE(readAll(files.at(1).absoluteFilePath()), before);
        doc->deleteScan(-1);
        QCOMPARE(doc->scanCount(0), 9);
    }

    // Deleting a trace changes every channel file or none: a write that
    // fails part way (here past a file size limit) leaves every file, the
    // index and the document as they were, and is told once with its reason.
    void deleteScanIsAllOrNone_data()
    {
        QTest::addColumn<QList<int> >("scanLens");
        QTest::addColumn<qint64>("limit"); // -1: no limit
        QTest::addColumn<int>("failing"); // the channel named, -1: none fails
        constexpr int Traces = 1000;
        // The limit falls where trace 500 of a 64-sample file begins, 1024 + 500 * 128 = 65024
        // bytes, about half of the rewritten file.
        const qint64 mid = RadarHeader::traceOffset(64, Traces / 2);
        QTest::newRow("two channels, both fail part way") << QList<int>{64, 64} << mid << 0;
        // The limit of 257024 bytes lets the first channel's 128896 bytes through and stops the
        // second, which needs 512512. A finished first channel must therefore still not replace
        // its original.
        QTest::newRow("first whole, second fails part way")
            << QList<int>{64, 256} << RadarHeader::traceOffset(256, Traces / 2) << 1;
        QTest::newRow("one channel fails part way") << QList<int>{64} << mid << 0;
        QTest::newRow("two channels written") << QList<int>{64, 256} << qint64(-1) << -1;
        QTest::newRow("one channel written") << QList<int>{64} << qint64(-1) << -1;
    }
    void deleteScanIsAllOrNone()
    {
        QFETCH(QList<int>, scanLens);
        QFETCH(qint64, limit);
        QFETCH(int, failing);
        constexpr int Traces = 1000, Deleted = 19;
        QTemporaryDir dir;
        QList<QFileInfo> files;
        const QStringList names{"A", "B"};
        for (int c = 0; c < scanLens.size(); ++c) {
            ProfileWriter w(scanLens.at(c), Traces);
            w.fill([](int t, int s) { return qint16(s == 1 ? 0 : t); });
            // One mark on either side of the deleted scan 19: 10 must stay and 500 must become
            // 499.
            w.marks({10, 500});
            files += writeProfile(dir.path(), {names.at(c)}, w);
        }
        const QVector<IdxPoint> track = straightTrack(Traces, 116.0, 39.0, 0.001);
        QVERIFY(writeIdxFile(dir.path() + "/A.idx", track));
        QList<QByteArray> before;
        for (const QFileInfo &f : qAsConst(files))
            before << readAll(f.absoluteFilePath());
        const QByteArray idxBefore = readAll(dir.path() + "/A.idx");
        // Taken before the document is opened, so files left behind by opening would be noticed as
        // well as those left by the deletion.
        const QStringList namesBefore = folderNames(dir.path());
        auto doc = openDoc(files);
        Layer *ground = doc->groundLayer(0);
        ground->setVisible(true);
        for (int s = 0; s < Traces; ++s)
            ground->appendCurvePoint(s, 20);

        Messages messages;
        {
            // The limit ends with this block, so it does not affect the checks that follow.
            WriteLimit lim(limit);
            QVERIFY(limit < 0 || lim.isValid());
            doc->deleteScan(Deleted);
        }
        QCOMPARE(folderNames(dir.path()), namesBefore); // no working copy left
        if (failing >= 0) {
            // Where both channels would fail, one message names the first of them and the second
            // is not reported.
            QCOMPARE(messages.texts, QStringList{"数据文件" + files.at(failing).absoluteFilePath()
                                                 + "未能改写，各通道保持原样！- 118\n文件超过文件系统允许的大小"});
            for (int c = 0; c < files.size(); ++c) {
                QVERIFY2(readAll(files.at(c).absoluteFilePath()) == before.at(c), qPrintable(names.at(c)));
                QCOMPARE(doc->scanCount(c), Traces);
                QCOMPARE(scansOf(doc->markList(c)), QList<int>({10, 500}));
                QVERIFY(!doc->isModified(c));
            }
            QCOMPARE(readAll(dir.path() + "/A.idx"), idxBefore);
            QCOMPARE(ground->curve().count(), Traces);
            QCOMPARE(doc->idxRecord(Deleted, 0).longitude(), track.at(Deleted).lon);
            return;
        }
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        for (int c = 0; c < files.size(); ++c) {
            const QString path = files.at(c).absoluteFilePath();
            const int len = scanLens.at(c);
            // A file with one trace fewer ends where the last trace, number 999, used to begin.
            QCOMPARE(QFileInfo(path).size(), RadarHeader::traceOffset(len, Traces - 1));
            QCOMPARE(readAll(path).left(1024), before.at(c).left(1024));
            // The three reads check the seam and the end: place 18 still holds trace 18, place 19
            // holds trace 20, and the last place, 998, holds trace 999.
            QCOMPARE(storedWord(path, len, Deleted - 1, 0), qint16(Deleted - 1));
            QCOMPARE(storedWord(path, len, Deleted, 0), qint16(Deleted + 1));
            QCOMPARE(storedWord(path, len, Traces - 2, 0), qint16(Traces - 1));
            QCOMPARE(doc->scanCount(c), Traces - 1);
            QCOMPARE(scansOf(doc->markList(c)), QList<int>({10, 499}));
        }
        // The index loses exactly one 64-byte record.
        QCOMPARE(QFileInfo(dir.path() + "/A.idx").size(), idxBefore.size() - 64);
        QCOMPARE(doc->idxRecord(Deleted, 0).longitude(), track.at(Deleted + 1).lon);
        QCOMPARE(ground->curve().count(), Traces - 1);
        QVERIFY(doc->isModified(0));
    }

    // A trace deletion that cannot begin, or whose index cannot be written,
    // names the file at fault for what it is, with the reason of the call
    // that failed, and changes nothing: a channel file that does not open
    // for writing is 031, an index of 20,000 records past a file size
    // limit (written straight through, not gathered) is 118.
    void deleteScanNamesTheFileAtFault_data()
    {
        // Holds the action and the file name with a space between them. The test reads the action
        // from the start of the text and the file from what follows the space.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message"); // %1 the file at fault
        QTest::addColumn<QString>("reason");
        QTest::newRow("first channel protected") << "protect A.grd"
                                                 << "打开数据文件%1失败！- 031" << headercheck::writeProblem(EACCES);
        QTest::newRow("second channel protected") << "protect B.grd"
                                                  << "打开数据文件%1失败！- 031" << headercheck::writeProblem(EACCES);
        QTest::newRow("index past a size limit") << "limit A.idx" << "索引文件%1未能改写，各通道保持原样！- 118"
                                                 << headercheck::writeProblem(EFBIG);
    }
    void deleteScanNamesTheFileAtFault()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        constexpr int Traces = 20000, Deleted = 19;
        QTemporaryDir dir;
        // Four samples make a trace of 8 bytes against 64 for an index record. That keeps both
        // channel files under the limit of 524288 bytes while the index goes over it, so the index
        // alone fails.
        ProfileWriter w(4, Traces);
        w.marks({10, 500});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        QVERIFY(writeIdxFile(dir.path() + "/A.idx", straightTrack(Traces)));
        const QString atFault = dir.path() + "/" + failure.section(' ', 1);
        const QByteArray nativeAtFault = QFile::encodeName(atFault);
        if (failure.startsWith("protect"))
            QCOMPARE(::chmod(nativeAtFault.constData(), 0444), 0); // refused even to root
        // The map is sorted by name, so its keys can be compared directly with the folder listing
        // after the deletion.
        QMap<QString, QByteArray> before;
        for (const QString &n : folderNames(dir.path()))
            before[n] = readAll(dir.filePath(n));
        auto doc = openDoc(files);

        Messages messages;
        {
            // Past the channel files (161 KB), short of the index (1.3 MB).
            WriteLimit lim(failure.startsWith("limit") ? 512 * 1024 : -1);
            doc->deleteScan(Deleted);
        }
        ::chmod(nativeAtFault.constData(), 0644);
        QCOMPARE(messages.texts, QStringList{headercheck::withReason(message.arg(atFault), reason)});
        QCOMPARE(folderNames(dir.path()), before.keys()); // no working file left
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QVERIFY2(readAll(dir.filePath(it.key())) == it.value(), qPrintable(it.key()));
        // The index fails after both channels could have been written, so the document must not
        // have taken over the shorter profile either.
        for (int c = 0; c < files.size(); ++c) {
            QCOMPARE(doc->scanCount(c), Traces);
            QCOMPARE(scansOf(doc->markList(c)), QList<int>({10, 500}));
        }
    }

    // A file cut short behind the open document is never written past its
    // end: each command refuses it with one message and leaves it as it is.
    void cutFileIsNeverGrown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("cutTo");
        QTest::addColumn<QString>("code");
        // 1024 + 100 * 32 + 5 = 4229 bytes, so the file ends five bytes into trace 100 and not on
        // a trace boundary.
        const qint64 hundredTraces = RadarHeader::traceOffset(16, 100) + 5;
        QTest::newRow("mark past the end") << "mark" << hundredTraces << "- 106";
        // Scans 0 and 50 still lie within the shortened file, but they must not be written either:
        // the command is refused as a whole.
        QTest::newRow("marks at an interval") << "interval" << hundredTraces << "- 106";
        QTest::newRow("remove a mark past the end") << "remove" << hundredTraces << "- 106";
        // Trace 50 is itself still present. The deletion is refused because the file no longer has
        // the length the document was opened with.
        QTest::newRow("delete a trace") << "delete trace" << hundredTraces << "- 108"; // the file changed
        // 500 bytes is less than the 1024-byte header, so a header change would lengthen the file.
        QTest::newRow("header of a file cut below it") << "header" << qint64(500) << "- 028";
    }
    void cutFileIsNeverGrown()
    {
        QFETCH(QString, command);
        QFETCH(qint64, cutTo);
        QFETCH(QString, code);
        QTemporaryDir dir;
        ProfileWriter w(16, 3000);
        w.marks({2600});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        const QString path = files.at(0).absoluteFilePath();
        auto doc = openDoc(files);
        QCOMPARE(scansOf(doc->markList(0)), QList<int>({2600})); // read before the cut
        QVERIFY(QFile::resize(path, cutTo));
        // Taken after the cut, because the shortened file is what the command must leave alone.
        const QByteArray before = readAll(path);

        Messages messages;
        if (command == "mark")
            doc->addMark(new Mark(2500, 0));
        else if (command == "interval")
            doc->addMarks(false, 0, 2999, 50, 0.f);
        else if (command == "remove")
            doc->deleteMark(2600);
        else if (command == "delete trace")
            doc->deleteScan(50);
        else
            doc->setDielConst(4.f);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(code) && messages.texts.first().contains(path),
                 qPrintable(messages.texts.first()));
        QCOMPARE(readAll(path), before);
        // The document keeps the marks and scan count it read before the cut. A refused command
        // must not change them, nor adjust them to the shorter file.
        QCOMPARE(scansOf(doc->markList(0)), QList<int>({2600}));
        QCOMPARE(doc->scanCount(0), 3000);
    }
};

// The moc file included after this holds the meta-object code for the class, and must follow the
// class definition because it needs the complete type.
MIRDALE_TEST(TestGrdMarks)
#include "tst_grdmarks.moc"
