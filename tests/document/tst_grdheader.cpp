/*
 * Checks that header edits made through the document reach the channel files, the headers in
 * memory and the panes alike. Each test writes a small profile into its own temporary folder,
 * opens it, calls setters on the document and then reads the header back from disk with headerOf,
 * so a value held only in memory cannot pass for a saved one. The last test makes an edit fail and
 * checks that neither files nor memory changed. The folder is declared before the document, so the
 * document closes before the folder is deleted.
 */
#include <cerrno>
#include "core/HeaderCheck.h"
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QDir>
#include <QTest>

using namespace doctest;

namespace {
// Reads the file afresh, independently of the open document. A file that does not open yields a
// default header, so the trouble shows up as a wrong value in the caller's comparison.
RadarHeader headerOf(const QString &path)
{
    RadarHeader h;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        h.read(&f);
    return h;
}
} // namespace

class TestGrdHeader : public QObject {
    Q_OBJECT
private slots:
    void permittivityOnEveryFile()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B", "C"}, w);
        QCOMPARE(headerOf(files.at(0).absoluteFilePath()).u16(38), quint16(0)); // no stamp yet
        auto doc = openDoc(files);
        doc->setDielConst(4.f);
        // The setter names no channel, so all three files and their panes must follow.
        for (int c = 0; c < 3; ++c) {
            const RadarHeader h = headerOf(files.at(c).absoluteFilePath());
            QCOMPARE(h.dielConst(), 4.f);
            QCOMPARE(h.modifyTime().date(), QDate::currentDate());
            QCOMPARE(doc->waveView(c)->dielConst(), 4.f);
            // The output pane's depth ruler follows as well.
            QCOMPARE(doc->outputView(c)->dielConst(), 4.f);
            QCOMPARE(doc->outputView(c)->maxDepth(), doc->waveView(c)->maxDepth());
            // Everything else stays as the file had it.
            RadarHeader expected = w.header();
            // The writer's own header with just the two expected changes; comparing whole headers
            // catches any other field the edit touched. The stamp is taken from the file because
            // its exact time cannot be known beforehand.
            expected.setDielConst(4.f);
            expected.stampModifyTime(h.modifyTime());
            QVERIFY(h == expected);
        }
        // A value above the range is held at 81 rather than refused.
        doc->setDielConst(100.f);
        QCOMPARE(headerOf(files.at(1).absoluteFilePath()).dielConst(), 81.f);
    }

    // The interval is the length divided by the steps between traces, in centimetres: 301 traces
    // have 300 steps, so 150 m gives 0.5 m, or 50; 1001 traces give 15. Direction does not matter.
    // With no length, or a single trace and so no step, the file's earlier 2 stays.
    void chainageSetsTheInterval_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("beginKm");
        QTest::addColumn<float>("beginM");
        QTest::addColumn<int>("endKm");
        QTest::addColumn<float>("endM");
        QTest::addColumn<float>("interval");
        QTest::newRow("301 scans") << 301 << 1 << 0.f << 1 << 150.f << 50.f;
        QTest::newRow("1001 scans") << 1001 << 1 << 0.f << 1 << 150.f << 15.f;
        QTest::newRow("decreasing") << 301 << 1 << 150.f << 1 << 0.f << 50.f;
        QTest::newRow("no length") << 301 << 0 << 0.f << 0 << 0.f << 2.f;
        QTest::newRow("one scan") << 1 << 1 << 0.f << 1 << 150.f << 2.f;
    }
    void chainageSetsTheInterval()
    {
        QFETCH(int, traces);
        QFETCH(int, beginKm);
        QFETCH(float, beginM);
        QFETCH(int, endKm);
        QFETCH(float, endM);
        QFETCH(float, interval);
        QTemporaryDir dir;
        ProfileWriter w(128, traces);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        auto doc = openDoc(files);
        // The starting value that the last two rows expect to survive.
        QCOMPARE(doc->header(0)->scanInter(), 2.f);
        doc->setPegRange(beginKm, beginM, endKm, endM, 20);
        const RadarHeader h = headerOf(files.at(0).absoluteFilePath());
        QCOMPARE(h.scanInter(), interval);
        QCOMPARE(doc->scanInter(0), interval);
        QCOMPARE(doc->waveView(0)->scanInter(), interval);
        QCOMPARE(doc->outputView(0)->scanInter(), interval); // its distance ruler
        QCOMPARE(h.pegRange().endPegAdd, endM);
        QCOMPARE(h.pegRange().showInter, 20);
        // The channel counts as modified even though its header is already in the file, also in
        // the rows where the interval stays the same.
        QVERIFY(doc->isModified(0));
    }

    void rulerUnitsAndScales()
    {
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        // Both sides start with nonzero scales, so the reset of the left side and the untouched
        // right side can be told apart.
        w.header().setLeftLongScaleInter(5.f);
        w.header().setLeftShortsInLong(4);
        w.header().setRightLongScaleInter(0.5f);
        w.header().setRightShortsInLong(2);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        auto doc = openDoc(files);
        // A new left unit clears the left scale settings to zero in every file.
        doc->setLeftRulerUnit(3);
        for (const QFileInfo &fi : files) {
            const RadarHeader h = headerOf(fi.absoluteFilePath());
            QCOMPARE(h.leftRulerUnit(), 3);
            QCOMPARE(h.leftLongScaleInter(), 0.f);
            QCOMPARE(h.leftShortsInLong(), 0);
            QCOMPARE(h.rightLongScaleInter(), 0.5f);
            QCOMPARE(h.rightShortsInLong(), 2);
        }
        // The second argument is the channel: B takes the new values while A keeps its 2. The
        // horizontal unit below is set without a channel and is checked in A.
        doc->setRightShortsInLong(6, 1);
        doc->setRightLongScaleInter(2.5f, 1);
        doc->setHorRulerUnit(9);
        QCOMPARE(headerOf(files.at(1).absoluteFilePath()).rightShortsInLong(), 6);
        QCOMPARE(headerOf(files.at(1).absoluteFilePath()).rightLongScaleInter(), 2.5f);
        QCOMPARE(headerOf(files.at(0).absoluteFilePath()).rightShortsInLong(), 2);
        QCOMPARE(headerOf(files.at(0).absoluteFilePath()).horRulerUnit(), 9);
        QCOMPARE(doc->rightLongScaleInter(1), 2.5);
    }

    void editedHeaderWrittenBack()
    {
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        auto doc = openDoc(files);
        doc->header(0)->setTimeWnd(80.f);
        doc->header(0)->setDielConst(9.f);
        // Both setters come first, so one write carries the two edits.
        doc->saveFileHead(0);
        QCOMPARE(headerOf(files.at(0).absoluteFilePath()).timeWnd(), 80.f);
        QCOMPARE(doc->waveView(0)->timeWnd(), 80.f);
        QCOMPARE(doc->waveView(0)->dielConst(), 9.f);
    }

    // A header edit changes every channel file or none: a file that cannot
    // be opened for writing, or a write that goes out only in part, leaves
    // every file and the headers in memory as they were, with one message
    // and its reason on a line of its own.
    void headerEditIsAllOrNone_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("code");
        QTest::newRow("a file that does not open") << "folder" << "- 028";
        QTest::newRow("a write cut short") << "limit" << "- 118";
    }
    void headerEditIsAllOrNone()
    {
        QFETCH(QString, failure);
        QFETCH(QString, code);
        QTemporaryDir dir;
        ProfileWriter w(128, 30);
        w.header().setDielConst(6.f);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B", "C"}, w);
        auto doc = openDoc(files);
        const QString b = files.at(1).absoluteFilePath();
        // Taken after the document is opened, so the comparison covers the edit alone.
        QList<QByteArray> before;
        for (const QFileInfo &f : files)
            before << readAll(f.absoluteFilePath());
        // A folder in B's place refuses to open for writing whatever the user's permissions. B is
        // the middle channel, so there is one file before it and one after it that must stay
        // unchanged.
        if (failure == "folder") { // B can no longer be opened for writing
            QVERIFY(QFile::remove(b));
            QVERIFY(QDir().mkdir(b));
        }
        Messages msgs;
        {
            // Only the limit row restricts writing, and the restriction ends with this scope,
            // before the files are read and the next edits are made.
            WriteLimit limit(failure == "limit" ? 512 : -1);
            doc->setDielConst(5.f);
        }
        QCOMPARE(msgs.texts.size(), 1);
        const QString text = msgs.texts.first();
        // The failure is reported for B in the folder row and for A, the first file written, in
        // the limit row. One line break means two lines: the message and its reason.
        QVERIFY2(text.contains(code) && text.contains(failure == "folder" ? b : files.at(0).absoluteFilePath())
                     && text.count('\n') == 1,
                 qPrintable(text));
        if (failure == "limit")
            QVERIFY2(text.endsWith(QString::fromUtf8("\n文件超过文件系统允许的大小")), qPrintable(text));
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(doc->dielConst(c), 6.f);
            // In the folder row B has no bytes left to compare, but its header in memory is still
            // checked above.
            if (c != 1 || failure != "folder")
                QCOMPARE(readAll(files.at(c).absoluteFilePath()), before.at(c));
        }
        // A second, different edit shows the state left by the failure: B still refuses in the
        // folder row, while the limit row now succeeds without a new message.
        doc->setLeftRulerUnit(2);
        if (failure == "folder") {
            // The same file refused again, under the ruler's code.
            QCOMPARE(msgs.texts, (QStringList{text, QString(text).replace(code, "- 043")}));
            return;
        }
        QCOMPARE(msgs.texts, QStringList{text});
        QCOMPARE(headerOf(files.at(1).absoluteFilePath()).leftRulerUnit(), 2);
        // The same value that failed before: it must reach the files now, so the failed attempt
        // may not have left it behind as already set.
        doc->setDielConst(5.f); // room again: every file takes it
        for (int c = 0; c < 3; ++c)
            QCOMPARE(headerOf(files.at(c).absoluteFilePath()).dielConst(), 5.f);
    }
};

MIRDALE_TEST(TestGrdHeader)
#include "tst_grdheader.moc"
