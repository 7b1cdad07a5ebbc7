#pragma once
// Layer-thickness statistics: evaluation units of the road and tunnel
// reports and the measuring points of the single-point report. Pure
// functions over a snapshot of the two layers, so they run in any thread.
#include <QVector>
#include <atomic>
#include <functional>

namespace thickstats {

struct Design {
    int design = 0; // mm
    int errorN = 0; // admissible deviation below the design, mm
    int errorP = 0; // admissible deviation above the design, mm
};

struct Segment {
    int beginScan = 0; // first and last point index of the layer's line
    int endScan = 0;
};

// What the statistics read of the reported layer and its reference layer.
struct Input {
    bool visible = true;       // both layers are visible
    QVector<float> thick;      // thickness list of the layer, m
    QVector<float> refThick;   // thickness list of the reference layer, m
    int firstScan = 0;         // scan of the first and last point of `thick`
    int lastScan = -1;
    double begin = 0;          // chainage of the layer's first and last line point, m
    double end = 0;
    int pointCount = 0;        // line points (chainage is linear over them)
    QVector<Segment> segments; // report segments, in order
    QVector<int> selected;     // one flag per segment, non-zero = reported
    std::function<Design(double from, double to)> designAt; // empty: defaultDesign
    Design defaultDesign;
    int evalLength = 5;        // m
    double guaranteeRate = 0.95;
    const std::atomic<bool> *stop = nullptr;

    double pegAt(int index) const;
    Design designFor(double from, double to) const;
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
    bool isSelected(int segment) const { return segment < selected.size() && selected.at(segment) != 0; }
};

// Unit or point results. Every vector used holds one entry per unit or point
// plus the summary entry; -1 marks a value that is not given (empty cell).
struct Results {
    QVector<double> begin;     // unit begin / point chainage, m
    QVector<double> end;       // unit end, m
    QVector<double> length;    // unit length, m
    QVector<int> design;       // design thickness, mm
    QVector<double> mean;      // m
    QVector<double> stdDev;    // m
    QVector<double> represent; // m
    QVector<int> count;        // measured points
    QVector<int> qualified;    // qualified points / point verdict 1 or 0
    QVector<double> passRate;  // units: fraction; points: summary only, percent
    QVector<double> thick;     // point thickness, m
    int unitCount = 0;         // units or points, without the summary
    int measured = 0;          // points counted by the single-point pass
};

// Thickness of point i: layer minus reference; NaN outside either list.
double thickAt(const Input &in, int index);
// Over [start, end) clipped to both lists; NaN for an empty range.
double meanThick(const Input &in, int start, int end);
double thickStdDev(const Input &in, int start, int end, double mean);
int qualifiedCount(const Input &in, int start, int end, double design, int errorN);

// Coefficient k of the representative value for n points at a guarantee
// rate of 0.99, 0.95 or 0.90; NaN for any other rate.
double representCoefficient(int n, double guaranteeRate);
// mean - k * stdDev with n = end - start.
double representThick(int start, int end, double mean, double stdDev, double guaranteeRate);

// Number of evaluation units / measuring points of a segment of len metres;
// 0 when there would be more than MaxEntries.
int unitsOf(double len, int evalLength);
int pointsOf(double len, int evalLength);

// A report holds at most this many units or points; more (a damaged
// chainage range) gives no results.
constexpr int MaxEntries = 1000000;

Results calcUnitStats(const Input &in);
Results calcPointStats(const Input &in);

} // namespace thickstats
