#pragma once
// Windowed-sinc FIR filters: window functions, design and application to
// row blocks, int32 traces (previews) and int16 traces (realtime band-pass).
#include <QtGlobal>

namespace dsp {

// Band kinds of the FIR and IIR filters.
enum BandKind {
    BandLowPass = 1,
    BandHighPass = 2,
    BandPass = 3,
    BandStop = 4,
};
inline bool isBandKind(int kind) { return kind >= BandLowPass && kind <= BandStop; }

// Window kinds; any other value is rectangular.
enum WindowKind {
    WindowRectangular = 1,
    WindowTukey = 2,
    WindowTriangular = 3,
    WindowHann = 4,
    WindowHamming = 5,
    WindowBlackman = 6,
    WindowKaiser = 7,
};

// Longest filter order the apply routines accept.
constexpr int MaxFirOrder = 16384;

// Modified Bessel function of the first kind, order 0 (power series).
double besselI0(double x);
// Kaiser coefficient of index n in a window of length L with shape beta.
double kaiserWindow(int n, int L, double beta);
// w(n) of a window of length L; kinds 1-6 (Kaiser and others give 1).
double windowCoefficient(int kind, int L, int n);
// w(n) with the Kaiser window (kind 7) of shape beta as well.
double windowCoefficientScan(int kind, int L, int n, double beta);

// Designs order + 1 coefficients into h (symmetric about order / 2) for the
// normalised cut-offs f1 (low edge) and f2 (high edge), in cycles per sample.
// For a band kind outside 1..4 h is left as it was. Returns ceil(order/2) - 1.
int designFirFilter(int order, int kind, double f1, double f2, int window, double *h);
// The same with windowCoefficientScan (Kaiser of shape beta for window 7).
int designFirFilterScan(int order, int kind, double f1, double f2, int window, double *h, double beta);

// Filters every trace of a row block: out[j] = sum_k h[k] in[order/2 + j - k],
// zeros beyond both ends; cut-offs in MHz, time window in ns. Returns false,
// leaving out untouched, for a band kind outside 1..4, a negative or too long
// order, or a time window that is not positive.
// Traces are spread over threads (0 = the default count); the result does
// not depend on the count.
bool applyFirFilter(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow, int order,
                    int kind, int window, double low, double high, int threads = 0);
// The same filter on nTraces 16-bit traces of nSamples samples, trace after
// trace, in place and on the calling thread: samples [rowFirst, rowEnd) are
// the row block's rows (the others read as zeros and are left as they are),
// and the results are written back by the 16-bit rule. The same values as a
// row block of the traces filtered and written back.
bool applyFirFilterTraces(qint16 *traces, int nTraces, int nSamples, int rowFirst, int rowEnd, int timeWindow,
                          int order, int kind, int window, double low, double high);
// The same sum on one int32 trace, truncated toward zero.
bool applyFirFilterInt(qint32 *out, const qint32 *in, int nSamples, int timeWindow, int order, int kind,
                       int window, double low, double high);
// Realtime filter of one int16 trace: 31 taps, the running sum rounded to
// single precision after every term, the last sample repeated beyond the trace
// end, output samples from 4 on (16-bit rule). The fourth argument is not
// used. Returns 1, or 0 (writing nothing) when the parameters are refused.
int applyFirFilterScan(const qint16 *in, int nSamples, int timeWindow, int unused, int kind, double low, double high,
                       int window, qint16 *out, double kaiserBeta = 0.0);

} // namespace dsp
