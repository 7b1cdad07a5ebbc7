/*
 * Builds a synthetic profile, header first, then noise, reflectors and a row of diffractors, and
 * returns it with the apex positions.
 */
#include "support/DenseRow.h"

DenseRow denseRow(double spacingTraces, int bars, double apex, quint32 seed)
{
    const double first = 30;
    // With 5 bars 20 traces apart this is 30 + 80 + 30 = 140 traces.
    const int traces = int(first + spacingTraces * (bars - 1) + 30);
    DenseRow r{ProfileWriter(512, traces), {}};
    RadarHeader &h = r.writer.header();
    h.setFreq(1500);
    h.setTimeWnd(8.0f);
    h.setScanInter(0.85f);
    r.writer.noise(500, seed);
    r.writer.wavelet(1.0 / 43);
    r.writer.hyperbolaSlope(5.45);
    r.writer.reflector({8, 0, 16000});
    r.writer.reflector({30, 0, -9000});
    for (int i = 0; i < bars; ++i) {
        const double x = first + spacingTraces * i;
        r.writer.diffractor({x, apex, 12000});
        // Truncated to whole traces: a bar at 42.5 is listed at 42.
        r.apexes << QPoint(int(x), int(apex));
    }
    return r;
}
