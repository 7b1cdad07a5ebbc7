#include "DocHost.h"
#include "DocTestSupport.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"
#include "views/WaveViewInput.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "platform/ribbon/RibbonControls.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QColorBar.h"
#include "views/QWaveView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace doctest;

namespace {
// Every trace carries its index as a bar code: rows 40 + 12 k .. 51 + 12 k
// are +30000 where bit k is set, else -30000.
constexpr int BarLen = 256, BarTop = 40, BarRows = 12, Bits = 16;
qint16 barCode(int trace, int sample)
{
    if (sample < BarTop || sample >= BarTop + BarRows * Bits)
        return 0;
    return ((trace >> ((sample - BarTop) / BarRows)) & 1) ? 30000 : -30000;
}

ProfileWriter barProfile(int traces)
{
    ProfileWriter w(BarLen, traces);
    w.header().setTag(3);
    w.header().setHorRulerUnit(7);
    w.fill(barCode);
    return w;
}

// The trace shown in column x of channel 0's radargram, read from its pixels.
int shownTrace(GRDView &doc, int x)
{
    QWaveView *v = doc.waveView(0);
    const QImage img = v->grab().toImage();
    if (qEnvironmentVariableIsSet("NAV_DEBUG"))
        img.save("/tmp/nav_debug.png");
    const QRectF drawn = v->plotDrawnRect();
    int t = 0;
    for (int b = 0; b < Bits; ++b) {
        const double s = BarTop + BarRows * b + BarRows / 2.0;
        const int y = int(drawn.y() + s * drawn.height() / BarLen);
        if (qGray(img.pixel(x, y)) > 128)
            t |= 1 << b;
    }
    return t;
}

// The trace the status bar names with the pointer over column x.
int namedTrace(GRDView &doc, int x)
{
    QWaveView *v = doc.waveView(0);
    input::hover(v, QPointF(x, v->plotRect().center().y()));
    const QString text = doc.findChild<QLabel *>("label_statusscanindex")->text();
    return text.mid(text.indexOf(':') + 1).toInt() - 1;
}

// Under pointer columns spread over the picture, the status bar names the
// trace the picture shows, and that trace's samples in the file carry it.
void checkReadouts(GRDView &doc, const QString &path, const char *step)
{
    QWaveView *v = doc.waveView(0);
    const QRectF area = v->imageRect();
    // Where the display image holds traces (it is as wide as the screens,
    // which may be narrower than this test's window).
    const double width = qMin(area.width(), v->imageWidth() * double(v->scanWidth()) - 2);
    const int tolerance = 1 + int(std::ceil(1 / v->scanWidth()));
    for (double f : {0.1, 0.5, 0.9}) {
        const int x = int(area.x() + f * width);
        const int shown = shownTrace(doc, x);
        QVERIFY2(qAbs(namedTrace(doc, x) - shown) <= tolerance,
                 qPrintable(QString("%1: column %2 shows %3, status names %4").arg(step).arg(x).arg(shown)
                                .arg(namedTrace(doc, x))));
        int stored = 0;
        for (int b = 0; b < Bits; ++b)
            if (storedWord(path, BarLen, shown, BarTop + BarRows * b) > 0)
                stored |= 1 << b;
        QCOMPARE(stored, shown);
    }
}

// The document laid out before the first window is shown, narrower than the
// screen (the display images are as wide as the screens).
std::unique_ptr<GRDView> openLaidOut(const QList<QFileInfo> &files)
{
    auto doc = openDoc(files);
    // The status strip (read, not shown) would keep the window wider.
    doc->findChild<QWidget *>("widget_status")->hide();
    doc->setMinimumSize(0, 0);
    doc->resize(GRDView::screenImageWidth() - 40, 560);
    settle::idle(doc.get());
    doc->fillAllView();
    return doc;
}

class CountingDoc : public GRDView {
public:
    int delivered[MaxChannels] = {};

protected:
    void deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column) override
    {
        ++delivered[chan];
        GRDView::deliverScans(chan, samples, bytes, scanLen, column);
    }
};
} // namespace

class TestGrdNavigation : public QObject {
    Q_OBJECT
private slots:
    // A long profile: drag, wheel zoom, the scroll thumb and the arrow keys
    // to its end and back; the picture follows every step.
    void longProfile()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"nav"}, barProfile(50000));
        auto doc = openLaidOut(files);
        const QString path = files.first().absoluteFilePath();
        QWaveView *v = doc->waveView(0);
        checkReadouts(*doc, path, "open");
        QCOMPARE(shownTrace(*doc, int(v->imageRect().x())), 0);

        // Drag 200 pixels to the left: the trace under the pointer stays.
        const QPointF from(v->plotRect().center() + QPointF(100, 0));
        const int grabbed = shownTrace(*doc, int(from.x()));
        input::press(v, from);
        for (int i = 1; i <= 20; ++i)
            input::drag(v, from - QPointF(10 * i, 0));
        input::release(v, from - QPointF(200, 0));
        QVERIFY(doc->firstScan() >= 190);
        QCOMPARE(shownTrace(*doc, int(from.x() - 200)), grabbed);
        checkReadouts(*doc, path, "drag");

        // Ctrl+wheel over the picture: narrower traces, the whole width drawn.
        float before = 0, after = 0;
        v->zoomRatio(&before, nullptr);
        input::wheel(v, v->plotRect().center(), -240);
        v->zoomRatio(&after, nullptr);
        QVERIFY(after < before);
        QVERIFY(v->imageRect().right() >= v->plotRect().right() - 2);
        checkReadouts(*doc, path, "zoom");

        // The scroll-position bar moves the window by its scans.
        const int first = doc->firstScan();
        emit doc->findChild<QColorBar *>()->panColorBar(20000);
        QVERIFY2(qAbs(doc->firstScan() - (first + 20000)) <= 2,
                 qPrintable(QString("%1 -> %2").arg(first).arg(doc->firstScan())));
        checkReadouts(*doc, path, "thumb");

        // Right arrow to the end, left arrow back to the start.
        for (int i = 0; i < 200 && doc->lastScan() < 49999; ++i)
            QTest::keyClick(doc.get(), Qt::Key_Right);
        QCOMPARE(doc->lastScan(), 49999);
        QVERIFY(shownTrace(*doc, int(v->imageRect().right()) - 1) >= 49998);
        checkReadouts(*doc, path, "end");
        for (int i = 0; i < 200 && doc->firstScan() > 0; ++i)
            QTest::keyClick(doc.get(), Qt::Key_Left);
        QCOMPARE(doc->firstScan(), 0);
        QCOMPARE(shownTrace(*doc, int(v->imageRect().x())), 0);
        checkReadouts(*doc, path, "start");
    }

    // Horizontal zoom from channel 2 of 3 zooms channels 0 and 1 and every
    // output pane; channel 2's own view zooms itself.
    void zoomFollowsChannelTwo()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"a", "b", "c"}, ProfileWriter(64, 3000)));
        emit doc->waveView(2)->zoomScanView(1, 1, QPointF(300, 100), 0, 0);
        for (int c = 0; c < 3; ++c) {
            float x = 0, y = 0;
            doc->waveView(c)->zoomRatio(&x, &y);
            QCOMPARE(x, c == 2 ? 1.f : 1.05f);
            QCOMPARE(y, 1.f);
            QCOMPARE(doc->outputView(c)->zoomRatio(), 1.05f);
        }
        // Vertical zoom is each view's own.
        emit doc->waveView(2)->zoomScanView(2, 1, QPointF(300, 100), 0, 0);
        float y = 0;
        doc->waveView(0)->zoomRatio(nullptr, &y);
        QCOMPARE(y, 1.f);
    }

    void panReloadsUnlessPanOnly()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"a", "b"}, ProfileWriter(64, 6000));
        CountingDoc doc;
        doc.resize(1200, 700);
        doc.show();
        doc.openFiles(files, "P");
        doc.fillAllView();
        QWaveView *sender = doc.waveView(0);
        doc.delivered[0] = doc.delivered[1] = 0;
        emit sender->panScanView(QPointF(-10, 0), 100, 900, true);
        QCOMPARE(doc.delivered[0] + doc.delivered[1], 0);
        QCOMPARE(doc.waveView(1)->begScan(), 100);
        QCOMPARE(doc.firstScan(), 100);
        emit sender->panScanView(QPointF(-10, 0), 200, 1000, false);
        QVERIFY(doc.delivered[0] > 0);
        QVERIFY(doc.delivered[1] > 0);
        QCOMPARE(doc.firstScan(), 200);
        // Past the end of the profile the window starts at its last scan.
        emit sender->panScanView(QPointF(-10, 0), 7000, 7500, false);
        QCOMPARE(doc.firstScan(), 5999);
    }

    void upAndDownKeys()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"a"}, ProfileWriter(64, 500)));
        QTest::keyClick(doc.get(), Qt::Key_Up);
        QCOMPARE(doc->gainSlider()->value(), 1);
        QTest::keyClick(doc.get(), Qt::Key_Up, Qt::ShiftModifier); // undoes the vertical pan only
        QCOMPARE(doc->gainSlider()->value(), 1);
        QTest::keyClick(doc.get(), Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(doc->gainSlider()->value(), 2);
        QTest::keyClick(doc.get(), Qt::Key_Down);
        QCOMPARE(doc->gainSlider()->value(), 1);
        doc->gainSlider()->setValue(100);
        QTest::keyClick(doc.get(), Qt::Key_Up);
        QCOMPARE(doc->gainSlider()->value(), 100);
    }

    // Escape never hides the panes or the document.
    void escapeKeepsEverything()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"a"}, ProfileWriter(64, 500)));
        QTest::keyClick(doc->profileView(), Qt::Key_Escape);
        QTest::keyClick(doc.get(), Qt::Key_Escape);
        QVERIFY(doc->isVisible());
        QVERIFY(doc->profileView()->isVisible());
    }

    void gotoObjects()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"a", "b"}, ProfileWriter(64, 5000)));
        auto *near = new Exception(QRectF(8, 10, 4, 10));
        auto *far = new Exception(QRectF(3000, 10, 200, 10));
        doc->appendExc(near, 1);
        doc->appendExc(far, 1);
        doc->calcExcPos(near, 1);
        doc->calcExcPos(far, 1);
        doc->gotoExc(far);
        QCOMPARE(doc->selectedObj(1), far);
        QVERIFY(far->isSelected());
        QCOMPARE(doc->firstScan(), 3100 - doc->waveView(0)->visibleScanCount() / 2);
        doc->gotoExc(near); // scan 10: the window starts at 0
        QCOMPARE(doc->firstScan(), 0);
        QVERIFY(!far->isSelected());
        QCOMPARE(doc->selectedObj(1), near);

        // An object no channel holds changes nothing.
        Exception stray(QRectF(4000, 0, 10, 10));
        doc->gotoExc(&stray);
        QCOMPARE(doc->firstScan(), 0);
        QVERIFY(!stray.isSelected());
        Target strayTarget;
        doc->gotoTarget(&strayTarget);
        QCOMPARE(doc->selectedObj(1), near);

        auto *t = new Target;
        t->setPos(QPointF(2500.7, 30));
        doc->appendTarget(t, 0);
        doc->gotoTarget(t);
        QCOMPARE(doc->selectedObj(0), t);
        QCOMPARE(doc->firstScan(), 2500 - doc->waveView(0)->visibleScanCount() / 2);
    }

    // Files with the same base name in two folders get a key each.
    void dockKeys()
    {
        QTemporaryDir one, two;
        QList<QFileInfo> files = writeProfile(one.path(), {"line"}, ProfileWriter(64, 300));
        files << writeProfile(two.path(), {"line"}, ProfileWriter(64, 300));
        qRegisterMetaType<QMap<QString, QList<Exception *>>>("QMap<QString,QList<Exception*> >");
        qRegisterMetaType<QMap<QString, QList<Target *>>>("QMap<QString,QList<Target*> >");
        GRDView doc;
        QSignalSpy excs(&doc, &GRDView::fillExceptionDock);
        QSignalSpy targets(&doc, &GRDView::fillTargetDock);
        doc.openFiles(files, "P");
        doc.fillAllView();
        QCOMPARE(doc.chanKey(0), QStringLiteral("line"));
        QCOMPARE(doc.chanKey(1), QStringLiteral("line(2)"));
        using ExcMap = QMap<QString, QList<Exception *>>;
        using TargetMap = QMap<QString, QList<Target *>>;
        QCOMPARE(excs.last().at(1).value<ExcMap>().keys(), QStringList({"line", "line(2)"}));
        QCOMPARE(targets.last().at(1).value<TargetMap>().size(), 2);
        QCOMPARE(doc.chanOfFile("line(2)"), 1);
        QCOMPARE(doc.chanOfFile("other"), doc.chanCount());
    }

    // The clicked trace reaches the dialogs as long as the channel's traces.
    void clickedTraceIsWhole()
    {
        QTemporaryDir dir;
        ProfileWriter w(8192, 20);
        w.fill([](int trace, int sample) { return qint16(sample == 8191 ? trace + 1 : 0); });
        auto doc = openDoc(writeProfile(dir.path(), {"long"}, w));
        DocHost host;
        emit doc->waveView(0)->pressScanViewDib(0.f, 7, 100);
        QCOMPARE(host.pressedSamples.size(), 8192);
        QCOMPARE(int(host.pressedSamples.at(8191)), 8);
        QCOMPARE(host.pressedScan, 7);
        QCOMPARE(doc->pressScanIndex(0), 7);
        QCOMPARE(doc->pressZPos(0), 100);
        auto shortDoc = openDoc(writeProfile(dir.path(), {"short"}, ProfileWriter(64, 20)));
        emit shortDoc->waveView(0)->pressScanViewDib(0.f, 3, 10);
        QCOMPARE(host.pressedSamples.size(), 64);
    }
};

MIRDALE_TEST(TestGrdNavigation)
#include "tst_grdnavigation.moc"
