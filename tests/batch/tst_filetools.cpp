/*
 * Runs the merge, split and mark search of FileTools on small profile files made on the spot and
 * compares the results with the sources, trace data byte for byte. Expected sizes follow from a
 * 1024-byte header and two bytes per sample, so a trace of 512 samples takes 1024 bytes. Each test
 * works in its own subfolder of one shared temporary folder, or in a fresh temporary folder,
 * because several of them count the files left behind. Stop requests are raised from inside the
 * progress callback, so they arrive while the work is running.
 */
#include "BatchTestSupport.h"
#include "support/TestRegistry.h"

#include "core/RadarHeader.h"
#include "engine/FileTools.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;
using namespace filetools;

class TestFileTools : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Passed wherever a run has to go to its end; being const, it cannot be raised by one test and
    // so stop another.
    const std::atomic_bool noStop{false};

    QString path(const QString &name) const { return dir.path() + "/" + name; }

    // A file that cannot be opened, or whose header cannot be read, gives a range with -1 in it.
    // The caller's own comparison then reports it, since QVERIFY cannot be used in a function that
    // returns a value.
    static PegRange pegOf(const QString &file)
    {
        RadarHeader h;
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && h.read(&f) ? h.pegRange() : PegRange{-1, 0.f, -1, 0.f, 0};
    }
    // Makes a profile whose header carries the given chainage. The 10 in showInter is a marker
    // value that has to turn up unchanged in merged files and pieces.
    static ProfileWriter line(int traces, double begin, double end)
    {
        ProfileWriter w = numbered(16, traces);
        PegRange r;
        r.showInter = 10;
        r.setBeginMetres(begin);
        r.setEndMetres(end);
        w.header().setPegRange(r);
        return w;
    }

private slots:
    void mergeCopiesFirstHeaderThenWholeTraces()
    {
        ProfileWriter a = numbered(512, 100);
        a.header().setExplain(QStringLiteral("A"));
        ProfileWriter b = numbered(512, 50);
        b.header().setExplain(QStringLiteral("B"));
        b.partialTrailingBytes(300); // not a whole trace: left out
        const QString pa = writeFile(path("m/a.grd"), a), pb = writeFile(path("m/b.grd"), b);
        const QString out = path("m/ab.grd");

        const MergeResult r = mergeFiles({pa, pb}, out, noStop);
        QCOMPARE(int(r.status), int(Status::Done));
        const QByteArray merged = readAll(out), ba = readAll(pa), bb = readAll(pb);
        // 100 + 50 traces of 1024 bytes after one header; B's header and its 300 trailing bytes
        // would make the size differ.
        QCOMPARE(merged.size(), 1024 + 150 * 1024);
        // The header is A's but for the end chainage (bytes 988-995).
        QCOMPARE(withoutPeg(merged.left(1024), 988), withoutPeg(ba.left(1024), 988));
        QCOMPARE(merged.mid(1024, 100 * 1024), ba.mid(1024));
        QCOMPARE(merged.mid(1024 + 100 * 1024), bb.mid(1024, 50 * 1024));
        // The temporary name must be gone as well, so the folder holds just a, b and ab.
        QVERIFY(!QFileInfo::exists(out + ".tmp"));
        QCOMPARE(QDir(path("m")).entryList(QDir::Files).size(), 3);
    }

    // Qt Test calls this first and then runs mergeRefusesBeforeWriting once for each row, with the
    // error that row has to give.
    void mergeRefusesBeforeWriting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("other samples per trace") << "mismatch" << int(MergeError::Mismatch);
        QTest::newRow("missing input") << "missing" << int(MergeError::OpenInput);
        QTest::newRow("short input") << "short" << int(MergeError::OpenInput);
        QTest::newRow("no whole trace") << "partial" << int(MergeError::OpenInput);
        QTest::newRow("output is an input") << "self" << int(MergeError::OutputIsInput);
        QTest::newRow("output folder missing") << "nofolder" << int(MergeError::CreateOutput);
        QTest::newRow("a folder where the output goes") << "dirout" << int(MergeError::WriteOutput);
    }
    // Starts from two files that would merge and spoils one thing according to kind, so the error
    // can come from that change alone.
    void mergeRefusesBeforeWriting()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QTemporaryDir d;
        const QString pa = writeFile(d.path() + "/a.grd", numbered(128, 20));
        QString pb = writeFile(d.path() + "/b.grd", numbered(kind == "mismatch" ? 256 : 128, 20));
        QString out = d.path() + "/out.grd";
        if (kind == "missing")
            pb = d.path() + "/gone.grd";
        // 600 bytes end inside the 1024-byte header, so the file has no complete header to read.
        if (kind == "short") {
            QFile f(pb);
            f.resize(600);
        }
        if (kind == "partial") // less than one trace of 256 bytes
            QFile(pb).resize(1024 + 200);
        // The output path is the second input. The comparison with the bytes read before the call
        // shows that the input was not overwritten.
        if (kind == "self")
            out = pb;
        if (kind == "nofolder")
            out = d.path() + "/no/such/out.grd";
        // Makes a folder with the output's name, which no file can then replace.
        if (kind == "dirout")
            QDir().mkpath(out);
        const QByteArray before = readAll(pb);
        const MergeResult r = mergeFiles({pa, pb}, out, noStop);
        QCOMPARE(int(r.status), int(Status::Failed));
        QCOMPARE(int(r.error), error);
        QCOMPARE(readAll(pb), before);
        // In the two cases left out, something stands at the output path before the merge begins.
        if (kind != "self" && kind != "dirout")
            QVERIFY(!QFileInfo::exists(out));
        // The patterns catch leftovers such as out.grd.tmp as well as hidden names containing grd,
        // but not a.grd, b.grd or out.grd themselves.
        QCOMPARE(QDir(d.path()).entryList({"*.grd.*", ".*grd*"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // A stop between blocks ends the run with nothing at the target, not even
    // in place of a file that was there before.
    void stoppedMergeLeavesOldFile()
    {
        // Each input holds 1500 traces of 2048 bytes, large enough for the progress callback to be
        // called more than once.
        const QString pa = writeFile(path("s/a.grd"), numbered(1024, 1500));
        const QString pb = writeFile(path("s/b.grd"), numbered(1024, 1500));
        const QString out = path("s/out.grd");
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        std::atomic_bool stop{false};
        int calls = 0;
        // The second progress call raises the flag. No call may report 3000 * 2048 = 6144000, the
        // trace bytes of both inputs together, because the merge has to end before that. QVERIFY
        // in here leaves only the lambda, but the test is still marked as failed.
        const MergeResult r = mergeFiles({pa, pb}, out, stop, [&](qint64 done, qint64) {
            if (++calls == 2)
                stop.store(true);
            QVERIFY(done < 3000 * 2048);
        });
        QCOMPARE(int(r.status), int(Status::Stopped));
        QCOMPARE(readAll(out), QByteArray("old"));
        // The two inputs and the old output. Hidden files are listed too, so a leftover temporary
        // with a dot name would raise the count.
        QCOMPARE(QDir(path("s")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void splitWritesHeaderAndSlice()
    {
        // 64 samples make 128 bytes per trace; traces 2 and 7 are marked, so marked traces are
        // among those copied.
        const QString in = writeFile(path("p/in.grd"), numbered(64, 10, {2, 7}));
        const QByteArray src = readAll(in);
        QList<SplitPiece> pieces;
        // Each piece is a path, a first trace and a count. These cover traces 0-2, 3-5 and 6-9, so
        // the ten traces are used up without gap or overlap.
        pieces.append({path("p/out/in-1.grd"), 0, 3});
        pieces.append({path("p/out/in-2.grd"), 3, 3});
        pieces.append({path("p/out/in-3.grd"), 6, 4});
        QDir().mkpath(path("p/out"));
        const SplitResult r = splitFile(in, pieces, noStop);
        QCOMPARE(int(r.status), int(Status::Done));
        for (const SplitPiece &p : pieces) {
            const QByteArray got = readAll(p.path);
            QCOMPARE(got.size(), 1024 + int(p.count) * 128);
            // Stamp and chainage are masked on both sides, since a piece may differ from its
            // source there; the rest of the header has to be the same.
            QCOMPARE(withoutPeg(withoutStamp(got.left(1024))), withoutPeg(withoutStamp(src.left(1024))));
            // The second piece, for example, has to equal the 3 * 128 = 384 bytes from offset 1024
            // + 3 * 128 = 1408.
            QCOMPARE(got.mid(1024), src.mid(1024 + int(p.first) * 128, int(p.count) * 128));
        }
        QCOMPARE(readAll(in), src);
        QCOMPARE(QDir(path("p/out")).entryList(QDir::Files | QDir::Hidden).size(), 3);
        // Pieces get the permissions of any new file, not those of a private temporary.
        QFile plain(path("p/plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(QFileInfo(pieces.first().path).permissions(), QFileInfo(plain.fileName()).permissions());
    }

    // A piece that cannot be put in place is named; the pieces after it still
    // start at their own first trace.
    void failedPieceIsNamedAndOthersStayAligned()
    {
        const QString in = writeFile(path("f/in.grd"), numbered(32, 30));
        const QByteArray src = readAll(in);
        QDir().mkpath(path("f/out/in-2.grd")); // a folder where a piece goes
        QList<SplitPiece> pieces;
        for (int i = 0; i < 3; ++i)
            pieces.append({path(QString("f/out/in-%1.grd").arg(i + 1)), i * 10, 10});
        const SplitResult r = splitFile(in, pieces, noStop);
        QCOMPARE(int(r.status), int(Status::Failed));
        QCOMPARE(int(r.error), int(SplitError::CreatePiece));
        QCOMPARE(r.failedPieces, QStringList{pieces.at(1).path});
        // The third piece starts at trace 20, byte 1024 + 20 * 64 = 2304 of the source. If the
        // failed piece's traces were not passed over, its data would begin at trace 10.
        QCOMPARE(readAll(pieces.at(2).path).mid(1024), src.mid(1024 + 20 * 64, 10 * 64));
        QCOMPARE(readAll(pieces.at(0).path).mid(1024), src.mid(1024, 10 * 64));
    }

    void splitRefusesBeforeWriting()
    {
        const QString in = writeFile(path("r/in.grd"), numbered(32, 30));
        // The first piece is valid and only the second names the input. That the first is not
        // written shows that the paths are checked before any piece is made.
        QList<SplitPiece> pieces{{path("r/in-1.grd"), 0, 10}, {in, 10, 10}};
        SplitResult r = splitFile(in, pieces, noStop);
        QCOMPARE(int(r.error), int(SplitError::InputIsPiece));
        QVERIFY(!QFileInfo::exists(path("r/in-1.grd")));

        // Traces 25 to 34 are asked for, but the file ends at trace 29.
        r = splitFile(in, {{path("r/in-1.grd"), 25, 10}}, noStop);
        QCOMPARE(int(r.error), int(SplitError::BadRange));
        r = splitFile(path("r/none.grd"), {{path("r/in-1.grd"), 0, 1}}, noStop);
        QCOMPARE(int(r.error), int(SplitError::OpenInput));
        QCOMPARE(QDir(path("r")).entryList(QDir::Files | QDir::Hidden), QStringList{"in.grd"});
    }

    void stoppedSplitLeavesNoPiece()
    {
        const QString in = writeFile(path("t/in.grd"), numbered(512, 5000));
        QList<SplitPiece> pieces;
        for (int i = 0; i < 5; ++i)
            pieces.append({path(QString("t/in-%1.grd").arg(i + 1)), i * 1000, 1000});
        std::atomic_bool stop{false};
        // Raises the flag partway through the run. Pieces already complete by then have to go as
        // well, since the folder may hold nothing but the input afterwards.
        const SplitResult r = splitFile(in, pieces, stop, [&](qint64 done, qint64) {
            if (done >= 2000)
                stop.store(true);
        });
        QCOMPARE(int(r.status), int(Status::Stopped));
        QCOMPARE(QDir(path("t")).entryList(QDir::Files | QDir::Hidden), QStringList{"in.grd"});
    }

    // Every trace of a merged file or a piece keeps the chainage it had in
    // its source: the merge carries the first file's spacing on, a piece
    // runs from its first to its last trace. Sources: A (and B) are `traces`
    // traces from `begin` to `end` m; the merge is A then B, the pieces cut A.
    void chainageFollowsTraces_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<double>("begin");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("otherTraces");
        QTest::addColumn<double>("mergedEnd");
        QTest::addColumn<QList<double>>("pieceRanges"); // begin, end of each piece of 10, 10, rest
        // 332 traces over 2.81 m, twice: 663 intervals of 2.81 / 331 m.
        QTest::newRow("slab with a copy of itself")
            << 332 << 0.0 << 2.81 << 332 << 2.81 / 331 * 663
            << QList<double>{0, 2.81 / 331 * 9, 2.81 / 331 * 10, 2.81 / 331 * 19, 2.81 / 331 * 20, 2.81};
        // 100 m over 100 intervals is -1 m per trace. The merge has 151 traces and so ends at 1050
        // - 150 = 900; the first piece, traces 0 to 9, ends at 1041.
        QTest::newRow("decreasing over a kilometre stake")
            << 101 << 1050.0 << 950.0 << 50 << 900.0 << QList<double>{1050, 1041, 1040, 1031, 1030, 950};
        // With begin equal to end there is no spacing to carry on, so the merged file and the
        // pieces stay at 0 too.
        QTest::newRow("no chainage") << 40 << 0.0 << 0.0 << 25 << 0.0 << QList<double>{0, 0, 0, 0, 0, 0};
    }
    void chainageFollowsTraces()
    {
        QFETCH(int, traces);
        QFETCH(double, begin);
        QFETCH(double, end);
        QFETCH(int, otherTraces);
        QFETCH(double, mergedEnd);
        QFETCH(QList<double>, pieceRanges);
        QTemporaryDir d;
        const QString pa = writeFile(d.path() + "/a.grd", line(traces, begin, end));
        // The second file's own chainage lies far from the first's, so an end taken from it would
        // miss the expected value by kilometres.
        const QString pb = writeFile(d.path() + "/b.grd", line(otherTraces, 7000, 7100));
        const QByteArray headerA = readAll(pa).left(1024);

        const QString merged = d.path() + "/ab.grd";
        QCOMPARE(int(mergeFiles({pa, pb}, merged, noStop).status), int(Status::Done));
        const PegRange m = pegOf(merged);
        QCOMPARE(m.showInter, 10);
        QVERIFY2(qAbs(m.beginMetres() - begin) < 1e-4, qPrintable(QString::number(m.beginMetres())));
        QVERIFY2(qAbs(m.endMetres() - mergedEnd) < 1e-3, qPrintable(QString::number(m.endMetres(), 'f', 4)));
        // A's traces stand where they stood in A.
        const PegRange a = pegOf(pa);
        // Compares the first, middle and last trace of A. The position depends on the trace count
        // as well, so the merged range is asked with the total and A's with its own count.
        for (int t : {0, traces / 2, traces - 1})
            QVERIFY(qAbs(m.at(t, traces + otherTraces) - a.at(t, traces)) < 1e-3);
        // Without a spacing, not one byte of the header may change, the chainage fields included.
        if (begin == end)
            QCOMPARE(readAll(merged).left(1024), headerA);

        const QList<SplitPiece> pieces{{d.path() + "/a-1.grd", 0, 10},
                                       {d.path() + "/a-2.grd", 10, 10},
                                       {d.path() + "/a-3.grd", 20, traces - 20}};
        QCOMPARE(int(splitFile(pa, pieces, noStop).status), int(Status::Done));
        for (int i = 0; i < pieces.size(); ++i) {
            const PegRange p = pegOf(pieces.at(i).path);
            // pieceRanges holds two values per piece, so piece i has its begin at 2 * i and its
            // end right after it.
            QVERIFY2(qAbs(p.beginMetres() - pieceRanges.at(2 * i)) < 1e-3
                         && qAbs(p.endMetres() - pieceRanges.at(2 * i + 1)) < 1e-3,
                     qPrintable(QString("piece %1: %2..%3").arg(i + 1).arg(p.beginMetres()).arg(p.endMetres())));
            QCOMPARE(p.showInter, 10);
        }
        if (begin == end)
            QCOMPARE(withoutStamp(readAll(pieces.at(1).path).left(1024)), withoutStamp(headerA));
    }

    void findMarksListsMarkedTraces()
    {
        // The first and the last of the 451 traces are marked, and so are two neighbours, which
        // would show a slip by one or a lost mark.
        const QList<int> marks{0, 199, 200, 450};
        const QString in = writeFile(path("k/in.grd"), numbered(16, 451, marks));
        QList<int> found;
        QCOMPARE(int(findMarks(in, found, noStop)), int(Status::Done));
        QCOMPARE(found, marks);
        QCOMPARE(int(findMarks(path("k/none.grd"), found, noStop)), int(Status::Failed));
        // A folder with a data file's name has to fail like a missing file, not count as a file
        // without marks.
        QDir().mkpath(path("k/dir.grd"));
        QCOMPARE(int(findMarks(path("k/dir.grd"), found, noStop)), int(Status::Failed));
    }
};

// The include that follows brings in moc's output, which is needed here because the Q_OBJECT class
// is defined in a .cpp file.
MIRDALE_TEST(TestFileTools)
#include "tst_filetools.moc"
