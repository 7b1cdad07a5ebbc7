#pragma once
// Predictive deconvolution: a Wiener prediction-error filter designed from one
// trace of a row block and applied to every trace of the block.
//
// The filter has L + alpha taps: h[0] = 1, h[1 .. alpha-1] = 0,
// h[alpha + k] = -f[k] for the L prediction coefficients f.

#include <QtGlobal>

#include <vector>

namespace dsp {

// Designs the prediction-error filter (L + alpha floats) from the design trace
// s of n samples, with prewhitening eps added to the autocorrelation diagonal.
// A prediction step alpha < 1 or a length L < 1 gives the identity filter
// [1, 0, ...]. Returns false, leaving the filter unwritten, when the normal
// equations are singular (only possible with eps <= 0).
bool designPredictionFilter(const float *s, float *h, int n, int L, int alpha, double eps);

// y = the first n samples of the full convolution of x with the filter h
// (L + alpha taps); h[0] is aligned with x[0], so the trace is not shifted.
void convolveTruncated(float *y, const float *x, const float *h, int n, int L, int alpha);

// The filter of a block in the form the traces are filtered with: its
// non-zero taps in order and their values.
struct DeconvolutionFilter {
    std::vector<int> taps;
    std::vector<double> h; // indexed by tap
};
// Designs it from the design trace s of nSamples samples; the identity filter
// when the design fails.
DeconvolutionFilter designDeconvolutionFilter(const float *s, int nSamples, int L, int alpha, double eps);
// Filters traces [traceBegin, traceEnd) of in into out, on the calling thread.
void applyDeconvolutionFilter(float **out, const float *const *in, int nSamples, int traceBegin, int traceEnd,
                              const DeconvolutionFilter &filter);
// The same on nTraces 16-bit traces of nSamples samples, trace after trace,
// in place: samples [rowFirst, rowEnd) are the row block's rows (the others
// read as zeros and are left as they are), written back by the 16-bit rule.
void applyDeconvolutionFilterTraces(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd,
                                    const DeconvolutionFilter &filter);

// Designs one filter from trace min(50, nTraces - 1) of the input block and
// filters every trace into out (same shape). When the design fails the input
// is copied unchanged. threads: 0 = all cores.
void applyPredictiveDeconvolution(float **out, const float *const *in, int nSamples, int nTraces, int L,
                                  int alpha, double eps, int threads = 0);

// Column of the block the filter is designed from.
inline int deconvolutionDesignTrace(int nTraces) { return nTraces > 50 ? 50 : nTraces - 1; }

} // namespace dsp
