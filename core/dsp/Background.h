#pragma once
// Running means along time (dewow) and along the profile (background
// removal, running average, stacking), and sample-wise trace arithmetic.
//
// Block routines read `in` and write a separate `out` of the same shape
// (nSamples rows x nTraces columns). They return false when they refuse
// their parameters; the output is then left as it was unless stated.
#include <QtGlobal>

namespace dsp {

// Math operation codes.
enum MathOp {
    MathDifference = 0,
    MathIntegral = 1,
    MathSquare = 2,
    MathSquareRoot = 3,
    MathLogarithm = 4,
    MathExponent = 5,
};

// Half window of dewow: trunc(nSamples * 1000 / (frequency * timeWindow) * 0.5 / ratio),
// or 0 when a parameter is not positive.
int dewowHalfWindow(int nSamples, int frequency, double timeWindow, double ratio);

// Subtracts from every sample the mean of the 2w samples around it (w the
// half window; the first and last 2w samples serve the trace ends). Refused
// when a parameter is not positive or w is 0 or above nSamples / 2.
bool dewow(float **out, const float *const *in, int nSamples, int nTraces, int frequency, float timeWindow,
           float ratio);
// The same on one int16 trace with ratio 1: samples 0 to 3 are copied, the
// others converted with the 16-bit rule. Writes nothing when refused.
bool dewowScan(const qint16 *in, qint16 *out, int nSamples, int frequency, int timeWindow);

// Subtracts the running mean over 2h - 1 neighbouring traces, h = min(nTraces,
// window) / 2 (window <= 0 means 200); the first and last 2h - 1 traces serve
// the block ends. With fewer than 2 traces or h < 1 nothing can be removed:
// out becomes a copy of in and the call returns false.
// Rows are spread over threads (0 = the default count).
bool removeBackground(float **out, const float *const *in, int nSamples, int nTraces, int window,
                      int threads = 0);
// Realtime form: subtracts the running mean of the traces so far (a plain
// mean up to `window` traces, then a recursive mean of weight 1 / window).
// state holds one float per sample and counter the traces seen; the caller
// zeroes both at the start of a file. Sample 0 is neither read nor written.
bool removeBackgroundScan(const qint16 *in, int nSamples, float *state, int window, qint32 &counter,
                          qint16 *out);

// Mean over the 2b + 1 traces around each trace, b = window / 2. Traces
// beyond either end of the block are mirrored about the end trace (repeatedly
// for windows wider than the block); the divisor is always 2b + 1.
// Rows are spread over threads (0 = the default count).
bool applyRunningAverage(float **out, const float *const *in, int nSamples, int nTraces, int window,
                         int threads = 0);
// removeBackground and applyRunningAverage on a block of nTraces whole int16
// traces of scanLen samples, for traces [t0, t1) of it only, written one
// after another to out: samples [first, end) as the block routine gives them
// (16-bit rule), the others copied. in holds the block's traces from inFirst
// on, at least those that ...TracesNeeded names; out must not overlap it. The
// results are the same as converting the block to rows, so ranges can run
// apart, each reading only its own traces.
void removeBackgroundTraces(qint16 *out, const qint16 *in, int inFirst, int nTraces, int scanLen, int first,
                            int end, int window, int t0, int t1);
void runningAverageTraces(qint16 *out, const qint16 *in, int inFirst, int nTraces, int scanLen, int first, int end,
                          int window, int t0, int t1);
// The block's traces [lo, hi) that traces [t0, t1) read.
void backgroundTracesNeeded(int nTraces, int window, int t0, int t1, int &lo, int &hi);
void runningAverageTracesNeeded(int nTraces, int window, int t0, int t1, int &lo, int &hi);
// Stacking: the running mean itself, with the same state rules as
// removeBackgroundScan.
bool applyRunningAverageScan(const qint16 *in, int nSamples, float *state, int window, qint32 &counter,
                             qint16 *out);
// Stacking of n traces of scanLen samples, in place and for samples
// [first, end) only, as applyRunningAverageScan trace after trace (sample 0
// becomes 0; a window below 1 leaves zeros). The sample range is spread over
// threads (0 = the default count); results do not depend on them.
void stackTraces(qint16 *traces, int n, int scanLen, int first, int end, float *state, int window,
                 qint32 &counter, int threads = 0);
// stackTraces in pieces that are independent of each other within a block:
// piece p of stackPieceCount takes its own samples (and their state) over the
// n traces, from the counter `start` the block begins with. Piece p of the
// next block must wait for piece p of this one. stackCounterAfter gives the
// counter after n more traces.
int stackPieceCount(int scanLen, int first, int end, int window);
void stackPiece(qint16 *traces, int n, int scanLen, int first, int end, float *state, int window, qint32 start,
                int p);
qint32 stackCounterAfter(qint32 counter, int window, qint64 n);

// Subtracts the block's mean trace.
bool subtractMeanTrace(float **out, const float *const *in, int nSamples, int nTraces);

// Sample-wise operation (MathOp). Difference and integral combine each trace
// with the previous one (the first trace with the second; a lone trace with
// itself). With normalise, operations 1 to 5 are mapped from
// [min(1, block min), max(-1, block max)] to [-32767, 32767].
bool applyMathOperation(float **out, const float *const *in, int nSamples, int nTraces, int op, bool normalise);

// Mean and maximum of an array; NaN for an empty array.
double arrayMean(const double *v, int count);
double arrayMax(const double *v, int count);

} // namespace dsp
