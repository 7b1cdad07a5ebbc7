#pragma once
// Synthetic radar profiles and side files for tests and benchmarks.
#include "core/RadarHeader.h"

#include <QList>
#include <QString>
#include <QVector>

struct Reflector {        // a horizontal (or dipping) interface
    double sample = 100;  // sample at trace 0
    double dip = 0;       // samples per trace
    double amplitude = 8000;
};

struct Diffractor {       // a point target: a hyperbola in the radargram
    double trace = 0;     // apex trace
    double sample = 0;    // apex sample
    double amplitude = 10000;
};

class ProfileWriter {
public:
    ProfileWriter(int scanLen = 512, int traces = 100);

    RadarHeader &header() { return m_header; }
    int scanLen() const { return m_header.scanLen(); }
    int traces() const { return m_traces; }
    void setTraces(int n) { m_traces = n; }

    // Signal content.
    ProfileWriter &noise(double amplitude, quint32 seed = 1);
    ProfileWriter &reflector(const Reflector &r) { m_reflectors.append(r); return *this; }
    ProfileWriter &diffractor(const Diffractor &d) { m_diffractors.append(d); return *this; }
    ProfileWriter &marks(const QList<int> &scans) { m_marks = scans; return *this; }
    // Wavelet centre frequency as a fraction of the sampling rate.
    ProfileWriter &wavelet(double cyclesPerSample) { m_cycles = cyclesPerSample; return *this; }
    // Hyperbola flank: samples of two-way time per trace of offset at large offsets.
    ProfileWriter &hyperbolaSlope(double samplesPerTrace) { m_slope = samplesPerTrace; return *this; }
    // Fills every sample (words 0 and 1 included) with a function of (trace, sample).
    ProfileWriter &fill(qint16 (*f)(int trace, int sample)) { m_fill = f; return *this; }
    // Extra bytes after the last whole trace.
    ProfileWriter &partialTrailingBytes(int n) { m_partial = n; return *this; }

    // The traces, trace after trace, as stored (control words included).
    QVector<qint16> samples() const;
    void traceInto(int trace, qint16 *out) const;
    bool write(const QString &path) const;

    static double ricker(double t, double cyclesPerSample);

private:
    RadarHeader m_header;
    int m_traces;
    double m_noise = 0;
    quint32 m_seed = 1;
    double m_cycles = 0.05;
    double m_slope = 0.5;
    QList<Reflector> m_reflectors;
    QList<Diffractor> m_diffractors;
    QList<int> m_marks;
    qint16 (*m_fill)(int, int) = nullptr;
    int m_partial = 0;
};

// ".idx" trace index file: a 1024-byte header then 64-byte records
// (byte 5 fix status, 16 longitude, 24 latitude, float64).
struct IdxPoint {
    quint8 status = 1;
    double lon = 116.0;
    double lat = 39.9;
};
bool writeIdxFile(const QString &path, const QVector<IdxPoint> &records);
// A straight track of n fixed points starting at (lon, lat).
QVector<IdxPoint> straightTrack(int n, double lon = 116.3, double lat = 39.9, double step = 1e-5);

class QProcessParam;
// A ".dpm"/".bpm" list of the steps, which it takes.
QByteArray stepListBytes(const QList<QProcessParam *> &steps);

// Raw bytes of a file (for byte-exact comparisons).
QByteArray readAll(const QString &path);
