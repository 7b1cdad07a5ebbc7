/*
 * Fourier transforms and the Hilbert attributes built on them. The double precision path takes
 * lengths that are not powers of two by turning them into a convolution run on power-of-two
 * transforms; the float path takes powers of two only. An attribute is computed by transforming a
 * trace, doubling its positive frequencies and clearing the negative ones, transforming back, and
 * reading amplitude, phase or phase step from the complex result. Inverse scaling by 1/n belongs
 * to the public transforms, while the internal ones stay unscaled. Chirp tables are kept per
 * thread, so strips of traces can run in parallel without locking.
 */
#include "Fft.h"
#include "ParallelFor.h"

#include <cmath>
#include <vector>

namespace dsp {

namespace {

constexpr double Pi = 3.14159265358979323846;
using cd = std::complex<double>;

int log2Exact(int n)
{
    int k = 0;
    while ((1 << k) < n)
        ++k;
    return k;
}

// In-place radix-2 transform (n a power of two), unscaled.
void fftPow2(cd *a, int n, bool inverse)
{
    // The loop below steps j as a counter whose carry runs from the top bit down, so j is i with
    // its bits reversed: for n = 8 it takes 4, 2, 6, 1, 5, 3, 7.
    const int k = log2Exact(n);
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    if (n < 2)
        return;
    std::vector<cd> w(n / 2);
    const double sign = inverse ? 1.0 : -1.0;
    // Each factor is computed directly rather than by repeated rotation, so rounding errors do not
    // build up along the table.
    for (int j = 0; j < n / 2; ++j)
        w[j] = cd(std::cos(2 * Pi * j / n), sign * std::sin(2 * Pi * j / n));
    for (int s = 1; s <= k; ++s) {
        // One table serves every stage: a group of g values reads every (n / g)-th factor, and
        // (half - 1) * step stays below n / 2.
        const int g = 1 << s, half = g >> 1, step = n / g;
        for (int b = 0; b < n; b += g) {
            for (int j = 0; j < half; ++j) {
                const cd t = w[j * step] * a[b + j + half];
                a[b + j + half] = a[b + j] - t;
                a[b + j] += t;
            }
        }
    }
}

// The chirp of a length and the transform of its conjugate, which depend on
// the length alone: made once per length and thread, as every trace of a
// block has the same length.
struct BluesteinTables {
    int n = 0;
    std::vector<cd> chirp, kernel;
};

// The length n alone decides whether the tables are reused, so m must be derived from n the same
// way on every call. The returned reference holds until this thread asks for another length.
const BluesteinTables &bluesteinTables(int n, int m)
{
    thread_local BluesteinTables t;
    if (t.n == n)
        return t;
    // If an allocation below throws, the half-built tables match no valid length and are rebuilt
    // on the next call.
    t.n = 0; // until the tables are whole
    t.chirp.assign(n, cd());
    t.kernel.assign(m, cd());
    const long long period = 2LL * n;
    for (int k = 0; k < n; ++k) {
        // The chirp angle Pi * k * k / n repeats when k * k grows by 2n, so the remainder
        // suffices: n = 5, k = 4 gives 16 % 10 = 6. The long long product avoids int overflow.
        const long long kk = (1LL * k * k) % period; // keeps the angle exact
        t.chirp[k] = std::polar(1.0, -Pi * double(kk) / n);
    }
    t.kernel[0] = std::conj(t.chirp[0]);
    // The convolution needs lags from -(n - 1) to n - 1, and the negative ones wrap to the end of
    // the array. For n = 5, m is 16: lags fill 0 to 4 and 12 to 15, without overlap.
    for (int k = 1; k < n; ++k)
        t.kernel[k] = t.kernel[m - k] = std::conj(t.chirp[k]);
    fftPow2(t.kernel.data(), m, false);
    t.n = n;
    return t;
}

// Unscaled forward DFT of any length by the chirp-z (Bluestein) convolution.
void fftBluestein(cd *a, int n)
{
    // Rewriting j * k as (j * j + k * k - (k - j) * (k - j)) / 2 turns the transform into a
    // convolution with the conjugate chirp, between two chirp multiplications. At least 2n - 1
    // points keep the circular convolution from wrapping onto the n results.
    const int m = nextPowerOfTwo(2 * n - 1);
    const BluesteinTables &t = bluesteinTables(n, m);
    const std::vector<cd> &chirp = t.chirp;
    std::vector<cd> x(m);
    for (int k = 0; k < n; ++k)
        x[k] = a[k] * chirp[k];
    fftPow2(x.data(), m, false);
    for (int k = 0; k < m; ++k)
        x[k] *= t.kernel[k];
    fftPow2(x.data(), m, true);
    // Division by m makes up for the unscaled inverse transform of the convolution; the result
    // itself remains unscaled.
    for (int k = 0; k < n; ++k)
        a[k] = chirp[k] * x[k] / double(m);
}

// Brings an angle into (-Pi, Pi]. A phase going from -3.0 to 3.0 differs by 6.0, which becomes
// about -0.28, the short way round.
float wrapAngle(double d)
{
    while (d > Pi)
        d -= 2 * Pi;
    while (d <= -Pi)
        d += 2 * Pi;
    return float(d);
}

// Scratch space of one attribute trace, reused across the traces of a block.
struct HilbertWork {
    std::vector<float> re, im, re2, im2;
    std::vector<cd> z;
};

// Length 8 doubles bins 1 to 3 and clears 5 to 7; length 5 has no middle bin, so it doubles 1 and
// 2 and clears 3 and 4.
void analyticWeights(cd *spectrum, int len)
{
    // bin 0 and (even len) bin len/2 keep weight 1
    const int positiveEnd = (len % 2 == 0) ? len / 2 : (len + 1) / 2;
    for (int m = 1; m < positiveEnd; ++m)
        spectrum[m] *= 2.0;
    for (int m = (len % 2 == 0) ? len / 2 + 1 : positiveEnd; m < len; ++m)
        spectrum[m] = 0.0;
}

void attributeFrom(float *out, int n, int kind, const float *r, const float *h)
{
    switch (kind) {
    case HilbertAmplitude:
        for (int i = 0; i < n; ++i)
            out[i] = std::sqrt(double(r[i]) * r[i] + double(h[i]) * h[i]);
        break;
    case HilbertPhase:
        for (int i = 0; i < n; ++i)
            out[i] = float(std::atan2(double(h[i]), double(r[i])));
        break;
    case HilbertFrequency: {
        double prev = std::atan2(double(h[0]), double(r[0]));
        // The first sample has no predecessor to take a phase step from.
        out[0] = 0.f;
        for (int i = 1; i < n; ++i) {
            const double phi = std::atan2(double(h[i]), double(r[i]));
            out[i] = wrapAngle(phi - prev);
            prev = phi;
        }
        break;
    }
    default:
        break;
    }
}

void hilbertInto(float *out, const float *in, int n, int kind, HilbertWork &w)
{
    if (isPowerOfTwo(n)) {
        w.re.resize(n);
        w.im.resize(n);
        w.re2.resize(n);
        w.im2.resize(n);
        std::copy(in, in + n, w.re.begin());
        std::fill(w.im.begin(), w.im.end(), 0.f);
        // This call overwrites re and im with its factor table. They are free by then, and the
        // inverse call below uses them as its output.
        fftRadix2(w.re.data(), w.im.data(), w.re2.data(), w.im2.data(), n, false);
        // analytic-signal weights on the spectrum (re2, im2)
        for (int m = 1; m < n / 2; ++m) {
            w.re2[m] *= 2.f;
            w.im2[m] *= 2.f;
        }
        for (int m = n / 2 + 1; m < n; ++m)
            w.re2[m] = w.im2[m] = 0.f;
        fftRadix2(w.re2.data(), w.im2.data(), w.re.data(), w.im.data(), n, true);
    } else {
        w.z.assign(n, cd());
        for (int i = 0; i < n; ++i)
            w.z[i] = in[i];
        dft(w.z.data(), n, false);
        analyticWeights(w.z.data(), n);
        dft(w.z.data(), n, true);
        w.re.resize(n);
        w.im.resize(n);
        for (int i = 0; i < n; ++i) {
            w.re[i] = float(w.z[i].real());
            w.im[i] = float(w.z[i].imag());
        }
    }
    attributeFrom(out, n, kind, w.re.data(), w.im.data());
}

} // namespace

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Gives 1 for n of 1 or less; n must not exceed 2^30, the largest power of two an int holds.
int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The input arrays double as work space and are destroyed, so they must not overlap the outputs. A
// length that is not a power of two is refused before anything is written.
bool fftRadix2(float *reIn, float *imIn, float *reOut, float *imOut, int n, bool inverse, bool polar)
{
    if (!isPowerOfTwo(n))
        return false;
    const int k = log2Exact(n);
    for (int i = 0; i < n; ++i) {
        int j = 0;
        for (int b = 0; b < k; ++b)
            j |= ((i >> b) & 1) << (k - 1 - b);
        // Index i goes to its bit-reversed place, for n = 8 from 3 (011) to 6 (110). The input is
        // no longer needed afterwards, which lets the factor table take its arrays.
        reOut[j] = reIn[i];
        imOut[j] = imIn[i];
    }

    // Twiddle table by repeated rotation (accumulated in double, stored as float).
    const double c1 = std::cos(2 * Pi / n), s1 = (inverse ? 1.0 : -1.0) * std::sin(2 * Pi / n);
    double c = 1.0, s = 0.0;
    for (int j = 0; j < n; ++j) {
        reIn[j] = float(c);
        imIn[j] = float(s);
        const double nc = c * c1 - s * s1;
        s = c * s1 + s * c1;
        c = nc;
    }

    // The first stage has only the factor 1, so it needs no multiplications.
    for (int m = 0; m + 1 < n; m += 2) {
        const float ar = reOut[m], ai = imOut[m], br = reOut[m + 1], bi = imOut[m + 1];
        reOut[m] = ar + br;
        imOut[m] = ai + bi;
        reOut[m + 1] = ar - br;
        imOut[m + 1] = ai - bi;
    }
    for (int g = 4; g <= n; g <<= 1) {
        const int half = g >> 1, step = n / g;
        for (int b = 0; b < n; b += g) {
            for (int j = 0; j < half; ++j) {
                const float wr = reIn[j * step], wi = imIn[j * step];
                const int p = b + j, q = p + half;
                const float tr = wr * reOut[q] - wi * imOut[q];
                const float ti = wr * imOut[q] + wi * reOut[q];
                reOut[q] = reOut[p] - tr;
                imOut[q] = imOut[p] - ti;
                reOut[p] += tr;
                imOut[p] += ti;
            }
        }
    }
    if (inverse) {
        const float scale = 1.f / float(n);
        for (int i = 0; i < n; ++i) {
            reOut[i] *= scale;
            imOut[i] *= scale;
        }
    }
    // Magnitude and phase in degrees replace the factor table in the input arrays, while the
    // outputs keep the complex values. The arctangent of the ratio does not tell opposite vectors
    // apart: (1, 1) and (-1, -1) both give 45.
    if (polar) {
        for (int i = 0; i < n; ++i) {
            const double re = reOut[i], im = imOut[i];
            reIn[i] = float(std::sqrt(re * re + im * im));
            if (re == 0.0 && im == 0.0)
                imIn[i] = 0.f;
            else if (std::fabs(re) < 1e-6 * std::fabs(im))
                imIn[i] = re * im > 0 ? 90.f : -90.f;
            else
                imIn[i] = float(std::atan(im / re) * 360.0 / (2 * Pi));
        }
    }
    return true;
}

bool dft(std::complex<double> *data, int n, bool inverse)
{
    if (n < 1 || !data)
        return false;
    if (isPowerOfTwo(n)) {
        fftPow2(data, n, inverse);
    } else if (!inverse) {
        fftBluestein(data, n);
    } else {
        // Conjugating before and after a forward transform yields the unscaled inverse, so the
        // chirp tables are needed for one direction only.
        for (int i = 0; i < n; ++i)
            data[i] = std::conj(data[i]);
        fftBluestein(data, n);
        for (int i = 0; i < n; ++i)
            data[i] = std::conj(data[i]);
    }
    if (inverse) {
        for (int i = 0; i < n; ++i)
            data[i] /= double(n);
    }
    return true;
}

// z must hold len values. Those beyond n are zero padding, which moves the wrap-around of the
// periodic transform away from the trace end.
bool analyticSignal(std::complex<double> *z, const double *x, int n, int len)
{
    if (n < 1 || len < n)
        return false;
    for (int i = 0; i < len; ++i)
        z[i] = i < n ? x[i] : 0.0;
    dft(z, len, false);
    analyticWeights(z, len);
    dft(z, len, true);
    return true;
}

bool envelope(double *env, const double *x, int n, int len)
{
    if (len == 0)
        len = n;
    if (n < 1 || len < n)
        return false;
    std::vector<cd> z(len);
    analyticSignal(z.data(), x, n, len);
    for (int i = 0; i < n; ++i)
        env[i] = std::abs(z[i]);
    return true;
}

// Phase and phase step come out in radians, without the scale factor the block form applies. The
// input is copied before out is written, so both may be the same array.
bool hilbertTransformScan(float *out, const float *in, int n, int kind)
{
    if (n < 1 || kind < HilbertAmplitude || kind > HilbertPhase)
        return false;
    HilbertWork w;
    hilbertInto(out, in, n, kind, w);
    return true;
}

bool applyHilbertTransform(float **out, const float *const *in, int nSamples, int nTraces, int kind, int threads)
{
    if (nSamples < 1 || nTraces < 1 || kind < HilbertAmplitude || kind > HilbertPhase)
        return false;
    const double scale = kind == HilbertAmplitude ? 1.0 : HilbertAngleScale;
    // One trace at a time, so strips of traces run on the pool's threads.
    parallelRanges(nTraces, 64, threads, [&](int b, int e) {
        // Scratch belongs to one range of traces, so ranges share no writable memory except out,
        // where each writes its own columns.
        HilbertWork w;
        std::vector<float> trace(nSamples), attr(nSamples);
        for (int i = b; i < e; ++i) {
            for (int j = 0; j < nSamples; ++j)
                trace[j] = in[j][i];
            hilbertInto(attr.data(), trace.data(), nSamples, kind, w);
            for (int j = 0; j < nSamples; ++j)
                out[j][i] = float(attr[j] * scale);
        }
    });
    return true;
}

} // namespace dsp
