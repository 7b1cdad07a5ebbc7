/*
 * Applies gain curves and derives them from dB points or from the data. estimateAutoGain inverts
 * band levels, estimateCompensationGain inverts an envelope computed with FFTW, and
 * estimateTimeGainPoints returns dB points rather than factors. With no traces to read, the
 * estimators fill in a neutral result and return false; the normalisers return false and leave the
 * curve as it was.
 */
#include "Gain.h"
#include "FftwLock.h"
#include "RowBlock.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsp {

namespace {

template <typename T>
void expandInto(const qint16 *points, T *out, int nSamples, int count)
{
    // count must be at least 2 here. The integer division can leave a tail for the caller: 500
    // samples and 9 points give seg = 62, and the last 4 samples are not written.
    const int seg = nSamples / (count - 1);
    if (seg <= 0)
        return;
    for (int k = 0; k + 1 < count; ++k) {
        // From 0 to 20 dB over 10 samples, sample 5 gets 10 dB, a factor of 3.16 rather than the
        // 5.5 halfway between the factors 1 and 10.
        const float slope = float(points[k + 1] - points[k]) / float(seg);
        for (int i = 0; i < seg; ++i)
            out[k * seg + i] = T(std::pow(10.0, (double(points[k]) + double(slope) * i) / 20.0));
    }
}

template <typename TraceAt>
bool normalize(double *factors, int traceCount, int nSamples, TraceAt traceAt)
{
    if (!factors || traceCount <= 0 || nSamples <= 0)
        return false;
    double sum = 0;
    for (int t = 0; t < traceCount; ++t) {
        const qint16 *x = traceAt(t);
        for (int s = 0; s < nSamples; ++s)
            sum += std::fabs(double(x[s]) * factors[s]);
    }
    const double mean = sum / (double(traceCount) * nSamples);
    // The negated test also refuses NaN, and it comes before any factor is changed. A mean of 1500
    // would double the curve.
    if (!(mean > 0) || !std::isfinite(mean))
        return false;
    const double scale = 3000.0 / mean;
    for (int s = 0; s < nSamples; ++s)
        factors[s] *= scale;
    return true;
}

void fillOnes(double *factors, int n)
{
    for (int s = 0; s < n; ++s)
        factors[s] = 1.0;
}

} // namespace

bool applyGainCurve(float **out, const float *const *in, int nSamples, int nTraces, const double *factors)
{
    if (!out || !in || !factors || nSamples <= 0 || nTraces <= 0)
        return false;
    for (int j = 0; j < nSamples; ++j) {
        const double f = factors[j];
        const float *x = in[j];
        float *o = out[j];
        for (int i = 0; i < nTraces; ++i)
            o[i] = float(f * x[i]);
    }
    return true;
}

void expandGainCurve(const qint16 *points, double *out, int nSamples, int count)
{
    if (!points || !out || count < 2 || nSamples <= 0)
        return;
    expandInto(points, out, nSamples, count);
}

void expandGainFactors(const qint16 *points, float *out, int nSamples, int count)
{
    if (!out || nSamples <= 0)
        return;
    if (!points || count < 1) {
        std::fill(out, out + nSamples, 1.f);
        return;
    }
    const float lastLevel = float(std::pow(10.0, points[count - 1] / 20.0));
    int written = 0;
    if (count >= 2) {
        expandInto(points, out, nSamples, count);
        // Must match what expandInto wrote. With fewer samples than segments it wrote nothing, so
        // written is 0 and the whole curve takes the last level.
        written = (count - 1) * (nSamples / (count - 1));
    }
    std::fill(out + written, out + nSamples, lastLevel);
}

void applyGainScan(qint16 *trace, const float *factors, int nSamples)
{
    if (!trace || !factors)
        return;
    for (int i = 0; i < nSamples; ++i)
        trace[i] = toInt16(double(trace[i]) * double(factors[i]));
}

bool normalizeGainCurve(double *factors, const qint16 *traces, int traceCount, int nSamples)
{
    if (!traces)
        return false;
    // The offset is formed in 64 bits because t * nSamples can exceed an int.
    return normalize(factors, traceCount, nSamples,
                     [&](int t) { return traces + qint64(t) * nSamples; });
}

bool normalizeGainCurve(double *factors, const qint16 *const *traces, int traceCount, int nSamples)
{
    if (!traces)
        return false;
    for (int t = 0; t < traceCount; ++t)
        if (!traces[t])
            return false;
    return normalize(factors, traceCount, nSamples, [&](int t) { return traces[t]; });
}

bool estimateAutoGain(const float *const *in, int nSamples, int nTraces, double *factors)
{
    if (!factors || nSamples <= 0)
        return false;
    const int n = nSamples, L = n / 32;
    if (!in || nTraces <= 0 || L < 1) {
        fillOnes(factors, n);
        return false;
    }
    // 1. amplitude envelope: RMS over the traces at each sample
    std::vector<double> mu(n);
    for (int s = 0; s < n; ++s) {
        double sum = 0;
        const float *row = in[s];
        for (int i = 0; i < nTraces; ++i)
            sum += double(row[i]) * row[i];
        mu[s] = std::sqrt(sum / nTraces);
    }
    const auto level = [&](int from, int to, double div) { // mean of sqrt(mu) over [from, to]
        double sum = 0;
        for (int s = std::max(0, from); s <= to && s < n; ++s)
            sum += std::sqrt(mu[s]);
        return sum / div;
    };
    // 2. band levels
    double B[33];
    const int c0 = int(std::ceil(1.5 * L));
    B[0] = level(2, c0 - 1, c0);
    // Band j covers 2 L samples centred on (j + 0.5) L, overlapping each neighbour by half. With
    // 512 samples L is 16, and band 1 averages samples 8 to 39.
    for (int j = 1; j <= 30; ++j)
        B[j] = level(int(std::floor((j - 0.5) * L)), int(std::ceil((j + 1.5) * L)) - 1, 2.0 * L);
    B[31] = level(int(std::floor(30.5 * L)), n - 1, n - 30.5 * L);
    B[32] = level(31 * L, n - 1, n - 31.0 * L);
    // 3. depth weighting
    static const double weight[8] = {1, 1, 1, 0.2, 0.3, 0.3, 0.3, 0.3};
    // Dividing by a weight below 1 raises the level and so lowers the gain: bands 12 to 15 grow
    // fivefold, 16 to 31 by 1 / 0.3, and 0 to 11 stay.
    for (int k = 0; k < 32; ++k)
        B[k] /= weight[k / 4];
    // 4. peaks above twice the level
    for (int j = 0; j < 32; ++j) {
        const int from = j == 0 ? 0 : (j - 1) * L, to = j == 0 ? L - 1 : (j + 1) * L - 1;
        double peak = 0;
        for (int s = from; s <= to; ++s)
            peak = std::max(peak, mu[s]);
        // The first test amounts to peak > 2 * B[j]: a level of 10 with a peak of 30 becomes 15. A
        // zero level is tested apart to avoid the division.
        const bool above = B[j] > 0 ? peak / B[j] * 5000 > 10000 : peak > 0;
        if (above)
            B[j] = peak / 2;
    }
    // 5. the deepest level is the mean of the last ten
    double tail = 0;
    for (int k = 23; k <= 32; ++k)
        tail += B[k];
    B[32] = tail / 10;
    // 6. never increasing with depth
    for (int k = 31; k >= 0; --k)
        B[k] = std::max(B[k], B[k + 1]);
    // 7. inverse levels, interpolated per band; samples past 32 L keep the
    // deepest level
    std::vector<double> g(n);
    // A level near zero gives 0 instead of a huge inverse, and the clamp in step 9 turns that into
    // factor 1, so silent depths are not amplified.
    const auto inverse = [](double b) { return std::fabs(b) < 1e-7 ? 0.0 : 1.0 / b; };
    for (int j = 0; j < 32; ++j) {
        const bool zero = std::fabs(B[j]) < 1e-7 || std::fabs(B[j + 1]) < 1e-7;
        const double a = zero ? 0 : 1 / B[j], b = zero ? 0 : 1 / B[j + 1];
        for (int k = 0; k < L; ++k)
            g[j * L + k] = zero ? 0.0 : a + (b - a) * k / L;
    }
    for (int s = 32 * L; s < n; ++s)
        g[s] = inverse(B[32]);
    // 8. five-point smoothing in place
    for (int k = 0; k < n; ++k) {
        // The window looks forward, so up to k = n - 5 it reads only values not yet smoothed. The
        // last four samples share the window at n - 5 and do read smoothed ones; n >= 32 keeps the
        // index valid.
        const int from = k > n - 5 ? n - 5 : k;
        g[k] = (g[from] + g[from + 1] + g[from + 2] + g[from + 3] + g[from + 4]) / 5;
    }
    // 9. scale and clamp
    for (int k = 0; k < n; ++k)
        factors[k] = std::min(2000.0, std::max(1.0, 5000 * g[k]));
    return true;
}

bool estimateCompensationGain(const float *const *in, int nSamples, int nTraces, double *factors)
{
    if (!factors || nSamples <= 0)
        return false;
    const int a = nSamples;
    if (!in || nTraces <= 0) {
        fillOnes(factors, a);
        return false;
    }
    // The averaging below reads M[a - 2], which a single sample does not have.
    if (a == 1) {
        factors[0] = 1.0;
        return true;
    }
    const int len = 2 * a;
    fftw_complex *buf = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * size_t(len)));
    fftw_complex *spectrum = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * size_t(len)));
    if (!buf || !spectrum) {
        fftw_free(buf);
        fftw_free(spectrum);
        fillOnes(factors, a);
        return false;
    }
    // Planning takes the shared mutex, executing does not. The two plans serve every trace, as the
    // buffers stay the same.
    fftw_plan forward, backward;
    {
        std::lock_guard<std::mutex> lock(fftwPlannerMutex());
        forward = fftw_plan_dft_1d(len, buf, spectrum, FFTW_FORWARD, FFTW_ESTIMATE);
        backward = fftw_plan_dft_1d(len, spectrum, buf, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    std::vector<double> M(a, 0.0);
    for (int i = 0; i < nTraces; ++i) {
        for (int s = 0; s < a; ++s) {
            buf[s][0] = in[s][i];
            buf[s][1] = 0.0;
        }
        // The backward transform overwrites buf, so the zero half has to be cleared again for each
        // trace.
        for (int s = a; s < len; ++s)
            buf[s][0] = buf[s][1] = 0.0;
        fftw_execute(forward);
        // Builds the analytic signal: bins 1 to a - 1 double, bins 0 and a keep weight 1, and the
        // negative frequencies go to 0. FFTW does not divide by len, but that scale cancels in the
        // final ratio.
        for (int k = 1; k < a; ++k) {
            spectrum[k][0] *= 2;
            spectrum[k][1] *= 2;
        }
        for (int k = a + 1; k < len; ++k)
            spectrum[k][0] = spectrum[k][1] = 0.0;
        fftw_execute(backward);
        for (int s = 0; s < a; ++s)
            M[s] += std::hypot(buf[s][0], buf[s][1]);
    }
    {
        std::lock_guard<std::mutex> lock(fftwPlannerMutex());
        fftw_destroy_plan(forward);
        fftw_destroy_plan(backward);
    }
    fftw_free(buf);
    fftw_free(spectrum);

    for (int s = 0; s < a; ++s)
        M[s] /= nTraces;
    for (int s = 0; s + 1 < a; ++s)
        M[s] = (M[s] + M[s + 1]) / 2;
    M[a - 1] = (M[a - 2] + M[a - 1]) / 2;
    const double top = *std::max_element(M.begin(), M.end());
    if (!(top > 0) || !std::isfinite(top)) {
        fillOnes(factors, a);
        return false;
    }
    // Quiet samples are raised to a millionth of the peak, which bounds the factor. Since no M[s]
    // exceeds top, no factor is below 1.
    const double floor = top * 1e-6;
    for (int s = 0; s < a; ++s)
        factors[s] = top / std::max(M[s], floor);
    return true;
}

bool estimateTimeGainPoints(const qint16 *trace, int nSamples, int frequency, qint16 *points)
{
    if (!points)
        return false;
    const int n = nSamples, c = n / 8;
    if (!trace || c < 1) {
        std::fill(points, points + TimeGainPointCount, qint16(0));
        return false;
    }
    const auto meanAbs = [&](int from, int to, double div) { // [from, to]
        double sum = 0;
        for (int s = std::max(0, from); s <= to && s < n; ++s)
            sum += std::abs(int(trace[s]));
        return sum / div;
    };
    double L[TimeGainPointCount];
    // Band i spans about 1.5 c samples and ends just before (i + 1) c: with 512 samples c is 64
    // and band 1 covers 32 to 127.
    for (int i = 1; i <= 7; ++i)
        L[i] = meanAbs(int(std::floor((i - 0.5) * c)), (i + 1) * c - 1, 1.5 * c);
    L[8] = meanAbs(7 * c, n - 1, c);
    // With c of 4 or less the divisor c - 4 would be 0 or negative, so band 1 stands in.
    L[0] = c > 4 ? meanAbs(4, c - 1, c - 4) : L[1]; // no first band in short traces
    static const double target1500[9] = {5000, 6500, 6500, 6000, 5500, 5200, 4800, 4400, 4000};
    static const double targetOther[9] = {5000, 5200, 5200, 5200, 5000, 4000, 3200, 3000, 2800};
    const double *T = frequency == 1500 ? target1500 : targetOther;
    for (int i = 0; i < TimeGainPointCount; ++i) {
        // The maximum keeps a band already above its target at 0 dB. A level of 1000 against 5000
        // gives 13.98, truncated to 13; a silent band gives about 194 and is capped at 60.
        const double db = 20 * std::log10(std::max(T[i], L[i]) / (L[i] + 1e-6));
        points[i] = qint16(std::min(60.0, std::trunc(db)));
    }
    return true;
}

} // namespace dsp
