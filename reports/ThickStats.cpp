/*
 * Computes thickness figures along a profile, either per evaluation length (calcUnitStats) or at
 * single points spaced by that length (calcPointStats). Both passes check the input with prepare,
 * count their entries with selectSegments, size the result lists and then walk the segments in
 * order, turning distance into point indexes. Each list has one extra entry at the end for the
 * summary, and -1 marks a field that was not filled. NaN stands for a thickness that cannot be
 * read. The loops poll in.stopped(), so a stopped run returns partial figures.
 */
#include "reports/ThickStats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace thickstats {

namespace {
// Comparisons with NaN are false, so the tests on a thickness are written to send it to the
// failing side.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// t / sqrt(n) of the one-sided Student-t quantile with n - 1 degrees of
// freedom, for n = 2 .. 100.
// clang-format off
const double Coef99[99] = {
    22.501, 4.021, 2.27, 1.676, 1.374, 1.188, 1.06, 0.966, 0.892,
    0.833, 0.785, 0.744, 0.708, 0.678, 0.651, 0.626, 0.605, 0.586, 0.568,
    0.552, 0.537, 0.523, 0.51, 0.498, 0.487, 0.477, 0.467, 0.458, 0.449,
    0.442, 0.436, 0.429, 0.423, 0.416, 0.409, 0.403, 0.396, 0.39, 0.383,
    0.379, 0.374, 0.37, 0.366, 0.362, 0.357, 0.353, 0.349, 0.344, 0.34,
    0.337, 0.334, 0.33, 0.327, 0.324, 0.321, 0.318, 0.314, 0.311, 0.308,
    0.306, 0.303, 0.301, 0.299, 0.297, 0.294, 0.292, 0.29, 0.287, 0.285,
    0.283, 0.281, 0.279, 0.277, 0.276, 0.274, 0.272, 0.27, 0.268, 0.266,
    0.264, 0.263, 0.261, 0.259, 0.258, 0.256, 0.254, 0.252, 0.251, 0.249,
    0.248, 0.246, 0.245, 0.244, 0.243, 0.241, 0.24, 0.239, 0.237, 0.236};
const double Coef95[99] = {
    4.465, 1.686, 1.177, 0.953, 0.823, 0.734, 0.67, 0.62, 0.58,
    0.546, 0.518, 0.494, 0.473, 0.455, 0.438, 0.423, 0.41, 0.398, 0.387,
    0.376, 0.367, 0.358, 0.35, 0.342, 0.335, 0.328, 0.322, 0.316, 0.31,
    0.306, 0.301, 0.297, 0.292, 0.288, 0.284, 0.279, 0.275, 0.27, 0.266,
    0.263, 0.26, 0.257, 0.254, 0.252, 0.249, 0.246, 0.243, 0.24, 0.237,
    0.235, 0.233, 0.231, 0.229, 0.227, 0.224, 0.222, 0.22, 0.218, 0.216,
    0.214, 0.213, 0.211, 0.209, 0.208, 0.206, 0.204, 0.202, 0.201, 0.199,
    0.198, 0.196, 0.195, 0.194, 0.193, 0.191, 0.19, 0.189, 0.187, 0.186,
    0.185, 0.184, 0.183, 0.182, 0.181, 0.179, 0.178, 0.177, 0.176, 0.175,
    0.174, 0.173, 0.172, 0.171, 0.171, 0.17, 0.169, 0.168, 0.167, 0.166};
const double Coef90[99] = {
    2.176, 1.089, 0.819, 0.686, 0.603, 0.544, 0.5, 0.466, 0.437,
    0.414, 0.393, 0.376, 0.361, 0.347, 0.335, 0.324, 0.314, 0.305, 0.297,
    0.289, 0.282, 0.275, 0.269, 0.264, 0.258, 0.253, 0.248, 0.244, 0.239,
    0.236, 0.232, 0.229, 0.226, 0.223, 0.219, 0.216, 0.213, 0.209, 0.206,
    0.204, 0.202, 0.199, 0.197, 0.195, 0.193, 0.191, 0.188, 0.186, 0.184,
    0.182, 0.181, 0.179, 0.177, 0.176, 0.174, 0.172, 0.17, 0.169, 0.167,
    0.166, 0.165, 0.163, 0.162, 0.161, 0.16, 0.159, 0.157, 0.156, 0.155,
    0.154, 0.153, 0.152, 0.151, 0.15, 0.149, 0.148, 0.147, 0.146, 0.145,
    0.144, 0.143, 0.142, 0.141, 0.141, 0.14, 0.139, 0.138, 0.137, 0.136,
    0.135, 0.135, 0.134, 0.133, 0.133, 0.132, 0.131, 0.13, 0.13, 0.129};
// clang-format on

// Floor of an index computed in floating point, kept within int range.
int floorIndex(double x)
{
    // Converting NaN to int is undefined, so it becomes a far negative index, which thickAt
    // answers with NaN.
    if (!(x == x))
        return INT_MIN / 2;
    // Half the int range on each side leaves room for end - start without overflow. Floor, unlike
    // a cast, sends -0.5 to -1 and not to 0.
    const double f = std::floor(x);
    return int(std::clamp(f, double(INT_MIN / 2), double(INT_MAX / 2)));
}

int pointsInBoth(const Input &in)
{
    return std::min(in.thick.size(), in.refThick.size());
}

// [start, end) clipped to both thickness lists.
bool clipRange(const Input &in, int &start, int &end)
{
    end = std::min(end, pointsInBoth(in));
    start = std::max(start, 0);
    return start < end;
}

// Entries skipped by a stop still hold -1 and must not lower the total.
int sumValid(const QVector<int> &v, int n)
{
    int s = 0;
    for (int i = 0; i < n; ++i)
        if (v.at(i) > 0)
            s += v.at(i);
    return s;
}
} // namespace

double Input::pegAt(int index) const
{
    // Guards the division below. With begin 100, end 110 and 11 points, index 5 gives 100 + 5 * 10
    // / 10 = 105.
    if (pointCount < 2)
        return begin;
    return begin + index * (end - begin) / (pointCount - 1);
}

Design Input::designFor(double from, double to) const
{
    return designAt ? designAt(from, to) : defaultDesign;
}

double thickAt(const Input &in, int index)
{
    if (!in.visible)
        return 0;
    if (index < 0 || index >= pointsInBoth(in))
        return NaN;
    return double(in.thick.at(index) - in.refThick.at(index));
}

double meanThick(const Input &in, int start, int end)
{
    if (!in.visible)
        return 0;
    // clipRange changes only the local copies, so the mean divides by the points that exist while
    // the caller's range stays as it was.
    if (!clipRange(in, start, end))
        return NaN;
    double sum = 0;
    for (int i = start; i < end && !in.stopped(); ++i)
        sum += thickAt(in, i);
    return sum / (end - start);
}

// Divides by n, not n - 1, and needs the mean of the same range.
double thickStdDev(const Input &in, int start, int end, double mean)
{
    if (!in.visible)
        return 0;
    if (!clipRange(in, start, end))
        return NaN;
    double sum = 0;
    for (int i = start; i < end && !in.stopped(); ++i) {
        const double d = thickAt(in, i) - mean;
        sum += d * d;
    }
    return std::sqrt(sum / (end - start));
}

int qualifiedCount(const Input &in, int start, int end, double design, int errorN)
{
    if (!in.visible || !clipRange(in, start, end))
        return 0;
    int n = 0;
    // The factor 1000 brings the thickness to the unit of design. With design 300 and errorN 5 the
    // limit is 295: 0.295 passes and 0.294 fails. The 0.01 margin keeps rounding from failing a
    // value right on the limit.
    for (int i = start; i < end && !in.stopped(); ++i)
        if (thickAt(in, i) * 1000 - (design - errorN) > -0.01)
            ++n;
    return n;
}

double representCoefficient(int n, double rate)
{
    const double *table;
    double z;
    // The tolerance accepts a rate that is not the exact double, such as one that passed through a
    // float. Unlisted rates give NaN, which carries into the representative value.
    if (std::fabs(rate - 0.99) < 1e-5) {
        table = Coef99;
        z = 2.3265;
    } else if (std::fabs(rate - 0.95) < 1e-5) {
        table = Coef95;
        z = 1.6449;
    } else if (std::fabs(rate - 0.90) < 1e-5) {
        table = Coef90;
        z = 1.2815;
    } else {
        return NaN;
    }
    // A single point has no spread, so coefficient 0 leaves the mean as it is.
    if (n < 2)
        return 0;
    // n = 2 reads the first table entry and n = 100 the last. Beyond that the normal quantile
    // takes over: n = 400 at 0.95 gives 1.6449 / 20 = 0.082.
    if (n <= 100)
        return table[n - 2];
    return z / std::sqrt(double(n));
}

double representThick(int start, int end, double mean, double stdDev, double rate)
{
    // Lower bound of the mean: 16 points at 0.95 use 0.438, so mean 0.30 and deviation 0.02 give
    // 0.30 - 0.00876 = 0.29124.
    return mean - representCoefficient(end - start, rate) * stdDev;
}

int unitsOf(double len, int evalLength)
{
    // The negated comparison also catches NaN, and the MaxEntries test bounds the int conversion
    // below.
    if (evalLength < 1 || !(len >= 0) || len / evalLength > MaxEntries)
        return 0;
    const int u = int(len / evalLength);
    // A remainder over 0.01 opens a shorter last unit: with evalLength 10, length 25 gives 3 units
    // while 20.005 stays at 2.
    return len - double(evalLength) * u > 0.01 ? u + 1 : u;
}

int pointsOf(double len, int evalLength)
{
    if (evalLength < 1 || !(len >= 0) || len / evalLength > MaxEntries)
        return 0;
    const int u = int(len / evalLength);
    // One more than the units, since both ends count: length 20 at 10 gives 3 points (0, 10, 20),
    // and 25 gives 4, the last at 25.
    return len - double(evalLength) * u > 0.01 ? u + 2 : u + 1;
}

namespace {
// Common preconditions of both passes; false when there is nothing to report.
bool prepare(const Input &in, double &span, int &s0, int &N)
{
    if (!in.visible || in.thick.isEmpty() || in.evalLength < 1 || in.segments.isEmpty())
        return false;
    // The span is signed: negative when chainage falls along the profile.
    span = in.end - in.begin;
    s0 = in.firstScan;
    N = in.lastScan - s0 + 1;
    return N > 0 && std::fabs(span) > 1e-6 && std::isfinite(span);
}

struct Selection {
    int entries = 0; // over all selected segments
    int count = 0;   // selected segments
    int last = -1;   // the last selected segment
};

// Counts the entries entriesOf (unitsOf or pointsOf) gives each selected
// segment; false once they pass MaxEntries.
bool selectSegments(const Input &in, int (*entriesOf)(double, int), Selection &sel)
{
    for (int j = 0; j < in.segments.size(); ++j) {
        if (!in.isSelected(j))
            continue;
        ++sel.count;
        sel.last = j;
        const Segment &g = in.segments.at(j);
        // The passes must later use this same length and entriesOf, or their writes would run past
        // the lists sized from this total.
        sel.entries += entriesOf(std::fabs(in.pegAt(g.endScan) - in.pegAt(g.beginScan)), in.evalLength);
        if (sel.entries > MaxEntries)
            return false;
    }
    return true;
}

void resize(QVector<double> &v, int n) { v = QVector<double>(n, -1.0); }
void resize(QVector<int> &v, int n) { v = QVector<int>(n, -1); }

// Fills entry e of a unit over [start, end).
void fillUnit(const Input &in, Results &r, int e, int start, int end)
{
    const Design d = in.designFor(r.begin[e], r.end[e]);
    r.design[e] = d.design;
    // Each of the next three figures needs the one before it; a range with no points makes all
    // three NaN.
    r.mean[e] = meanThick(in, start, end);
    r.stdDev[e] = thickStdDev(in, start, end, r.mean[e]);
    r.represent[e] = representThick(start, end, r.mean[e], r.stdDev[e], in.guaranteeRate);
    r.count[e] = std::abs(end - start);
    r.qualified[e] = qualifiedCount(in, start, end, d.design, d.errorN);
    // This is a fraction from 0 to 1, whereas the summary rate of calcPointStats is a percentage.
    r.passRate[e] = end > start ? double(r.qualified[e]) / (end - start) : -1.0;
}
} // namespace

Results calcUnitStats(const Input &in)
{
    Results r;
    double span;
    int s0, N;
    if (!prepare(in, span, s0, N))
        return r;
    const int S = in.segments.size();
    Selection sel;
    if (!selectSegments(in, unitsOf, sel) || sel.entries <= 0)
        return r;
    const int U = sel.entries, selectedCount = sel.count, onlySelected = sel.last;

    r.unitCount = U;
    for (QVector<double> *v : {&r.begin, &r.end, &r.length, &r.mean, &r.stdDev, &r.represent, &r.passRate})
        resize(*v, U + 1);
    for (QVector<int> *v : {&r.design, &r.count, &r.qualified})
        resize(*v, U + 1);

    const double L = in.evalLength;
    // Falling chainage makes only the step negative; ratio and distances stay positive, so indexes
    // rise either way.
    const double step = span < -1e-6 ? -L : L;
    const double ratio = N / std::fabs(span);
    // Distance from the profile start to the current segment. It grows by unselected segments too,
    // so the indexes fit only when segments follow each other without gaps.
    double acc = 0;
    int u0 = 0;
    for (int j = 0; j < S; ++j) {
        const Segment &g = in.segments.at(j);
        const double a = in.pegAt(g.beginScan), b = in.pegAt(g.endScan);
        const double len = std::fabs(b - a);
        const int m = in.isSelected(j) ? unitsOf(len, in.evalLength) : 0;
        if (m > 0) {
            for (int k = 0; k + 1 < m && !in.stopped(); ++k) {
                const int e = u0 + k;
                // Neighbouring half-open ranges share a boundary index, so no point falls in two
                // units. With s0 0, N 101, span 100 and L 10, unit 1 runs from floor(10.1) = 10 up
                // to, but without, floor(20.2) = 20.
                const int start = floorIndex(s0 + ratio * (acc + k * L));
                const int end = floorIndex(s0 + ratio * (acc + (k + 1) * L));
                r.begin[e] = a + k * step;
                r.end[e] = a + (k + 1) * step;
                r.length[e] = L;
                fillUnit(in, r, e, start, end);
            }
            // The last unit of the segment, also after a stop.
            const int e = u0 + m - 1;
            const int start = floorIndex(s0 + ratio * (acc + (m - 1) * L));
            // In that example the last segment ends at distance 100: index 101 is cut to 100, then
            // raised to 101 so that point 100 is included.
            int end = floorIndex(s0 + ratio * (acc + len));
            if (end >= N)
                end = N - 1;
            if (j == S - 1)
                ++end; // the final point of the profile belongs to the last unit
            r.begin[e] = a + (m - 1) * step;
            r.end[e] = b;
            r.length[e] = std::fabs(b - r.begin[e]);
            fillUnit(in, r, e, start, end);
            // Advances by the full unit count even after a stop, so later segments keep their own
            // slots.
            u0 += m;
        }
        acc += len;
    }

    // Summary entry.
    const int e = U;
    const int qualifiedSum = sumValid(r.qualified, U);
    if (S == 1) {
        r.begin[e] = in.begin;
        r.end[e] = in.end;
        r.length[e] = std::fabs(span);
        // fillUnit gives mean, deviation and design over the whole range; the lines after it must
        // follow, as they replace its qualified count and pass rate with the units' totals.
        fillUnit(in, r, e, 0, N);
        r.count[e] = N;
        r.qualified[e] = qualifiedSum;
        r.passRate[e] = double(qualifiedSum) / N;
    } else if (selectedCount == 1) {
        const Segment &g = in.segments.at(onlySelected);
        r.begin[e] = in.pegAt(g.beginScan);
        r.end[e] = in.pegAt(g.endScan);
        r.length[e] = std::fabs(r.end[e] - r.begin[e]);
        fillUnit(in, r, e, g.beginScan, g.endScan);
        // Sums the units' point counts, which floor rounding can make differ from endScan -
        // beginScan.
        r.count[e] = sumValid(r.count, U);
        r.qualified[e] = qualifiedSum;
        r.passRate[e] = r.count[e] > 0 ? double(qualifiedSum) / r.count[e] : -1.0;
    } else if (selectedCount == S) {
        r.begin[e] = in.begin;
        r.end[e] = in.end;
        r.length[e] = std::fabs(span);
        // With several segments all selected, design, mean, deviation and representative value
        // stay -1.
        r.count[e] = N;
        r.qualified[e] = qualifiedSum;
        r.passRate[e] = double(qualifiedSum) / N;
    } // otherwise every field of the summary stays -1
    return r;
}

Results calcPointStats(const Input &in)
{
    Results r;
    double span;
    int s0, N;
    if (!prepare(in, span, s0, N))
        return r;
    const int S = in.segments.size();
    Selection sel;
    if (!selectSegments(in, pointsOf, sel) || sel.entries <= 0)
        return r;
    const int P = sel.entries, selectedCount = sel.count, lastSelected = sel.last;

    r.unitCount = P;
    for (QVector<double> *v : {&r.begin, &r.thick, &r.passRate})
        resize(*v, P + 1);
    for (QVector<int> *v : {&r.design, &r.qualified})
        resize(*v, P + 1);

    const double L = in.evalLength;
    const double step = span < -1e-6 ? -L : L;
    const double ratio = N / std::fabs(span);
    // The chainage of the latest counted point is kept in last, so a boundary shared by two
    // selected segments enters the totals once.
    double acc = 0, last = -1;
    int i0 = 0, counted = 0, invalid = 0, qualified = 0;
    // Same limit as in qualifiedCount; change both together.
    auto verdict = [](double thick, const Design &d) {
        return thick * 1000 - (d.design - d.errorN) > -0.01 ? 1 : 0;
    };
    for (int j = 0; j < S; ++j) {
        const Segment &g = in.segments.at(j);
        const double a = in.pegAt(g.beginScan), b = in.pegAt(g.endScan);
        const double len = std::fabs(b - a);
        if (!in.isSelected(j)) {
            acc += len;
            continue;
        }
        const int p = pointsOf(len, in.evalLength);
        for (int k = 0; k + 1 < p && !in.stopped(); ++k) {
            const int e = i0 + k;
            const int index = floorIndex(s0 + ratio * (acc + k * L));
            const double c = a + k * step;
            const Design d = in.designFor(c, c);
            r.begin[e] = c;
            r.design[e] = d.design;
            r.thick[e] = thickAt(in, index);
            // A repeated boundary point is still listed with its thickness, but its qualified
            // field stays -1 and no counter moves.
            if (std::fabs(last - c) >= 1e-6) {
                ++counted;
                if (!(r.thick[e] >= 0)) { // negative, or no thickness at this point
                    ++invalid;
                    r.qualified[e] = 0;
                } else {
                    r.qualified[e] = verdict(r.thick[e], d);
                    qualified += r.qualified[e];
                }
                last = c;
            }
        }
        // The end point of the segment, also after a stop.
        acc += len;
        // acc now includes this segment, so this is the index of its end. With s0 0 the profile's
        // end gives N, one past the last point.
        int index = floorIndex(s0 + ratio * acc);
        if (index >= N)
            index = N - 1;
        const int e = i0 + p - 1;
        const Design d = in.designFor(b, b);
        r.begin[e] = b;
        r.design[e] = d.design;
        r.thick[e] = thickAt(in, index);
        if (!(r.thick[e] >= 0)) {
            ++invalid;
            r.qualified[e] = 0;
        } else {
            r.qualified[e] = verdict(r.thick[e], d);
            qualified += r.qualified[e];
        }
        ++counted;
        last = b;
        i0 += p;
    }

    r.qualified[P] = qualified;
    // Invalid points leave the divisor but stay in measured: 12 counted, 2 invalid and 9 qualified
    // give 9 / 10 * 100 = 90.
    r.passRate[P] = counted > invalid ? double(qualified) / (counted - invalid) * 100 : -1.0;
    r.measured = counted;
    // At least one segment is selected here, since entries is above 0, so lastSelected is a valid
    // index. Several but not all selected leave this position at -1.
    if (selectedCount == S || selectedCount <= 1)
        r.begin[P] = in.pegAt(in.segments.at(lastSelected).endScan);
    return r;
}

} // namespace thickstats
