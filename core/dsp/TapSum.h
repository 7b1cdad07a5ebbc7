#pragma once
// Sums of weighted earlier samples (FIR and prediction-error filters) over a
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

// out[v] = float(sum over m in [0, nTaps) of coef[m] * row[-back[m]][v]),
// added in the order of m starting from 0.0, for v < lanes; row is the tile
// row that back[] counts back from.
void tapSum(float *out, int lanes, const double *row, const int *back, const double *coef, int nTaps);

} // namespace dsp
