#pragma once
// Gain curves: one factor per sample index, applied to every trace.
// Gain points in dB sit at samples k * seg, seg = nSamples / (count - 1).
#include <QtGlobal>

namespace dsp {

constexpr int TimeGainPointCount = 9;

// out[j][i] = factors[j] * in[j][i].
bool applyGainCurve(float **out, const float *const *in, int nSamples, int nTraces, const double *factors);

// Factors from dB points, interpolated linearly in dB per segment. Nothing is
// written for count < 2; samples from (count - 1) * seg on are not written.
void expandGainCurve(const qint16 *points, double *out, int nSamples, int count);
// The same in single precision for the realtime range gain, but every sample
// gets a factor: the samples after the last point keep its level, and with no
// points the gain is 1 (one point: its level everywhere).
void expandGainFactors(const qint16 *points, float *out, int nSamples, int count);
// x[i] = 16-bit conversion of x[i] * factors[i], every sample.
void applyGainScan(qint16 *trace, const float *factors, int nSamples);

// Scales the curve so that the mean of |sample * factor| over the traces is
// 3000. Traces lie one after another, or are given as an array of pointers.
// Silent or empty data leave the curve unchanged (returns false).
bool normalizeGainCurve(double *factors, const qint16 *traces, int traceCount, int nSamples);
bool normalizeGainCurve(double *factors, const qint16 *const *traces, int traceCount, int nSamples);

// Automatic gain of a block: band levels of the amplitude envelope (the RMS
// over the traces at each sample), weighted by depth, made non-increasing
// with depth, inverted, smoothed over five samples and scaled into 1..2000.
// The envelope, unlike the signed mean trace, does not cancel where the
// traces are zero-mean and out of phase, so such blocks are not driven to
// the cap. Needs nSamples >= 32 and a trace; otherwise
// every factor is 1 and the call returns false.
bool estimateAutoGain(const float *const *in, int nSamples, int nTraces, double *factors);
// Compensation gain of a block (FFTW, double precision): the largest mean
// envelope divided by the mean envelope at each sample. Silent or empty
// blocks give factor 1; factors are bounded by 10^6.
bool estimateCompensationGain(const float *const *in, int nSamples, int nTraces, double *factors);
// Nine time-gain points in dB (0..60) that lift the band levels of one trace
// to the targets of the antenna frequency. Traces shorter than 8 samples get
// nine 0 dB points (returns false).
bool estimateTimeGainPoints(const qint16 *trace, int nSamples, int frequency, qint16 *points);

} // namespace dsp
