#pragma once
// How traces become pixels, shared by the radargram view and the off-screen
// profile renderer so that both draw a profile alike: the sample-to-colour
// index table of the indexed image and the wiggle traces with their lobes.
#include <QBrush>
#include <QPen>
#include <QPolygonF>
#include <QVector>
#include <QtGlobal>

class QPainter;

namespace tracedraw {

// Bit of a trace's second sample that marks the trace.
constexpr quint16 MarkBit = 0x4000;

// Colour index (0..255) of every 16-bit sample, entry s + 32768 for sample s,
// at display gain `gain`. Inversion negates the sample; absolute value flips
// a negative sample (inversion wins when both are on). A gained zero sample
// is 127 and +1 is 128.
void buildIndexTable(QVector<uchar> &table, float gain, bool inverted, bool absolute);

// Largest sample of the positive half-wave that ends at i, walking back to
// its rising zero crossing; lobeMin is the mirror for the negative half-wave.
// Both return s[i] for i <= 0.
int lobeMax(const short *s, int i);
int lobeMin(const short *s, int i);
// Palette index of a lobe with the given peak: -32767 gives 0, 0 gives 127.
int lobeColorIndex(int peak);

// Fill modes of wiggle traces.
enum WiggleFill { FillPositive = 0, FillNegative = 1, FillBoth = 2, FillColor = 3, FillNone = 4 };

// Where and how one wiggle trace is drawn.
struct WiggleStyle {
    double left = 0, right = 0, top = 0, bottom = 0; // the plot the traces stay inside
    double sampleHeight = 1;                         // pixels per sample
    double gain = 1;                                 // display gain
    float amplitudeScale = 0;                        // pixels per gained sample unit
    int fillMode = FillNone;
    const QVector<QBrush> *colors = nullptr;         // 256 brushes for FillColor
    QColor fill = QColor(0, 0, 0);                   // the lobes of the other fills
    QPen pen;                                        // the trace line
};

// Draws samples start..last of one trace (n samples in s; start >= 1) about
// the baseline x0: its filled lobes, then its line. trace receives the line;
// the other two are scratch lists the caller may reuse between traces.
void paintWiggleTrace(QPainter *painter, const short *s, int n, int start, int last, double x0,
                      const WiggleStyle &style, QPolygonF &trace, QPolygonF &pos, QPolygonF &neg);

} // namespace tracedraw
