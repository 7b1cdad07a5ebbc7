#include "DetectProfiles.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"

#include <QtTest>

// A long profile with hyperbolas at known apexes, a dense rebar row, layers and
// a target-free stretch, run through the detector chunk by chunk as a detection
// job reads a file.
using namespace detectprofiles;
namespace {
constexpr int Traces = LongTraces;
constexpr int FreeFrom = LongFreeFrom;
} // namespace

class TestDetectionEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void profile_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("noise");
        QTest::newRow("512 samples") << 512 << 1.0 << 600.0;
        QTest::newRow("1024 samples") << 1024 << 1.0 << 600.0;
        QTest::newRow("weak and noisy") << 512 << 0.4 << 1200.0;
    }
    void profile()
    {
        QFETCH(int, scanLen);
        QFETCH(double, scale);
        QFETCH(double, noise);
        const Profile p = makeLongProfile(scanLen, scale, noise);

        Detector d;
        d.setInputSize(512, 512);
        d.setThresholds(0.5f, 0.35f); // the detection dialog's defaults
        QVERIFY(d.loadModel(":/res/radar.enc"));
        QList<Detection> found;
        for (const TraceSpan &c : detectionChunks(Traces, 512, 32, 8)) {
            for (Detection det : d.detectTraces(p.samples.constData() + qint64(c.first) * scanLen, c.count, scanLen, 32)) {
                det.box.translate(c.first, 0);
                found.append(det);
            }
        }
        d.mergeDetections(found);

        int hits = 0;
        QStringList missed;
        for (const Diffractor &t : p.targets) {
            const QPoint apex(int(t.trace), int(t.sample));
            bool hit = false;
            for (const Detection &det : found)
                hit = hit || det.box.contains(apex);
            hits += hit;
            if (!hit)
                missed << QStringLiteral("(%1, %2)").arg(apex.x()).arg(apex.y());
        }
        int falseFree = 0, falseElsewhere = 0;
        for (const Detection &det : found) {
            bool holdsTarget = false;
            for (const Diffractor &t : p.targets)
                holdsTarget = holdsTarget || det.box.contains(QPoint(int(t.trace), int(t.sample)));
            if (det.box.x() >= FreeFrom)
                ++falseFree;
            else if (!holdsTarget)
                ++falseElsewhere;
        }
        qInfo("%d of %d targets found in %d boxes; missed %s; %d boxes on %d target-free traces, %d other boxes without a target",
              hits, p.targets.size(), found.size(), qPrintable(missed.join(' ')), falseFree, Traces - FreeFrom,
              falseElsewhere);
        QVERIFY(hits * 10 >= p.targets.size() * 9);
        QVERIFY(falseFree * 1000 <= Traces - FreeFrom);
    }
};
MIRDALE_TEST(TestDetectionEndToEnd)

#include "tst_endtoend.moc"
