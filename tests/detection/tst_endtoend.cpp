#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"

#include <QtTest>

// A long profile with hyperbolas at known apexes, a dense rebar row, layers and
// a target-free stretch, run through the detector chunk by chunk as a detection
// job reads a file.
namespace {
constexpr int Traces = 12000;
constexpr int FreeFrom = 8000; // no targets from here to the end

struct Profile {
    QVector<qint16> samples;
    QList<Diffractor> targets;
};

Profile makeProfile(int scanLen, double scale, double noise)
{
    Profile p;
    const double depths[] = {0.12, 0.22, 0.33, 0.45, 0.6, 0.75};
    // Isolated targets, some on window and chunk borders.
    QList<double> at = {150, 480, 500, 960, 1250, 1600, 1900, 2300, 2650, 3000, 3360, 3700,
                        3840, 3870, 4200, 4560, 4800, 6000, 6350, 6700, 7050, 7400, 7700};
    for (int i = 0; i < at.size(); ++i)
        p.targets.append({at[i], depths[i % 6] * scanLen, scale * (9000.0 + 1500.0 * (i % 3))});
    // A row of closely spaced rebars under the surface: 24 bars 18 traces apart.
    for (int i = 0; i < 24; ++i)
        p.targets.append({5200.0 + 18 * i, 0.09 * scanLen, scale * 8000});

    p.samples.resize(Traces * scanLen);
    // Made in pieces of 500 traces, each with only the targets near it.
    const int piece = 500;
    for (int first = 0; first < Traces; first += piece) {
        ProfileWriter w(scanLen, piece);
        w.noise(noise, quint32(first + 7));
        w.wavelet(0.07 * 512.0 / scanLen);
        w.hyperbolaSlope(1.5 * scanLen / 512.0);
        w.reflector({0.02 * scanLen, 0, scale * 16000});                     // direct wave
        w.reflector({0.05 * scanLen, 0, scale * -9000});
        w.reflector({0.55 * scanLen + 0.004 * first, 0.004, scale * 5000}); // slowly dipping layer
        w.reflector({0.85 * scanLen, 0, scale * 3000});
        for (const Diffractor &d : p.targets)
            if (d.trace > first - 300 && d.trace < first + piece + 300)
                w.diffractor({d.trace - first, d.sample, d.amplitude});
        const QVector<qint16> s = w.samples();
        std::copy(s.begin(), s.end(), p.samples.begin() + qint64(first) * scanLen);
    }
    return p;
}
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
        const Profile p = makeProfile(scanLen, scale, noise);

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
