/*
 * Checks the status strip of a profile document: position, sample, time, depth, amplitude, mark,
 * data folder and geographic position, plus the gain slider with its edit field. Apart from the
 * gain test, a test writes a small profile to a temporary folder, opens it, calls
 * onMouseMoveScanViewDib(scan, sample) with zero-based indices and compares the texts of labels
 * found by object name. Slots ending in _data supply the rows for the test of the same name.
 * Header values and side files have to be written before opening, and layout checks need the event
 * loop to run first.
 */
#include "DocTestSupport.h"
#include "StatusStripCheck.h"
#include "interpretation/InterpTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "platform/ribbon/RibbonControls.h"
#include "views/QColorBar.h"
#include "views/QWaveView.h"

#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <QTest>
#include <optional>

using namespace doctest;

namespace {
// Ties a value to its place: at sample 99, trace 120 gives 21 and trace 50 gives -49, so a test
// can tell which scan was read. Sample 1 is 0 on every trace.
qint16 pattern(int trace, int sample) { return qint16(sample == 1 ? 0 : trace - sample); }

// A missing label yields "<no name>" rather than an empty text, so a check for an empty text
// cannot pass just because the label was not found.
QString label(const GRDView &doc, const char *name)
{
    const QLabel *l = doc.findChild<QLabel *>(name);
    return l ? l->text() : QString("<no %1>").arg(name);
}

// Counts the sample blocks handed to the document and passes them on unchanged, so the views are
// still filled by the base class. A test sets the counter to 0 before a step and reads it
// afterwards.
class CountingDoc : public GRDView {
public:
    int delivered = 0;

protected:
    void deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column) override
    {
        ++delivered;
        GRDView::deliverScans(chan, samples, bytes, scanLen, column);
    }
};
} // namespace

class TestGrdStatus : public QObject {
    Q_OBJECT
private slots:
    void positionTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<float>("interval");
        QTest::addColumn<int>("beginM");
        QTest::addColumn<int>("endM");
        QTest::addColumn<QString>("expected");
        // Scans are shown counting from 1, so index 50 reads 51.
        QTest::newRow("scans") << 7 << 2.f << 0 << 100 << "道号:51";
        // The interval is in centimetres: 50 traces of 2 cm make 1.00 m.
        QTest::newRow("distance") << 8 << 2.f << 0 << 100 << "距离:1.00m";
        // Zero, NaN and infinite intervals fall back to 5 cm a trace: 50 x 5 cm is 2.50 m.
        QTest::newRow("distance, no interval") << 8 << 0.f << 0 << 100 << "距离:2.50m";
        QTest::newRow("distance, NaN interval") << 8 << std::numeric_limits<float>::quiet_NaN() << 0 << 100 << "距离:2.50m";
        QTest::newRow("distance, infinite interval") << 8 << std::numeric_limits<float>::infinity() << 0 << 100
                                                     << "距离:2.50m";
        // The chainage the ruler gives: 200 traces over the range, whatever
        // the trace interval says.
        QTest::newRow("chainage up") << 9 << 2.f << 0 << 100 << "桩号:K1+025.13";
        // Trace 0 stands at the begin and trace 199 at the end, so scan 50 lies 100 x 50 / 199 =
        // 25.13 m along the range. Counted down from 100 m that leaves 74.87 m.
        QTest::newRow("chainage down") << 9 << 2.f << 100 << 0 << "桩号:K1+074.87";
        // A unit without a text of its own leaves the label present but empty.
        QTest::newRow("unknown unit") << 5 << 2.f << 0 << 100 << "";
    }
    void positionTexts()
    {
        QFETCH(int, unit);
        QFETCH(float, interval);
        QFETCH(int, beginM);
        QFETCH(int, endM);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        ProfileWriter w(256, 200);
        w.header().setHorRulerUnit(unit);
        w.header().setScanInter(interval);
        w.header().setPegRange(1, float(beginM), 1, float(endM), 10);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        doc->onMouseMoveScanViewDib(50, 99);
        QCOMPARE(label(*doc, "label_statusscanindex"), expected);
    }

    // Reads the strip for the mouse at scan 50, sample 99. The press at scan 120 comes first,
    // because the amplitude is taken from the clicked scan.
    void sampleTexts()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 200); // 50 ns, permittivity 6.25: 3 m at the end of the window
        w.fill(pattern);
        w.marks({10, 50, 51});
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        QTRY_VERIFY(doc->marksComplete(0)); // the marks are read after the first picture
        doc->onPressScanViewDib(0, 120, 0);
        doc->onMouseMoveScanViewDib(50, 99);
        // Sample index 99 is the 100th sample: 50 ns x 100 / 256 = 19.53 ns, and 3 m x 100 / 256 =
        // 1.17 m.
        QCOMPARE(label(*doc, "label_statusscanlenpos"), QString("点数:100"));
        QCOMPARE(label(*doc, "label_statustimewnd"), QString("时间:19.53ns"));
        QCOMPARE(label(*doc, "label_statusdeep"), QString("深度:1.17m"));
        // The amplitude follows the clicked scan, not the one under the mouse.
        QCOMPARE(label(*doc, "label_statusvalue"), QString("振幅:%1").arg(pattern(120, 99)));
        // Scan 50 is the second of the marks at 10, 50 and 51.
        QCOMPARE(label(*doc, "label_statusmark"), QString("标记:2"));
        QCOMPARE(label(*doc, "label_statusleft"), dir.path());
        doc->onMouseMoveScanViewDib(-1, 3); // outside the data: nothing changes
        QCOMPARE(doc->cursorScan(), 50);
        QCOMPARE(label(*doc, "label_statusmark"), QString("标记:2"));
        // No index file was written, so there is no position to show.
        QVERIFY(label(*doc, "label_statuslonlat").isEmpty());

        // The scroll-position bar shows the drawn window of the longest channel.
        auto *bar = doc->findChild<QColorBar *>("widget_alongtrack");
        QCOMPARE(bar->begScan(), 0);
        QCOMPARE(bar->scanCount(), 200);
        // The end is a zero-based index and stops at trace 199, even where the view has room for
        // more than the 200 traces.
        QCOMPARE(bar->endScan(), qMin(doc->waveView(0)->drawnScanCount() - 1, 199));
    }

    // The depth under the mouse counts from the tracked ground at that trace,
    // and says so, else from the first sample as the depth ruler does: a slab
    // of 1 mm a sample, ground at sample 99 on traces 0..99 only, the mouse on
    // sample 163, then above the ground.
    void depthFromTheGround_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("sample");
        QTest::addColumn<QString>("depth");
        // Sample 163 is 64 samples below the ground at 99, so 64 mm or 0.06 m. Sample 9 is 90
        // samples above it, which gives -0.09 m.
        QTest::newRow("over the ground") << false << 50 << 163 << QString("深度(地面):0.06m");
        QTest::newRow("above the ground") << false << 50 << 9 << QString("深度(地面):-0.09m");
        QTest::newRow("no ground there") << false << 150 << 163 << QString("深度:0.16m");
        QTest::newRow("over the ground, English") << true << 50 << 163 << QString("Depth (ground):0.06m");
        QTest::newRow("no ground there, English") << true << 150 << 163 << QString("Depth:0.16m");
    }
    void depthFromTheGround()
    {
        QFETCH(bool, english);
        QFETCH(int, scan);
        QFETCH(int, sample);
        QFETCH(QString, depth);
        // Declared ahead of the document, so that the language is set before the document is built
        // and lasts until after it is destroyed.
        std::optional<English> en;
        if (english) {
            en.emplace();
            QVERIFY(en->loaded);
        }
        QTemporaryDir dir;
        ProfileWriter w(500, 200);
        // A permittivity of 9 gives 0.1 m/ns, so 10 ns there and back cover 0.5 m; over 500
        // samples that is 1 mm a sample.
        w.header().setTimeWnd(10.f);
        w.header().setDielConst(9.f);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        Layer *ground = doc->groundLayer(0);
        // -1 stands for no ground at a trace, so traces 100 to 199 take their depth from the first
        // sample.
        for (int i = 0; i < 200; ++i)
            ground->appendCurvePoint(i, i < 100 ? 99 : -1);
        ground->setVisible(true);
        doc->onMouseMoveScanViewDib(scan, sample);
        QCOMPARE(label(*doc, "label_statusdeep"), depth);
        QApplication::processEvents(); // the strip's layout runs
        // QFAIL returns from the test, so the first fault found is the one reported.
        for (const QString &fault : statusStripFaults(*doc))
            QFAIL(qPrintable(fault));
    }

    // The data folder of the strip takes the room the fields leave, at most
    // the form's width, cut in the middle when longer; the whole path is its
    // tooltip. A strip without room for the fields and the folder leaves the
    // folder out.
    void dataFolder_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("shown");
        // Long enough that the path is cut even at 1900 pixels, where the limit of 200 pixels
        // decides and not the free room.
        const QString deep = QStringLiteral("/隧道勘测数据/二号线左洞/第三段衬砌");
        QTest::newRow("short, roomy") << QString() << 1900 << true << true;
        QTest::newRow("long, roomy") << deep << 1900 << false << true;
        QTest::newRow("long, narrower") << deep << 980 << false << true;
        // With shown false the value of whole is not looked at.
        QTest::newRow("short, no room") << QString() << 0 << false << false;
    }
    void dataFolder()
    {
        QFETCH(QString, sub);
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString folder = dir.path() + sub;
        // mkpath also succeeds for a folder that exists, which the rows with an empty sub rely on.
        QVERIFY(QDir().mkpath(folder));
        ProfileWriter w(64, 100);
        auto doc = openDoc(writeProfile(folder, {"A"}, w));
        // The marks arrive after opening. Resizing before they are in would work with an outdated
        // least width.
        QTRY_VERIFY(doc->marksComplete(0));
        QApplication::processEvents(); // the least width follows the mark count
        doc->resize(width, 600); // 0: the least the window allows
        QApplication::processEvents();
        doc->onMouseMoveScanViewDib(50, 10);
        QApplication::processEvents();
        auto *l = doc->findChild<QLabel *>("label_statusleft");
        QCOMPARE(l->toolTip(), folder);
        QCOMPARE(l->isVisible(), shown);
        if (shown) {
            QVERIFY2(l->width() <= 200, qPrintable(QString::number(l->width())));
            if (whole) {
                QCOMPARE(l->text(), folder);
            } else {
                // Both ends of the path stay.
                QVERIFY2(l->text().contains(QChar(0x2026)), qPrintable(l->text()));
                QVERIFY2(l->text().startsWith(folder.left(2)) && l->text().endsWith(folder.right(2)),
                         qPrintable(l->text()));
                // A cut path still has to show something useful, so it keeps at least 100 pixels,
                // also in the 980 pixel window.
                QVERIFY2(l->width() >= 100, qPrintable(QString::number(l->width())));
            }
        }
        for (const QString &fault : statusStripFaults(*doc))
            QFAIL(qPrintable(fault));
    }

    void geographicPosition_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        // Adding 0x10 or 0x80 to an accepted value leaves it accepted (0x14, 0x81, 0x84), while
        // 0x20 does not (0x24 below).
        for (int s : {0x01, 0x02, 0x04, 0x05, 0x14, 0x81, 0x84})
            QTest::newRow(qPrintable(QString("0x%1").arg(s, 2, 16, QChar('0')))) << s << true;
        for (int s : {0x00, 0x03, 0x06, 0x24})
            QTest::newRow(qPrintable(QString("0x%1").arg(s, 2, 16, QChar('0')))) << s << false;
    }
    void geographicPosition()
    {
        QFETCH(int, status);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        ProfileWriter w(64, 20);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        // Ten records for twenty traces, so that record 12 asks past the end of the index file.
        QVector<IdxPoint> track = straightTrack(10, 116.25, 39.5, 0.001);
        track[0].status = 0; // nothing shown before the cursor moves
        track[3].status = quint8(status);
        writeIdxFile(dir.path() + "/A.idx", track);
        auto doc = openDoc(files);
        // hasFix decides whether a position is shown, while fixStatus gives back the stored byte
        // even when there is no fix.
        QCOMPARE(doc->idxRecord(3, 0).hasFix(), shown);
        QCOMPARE(doc->idxRecord(3, 0).fixStatus(), quint8(status));
        QCOMPARE(doc->idxRecord(12, 0).fixStatus(), quint8(0)); // beyond the file
        QCOMPARE(doc->idxRecord(3, 1).fixStatus(), quint8(0));  // B has no index file
        doc->resize(1600, 700); // room for the position on one line
        doc->onMouseMoveScanViewDib(3, 0);
        const QString text = label(*doc, "label_statuslonlat");
        if (shown)
            QCOMPARE(text, QString("经度:%1    纬度:%2").arg(track[3].lon, 0, 'f', 8).arg(track[3].lat, 0, 'f', 8));
        else
            QVERIFY(text.isEmpty());
    }

    // Follows the gain both ways: from the slider to the factor, and from setShowPlus or typed
    // text back to the slider. The document is built by hand because the test needs the counting
    // subclass.
    void gainSlider()
    {
        QTemporaryDir dir;
        ProfileWriter w(64, 300);
        CountingDoc doc;
        doc.resize(1200, 700);
        doc.openFiles(writeProfile(dir.path(), {"A", "B"}, w), "P");
        doc.fillAllView();
        Qtitan::RibbonSliderPane *slider = doc.gainSlider();
        auto *edit = doc.findChild<QLineEdit *>("lineEdit_showplus");
        QCOMPARE(slider->minimum(), -100);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(edit->text(), QString("0"));
        // The factor is 2 to the power of value / 25: -100 gives 1/16, 25 gives 2 and 100 gives
        // 16. The pair for 0 comes last and puts the gain back to 1 for the next step.
        for (auto [v, f] : {std::pair<int, float>{-100, 0.0625f}, {25, 2.f}, {100, 16.f}, {0, 1.f}}) {
            doc.delivered = 0;
            slider->setValue(v);
            QCOMPARE(doc.showPlus(), f);
            QCOMPARE(doc.waveView(1)->showPlus(), f);
            QCOMPARE(edit->text(), QString::number(v));
            if (v != 0)
                QVERIFY(doc.delivered >= 2); // every channel recoloured from its file
        }

        // setShowPlus moves the slider and the edit field along but sends no samples. A count
        // above 0 would show that the channels had been read again.
        doc.delivered = 0;
        doc.setShowPlus(2.f);
        QCOMPARE(slider->value(), 25);
        QCOMPARE(edit->text(), QString("25"));
        QCOMPARE(doc.showPlus(), 2.f);
        QCOMPARE(doc.waveView(0)->showPlus(), 2.f);
        QCOMPARE(doc.delivered, 0);

        // Text that is no number counts as 0 and does not keep the 25 set before; 250 is held at
        // the slider's maximum.
        for (auto [typed, v] : {std::pair<const char *, int>{"abc", 0}, {"250", 100}, {"-40", -40}}) {
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(slider->value(), v);
        }
        // The way back is rounded to a whole step: 25 x log2(3) = 39.6 gives 40 and 25 x
        // log2(0.75) = -10.4 gives -10. A factor of 0 has no logarithm and lands on the minimum.
        QCOMPARE(GRDView::gainSliderValue(3.f), 40);
        QCOMPARE(GRDView::gainSliderValue(0.75f), -10);
        QCOMPARE(GRDView::gainSliderValue(0.f), -100);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below, after the class
// definition it refers to.
MIRDALE_TEST(TestGrdStatus)
#include "tst_grdstatus.moc"
