#pragma once
// Adaptive gain: a smooth gain curve from the decay of the signal envelope.
// The median envelope of a few traces (at 512 samples) is fitted in log10 by
// a sum of four decaying exponentials; the decay rates come from a Nelder-Mead
// search, the amplitudes from least squares at every trial. The gain is the
// inverse of the fitted envelope, 1 where the fit is strongest.
//
// Matrices are column-major doubles: element (i, j) at [i + j * rows].
#include <QtGlobal>
#include <functional>

namespace dsp {

constexpr int AdaptiveGainLength = 512;

// Gain curve of n samples for m int16 traces of n samples each; the traces are
// resampled to 512 samples for the fit and the curve back to n.
// timeWindow in ns. Without usable traces (none, or all silent) the gain is 1.
void estimateAdaptiveGain(double *gain, const qint16 *const *traces, int m, int n, int timeWindow);
// The same with the traces one after another in one buffer.
void estimateAdaptiveGainBuffer(double *gain, const qint16 *traces, int m, int n, int timeWindow);

// The fit on a 512 x m data matrix D: gain (512 values) and, when gained is
// not null, the gained data gain[i] * D(i, j). Traces that are zero throughout
// take no part. Returns false (gain 1 everywhere) when nothing could be fitted.
bool fitEnvelopeGain(const double *D, int rows, int m, int timeWindow, double *gained, double *gain);

// Objective evaluations the fit's search may spend: 6000, which it spends on
// nearly every envelope, so the search costs the same on any input. The fuzz
// programs lower it to try more inputs; everything else keeps the default.
constexpr int AdaptiveFitEvaluations = 6000;
int adaptiveFitEvaluations();
void setAdaptiveFitEvaluations(int evaluations);

// Steps of the fit after the envelopes: gain (512 values) from the median
// envelope (512 values). Samples whose envelope is not positive and finite
// take no part in the fit. Returns false (gain 1) when no sample is usable.
bool gainFromMedianEnvelope(const double *median, int timeWindow, double *gain);

// Per-row median over the m columns: NaN when a value is NaN or m is 0; the
// mean of the two middle values for even m.
void medianAcrossTraces(const double *matrix, int rows, int m, double *out);

// Euclidean norm with a running scale (no overflow or underflow).
double scaledNorm(const double *x, int n, int stride = 1);

// Least squares A c ~ y (A rows x cols) by Householder QR with column
// pivoting; the rank counts the leading diagonal elements of R above
// max(rows, cols) * 2^-52 * |R(0,0)|; coefficients beyond the rank are 0.
// Returns the rank.
int solveLeastSquares(const double *A, int rows, int cols, const double *y, double *c);

// || y - A(p) c || for A(i, k) = exp(-p[k] t[i]) (4 rates, rows samples), c the
// least-squares amplitudes.
double fitResidualNorm(const double *p, const double *y, const double *t, int rows = AdaptiveGainLength);

// Nelder-Mead search in four dimensions without a shrink step.
struct SimplexResult {
    double x[4];
    double value;
    int evaluations;
    int iterations;
};
// Vertex 0 is x0; vertex j has component j - 1 scaled by 1.05, or 0.00025
// where it is 0.
void initialSimplex(const double *x0, double vertices[5][4]);
SimplexResult minimizeSimplex(const std::function<double(const double *)> &f, const double *x0,
                              int maxEvaluations = 6000, int maxIterations = 6000);

} // namespace dsp
