#pragma once
// Sums of weighted neighbouring samples (FIR, IIR and prediction-error filters) over a
// tile of neighbouring traces held as doubles, so that every input sample is
// converted once and every trace keeps its sums in registers over all taps.
#include <QtGlobal>

#include <vector>

namespace dsp {

// Traces of one tile.
constexpr int TapLanes = 32;

// A thread's tile: nSamples rows of TapLanes doubles, reused between calls.
std::vector<double> &threadTile(int nSamples);

// tile[j * TapLanes + v] = in[j][first + v] for j in [0, nSamples) and
// v < lanes; the lanes after them are zero.
void loadTile(double *tile, const float *const *in, int nSamples, int first, int lanes);

// The same from 16-bit traces of scanLen samples, trace after trace: tile
// row j of lane v is sample j of trace first + v for j in [rowFirst,
// rowEnd); the other rows and the lanes after lanes are zero (the values a
// row block of those samples gives).
void loadTileTraces(double *tile, const qint16 *traces, int scanLen, int first, int lanes, int rowFirst,
                    int rowEnd);
// Samples [rowFirst, rowEnd) of traces first .. first + lanes - 1 from a
// tile of floats (row j, lane v at out[j * TapLanes + v]) by the 16-bit
// rule (the row block's), the other samples left as they are.
void storeTileTraces(qint16 *traces, int scanLen, int first, int lanes, const float *out, int rowFirst,
                     int rowEnd);
// A thread's float tile of nSamples rows of TapLanes, reused between calls.
std::vector<float> &threadOutTile(int nSamples);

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

// Filters nTraces 16-bit traces in place, tile by tile: each tile is loaded
// into the thread's tile (loadTileTraces), the rows (reading that tile and
// writing the thread's float tile, threadOutTile) are summed, and samples
// [rowFirst, rowEnd) are written back (storeTileTraces).
void filterTraceTiles(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd, const TapRow *rows,
                      int nRows);

} // namespace dsp
