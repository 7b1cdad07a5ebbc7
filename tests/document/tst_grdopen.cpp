/*
 * Opens GRDView documents on small profile files and checks what they report, show, refuse and
 * write on closing. A slot writes its files into a temporary folder with ProfileWriter and
 * writeProfile, opens them through openDoc and reads the state back from the document and its
 * views. Where the texts shown to the user matter, a Messages object is made before the document,
 * so that what opening raises is collected too.
 */
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <limits>

using namespace doctest;

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class TestGrdOpen : public QObject {
    Q_OBJECT
private slots:
    void oneAndThreeChannels()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 120);
        w.marks({3, 40});
        {
            auto doc = openDoc(writeProfile(dir.path(), {"L1"}, w), "L1");
            QCOMPARE(doc->chanCount(), 1);
            QCOMPARE(doc->windowTitle(), QString("L1"));
            QCOMPARE(doc->scanCount(0), 120);
            QCOMPARE(doc->markCount(0), 2);
            QVERIFY(doc->isChanOpen(0));
            QVERIFY(!doc->profileView()->channelSplitter(0)->isHidden());
            for (int c = 1; c < GRDView::MaxChannels; ++c)
                QVERIFY(doc->profileView()->channelSplitter(c)->isHidden());
            // The output panes start hidden.
            QVERIFY(doc->outputView(0)->isHidden());
            QCOMPARE(doc->outputView(0)->outputMode(), 1);
            QVERIFY(!doc->isMapViewShown());
            QCOMPARE(doc->fileDir(), dir.path());
        }
        auto doc = openDoc(writeProfile(dir.path(), {"A", "B", "C"}, w), "A-B-C");
        QCOMPARE(doc->chanCount(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(doc->scanCount(c), 120);
            QCOMPARE(doc->scanLen(c), 256);
            QCOMPARE(doc->waveView(c)->title(), QString("通道%1").arg(c + 1));
        }
        // The lookup ignores case: "b" finds channel 1. A name that is not open gives 3 here, one
        // past the last channel index, and not -1.
        QCOMPARE(doc->chanOfFile("b"), 1);
        QCOMPARE(doc->chanOfFile("D"), 3);
    }

    // An interval that is unset, or no finite number, is taken for 5 cm.
    void traceCountsAndSpacing_data()
    {
        QTest::addColumn<float>("interval");
        QTest::newRow("zero") << 0.f;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
        QTest::newRow("minus infinite") << -std::numeric_limits<float>::infinity();
    }
    void traceCountsAndSpacing()
    {
        QFETCH(float, interval);
        QTemporaryDir dir;
        ProfileWriter w(128, 10);
        w.partialTrailingBytes(200); // less than one scan of 256 bytes
        w.header().setScanInterScale(1);
        w.header().setScanInter(interval);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        // After the header the file holds 10 * 256 + 200 = 2760 bytes, and 2760 / 256 rounds down
        // to 10, so the cut trace is not counted.
        QCOMPARE(doc->scanCount(0), 10);
        // The header itself reads back 0 in every row, even for NaN and the infinities; the 5
        // comes from the document, and the view agrees with it.
        QCOMPARE(doc->header(0)->scanInter(), 0.f);
        QCOMPARE(doc->scanInter(0), 5.f);
        QCOMPARE(doc->waveView(0)->scanInter(), 5.f);
    }

    void refusedHeaders_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("truncateTo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no samples") << 0 << -1 << "文件头中每道采样点数为0";
        QTest::newRow("longer than the readers hold") << 9000 << -1 << "每道采样点数9000超过最大值8192";
        QTest::newRow("shorter than its header") << 256 << 600 << "文件只有600字节，短于1024字节的文件头";
        // No whole trace after the header.
        QTest::newRow("header only") << 256 << 1024 << "文件只有文件头，没有数据道";
        QTest::newRow("header and half a trace") << 256 << 1024 + 256 << "没有完整的数据道：文件头后只有256字节，每道512字节";
        // 8192 samples is the longest scan accepted, so this row gets past the length check and is
        // refused for its size: 8000 bytes are less than one trace of 8192 * 2 = 16384.
        QTest::newRow("8192 samples, 8000 bytes")
            << 8192 << 1024 + 8000 << "没有完整的数据道：文件头后只有8000字节，每道16384字节";
    }
    void refusedHeaders()
    {
        QFETCH(int, scanLen);
        QFETCH(int, truncateTo);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        ProfileWriter good(256, 50);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, good);
        // The writer gets at least one sample per trace; the length under test goes into the
        // header afterwards, so 0 reaches the file only as a header field.
        ProfileWriter bad(qMax(scanLen, 1), 4);
        bad.header().setScanLen(scanLen);
        bad.write(files.at(1).absoluteFilePath());
        if (truncateTo >= 0)
            QFile::resize(files.at(1).absoluteFilePath(), truncateTo);
        const QByteArray before = readAll(files.at(1).absoluteFilePath());

        Messages msgs;
        {
            auto doc = openDoc(files);
            QCOMPARE(msgs.texts, QStringList() << "打开数据文件" + files.at(1).absoluteFilePath() + "失败！- 004\n" + reason);
            QVERIFY(doc->isChanOpen(0));
            QVERIFY(!doc->isChanOpen(1));
            QCOMPARE(doc->scanCount(0), 50);
            QCOMPARE(doc->scanCount(1), 0);
            // Nothing reads from or writes into the refused file.
            doc->setDielConst(4.f);
            doc->addMark(new Mark(2, 0));
            doc->deleteScan(1);
            QCOMPARE(doc->zeroPos(1), 1);
            QCOMPARE(doc->pressScanValue(3, 1), qint16(0));
            doc->updateStatusBar();
            doc->close();
        }
        // The block above has ended, so the document is gone and whatever it would write on
        // closing is already in the file.
        QCOMPARE(readAll(files.at(1).absoluteFilePath()), before);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 20);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        files << QFileInfo(dir.path() + "/gone.grd");
        Messages msgs;
        auto doc = openDoc(files);
        QCOMPARE(msgs.texts, QStringList{"打开数据文件" + dir.path() + "/gone.grd失败！- 004\n文件不存在"});
        // The missing file still takes up a channel, so the numbering follows the list of files
        // and not the files that could be read.
        QCOMPARE(doc->chanCount(), 2);
        QCOMPARE(doc->scanCount(0), 20);
    }

    void indexFilesAndPanes()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 20);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        writeIdxFile(dir.path() + "/A2.idx", straightTrack(20)); // another file's name: ignored
        {
            auto doc = openDoc(files);
            QVERIFY(!doc->hasIdxFile());
            QVERIFY(!doc->isMapViewShown());
            QCOMPARE(doc->switchOrientation(), 1);
            doc->switchView();
            QVERIFY(doc->isProfileViewShown());
            // At least one pane stays shown.
            doc->showProfileView(false);
            QVERIFY(doc->isMapViewShown());
            doc->showMapView(false);
            QVERIFY(doc->isProfileViewShown());
        }
        writeIdxFile(dir.path() + "/B.idx", straightTrack(20));
        auto doc = openDoc(files);
        QVERIFY(doc->hasIdxFile());
        QVERIFY(doc->isMapViewShown());
        auto *split = doc->findChild<QSplitter *>("splitter_main");
        QWidget *map = split->widget(0), *profile = split->widget(1);
        // Three switches in a row give profile only, map only and then both panes.
        doc->switchView();
        QVERIFY(map->isHidden() && !profile->isHidden());
        doc->switchView();
        QVERIFY(!map->isHidden() && profile->isHidden());
        doc->switchView();
        QVERIFY(!map->isHidden() && !profile->isHidden());
        QCOMPARE(doc->switchOrientation(), 2);
        QCOMPARE(doc->switchOrientation(), 1);
    }

    void closeWritesSideFiles()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        auto doc = openDoc(files, "A-B");
        // The spy has to be connected before close(), or the signal would be missed. The signal
        // carries the document's title.
        QSignalSpy closed(doc.get(), &GRDView::closeGrdView);
        doc->groundLayer(1)->setVisible(true);
        doc->groundLayer(1)->appendCurvePoint(0, 20);
        // Results are written per channel and only where the modified flag is set: channel 1 gets
        // B.rst, channel 0 has no flag and gets no A.rst. Once written, the flag is cleared.
        doc->setModified(1);
        doc->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QString("A-B"));
        QVERIFY(!QFile::exists(dir.path() + "/A.rst"));
        QVERIFY(QFile::exists(dir.path() + "/B.rst"));
        QVERIFY(!doc->isModified(1));
    }

    void headerDefaults()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        w.header().setWorkMode(2);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        // The horizontal unit follows the work mode while the header stores 0 for it: mode 2 gives
        // 8 and, further down, mode 0 gives 7. A stored unit such as 9 comes first, and storing 0
        // brings the work mode back in.
        QCOMPARE(doc->horRulerUnit(), 8);
        QCOMPARE(doc->leftRulerUnit(), 1);
        QCOMPARE(doc->rightRulerUnit(), 2);
        QCOMPARE(doc->leftShortsInLong(0), 5);
        // No stored step: the ruler's own automatic step, never 0.
        doc->waveView(0)->update();
        QVERIFY(doc->leftLongScaleInter(0) > 0);
        doc->header(0)->setHorRulerUnit(9);
        QCOMPARE(doc->horRulerUnit(), 9);
        doc->header(0)->setHorRulerUnit(0);
        doc->header(0)->setWorkMode(0);
        QCOMPARE(doc->horRulerUnit(), 7);
        QCOMPARE(doc->pegType(), QString("K"));
        // An index with no entry, be it -1 or 0 in an empty list, gives a null pointer.
        QCOMPARE(doc->exc(-1, 0), nullptr);
        QCOMPARE(doc->exc(0, 0), nullptr);
    }

    void zeroLayerBuiltOnce()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 40);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        Layer *z = doc->zeroLayer(0);
        QVERIFY(z->isVisible());
        QCOMPARE(z->name(), QString("零点"));
        QCOMPARE(z->curve().count(), 40);
        QCOMPARE(z->timeList().count(), 40);
        QCOMPARE(z->thickList().count(), 40);
        // Asking again must hand back the layer as built; a second filling would append 40 more
        // points and give 80.
        QCOMPARE(doc->zeroLayer(0)->curve().count(), 40);
        QCOMPARE(doc->groundLayer(0)->name(), QString("地面"));
        QVERIFY(!doc->groundLayer(0)->isVisible());
    }

    void settersBeforeOpening()
    {
        // No file is open here. The views of all MaxChannels channels exist once the document is
        // constructed, so settings made this early reach each of them.
        GRDView doc;
        doc.setFillType(3);
        doc.setShowInter(4);
        for (int c = 0; c < GRDView::MaxChannels; ++c) {
            QCOMPARE(doc.waveView(c)->fillMode(), 3);
            QCOMPARE(doc.waveView(c)->wiggleInter(), 4);
        }
        QCOMPARE(doc.fillType(), 3);
        QVERIFY(GRDView::screenImageWidth() > 0);
        QCOMPARE(GRDView::screenImageWidth() % 4, 0);
    }
};

MIRDALE_TEST(TestGrdOpen)
#include "tst_grdopen.moc"
