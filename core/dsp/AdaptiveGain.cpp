/*
 * Derives a gain curve that evens out how trace strength changes with time. estimateAdaptiveGain
 * resamples the traces to AdaptiveGainLength, fitEnvelopeGain takes the median of their envelopes,
 * gainFromMedianEnvelope fits its logarithm and inverts the fit, and the curve is then
 * interpolated back to the trace length. The fit is split in two: minimizeSimplex searches four
 * exponential rates, and solveLeastSquares finds the matching coefficients inside each evaluation.
 * Matrices are column-major, with a trace or an exponential per column. The evaluation budget is
 * the only state shared between calls.
 */
#include "AdaptiveGain.h"
#include "Fft.h"
#include "RowBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace dsp {

namespace {

const int Rates = 4;
const double Nan = std::numeric_limits<double>::quiet_NaN();

// Spacing of doubles at |x|.
double spacing(double x)
{
    const double a = std::fabs(x);
    if (!std::isfinite(a))
        return Nan;
    return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

// Householder reflector H = I - tau v v' with v = (1, x) that maps
// (alpha, x) onto (beta, 0); alpha becomes beta, x becomes v(1:).
void householder(int n, double &alpha, double *x, double &tau)
{
    // tau = 0 stands for H = I, and solveLeastSquares skips such reflectors.
    tau = 0;
    if (n <= 1)
        return;
    const double xnorm = scaledNorm(x, n - 1);
    if (xnorm == 0)
        return;
    // beta takes the sign opposite to alpha, so alpha - beta adds magnitudes and cannot cancel.
    // For alpha = 3 and x = (4), beta is -5, tau is 1.6 and x becomes 0.5.
    const double beta = -std::copysign(std::hypot(alpha, xnorm), alpha);
    tau = (beta - alpha) / beta;
    const double s = 1.0 / (alpha - beta);
    for (int i = 0; i < n - 1; ++i)
        x[i] *= s;
    alpha = beta;
}

void fillUnitGain(double *gain, int n)
{
    std::fill(gain, gain + n, 1.0);
}

std::atomic<int> fitEvaluations{AdaptiveFitEvaluations};

} // namespace

int adaptiveFitEvaluations()
{
    return fitEvaluations.load(std::memory_order_relaxed);
}

void setAdaptiveFitEvaluations(int evaluations)
{
    // The starting vertices alone cost five evaluations, so a smaller budget could not be kept. At
    // exactly five the search returns the best of those vertices.
    fitEvaluations.store(std::max(5, evaluations), std::memory_order_relaxed);
}

// Holds the running norm as scale * sqrt(ssq), dividing by the largest magnitude so far so that
// squares neither overflow nor underflow. For 3, 4 it goes from scale 3, ssq 1 to scale 4, ssq
// 1.5625, which gives 5. A NaN element makes the result NaN; no elements give 0.
double scaledNorm(const double *x, int n, int stride)
{
    double scale = 0x1p-563, ssq = 0;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(x[qint64(i) * stride]);
        if (a > scale) {
            const double r = scale / a;
            ssq = 1.0 + ssq * r * r;
            scale = a;
        } else {
            const double r = a / scale;
            ssq += r * r;
        }
    }
    return scale * std::sqrt(ssq);
}

// Householder QR with column pivoting, then back substitution over the columns found independent.
// A and y are copied and stay intact. Returns the rank; a column beyond it gets coefficient 0, so
// rates that nearly coincide do not blow up the coefficients.
int solveLeastSquares(const double *A, int rows, int cols, const double *y, double *c)
{
    if (cols <= 0)
        return 0;
    std::fill(c, c + cols, 0.0);
    if (rows <= 0)
        return 0;
    std::vector<double> a(A, A + size_t(rows) * cols);
    std::vector<double> b(y, y + rows);
    auto at = [&](int i, int j) -> double & { return a[size_t(j) * rows + i]; };
    std::vector<int> jpvt(cols);
    std::iota(jpvt.begin(), jpvt.end(), 0);
    std::vector<double> vn1(cols), vn2(cols);
    // vn1 is the running norm of what remains of a column, vn2 its value when last computed in
    // full; their ratio tells how much accuracy the downdating has cost.
    for (int j = 0; j < cols; ++j)
        vn1[j] = vn2[j] = scaledNorm(&at(0, j), rows);
    const int k = std::min(rows, cols);
    std::vector<double> tau(k, 0.0);
    const double tol3z = std::sqrt(0x1p-53);

    for (int i = 0; i < k; ++i) {
        // Bring the column of largest remaining norm forward.
        int pvt = i;
        for (int j = i + 1; j < cols; ++j)
            if (vn1[j] > vn1[pvt])
                pvt = j;
        if (pvt != i) {
            for (int r = 0; r < rows; ++r)
                std::swap(at(r, pvt), at(r, i));
            std::swap(jpvt[pvt], jpvt[i]);
            vn1[pvt] = vn1[i];
            vn2[pvt] = vn2[i];
        }
        householder(rows - i, at(i, i), i + 1 < rows ? &at(i + 1, i) : nullptr, tau[i]);
        if (i + 1 < cols && tau[i] != 0) {
            const double aii = at(i, i);
            // The leading 1 of v is not stored. It stands in for the diagonal of R during the
            // products below, and then R's entry is put back.
            at(i, i) = 1;
            for (int j = i + 1; j < cols; ++j) {
                double w = 0;
                for (int r = i; r < rows; ++r)
                    w += at(r, i) * at(r, j);
                w *= tau[i];
                for (int r = i; r < rows; ++r)
                    at(r, j) -= w * at(r, i);
            }
            at(i, i) = aii;
        }
        // Downdate the remaining column norms; recompute when too inaccurate.
        for (int j = i + 1; j < cols; ++j) {
            if (vn1[j] == 0)
                continue;
            const double q = std::fabs(at(i, j)) / vn1[j];
            // The reflection keeps the column's length, so removing entry (i, j) leaves the norm
            // times sqrt(1 - q * q): q = 0.6 leaves 0.8 of it.
            const double temp = std::max(0.0, 1.0 - q * q);
            const double r = vn1[j] / vn2[j];
            if (temp * r * r <= tol3z) {
                if (i + 1 < rows) {
                    vn1[j] = scaledNorm(&at(i + 1, j), rows - i - 1);
                    vn2[j] = vn1[j];
                } else {
                    vn1[j] = vn2[j] = 0;
                }
            } else {
                vn1[j] *= std::sqrt(temp);
            }
        }
    }
    // b = Q' y
    for (int i = 0; i < k; ++i) {
        if (tau[i] == 0)
            continue;
        const double aii = at(i, i);
        at(i, i) = 1;
        double w = 0;
        for (int r = i; r < rows; ++r)
            w += at(r, i) * b[r];
        w *= tau[i];
        for (int r = i; r < rows; ++r)
            b[r] -= w * at(r, i);
        at(i, i) = aii;
    }
    // Pivoting leaves the diagonal of R in roughly falling magnitude, so the first entry not above
    // the tolerance ends the independent columns. An all-zero matrix has rank 0.
    const double tol = std::max(rows, cols) * 0x1p-52 * std::fabs(at(0, 0));
    int rank = 0;
    while (rank < k && std::fabs(at(rank, rank)) > tol)
        ++rank;
    std::vector<double> z(cols, 0.0);
    for (int i = rank - 1; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < rank; ++j)
            s -= at(i, j) * z[j];
        z[i] = s / at(i, i);
    }
    // Undoes the pivoting, as position i holds original column jpvt[i].
    for (int i = 0; i < cols; ++i)
        c[jpvt[i]] = z[i];
    return rank;
}

// For given rates the best coefficients follow from a linear solve, so the simplex has to search
// four dimensions instead of eight. The result is the norm of what that best fit leaves over.
double fitResidualNorm(const double *p, const double *y, const double *t, int rows)
{
    std::vector<double> A(size_t(rows) * Rates);
    for (int k = 0; k < Rates; ++k)
        for (int i = 0; i < rows; ++i)
            A[size_t(k) * rows + i] = std::exp(-p[k] * t[i]);
    double c[Rates];
    solveLeastSquares(A.data(), rows, Rates, y, c);
    std::vector<double> r(rows);
    for (int i = 0; i < rows; ++i) {
        double fit = 0;
        for (int k = 0; k < Rates; ++k)
            fit += A[size_t(k) * rows + i] * c[k];
        r[i] = y[i] - fit;
    }
    return scaledNorm(r.data(), rows);
}

// A single NaN in a row makes that row's median NaN, and m <= 0 makes them all NaN. Such rows skip
// the sort, whose ordering NaN would break.
void medianAcrossTraces(const double *matrix, int rows, int m, double *out)
{
    std::vector<double> v(std::max(0, m));
    for (int i = 0; i < rows; ++i) {
        bool nan = m <= 0;
        for (int j = 0; j < m; ++j) {
            v[j] = matrix[i + size_t(j) * rows];
            nan = nan || std::isnan(v[j]);
        }
        if (nan) {
            out[i] = Nan;
            continue;
        }
        std::sort(v.begin(), v.end());
        if (m % 2) {
            out[i] = v[m / 2];
        } else {
            const double a = v[m / 2 - 1], b = v[m / 2];
            // Halving the difference avoids the overflow a + b could have with large values of one
            // sign, but two equal infinities would give NaN that way, so they take the plain mean.
            out[i] = (std::isinf(a) || std::isinf(b)) ? (a + b) / 2 : a + (b - a) / 2;
        }
    }
}

void initialSimplex(const double *x0, double vertices[5][4])
{
    for (int j = 0; j < 5; ++j)
        std::copy(x0, x0 + Rates, vertices[j]);
    for (int j = 1; j <= Rates; ++j) {
        double &x = vertices[j][j - 1];
        // A relative step cannot move a zero, hence the fixed one. Starting from 0, 1, 2, 3, the
        // vertices change one coordinate each, to 0.00025, 1.05, 2.1 and 3.15.
        x = x != 0 ? 1.05 * x : 0.00025;
    }
}

SimplexResult minimizeSimplex(const std::function<double(const double *)> &f, const double *x0,
                              int maxEvaluations, int maxIterations)
{
    double V[5][4];
    double val[5];
    initialSimplex(x0, V);
    for (int j = 0; j < 5; ++j)
        val[j] = f(V[j]);
    // The limits are tested only between passes, and a pass costs up to two evaluations, so a
    // limit of 6 can end at 7. Iterations start at 1, so a limit of 1 allows no pass.
    int evaluations = 5, iterations = 1;

    // Stable sort by value, NaN last.
    auto sortSimplex = [&] {
        int order[5] = {0, 1, 2, 3, 4};
        std::stable_sort(order, order + 5, [&](int a, int b) {
            return !std::isnan(val[a]) && (std::isnan(val[b]) || val[a] < val[b]);
        });
        double V2[5][4], val2[5];
        for (int j = 0; j < 5; ++j) {
            std::copy(V[order[j]], V[order[j]] + Rates, V2[j]);
            val2[j] = val[order[j]];
        }
        for (int j = 0; j < 5; ++j) {
            std::copy(V2[j], V2[j] + Rates, V[j]);
            val[j] = val2[j];
        }
    };
    sortSimplex();

    double xbar[4], xr[4], xt[4];
    while (evaluations < maxEvaluations && iterations < maxIterations) {
        double fSpread = 0, xSpread = 0, x0max = V[0][0];
        for (int k = 1; k < Rates; ++k)
            x0max = std::max(x0max, V[0][k]);
        for (int j = 1; j < 5; ++j) {
            const double df = std::fabs(val[0] - val[j]);
            if (!std::isnan(df))
                fSpread = std::max(fSpread, df);
            for (int k = 0; k < Rates; ++k) {
                const double dx = std::fabs(V[j][k] - V[0][k]);
                if (!std::isnan(dx))
                    xSpread = std::max(xSpread, dx);
            }
        }
        // Both spreads must be small, since equal values alone can come from points on either side
        // of a minimum. If val[0] is not finite, spacing gives NaN and std::max keeps 1e-8.
        if (fSpread <= std::max(1e-8, 10 * spacing(val[0])) && xSpread <= std::max(1e-6, 10 * spacing(x0max)))
            break;

        for (int k = 0; k < Rates; ++k) {
            // The centroid leaves out V[4], the worst vertex. With centroid 4 and worst 1 in one
            // coordinate, reflection tries 7, expansion 10, outside contraction 5.5 and inside
            // contraction 2.5.
            xbar[k] = (V[0][k] + V[1][k] + V[2][k] + V[3][k]) / 4;
            xr[k] = 2 * xbar[k] - V[4][k];
        }
        const double fr = f(xr);
        auto replaceWorst = [&](const double *x, double fx) {
            std::copy(x, x + Rates, V[4]);
            val[4] = fx;
        };
        if (fr < val[0]) {
            for (int k = 0; k < Rates; ++k)
                xt[k] = 3 * xbar[k] - 2 * V[4][k];
            const double fe = f(xt);
            if (fe < fr)
                replaceWorst(xt, fe);
            else
                replaceWorst(xr, fr);
            evaluations += 2;
        } else if (fr < val[3]) {
            replaceWorst(xr, fr);
            evaluations += 1;
        } else if (fr < val[4]) {
            for (int k = 0; k < Rates; ++k)
                xt[k] = 1.5 * xbar[k] - 0.5 * V[4][k];
            const double fc = f(xt);
            evaluations += 2;
            if (fc <= fr)
                replaceWorst(xt, fc);
        } else {
            // A NaN fr fails the three tests above and also ends up here.
            for (int k = 0; k < Rates; ++k)
                xt[k] = 0.5 * xbar[k] + 0.5 * V[4][k];
            const double fcc = f(xt);
            // Counted even if the point is rejected, so a simplex that no longer changes still
            // runs into the budget.
            evaluations += 2;
            if (fcc < val[4])
                replaceWorst(xt, fcc);
        }
        // No shrink step: a rejected contraction leaves the simplex as it was.
        sortSimplex();
        ++iterations;
    }
    SimplexResult res;
    std::copy(V[0], V[0] + Rates, res.x);
    res.value = val[0];
    res.evaluations = evaluations;
    res.iterations = iterations;
    return res;
}

// Fits log10 of the envelope with four exponentials in time and turns the fitted curve into a gain
// relative to its peak. Returns false with a gain of 1 throughout when no sample is usable.
bool gainFromMedianEnvelope(const double *median, int timeWindow, double *gain)
{
    const int N = AdaptiveGainLength;
    std::vector<double> t(N), ty, y;
    ty.reserve(N);
    y.reserve(N);
    for (int i = 0; i < N; ++i) {
        // Times start one step after zero, so the last one equals timeWindow.
        t[i] = (i + 1) * double(timeWindow) / N;
        // log10 of a zero, negative or missing envelope value is undefined:
        // such samples are left out of the fit.
        if (median[i] > 0 && std::isfinite(median[i])) {
            ty.push_back(t[i]);
            y.push_back(std::log10(median[i]));
        }
    }
    if (y.empty()) {
        fillUnitGain(gain, N);
        return false;
    }
    const int rows = int(y.size());
    const double x0[4] = {0, 1, 2, 3};
    const SimplexResult best = minimizeSimplex(
        [&](const double *p) { return fitResidualNorm(p, y.data(), ty.data(), rows); }, x0, adaptiveFitEvaluations());

    std::vector<double> A(size_t(rows) * Rates);
    for (int k = 0; k < Rates; ++k)
        for (int i = 0; i < rows; ++i)
            A[size_t(k) * rows + i] = std::exp(-best.x[k] * ty[i]);
    double c[Rates];
    // The search returns only the rates, so their coefficients are solved once more.
    solveLeastSquares(A.data(), rows, Rates, y.data(), c);

    std::vector<double> E(N);
    double u = Nan;
    for (int i = 0; i < N; ++i) {
        double fit = 0;
        // The curve is evaluated at all N times, which also covers the samples left out of the
        // fit.
        for (int k = 0; k < Rates; ++k)
            fit += std::exp(-best.x[k] * t[i]) * c[k];
        E[i] = std::pow(10.0, fit);
        // u starts as NaN, so the comparison is negated to let the first number in; E[i] > u would
        // stay false.
        if (!std::isnan(E[i]) && !(E[i] <= u))
            u = E[i];
    }
    // The peak of the fit gets gain 1, and a point at a tenth of the peak gets 10.
    for (int i = 0; i < N; ++i)
        gain[i] = 1.0 / (E[i] / u);
    return true;
}

// Needs exactly AdaptiveGainLength rows; with another count it writes unit gains, leaves gained
// untouched and returns false. gained may be null when only the curve is wanted.
bool fitEnvelopeGain(const double *D, int rows, int m, int timeWindow, double *gained, double *gain)
{
    const int N = AdaptiveGainLength;
    if (rows != N) {
        fillUnitGain(gain, std::max(0, rows));
        return false;
    }
    // Envelopes of the traces that carry signal.
    std::vector<double> env;
    env.reserve(size_t(N) * std::max(0, m));
    int used = 0;
    for (int j = 0; j < m; ++j) {
        const double *col = D + size_t(j) * N;
        // All-zero traces would pull the median down. Skipping them keeps the used envelopes
        // packed in the first columns of env, as medianAcrossTraces expects.
        if (std::all_of(col, col + N, [](double v) { return v == 0; }))
            continue;
        env.resize(size_t(used + 1) * N);
        // Padded to three times the length, so the transform's wrap-around
        // does not fold the late trace onto the early one.
        envelope(env.data() + size_t(used) * N, col, N, 3 * N);
        ++used;
    }
    bool fitted = false;
    if (used > 0) {
        std::vector<double> median(N);
        medianAcrossTraces(env.data(), N, used, median.data());
        fitted = gainFromMedianEnvelope(median.data(), timeWindow, gain);
    } else {
        fillUnitGain(gain, N);
    }
    if (gained)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < N; ++i)
                gained[i + size_t(j) * N] = gain[i] * D[i + size_t(j) * N];
    return fitted;
}

// Works on a fixed length and maps the curve back, so gain receives n values whatever the trace
// length. For n <= 0 gain is not touched; with no traces it is 1 throughout.
void estimateAdaptiveGain(double *gain, const qint16 *const *traces, int m, int n, int timeWindow)
{
    const int N = AdaptiveGainLength;
    if (n <= 0)
        return;
    m = std::max(0, m);
    std::vector<double> D(size_t(N) * m, 0.0);
    for (int j = 0; j < m; ++j) {
        const qint16 *v = traces[j];
        double *col = D.data() + size_t(j) * N;
        for (int i = 0; i < N; ++i) {
            if (n == N) {
                col[i] = v[i];
                continue;
            }
            // x is the position in the source trace. With n half of N, odd i fall midway between
            // two samples; past the last sample its value is held.
            const double x = double(i) * n / N;
            const int k = int(x);
            const double f = x - k;
            const double r = k + 1 < n ? (1 - f) * v[k] + f * v[k + 1] : v[k];
            col[i] = toInt16(r);
        }
    }
    std::vector<double> g(N);
    fitEnvelopeGain(D.data(), N, m, timeWindow, nullptr, g.data());
    if (n == N) {
        std::copy(g.begin(), g.end(), gain);
        return;
    }
    // The inverse mapping: x is now a position in the fitted curve, again holding the last value
    // at the end.
    for (int i = 0; i < n; ++i) {
        const double x = double(i) * N / n;
        const int j = int(x);
        const double f = x - j;
        gain[i] = j + 1 < N ? (1 - f) * g[j] + f * g[j + 1] : g[j];
    }
}

// Takes traces stored one after another, n samples each, and builds the pointer table
// estimateAdaptiveGain needs without copying samples.
void estimateAdaptiveGainBuffer(double *gain, const qint16 *traces, int m, int n, int timeWindow)
{
    std::vector<const qint16 *> ptr(std::max(0, m));
    // The offset is computed in 64 bits, since j * n can exceed the int range.
    for (int j = 0; j < m; ++j)
        ptr[j] = traces + qint64(j) * n;
    estimateAdaptiveGain(gain, ptr.data(), m, n, timeWindow);
}

} // namespace dsp
