/*
 * Follows a layer from trace to trace by its peak or trough, and averages peak positions over a
 * block. trackLayerPeak first studies the reference trace for a start position, phase, lobe width
 * and amplitude limits, then picks one sample per trace from the local extrema in a row window.
 * Each pick depends on the one before it and on a running mean of positions, so the traces must be
 * visited in order. The history array carries that mean from one block to the next. The two
 * averaging functions work alone and keep no state.
 */
#include "Tracking.h"
#include "RowBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

namespace {

const int RefHalf = 30; // the reference window is pos - 30 .. pos + 30

// Pearson correlation of the reference window around pos with the trace
// window around s, over the offsets where both lie inside their traces. Both
// means are the window sum over the full 61 samples; sums in single precision.
float similarity(const std::vector<float> &ref, int pos, const float *const *in, int column, int s, int nSamples)
{
    // Near a trace end the window is cut on both sides of the comparison alike. With s = 10, pos =
    // 100 and 512 samples, the offsets run from -10 to 30.
    const int oLo = std::max({-RefHalf, -s, -pos});
    const int oHi = std::min({RefHalf, nSamples - 1 - s, nSamples - 1 - pos});
    float sa = 0, sb = 0;
    for (int o = oLo; o <= oHi; ++o) {
        sa += ref[RefHalf + o];
        sb += in[s + o][column];
    }
    const float ma = sa / float(2 * RefHalf + 1), mb = sb / float(2 * RefHalf + 1);
    float sab = 0, saa = 0, sbb = 0;
    for (int o = oLo; o <= oHi; ++o) {
        const float a = ref[RefHalf + o] - ma, b = in[s + o][column] - mb;
        sab += a * b;
        saa += a * a;
        sbb += b * b;
    }
    const float den = std::sqrt(saa * sbb);
    // A flat window has no spread and would divide by zero, so it counts as no similarity.
    return den > 0.f ? sab / den : 0.f;
}

float meanOf(const qint16 *d)
{
    int sum = 0;
    for (int i = 0; i < TrackHistoryLength; ++i)
        sum += d[i];
    return float(sum) / float(TrackHistoryLength);
}

} // namespace

// Rows and firstTrace count from 1. A pick of 1 or -1 searches the reference for a peak or a
// trough, 0 returns -1 with no output written, and other values are used as the start position
// itself. Results are stored in visiting order, so sample[k] belongs to trace scanIdx[k]. The
// start position is returned.
int trackLayerPeak(int firstRow, int lastRow, int pick, int nTraces, int firstTrace, int presetCount,
                   int nSamples, const float *const *in, qint16 *sample, qint16 *scanIdx,
                   const qint16 *reference, int firstBlock, qint16 *history, int direction)
{
    if (pick == 0 || nSamples <= 0)
        return -1;
    const qint16 *v = reference;
    const int w0 = firstRow - 1, w1 = lastRow - 1;
    // The extremum tests read two samples before and one after each sample.
    const int lo = std::max(w0, 2), hi = std::min(w1, nSamples - 2);

    // Start position.
    int pos = pick;
    if (pick == 1 || pick == -1) {
        pos = -1;
        int best = 0;
        for (int i = lo; i <= hi; ++i) {
            const bool hit = pick == -1 ? (v[i - 2] > v[i - 1] && v[i - 1] > v[i] && v[i] <= v[i + 1])
                                        : (v[i - 2] < v[i - 1] && v[i - 1] < v[i] && v[i] >= v[i + 1]);
            // Extrema are ranked by absolute value. The first of equals wins, and one of value 0
            // is never taken.
            if (hit && std::abs(int(v[i])) > best) {
                best = std::abs(int(v[i]));
                pos = i + 1;
            }
        }
        if (pos < 0)
            pos = (w0 + w1) / 2;
    }
    // An explicit pick may lie outside the trace, and v[pos] is read below.
    pos = std::clamp(pos, 0, nSamples - 1);

    // Reference window and phase.
    std::vector<float> ref(2 * RefHalf + 1, 0.f);
    for (int o = -RefHalf; o <= RefHalf; ++o)
        if (pos + o >= 0 && pos + o < nSamples)
            ref[RefHalf + o] = v[pos + o];
    int vmax = 0, vmin = 0;
    for (int i = 0; i < nSamples; ++i) {
        vmax = std::max(vmax, int(v[i]));
        vmin = std::min(vmin, int(v[i]));
    }
    // The sign at the start position fixes the phase for all traces: negative follows troughs,
    // zero or positive follows peaks.
    const int vp = v[pos];
    const bool trough = vp < 0;
    const int vext = trough ? vmin : vmax;
    // Both values have the same sign, so thr lies between 0 and 0.3. A pick of 500 in a trace
    // whose largest value is 1000 gives 0.15.
    const double thr = vext != 0 ? 0.3 * vp / vext : 0.0;

    // Width of the picked half-wave: between the nearest sign changes.
    auto opposite = [&](int k) { return trough ? v[k] >= 1 : v[k] < 0; };
    int lz = pos - 1;
    if (!(pos >= 1 && opposite(pos - 1)))
        for (int k = pos - 2; k >= 0; --k)
            if (opposite(k)) {
                lz = k;
                break;
            }
    int rz = nSamples; // no sign change below pos: the lobe reaches the trace end
    for (int k = pos + 1; k < nSamples; ++k)
        if (opposite(k)) {
            rz = k;
            break;
        }
    // With sign changes at 95 and 106 the width is 11. It serves below as the largest jump that is
    // accepted without looking at the amplitude. Zero samples do not count as a sign change in
    // either phase.
    const int Wd = rz - lz;

    // The trace loop overwrites these entries from 0 up, so the presets survive only beyond the
    // number of traces visited.
    for (int k = 0; k < presetCount; ++k) {
        sample[k] = qint16(pos);
        scanIdx[k] = qint16(k + 1);
    }

    qint16 *d = history;
    float avg;
    // The first block starts with a history full of the start position, and later blocks go on
    // from what the caller passes in.
    if (firstBlock == 1) {
        std::fill(d, d + TrackHistoryLength, qint16(pos));
        avg = float(pos);
    } else {
        avg = meanOf(d);
    }
    int prev = d[TrackHistoryLength - 1];

    const int span = w1 - w0;
    const double pickAmp = 0.3 * std::abs(vp);
    std::vector<int> cand;
    cand.reserve(std::max(0, hi - lo + 1));

    // Forward: every trace; reverse: last trace down to firstTrace - 1.
    const int tLow = direction == 0 ? 0 : std::max(0, firstTrace - 1);
    const int count = std::max(0, nTraces - tLow);
    for (int k = 0; k < count; ++k) {
        const int t = direction == 0 ? k : nTraces - 1 - k;
        auto x = [&](int s) { return in[s][t]; };
        float tmax = 0.f;
        // The trace's largest value in the direction of the phase, or 0 when no sample has that
        // sign.
        for (int s = 0; s < nSamples; ++s)
            tmax = trough ? std::min(tmax, x(s)) : std::max(tmax, x(s));

        cand.clear();
        int strongest = -1;
        float strongestVal = 0.f;
        for (int s = lo; s <= hi; ++s) {
            const bool hit = trough ? (x(s - 2) > x(s - 1) && x(s - 1) > x(s) && x(s) <= x(s + 1))
                                    : (x(s - 2) < x(s - 1) && x(s - 1) < x(s) && x(s) >= x(s + 1));
            if (!hit)
                continue;
            cand.push_back(s);
            // Candidates need only the right shape, but the strongest must also have the phase's
            // sign, because the comparison starts from 0.
            if (trough ? x(s) < strongestVal : x(s) > strongestVal) {
                strongestVal = x(s);
                strongest = s;
            }
        }

        // Without candidates the previous position is carried on. A single candidate is taken
        // whatever its amplitude.
        int choice = prev;
        if (cand.size() == 1) {
            choice = cand.front();
        } else if (cand.size() > 1 && strongest >= 0) {
            // Another candidate above 40 percent of the strongest makes the choice ambiguous: 450
            // beside 1000 does, 350 does not.
            const float sAbs = std::fabs(strongestVal);
            bool rival = false;
            for (int s : cand)
                if (s != strongest && std::fabs(x(s)) > 0.4f * sAbs)
                    rival = true;
            bool score = true;
            // With rivals present, a strongest candidate that is weak for its trace is not
            // trusted. With thr 0.15 and a trace extreme of 8000, anything below 1200 keeps the
            // previous position.
            if (rival && sAbs < std::fabs(tmax) * thr)
                score = false;
            if (score) {
                double bestScore = 0;
                bool first = true;
                for (int s : cand) {
                    // Falls from 1 as the candidate moves away from the mean: 10 samples off in a
                    // span of 40 gives 0.75.
                    const double wdist = (float(s) == avg || span <= 0)
                        ? 1.0
                        : (span - std::fabs(s - double(avg))) / span;
                    // A strongest candidate exists here, so tmax is not 0 and the division is
                    // defined.
                    const double ra = double(x(s)) / double(tmax);
                    const double rho = similarity(ref, pos, in, t, s, nSamples);
                    // With rivals, likeness to the reference window counts double. Without them,
                    // amplitude counts three times.
                    const double sc = rival ? ra + 2 * rho + wdist : 3 * ra + rho + wdist;
                    // Scores can be negative, so the first candidate is taken unconditionally. On
                    // a tie the earlier sample stays.
                    if (first || sc > bestScore) {
                        bestScore = sc;
                        choice = s;
                        first = false;
                    }
                }
            }
        }
        // Several candidates none of which has the phase's sign: keep the
        // previous choice.

        sample[k] = qint16(choice);
        scanIdx[k] = qint16(t);
        prev = choice;

        // choice may be a position carried over from the history, so it is clamped before the
        // trace is read.
        const int c = std::clamp(choice, 0, nSamples - 1);
        // One of three reasons is enough: close to the mean, close to the newest history entry, or
        // at least 30 percent of the picked amplitude.
        const bool accepted = std::fabs(choice - double(avg)) <= Wd
            || std::abs(choice - int(d[TrackHistoryLength - 1])) <= Wd || std::fabs(x(c)) >= pickAmp;
        // Only the stored result falls back to the mean. prev keeps the rejected choice and is the
        // fallback for the next trace.
        if (!accepted)
            sample[k] = qint16(int(avg));

        // In the first block the mean simply follows the latest choice and the history stays at
        // the start position. Later blocks drop the oldest entry and append the choice, but only
        // when it was accepted.
        if (firstBlock == 1) {
            avg = float(choice);
        } else if (accepted) {
            std::copy(d + 1, d + TrackHistoryLength, d);
            d[TrackHistoryLength - 1] = qint16(choice);
            avg = meanOf(d);
        }
    }
    return pos;
}

// Kind 1 looks for positive peaks, any other value for negative troughs. A trace without a hit
// adds start to the mean.
int findAveragePeakPos(const qint16 *samples, int count, int stride, int kind, int start, int end)
{
    if (count <= 0 || stride <= 0)
        return start;
    // Neighbours stay inside the trace.
    const int from = std::max(start, 1), to = std::min(end, stride - 1);
    qint64 sum = 0;
    for (int t = 0; t < count; ++t) {
        const qint16 *x = samples + qint64(t) * stride;
        int pos = start;
        int best = 0;
        for (int i = from; i < to; ++i) {
            if (kind == 1) {
                // Strict on the left and not on the right, so a flat top is found at its first
                // sample.
                if (x[i - 1] < x[i] && x[i] >= x[i + 1] && x[i] > best) {
                    pos = i;
                    best = x[i];
                }
            } else if (x[i] < x[i - 1] && x[i + 1] >= x[i] && x[i] < best) {
                pos = i;
                best = x[i];
            }
        }
        sum += pos;
    }
    // The division drops the fraction: positions 100, 101 and 101 sum to 302 and give 100.
    return int(sum / count);
}

int findAveragePeakPosBlock(const float *const *in, int nSamples, int nTraces, int kind, int start, int end)
{
    if (kind != 1 && kind != -1)
        return 20;
    // The test reads two samples on either side, so the range is narrowed to stay inside the
    // trace. The raised start is also the result for a trace without a hit, and for a block
    // without traces.
    start = std::max(start, 2);
    end = std::min(end, nSamples - 3);
    if (nTraces <= 0)
        return start;
    qint64 sum = 0;
    for (int t = 0; t < nTraces; ++t) {
        auto x = [&](int j) { return in[j][t]; };
        int pos = start;
        qint16 best = 0;
        for (int j = start; j < end; ++j) {
            const bool hit = kind == 1
                ? (x(j - 2) < x(j - 1) && x(j - 1) < x(j) && x(j) >= x(j + 1) && x(j + 1) >= x(j + 2) && x(j) > best)
                : (x(j - 2) > x(j - 1) && x(j - 1) > x(j) && x(j) <= x(j + 1) && x(j + 1) <= x(j + 2) && x(j) < best);
            if (hit) {
                pos = j;
                best = toInt16(x(j));
            }
        }
        sum += pos;
    }
    return int(sum / nTraces);
}

} // namespace dsp
