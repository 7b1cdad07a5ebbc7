#pragma once
// One row of bars under a few centimetres of concrete as a 1.5 GHz unit sees
// it: 0.85 cm between traces, 8 ns in 512 samples, hyperbolas with steep
// flanks and a wavelet long against the spacing, so that the falling tail of
// one bar crosses the rising tail of the next halfway between them.
#include "support/ProfileWriter.h"

#include <QList>
#include <QPoint>

struct DenseRow {
    ProfileWriter writer;
    QList<QPoint> apexes; // (trace, sample) of each bar
};

// bars bars spacingTraces apart, their apexes at sample apex, 30 traces of
// concrete before the first and after the last.
DenseRow denseRow(double spacingTraces, int bars, double apex, quint32 seed);
