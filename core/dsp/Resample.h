#pragma once
// Linear resampling of row blocks, single traces and 16-bit images.
//
// Target index k of newLen takes x = oldLen / newLen * k, i = floor(x) and
// (1 - (x - i)) v[i] + (x - i) v[i + 1], or v[i] when i is the last index.
#include <QtGlobal>

namespace dsp {

// Every trace (column) resampled from oldLen to newLen rows. Row 1 of the
// output keeps the input's row 1 bit for bit (the mark word).
bool resampleVertical(float **out, const float *const *in, int oldLen, int nTraces, int newLen);
// Every row resampled from oldScans to newScans columns.
bool resampleHorizontal(float **out, const float *const *in, int nRows, int oldScans, int newScans);
// The same on 16-bit traces: output traces [t0, t1) of newScans made from the
// oldScans input traces, samples [first, scanLen), each value by the 16-bit
// rule exactly as converting to rows, resampleHorizontal and converting back
// give it. in holds the input traces from inFirst on (at least those that
// resampleTracesNeeded names), out the output traces from t0 on.
void resampleTracesHorizontal(qint16 *out, const qint16 *in, int inFirst, int scanLen, int first, int oldScans,
                              int newScans, int t0, int t1);
// The input traces [lo, hi) that output traces [t0, t1) are made from.
void resampleTracesNeeded(int oldScans, int newScans, int t0, int t1, int &lo, int &hi);
// Every trace moved up by shift rows, zero-filled at the end (0 <= shift;
// shift >= nSamples gives zeros). out may be in.
bool shiftSamplesUp(float **out, const float *const *in, int nSamples, int nTraces, int shift);
// One int16 trace resampled, truncated toward zero.
bool resampleScan(qint16 *out, const qint16 *in, int oldLen, int newLen);
// An int16 image (srcRows x srcCols) resized to dstRows x dstCols: each line
// resized on its own, first along the rows, then along the columns.
bool resizeImage16(const qint16 *const *src, qint16 **dst, int srcRows, int srcCols, int dstRows, int dstCols);

} // namespace dsp
