#pragma once
// Sums of weighted neighbouring samples (FIR, IIR and prediction-error filters) over a
// tile of neighbouring traces held as doubles, so that every input sample is
// converted once and every trace keeps its sums in registers over all taps.
#include <vector>

namespace dsp {

// Traces of one tile.
constexpr int TapLanes = 32;

// A thread's tile: nSamples rows of TapLanes doubles, reused between calls.
std::vector<double> &threadTile(int nSamples);

// tile[j * TapLanes + v] = in[j][first + v] for j in [0, nSamples) and
// v < lanes; the lanes after them are zero.
void loadTile(double *tile, const float *const *in, int nSamples, int first, int lanes);

// One output row of a tile: out[v] = float(sum over m in [0, nTaps) of
// coef[m] * row[-back[m] * TapLanes + v]), added in the order of m starting
// from 0.0, for the tile's lanes. feedback, when set, is a tile row that
// takes the rounded values as doubles (a recursive filter's outputs).
struct TapRow {
    float *out;
    double *feedback;
    const double *row;
    const int *back;
    const double *coef;
    int nTaps;
};

// The rows in order (a row may read the feedback of an earlier one).
void tapSums(const TapRow *rows, int nRows, int lanes);

} // namespace dsp
