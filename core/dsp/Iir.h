#pragma once
// Butterworth IIR filters by the bilinear transform with pre-warping, in the
// band kinds of the FIR filters (BandKind, Fir.h).
//
// Polynomials are double arrays in ascending powers: analog d[0] + d[1] s + ...,
// digital b[0] + b[1] z^-1 + .... A section of order n has n + 1 numerator and
// n + 1 denominator coefficients with a[0] = 1.
#include "Fir.h"

namespace dsp {

// Longest section order the designer handles.
constexpr int MaxIirSectionOrder = 8;

// n! as a double (1 for n <= 0).
double factorial(int n);
// Section k of the analog Butterworth prototype of order L into d and c
// (entries 0..maxIndex cleared first).
void butterworthSection(int L, int k, int maxIndex, double *d, double *c);
// s = (1 - z^-1) / (1 + z^-1), multiplied through by (1 + z^-1)^n; the result
// is normalised to a[0] = 1.
void bilinearTransform(const double *d, const double *c, double *b, double *a, int n);
// Band transformation of the prototype (d, c: at least 2n + 1 entries,
// changed in place) at the normalised edges, then bilinearTransform into b, a.
void transformBand(double *d, double *c, int n, int kind, double fLow, double fHigh, double *b, double *a);
// ns sections of order n, each n + 1 coefficients stored one after the
// other in b and a. Edges: f1 (low-pass, band-stop) or f2 (high-pass,
// band-pass) is the low edge, f3 (up to band-pass) or f4 (band-stop) the high
// edge. Returns false, writing nothing, for a band kind outside 1..4 or a
// section order outside 1..MaxIirSectionOrder.
bool designIirFilter(int kind, int ns, int n, double f1, double f2, double f3, double f4, double *b, double *a);

// The filter of a band kind at cut-offs in MHz for traces of nSamples over
// timeWindow ns: second order for low- and high-pass, fourth order for
// band-pass and band-stop. Returns false for a band kind outside 1..4, a time
// window that is not positive, or a cut-off outside the open band (0, fs / 2)
// (the low edge of band-pass and band-stop may be 0).
bool designIirForTrace(int nSamples, int timeWindow, int kind, double low, double high, double *b, double *a,
                       int *order);

// Filters every trace of a row block, y[t] = sum b[k] x[t-k] - sum a[k] y[t-k]
// from t = 0 with zeros before the trace start; the recursion uses the stored
// float values. Returns false, leaving out untouched, when refused.
// Traces are spread over threads (0 = the default count).
bool applyIirFilter(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow, int kind,
                    double low, double high, int threads = 0);
// The same on one int32 trace; each y[t] is truncated toward zero before it
// enters the recursion. Returns false, leaving out untouched, when refused.
bool applyIirFilterInt(qint32 *out, const qint32 *in, int nSamples, int timeWindow, int kind, double low,
                       double high);
// The same on one int16 trace with the state in double, converted with the
// 16-bit rule at the end. When refused the output is all zeros and the call
// returns false.
bool applyIirFilterScan(qint16 *out, const qint16 *in, int nSamples, int timeWindow, int kind, double low,
                        double high);

} // namespace dsp
