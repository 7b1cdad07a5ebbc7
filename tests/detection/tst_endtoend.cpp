#include "DetectProfiles.h"
#include "TargetCount.h"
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
            for (Detection det : d.detectTracesUnmerged(p.samples.constData() + qint64(c.first) * scanLen, c.count, scanLen, 32)) {
                det.box.translate(c.first, 0);
                found.append(det);
            }
        }
        d.mergeDetections(found);

        // A target counts only when a box holds it alone: a box over two
        // bars of the dense row is one anomaly for two objects.
        QList<QPoint> apexes;
        for (const Diffractor &t : p.targets)
            apexes << QPoint(int(t.trace), int(t.sample));
        const detecttargets::Count all = detecttargets::count(found, apexes);
        const detecttargets::Count free = detecttargets::count(found, {}, FreeFrom);
        qInfo("%s; %d boxes on %d target-free traces", qPrintable(all.summary()), free.stray, Traces - FreeFrom);
        QCOMPARE(all.merged, 0);
        QVERIFY2(all.foundAlone * 10 >= all.targets * 9, qPrintable(all.summary()));
        QVERIFY(free.stray * 1000 <= Traces - FreeFrom);
    }
};
MIRDALE_TEST(TestDetectionEndToEnd)

#include "tst_endtoend.moc"
