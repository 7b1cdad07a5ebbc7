#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"
#include "core/dsp/Gain.h"
#include "core/dsp/RowBlock.h"
#include "engine/FileProcessThread.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {
const double Pi = 3.14159265358979323846;

// A value in [0, 1) fixed by (trace, k).
double hashed(int trace, int k)
{
    quint32 h = quint32(trace) * 2654435761u ^ quint32(k + 1) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return double(h & 0xffffff) / double(1 << 24);
}

// A line as met after time zero, zero-offset removal and a band-pass: a
// strong flat direct wave, a zero-mean band-limited clutter whose phase
// changes from trace to trace (its signed mean over the traces cancels), and
// reflections that decay with depth, dip gently and change in strength
// along the line. Word 0 is 0x7fff as in converted traces.
qint16 fieldSample(int trace, int s)
{
    if (s == 0)
        return 0x7fff;
    if (s < 4)
        return 0;
    double v = 22000 * ProfileWriter::ricker(s - 16, 0.06);
    const double clutter = 2500 * std::exp(-s / 110.0) + 60;
    for (int k = 0; k < 3; ++k)
        v += clutter / std::sqrt(1.5) * std::sin(2 * Pi * (0.05 + 0.015 * k) * s + 2 * Pi * hashed(trace / 4, k));
    const double layers[5][2] = {{70, 0.004}, {150, -0.008}, {240, 0.012}, {330, -0.006}, {420, 0.01}};
    for (const auto &l : layers) {
        const double t0 = l[0] + l[1] * (trace % 2000);
        const double strength = 0.6 + 0.4 * std::sin(trace * 0.004 + l[0]);
        v += 9000 * std::exp(-t0 / 140.0) * strength * ProfileWriter::ricker(s - t0, 0.06);
    }
    v += 40 * (2 * hashed(trace, 7 + s) - 1);
    return qint16(qBound(-32767.0, std::round(v), 32767.0));
}
} // namespace

// Automatic gain on zero-mean data.
class TestAutoGain : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Share of the processed samples (4 on) driven to +-32767 by the factors.
    static double clippedShare(const QVector<qint16> &all, int traces, int n, const double *factors)
    {
        qint64 clipped = 0, total = 0;
        for (int t = 0; t < traces; ++t) {
            const qint16 *x = all.constData() + qint64(t) * n;
            for (int s = 4; s < n; ++s, ++total)
                clipped += std::fabs(factors[s] * x[s]) >= 32767;
        }
        return double(clipped) / double(total);
    }

private slots:
    // The whole estimate of a file (blocks of 1000 traces averaged), applied
    // to the file's traces: a gain that lifts the deep part without
    // saturating the section.
    void fieldLineIsNotSaturated()
    {
        const int traces = 3000, n = 512;
        ProfileWriter w(n, traces);
        w.fill(fieldSample);
        const QString file = m_dir.filePath("line.grd");
        QVERIFY(w.write(file));
        const QVector<qint16> all = w.samples();
        const std::vector<double> unit(n, 1.0);
        QCOMPARE(clippedShare(all, traces, n, unit.data()), 0.0);

        FileProcessThread t;
        std::vector<double> f(n, -1);
        QVERIFY(t.calcAutoGain(file, f.data()));
        const double share = clippedShare(all, traces, n, f.data());
        QVERIFY2(share < 0.001, qPrintable(QString("%1 % of the samples clipped").arg(share * 100)));
        for (double v : f)
            QVERIFY(v >= 1 && v <= 2000);
        // The direct wave keeps about its level; the deep part is lifted far
        // more, yet stays well below the cap.
        QVERIFY2(f[20] < 3, qPrintable(QString::number(f[20])));
        QVERIFY2(f[440] > 10 * f[20] && f[440] < 200, qPrintable(QString::number(f[440])));
    }

    // Traces that cancel in a signed mean still carry their amplitude: the
    // gain follows it instead of running to the cap.
    void cancellingTracesFollowTheirAmplitude_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::newRow("strong") << 8000.0;
        QTest::newRow("weak") << 300.0;
    }
    void cancellingTracesFollowTheirAmplitude()
    {
        QFETCH(double, amplitude);
        const int n = 512, m = 200;
        dsp::RowBlock in(n, m);
        for (int s = 0; s < n; ++s)
            for (int i = 0; i < m; ++i)
                in.at(s, i) = float((i % 2 ? -1 : 1) * amplitude * std::sin(2 * Pi * 0.06 * s));
        std::vector<double> f(n);
        QVERIFY(dsp::estimateAutoGain(in.rows(), n, m, f.data()));
        // Every band peaks at the amplitude: the gained peak is 10000.
        for (int s = 40; s < n - 40; s += 37)
            QVERIFY2(std::fabs(f[s] * amplitude - 10000) < 100, qPrintable(QString("%1: %2").arg(s).arg(f[s])));
    }
};

MIRDALE_TEST(TestAutoGain)
#include "tst_autogain.moc"
