#pragma once
// Generated radargrams for the detection tests.
#include "support/ProfileWriter.h"

#include <QFile>
#include <QList>
#include <QVector>

namespace detectprofiles {

// A long profile with hyperbolas at known apexes (some on window and chunk
// borders), a dense rebar row, layers and a target-free stretch.
constexpr int LongTraces = 12000;
constexpr int LongFreeFrom = 8000; // no targets from here to the end

struct Profile {
    QVector<qint16> samples;
    QList<Diffractor> targets;
};

inline Profile makeLongProfile(int scanLen, double scale, double noise)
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

    p.samples.resize(LongTraces * scanLen);
    // Made in pieces of 500 traces, each with only the targets near it.
    const int piece = 500;
    for (int first = 0; first < LongTraces; first += piece) {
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

// A profile of 512-sample traces with the usual layers and a hyperbola at
// each apex trace (at a third of the trace).
inline ProfileWriter hyperbolaProfile(int traces, const QList<int> &apexes, quint32 seed = 5)
{
    ProfileWriter w(512, traces);
    w.noise(600, seed);
    w.wavelet(0.07);
    w.hyperbolaSlope(1.5);
    w.reflector({0.02 * 512, 0, 16000});
    w.reflector({0.05 * 512, 0, -9000});
    w.reflector({0.85 * 512, 0, 3000});
    for (int a : apexes)
        w.diffractor({double(a), 0.33 * 512, 10500});
    return w;
}

// A data file holding the given traces under a generated header.
inline bool writeTraces(const QString &path, int scanLen, const QVector<qint16> &samples)
{
    ProfileWriter w(scanLen, samples.size() / scanLen);
    if (!w.write(path))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(1024))
        return false;
    const qint64 bytes = qint64(samples.size()) * 2;
    return f.write(reinterpret_cast<const char *>(samples.constData()), bytes) == bytes;
}

} // namespace detectprofiles
