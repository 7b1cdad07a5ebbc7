#pragma once
// Discrete Fourier transforms, the analytic signal and the instantaneous
// attributes of traces (amplitude, frequency, phase).
#include <complex>

namespace dsp {

// Attribute kinds of the instantaneous-attribute step.
enum HilbertKind {
    HilbertAmplitude = 1,
    HilbertFrequency = 2,
    HilbertPhase = 3,
};

// Scale of phase and frequency (radians) in the processed block: 65536 / pi.
constexpr double HilbertAngleScale = 65536.0 / 3.14159265358979323846;

bool isPowerOfTwo(int n);
// Smallest power of two >= n (1 for n <= 1).
int nextPowerOfTwo(int n);

// Radix-2 DFT of length n (a power of two), single precision:
// Y[m] = sum x[k] e^(-j 2 pi k m / n), or with `inverse` the kernel
// e^(+j 2 pi k m / n) divided by n. The input arrays are overwritten with the
// twiddle table (cos and -/+sin of 2 pi j / n); with `polar` they receive the
// modulus and the phase in degrees (atan(im / re)) of each output bin instead.
// Input and output arrays must not overlap. Returns false, writing nothing,
// when n is not a power of two.
bool fftRadix2(float *reIn, float *imIn, float *reOut, float *imOut, int n, bool inverse, bool polar = false);

// Complex DFT of any length n >= 1 in double precision, in place. The inverse
// uses the kernel e^(+j ...) and divides by n, so dft then inverse returns the
// input. Lengths that are not a power of two go through a chirp-z convolution.
bool dft(std::complex<double> *data, int n, bool inverse);

// Analytic signal of x (n samples) zero-padded to len samples (len >= n):
// z = inverse DFT of X weighted 1 at bin 0 (and at len / 2 for even len),
// 2 at the positive and 0 at the negative frequencies. z holds len values.
bool analyticSignal(std::complex<double> *z, const double *x, int n, int len);
// Envelope |z[i]| of the first n samples of the analytic signal of length
// len (0 means n).
bool envelope(double *env, const double *x, int n, int len = 0);

// One attribute trace of n samples: kind 1 the envelope, 3 the instantaneous
// phase atan2(hilbert, trace) in (-pi, pi], 2 the instantaneous frequency in
// radians per sample (phase difference wrapped to (-pi, pi], first sample 0).
// Lengths that are a power of two use fftRadix2; others are transformed
// exactly at their own length. Returns false, writing nothing, for another kind.
bool hilbertTransformScan(float *out, const float *in, int n, int kind);

// The attribute of every trace (column) of a row block: the envelope as it
// is, phase and frequency times HilbertAngleScale. Returns false, leaving out
// untouched, for a kind outside 1..3.
// Traces are spread over threads (0 = the default count).
bool applyHilbertTransform(float **out, const float *const *in, int nSamples, int nTraces, int kind,
                           int threads = 0);

} // namespace dsp
