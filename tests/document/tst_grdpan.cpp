#include "DocHost.h"
#include "DocTestSupport.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"

#include "core/Mark.h"
#include "views/QWaveView.h"

#include <QImage>
#include <QTest>
#include <cmath>

using namespace doctest;

namespace {
constexpr int Traces = 7000;

// Noise, two interfaces, point targets and a marked trace every 97.
ProfileWriter panProfile(int scanLen)
{
    ProfileWriter w(scanLen, Traces);
    w.header().setTag(3);
    w.noise(2500, 7).reflector({scanLen * 0.1, 0.0, 20000}).reflector({scanLen * 0.5, 0.01, 9000});
    for (int t = 150; t < Traces; t += 400)
        w.diffractor({double(t), scanLen * 0.3, 15000});
    QList<int> marks;
    for (int t = 3; t < Traces; t += 97)
        marks << t;
    w.marks(marks);
    return w;
}

// Counts the traces handed to the views.
class CountingDoc : public GRDView {
public:
    qint64 traces = 0;

protected:
    void deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column) override
    {
        traces += qint64(bytes) / 2 / qMax(1, scanLen);
        GRDView::deliverScans(chan, samples, bytes, scanLen, column);
    }
};

struct PanFixture {
    QTemporaryDir dir;
    DocHost host;
    CountingDoc doc;
    QList<QFileInfo> files;

    PanFixture(int scanLen, int mode, float zoom, float gain)
    {
        files = writeProfile(dir.path(), {"A", "B"}, panProfile(scanLen));
        doc.resize(1200, 700);
        doc.show();
        doc.openFiles(files, "P");
        // Narrower than the screens, as a document usually is: the display
        // images hold more traces than the views show.
        doc.findChild<QWidget *>("widget_status")->hide();
        doc.setMinimumSize(0, 0);
        doc.resize(GRDView::screenImageWidth() * 3 / 4, 560);
        QVERIFY(settle::idle(&doc));
        doc.fillAllView();
        doc.setViewType(mode, false);
        doc.setViewScale(zoom, 1.f);
        doc.setShowPlus(gain);
        doc.showFromScan(0, true);
    }
    QWaveView *lead() { return doc.waveView(0); }
    // Moves the picture by `traces` (negative: later traces come into view).
    void pan(double traces) { lead()->pan(QPointF(traces * lead()->scanWidth(), 0)); }
};

struct Shot {
    QImage image;    // the display image as the views hold it
    QImage rendered; // the view as painted
};

// The rulers keep what their last paint set: the second paint is the settled picture.
Shot shoot(QWaveView *v)
{
    v->grab();
    return {v->image(), v->grab().toImage()};
}

// The picture of every channel equals a fresh load of the same window.
void verifyAsFreshLoad(GRDView &doc, const char *step)
{
    for (int c = 0; c < doc.chanCount(); ++c) {
        QWaveView *v = doc.waveView(c);
        const Shot panned = shoot(v);
        const int beg = v->begScan(), end = v->endScan();
        doc.loadChanView(c);
        QCOMPARE(v->begScan(), beg);
        QCOMPARE(v->endScan(), end);
        const Shot fresh = shoot(v);
        QVERIFY2(panned.image == fresh.image,
                 qPrintable(QString("%1: display image of channel %2 differs").arg(step).arg(c)));
        QVERIFY2(panned.rendered == fresh.rendered,
                 qPrintable(QString("%1: picture of channel %2 differs").arg(step).arg(c)));
    }
}
} // namespace

class TestGrdPan : public QObject {
    Q_OBJECT
private slots:
    void panSequenceMatchesFreshLoad_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("gain");
        QTest::newRow("image") << 200 << int(ViewImage) << 1.f << 1.f;
        QTest::newRow("image zoomed out, gain") << 200 << int(ViewImage) << 0.37f << 3.5f;
        QTest::newRow("image zoomed in, long scans") << 1100 << int(ViewImage) << 2.5f << 0.6f;
        QTest::newRow("wiggle") << 200 << int(ViewWiggle) << 1.f << 1.f;
        QTest::newRow("wiggle zoomed out, gain") << 200 << int(ViewWiggle) << 0.5f << 2.f;
    }
    // Left, right, by one trace, by more than a window, to both ends and a
    // drag of fractional steps: the picture is always that of a fresh load,
    // and a small move reads only the traces that came into view.
    void panSequenceMatchesFreshLoad()
    {
        QFETCH(int, scanLen);
        QFETCH(int, mode);
        QFETCH(float, zoom);
        QFETCH(float, gain);
        PanFixture f(scanLen, mode, zoom, gain);
        QWaveView *v = f.lead();
        const int window = v->bufferScanCount();
        QVERIFY(window > 20 && window < Traces / 3);

        const struct {
            const char *name;
            double traces;
        } steps[] = {{"left by one", -1},       {"left by 37", -37},       {"right by one", 1},
                     {"right by 5", 5},         {"left by a window", -(window + 100.0)},
                     {"to the end", -Traces},   {"right by 37 at the end", 37},
                     {"left past the end", -50}, {"right by a window", window + 10.0},
                     {"to the start", Traces},  {"left by half a window", -window / 2.0}};
        for (const auto &s : steps) {
            f.pan(s.traces);
            verifyAsFreshLoad(f.doc, s.name);
        }
        // A drag of fractional moves away from the ends reads about what it shows.
        f.pan(-window);
        verifyAsFreshLoad(f.doc, "before the drag");
        const int first = f.doc.firstScan();
        f.doc.traces = 0;
        for (int i = 0; i < 20; ++i)
            f.pan(-3.4);
        const qint64 moved = f.doc.firstScan() - first;
        QVERIFY(moved > 40);
        QVERIFY2(f.doc.traces <= 2 * (moved + 20),
                 qPrintable(QString("moved %1 traces, read %2").arg(moved).arg(f.doc.traces)));
        verifyAsFreshLoad(f.doc, "after the drag");
    }

    // A change of the display settings or of the data between two pans
    // makes the next pan load the window in full.
    void changesBetweenPansLoadInFull_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("gain of the view") << 0;
        QTest::newRow("inverted colours") << 1;
        QTest::newRow("absolute colours") << 2;
        QTest::newRow("preview data shown") << 3;
        QTest::newRow("mark written to the file") << 4;
        QTest::newRow("file rewritten by another program") << 5;
        QTest::newRow("zoom") << 6;
    }
    void changesBetweenPansLoadInFull()
    {
        QFETCH(int, change);
        PanFixture f(200, ViewImage, 1.f, 1.f);
        f.pan(-300);
        f.pan(-7);
        QWaveView *v = f.lead();
        const int window = f.doc.lastScan() - f.doc.firstScan() + 1;
        switch (change) {
        case 0:
            for (int c = 0; c < 2; ++c)
                f.doc.waveView(c)->setShowPlus(5.f);
            break;
        case 1:
            for (int c = 0; c < 2; ++c)
                f.doc.waveView(c)->setColorInverted(true);
            break;
        case 2:
            for (int c = 0; c < 2; ++c)
                f.doc.waveView(c)->setColorAbsolute(true);
            break;
        case 3: {
            QVector<qint16> flat(window * 200, 1234);
            for (int c = 0; c < 2; ++c)
                f.doc.showScanData(reinterpret_cast<const char *>(flat.constData()), flat.size() * 2, c);
            break;
        }
        case 4:
            f.doc.addMark(new Mark(f.doc.firstScan() + 20, 0));
            break;
        case 5: {
            // Other samples, same size and a modification time of one second later.
            for (const QFileInfo &fi : qAsConst(f.files)) {
                QFile file(fi.absoluteFilePath());
                QVERIFY(file.open(QIODevice::ReadWrite));
                const QDateTime t = file.fileTime(QFileDevice::FileModificationTime);
                QVERIFY(file.seek(1024 + 2 * 200 * qint64(f.doc.firstScan() + 30)));
                QVector<qint16> other(200 * 40, -20000);
                file.write(reinterpret_cast<const char *>(other.constData()), other.size() * 2);
                QVERIFY(file.setFileTime(t.addSecs(1), QFileDevice::FileModificationTime));
            }
            break;
        }
        case 6:
            f.doc.setViewScale(0.8f, 1.f);
            f.doc.showFromScan(f.doc.firstScan(), false);
            break;
        }
        f.doc.traces = 0;
        f.pan(-1);
        if (change != 6) // a new zoom loads with its new window; this pan may scroll
            QVERIFY2(f.doc.traces >= qMin<qint64>(window, v->imageWidth()) - 1,
                     qPrintable(QString("read %1 traces").arg(f.doc.traces)));
        verifyAsFreshLoad(f.doc, "after the change");
    }
};

MIRDALE_TEST(TestGrdPan)
#include "tst_grdpan.moc"
