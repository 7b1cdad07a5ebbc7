/*
 * Drives the mouse tools of a QWaveView with synthetic presses, drags, hovers and releases, and
 * checks what they leave in the document, the host and the file. Profile lays the view out so that
 * one pixel is one scan wide and one sample high, which lets tests give positions as scan and
 * sample. A test sets the tool mode first and then sends input; ranges, strokes and marks are kept
 * by the document or the view and read back between the steps. RecordingHost notes the calls that
 * reach the application around the view.
 */
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "ViewFixture.h"
#include "WaveViewInput.h"
#include "core/Layer.h"
#include "core/LayerPoint.h"
#include "platform/Prompt.h"
#include "views/ProfileView.h"
#include "views/QColorPalette.h"

#include <QCursor>
#include <QSignalSpy>
#include "core/HeaderCheck.h"

#include <cerrno>

#include <QtTest>

namespace {
// Each scan adds 10 and each sample adds 1, so an amplitude read one place off differs from the
// expected value. The largest, 9990 + 511 = 10501, still fits 16 bits.
qint16 ramp(int trace, int sample) { return qint16(trace * 10 + sample); }

// A one-channel profile of 1000 traces on file, shown in channel 0's
// radargram, whose pixel (2 + scan, 4 + sample) is (scan, sample).
struct Profile {
    // Members are built in this order and destroyed in reverse: the view reference needs the views
    // to exist, and the views go before the document they show.
    ProfileFixture f;
    ProfileView views;
    QWaveView &v = *views.waveView(0);

    Profile()
    {
        ProfileWriter w(512, 1000);
        w.fill(ramp);
        f.open({w});
        // Both directions are needed: the document learns its views, and the view learns its
        // document.
        f.doc.setProfileView(&views);
        v.setGrdView(&f.doc);
        // Without the horizontal ruler the plot begins at row 4. A height of 518 then leaves
        // exactly 512 rows for the samples and 2 below them.
        v.setShowHorRuler(false);
        layOut(v, 1000, 800, 518);
    }
    // Assumes one pixel per scan and a window that starts at scan 0. After a scroll to scan 100,
    // at(200, y) points to scan 300; at another zoom the position has to be worked out by hand.
    static QPointF at(double scan, double sample) { return QPointF(2 + scan, 4 + sample); }

    // A picked layer at sample 100 on every scan, selected.
    Layer *flatLayer()
    {
        auto *layer = new Layer;
        for (int s = 0; s < 1000; ++s)
            layer->appendCurvePoint(s, 100);
        layer->setVisible(true);
        f.doc.appendLayer(layer, 0);
        // The range tools act on the selected layer, so adding it to the document is not enough.
        f.doc.setSelectedObj(layer, 0);
        return layer;
    }
};

// Keeps the reported cut ranges and marked documents in the order of the calls, so a test can
// check the last report or that none was made.
class RecordingHost : public TestHost {
public:
    void setCutScanRange(GRDView *, int b, int e) override { cutRanges << qMakePair(b, e); }
    void marksChanged(GRDView *doc) override { marked << doc; }
    double waveVelocity() const override { return 0.12; }
    QList<QPair<int, int>> cutRanges;
    QList<GRDView *> marked;
};
} // namespace

class TestWaveViewTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QColorPalette::setPaletteDir(QStringLiteral("/nonexistent")); }
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    void trackingRows()
    {
        Profile p;
        p.v.setToolMode(ToolGroundRange); // rows 64 and 102
        input::press(&p.v, Profile::at(50, 60));
        QCOMPARE(p.v.layerRangeEdge(), 0);
        // The line follows the pointer to a whole sample: 80.4 becomes 80. The release then lets
        // go of it, shown by edge -1.
        input::drag(&p.v, Profile::at(60, 80.4));
        input::release(&p.v, Profile::at(60, 80));
        QCOMPARE(p.v.layerRangeEdge(), -1);
        int rows[2];
        p.v.layerRange(rows);
        QCOMPARE(rows[0], 80);
        QCOMPARE(rows[1], 102);

        input::press(&p.v, Profile::at(50, 91)); // 11 and 11 samples away: neither
        QCOMPARE(p.v.layerRangeEdge(), -1);
        input::release(&p.v, Profile::at(50, 91));
        // Hovering 4 samples from the line at 102 shows the grip cursor and 5 samples away does
        // not.
        input::hover(&p.v, Profile::at(50, 98));
        QCOMPARE(p.v.cursor().shape(), Qt::SizeVerCursor);
        input::hover(&p.v, Profile::at(50, 97));
        QCOMPARE(p.v.cursor().shape(), Qt::ArrowCursor);

        // The rows can be dragged in the scan-wave panel as well.
        p.v.setShowScanWave(true);
        // Showing the panel changes the geometry, so the layout is renewed before the panel's
        // rectangle is read.
        p.v.updateLayout();
        // Rows have the same height in the panel as in the plot, hence the same offset of 4; the
        // horizontal position only has to be inside.
        const QPointF inPanel(p.v.panelInnerRect().center().x(), 4 + 102);
        input::press(&p.v, inPanel);
        QCOMPARE(p.v.layerRangeEdge(), 1);
        input::drag(&p.v, QPointF(inPanel.x(), 4 + 150));
        input::release(&p.v, QPointF(inPanel.x(), 4 + 150));
        p.v.layerRange(rows);
        QCOMPARE(rows[1], 150);
    }

    // Picked ranges are ordered whichever end comes first; the tool then acts.
    void scanRanges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("delete part, right to left") << int(ToolDeleteLayerPart) << 300 << 200;
        // Starting at scan 0 tests the lower limit, where no scan exists before the range.
        QTest::newRow("delete part, from scan 0") << int(ToolDeleteLayerPart) << 0 << 120;
        QTest::newRow("velocity segment, right to left") << int(ToolMarkSegment) << 300 << 200;
        QTest::newRow("velocity segment") << int(ToolMarkSegment) << 0 << 120;
        QTest::newRow("remove segments") << int(ToolDeleteSegment) << 700 << 100;
    }
    // A range takes two presses with a move between them. The first sets the begin, the move
    // carries the end along, and the second fixes the end, applies the tool and sets both ends
    // back to -1.
    void scanRanges()
    {
        QFETCH(int, mode);
        QFETCH(int, first);
        QFETCH(int, second);
        Profile p;
        RecordingHost host;
        Layer *layer = p.flatLayer();
        layer->addVelocitySegment(200, 300, 0.1);
        layer->addVelocitySegment(500, 600, 0.1);
        p.v.setToolMode(mode);
        // Sample 300 is far from the layer at 100, so the press hits no layer and must still leave
        // the selection alone.
        input::press(&p.v, Profile::at(first, 300));
        QCOMPARE(p.f.doc.selectedObj(0), layer); // the press keeps the layer selected
        // The pointer passes 7 scans beyond the place of the second press, so the results below
        // show that the final press counts and not the last move.
        input::hover(&p.v, Profile::at(second + 7, 300));
        // Points to the document's own pair, so the same pointer shows the new values after each
        // later event.
        const int *r = mode == ToolDeleteLayerPart ? p.f.doc.delLayerRange(0)
            : mode == ToolMarkSegment             ? p.f.doc.markSegRange(0)
                                                  : p.f.doc.delSegRange(0);
        QCOMPARE(r[0], first);
        QCOMPARE(r[1], second + 7); // the end follows the pointer
        input::press(&p.v, Profile::at(second, 300));
        QCOMPARE(r[0], -1);
        QCOMPARE(r[1], -1);
        QVERIFY(p.f.doc.isModified(0));
        const int lo = qMin(first, second), hi = qMax(first, second);
        if (mode == ToolDeleteLayerPart) {
            // Both ends belong to the range. For 300 and 200 the scans 200 and 300 lose their
            // sample, shown as -1, while 199 and 301 keep 100.
            for (int s : {lo - 1, lo, hi, hi + 1})
                if (s >= 0)
                    QCOMPARE(layer->curve().findByScan(s)->sample(), s >= lo && s <= hi ? -1 : 100);
        } else if (mode == ToolMarkSegment) {
            const QList<LayerSegment> segs = layer->velocitySegments();
            QVERIFY(std::any_of(segs.begin(), segs.end(), [&](const LayerSegment &g) {
                return g.beginScan == lo && g.endScan == hi;
            }));
        } else {
            // The range 100 to 700 spans both segments added above, so none is left.
            QCOMPARE(layer->velocitySegmentCount(), 0);
        }
    }

    void rightPressInRanges()
    {
        Profile p;
        p.flatLayer();
        p.v.setToolMode(ToolDeleteLayerPart);
        input::press(&p.v, Profile::at(100, 50));
        // The right button works in two stages: while a range is begun it only discards that
        // range, and with none begun it returns to the arrow tool.
        input::press(&p.v, Profile::at(100, 50), Qt::RightButton); // drops the range only
        QCOMPARE(p.f.doc.delLayerRange(0)[0], -1);
        QCOMPARE(p.v.toolMode(), int(ToolDeleteLayerPart));
        input::press(&p.v, Profile::at(100, 50), Qt::RightButton); // ends the tool
        QCOMPARE(p.v.toolMode(), int(ToolArrow));
    }

    // With a range begun, leaving the plot sideways scrolls by 30 pixels per
    // move and holds the pointer at the edge.
    void edgeScrolling()
    {
        Profile p;
        p.flatLayer();
        // Starting at scan 100 leaves room to scroll in both directions.
        p.v.setScanWindow(1000, 100);
        p.v.setToolMode(ToolMarkSegment);
        QSignalSpy pans(&p.v, &QWaveView::panScanView);
        input::hover(&p.v, QPointF(799, 300)); // nothing begun: no scrolling
        QCOMPARE(pans.size(), 0);
        input::press(&p.v, Profile::at(200, 50)); // scan 300
        const double right = p.v.plotRect().x() + p.v.plotRect().width();
        // Pixel 799 is right of the plot, so the window moves from 100 to 130. Pixel 1 is left of
        // the plot, which starts at 2, and brings it back to 100.
        input::hover(&p.v, QPointF(799, 300));
        QCOMPARE(pans.size(), 1);
        QCOMPARE(p.v.begScan(), 130);
        // The pointer is put back on the plot's edge, so moving outwards again can trigger another
        // step.
        QCOMPARE(QCursor::pos(), p.v.mapToGlobal(QPoint(int(right), 300)));
        input::hover(&p.v, QPointF(1, 300));
        QCOMPARE(p.v.begScan(), 100);
        QCOMPARE(QCursor::pos(), p.v.mapToGlobal(QPoint(int(p.v.plotRect().x()), 300)));
        // The begin is stored as a scan, not as a pixel, so scrolling does not shift it.
        QCOMPARE(p.f.doc.markSegRange(0)[0], 300);
    }

    // The cut range: ends within 2 / zoom scans are gripped, inside the
    // whole range moves by whole scans; the dialog follows.
    void cutGrip_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<double>("press");
        // Grip 3 stands for both ends moving together.
        QTest::addColumn<int>("grip"); // what a drag of +20 scans moves: 0, 1, 3 or none (-1)
        QTest::newRow("on the begin") << 1.f << 100.0 << 0;
        QTest::newRow("2 scans from the begin") << 1.f << 102.0 << 0;
        QTest::newRow("2.5 scans inside") << 1.f << 102.5 << 3;
        QTest::newRow("2 scans past the end") << 1.f << 202.0 << 1;
        QTest::newRow("3 scans before the begin") << 1.f << 97.0 << -1;
        // The reach in scans grows as the zoom shrinks: 2 / 0.5 = 4, so 96 still grips the begin
        // at 100 and 95 does not.
        QTest::newRow("zoom 0.5: 4 scans") << 0.5f << 96.0 << 0;
        QTest::newRow("zoom 0.5: 5 scans") << 0.5f << 95.0 << -1;
    }
    void cutGrip()
    {
        QFETCH(float, zoom);
        QFETCH(double, press);
        QFETCH(int, grip);
        Profile p;
        RecordingHost host;
        p.v.setZoomRatio(zoom, 1);
        p.v.setScanWindow(1000, 0);
        p.v.setToolMode(ToolCutRange);
        p.v.setCutScanRange(100, 200);
        const double sw = p.v.scanWidth();
        // Worked out from the scan width because Profile::at holds only at zoom 1.
        const QPointF from(2 + press * sw, 300);
        input::press(&p.v, from);
        input::drag(&p.v, from + QPointF(20 * sw, 0));
        input::release(&p.v, from + QPointF(20 * sw, 0));
        int b, e;
        p.v.cutScanRange(&b, &e);
        // A gripped end jumps to the pointer's scan and does not keep its first distance from it:
        // pressed at 102 and dragged by 20, the begin becomes 122. A whole range moves by the
        // distance instead, from 100 to 120.
        if (grip == 0)
            QCOMPARE(b, int(std::floor(press + 20 + 0.5)));
        else
            QCOMPARE(b, grip == 3 ? 120 : 100);
        if (grip == 1)
            QCOMPARE(e, int(std::floor(press + 20 + 0.5)));
        else
            QCOMPARE(e, grip == 3 ? 220 : 200);
        // A press that grips nothing must not be reported to the host.
        QCOMPARE(host.cutRanges.isEmpty(), grip == -1);
        if (grip >= 0)
            QCOMPARE(host.cutRanges.last(), qMakePair(qMin(b, e), qMax(b, e)));
    }

    void cutRangeClampsAtStart()
    {
        Profile p;
        p.v.setToolMode(ToolCutRange);
        p.v.setCutScanRange(5, 30);
        input::press(&p.v, Profile::at(20, 300));
        // The pointer moves 9.6 scans to the left, of which 9 are applied: 5 - 9 is held at 0, and
        // the end goes from 30 to 21.
        input::drag(&p.v, Profile::at(10.4, 300)); // 9 whole scans and a part
        int b, e;
        p.v.cutScanRange(&b, &e);
        QCOMPARE(b, 0);
        QCOMPARE(e, 21);
        // The unused 0.6 scan is carried over, so this move counts from 11 down to 0: 21 - 11 =
        // 10. Repeating it at the same place must change nothing.
        input::drag(&p.v, Profile::at(0, 300));
        input::drag(&p.v, Profile::at(0, 300));
        p.v.cutScanRange(&b, &e);
        QCOMPARE(b, 0);
        QCOMPARE(e, 10); // 20 scans in all: the end kept moving, the range shrank
        // The end is now at 10 and the reach is 2 scans, so 11.9 is just within it and 12.1 just
        // outside.
        input::hover(&p.v, Profile::at(11.9, 300));
        QCOMPARE(p.v.cursor().shape(), Qt::SplitHCursor);
        input::hover(&p.v, Profile::at(12.1, 300));
        QCOMPARE(p.v.cursor().shape(), Qt::ArrowCursor);
    }

    // The stroke is filled in scan by scan with amplitudes from the file and
    // merged into the layer at the release.
    void layerStroke()
    {
        Profile p;
        Layer *layer = p.flatLayer();
        // Undoes the helper's selection, so that the press itself has to find and select the
        // layer.
        p.f.doc.unselect(0);
        p.v.setToolMode(ToolEditLayer);
        input::press(&p.v, Profile::at(300, 100)); // on the layer: it is selected
        QCOMPARE(p.f.doc.selectedObj(0), layer);
        // Five scans to the right and ten samples down make 2 samples per scan. With the starting
        // point that is 6 points, and the one at scan 303 lies at 100 + 3 * 2 = 106.
        input::drag(&p.v, Profile::at(305, 110));
        const LayerCurve *stroke = p.f.doc.editLine(0);
        QCOMPARE(stroke->count(), 6);
        QCOMPARE(stroke->at(3)->sample(), 106);
        const LayerPointList *amps = p.f.doc.editAmps(0);
        QCOMPARE(amps->count(), 6);
        QCOMPARE(amps->at(3)->value(), float(ramp(303, 106)));
        // Going back over scans already drawn replaces their samples and adds no points, so the
        // count stays 6. Scan 305 was the turning point and keeps 110.
        input::drag(&p.v, Profile::at(303, 90)); // back to the left: decreasing scans
        QCOMPARE(stroke->count(), 6);
        QCOMPARE(stroke->at(3)->sample(), 90);
        QCOMPARE(stroke->at(0)->scan(), 300);
        input::release(&p.v, Profile::at(303, 90));
        QCOMPARE(layer->curve().findByScan(303)->sample(), 90);
        QCOMPARE(layer->curve().findByScan(305)->sample(), 110);
        // Scan 306 was outside the stroke and keeps its old sample. The layer still has 1000
        // points, so the merge replaced points and added none.
        QCOMPARE(layer->curve().findByScan(306)->sample(), 100);
        QCOMPARE(layer->curve().count(), 1000);
        QCOMPARE(p.f.doc.editLine(0)->count(), 0);
        QVERIFY(p.f.doc.isModified(0));
        input::press(&p.v, Profile::at(10, 10), Qt::RightButton);
        QCOMPARE(p.v.toolMode(), int(ToolArrow));
    }

    void manualMarks()
    {
        Profile p;
        RecordingHost host;
        p.v.setToolMode(ToolManualMark);
        // The position is rounded to the nearest scan, halves upwards: 250.5 gives 251. The later
        // click at 250.7 gives 251 too and must not add a second mark.
        input::press(&p.v, Profile::at(250.5, 40));
        QCOMPARE(p.f.doc.markCount(0), 1);
        QCOMPARE(p.f.doc.markList(0).first()->scan(), 251);
        const QByteArray bytes = readAll(p.f.files.first().absoluteFilePath());
        // The scan starts with 16-bit words, so 2 bytes further is the second one. The next check
        // adds 1 to reach its high byte, as the low byte is stored first.
        const qint64 word = RadarHeader::traceOffset(512, 251) + 2;
        QVERIFY(quint8(bytes[int(word) + 1]) & 0x40); // the mark bit of the scan's second word
        QCOMPARE(host.marked, QList<GRDView *>({&p.f.doc}));
        input::press(&p.v, Profile::at(250.7, 40)); // the same scan again
        QCOMPARE(p.f.doc.markCount(0), 1);
        input::press(&p.v, Profile::at(10, 10), Qt::RightButton);
        QCOMPARE(p.v.toolMode(), int(ToolArrow));
    }

    // A click on a profile whose file cannot be written sets no mark and says
    // why, once.
    void manualMarkRefused()
    {
        Profile p;
        RecordingHost host;
        const QByteArray before = readAll(p.f.files.first().absoluteFilePath());
        ReadOnlyFolder readOnly(p.f.dir.path());
        if (!readOnly.isValid())
            QSKIP("the folder cannot be made read-only here");
        // Where the folder only lost its write permission, the file does too.
        QFile::setPermissions(p.f.files.first().absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        QStringList texts;
        // Answers the message in place of a dialog, which would wait for a user and stall the
        // test. It must be in place before the press and also counts how often the user would be
        // asked.
        prompt::ScopedHandler answers([&texts](const prompt::Request &r) {
            texts << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        p.v.setToolMode(ToolManualMark);
        input::press(&p.v, Profile::at(250.5, 40));
        QCOMPARE(p.f.doc.markCount(0), 0);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), QString("打开数据文件%1失败！- 027\n%2")
                                    .arg(p.f.files.first().absoluteFilePath(), ReadOnlyFolder::editRefusal(p.f.files.first().absoluteFilePath())));
        // Comparing the whole file shows that the refused click left not even a partial write
        // behind.
        QCOMPARE(readAll(p.f.files.first().absoluteFilePath()), before);
    }
};

MIRDALE_TEST(TestWaveViewTools)
#include "tst_waveviewtools.moc"
