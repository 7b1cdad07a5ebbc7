#pragma once
// Phase picking and layer tracking: following one crest or trough of a
// reflection from trace to trace, and the mean position of the strongest
// crest or trough over several traces.
#include <QtGlobal>

namespace dsp {

// Length of the caller-kept history of accepted positions.
constexpr int TrackHistoryLength = 50;

// Tracks the picked phase through the traces of a row block.
//   firstRow, lastRow  sample window of the phase, counted from 1
//   pick               +1 strongest crest of the reference trace in the window,
//                      -1 strongest trough, 0 nothing is done, any other value
//                      the sample to start from
//   firstTrace         trace (counted from 1) where a reverse walk stops
//   presetCount        output entries preset to the start position
//   reference          the picked trace (nSamples int16 samples)
//   firstBlock         1 for the first block of a pass: the history is reset
//   history            TrackHistoryLength recent positions, newest last
//   direction          0 first trace to last, otherwise last down to firstTrace - 1
// Entry k of sample/scanIdx holds the tracked sample and the block column of
// the k-th processed trace. Returns the start position (-1 when pick is 0).
int trackLayerPeak(int firstRow, int lastRow, int pick, int nTraces, int firstTrace, int presetCount,
                   int nSamples, const float *const *in, qint16 *sample, qint16 *scanIdx,
                   const qint16 *reference, int firstBlock, qint16 *history, int direction);

// Mean position over `count` int16 traces (trace t starts at t * stride and is
// stride samples long) of the strongest crest (kind 1) or trough (any other
// kind) among samples start .. end - 1; only positive crests and negative
// troughs count, and a trace without one contributes start.
int findAveragePeakPos(const qint16 *samples, int count, int stride, int kind, int start, int end);

// The same on a row block with a five-point extremum test; kind 1 crest,
// -1 trough, any other kind returns 20.
int findAveragePeakPosBlock(const float *const *in, int nSamples, int nTraces, int kind, int start, int end);

} // namespace dsp
