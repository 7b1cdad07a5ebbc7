#pragma once
// Whether processed traces keep the positions of the input's traces, and
// carrying the input's trace index (".idx") beside an output whose traces do.
#include <QList>
#include <QString>

class QProcessParam;

namespace tracepositions {

// False for the steps that resample, reverse, cut or normalise the traces
// along the profile: trace i of their output is no longer the input's trace i.
bool keptBy(qint32 stepType);

// True when every step of the flow keeps the positions.
bool keptByFlow(const QList<QProcessParam *> &steps);

// Copies the ".idx" of source (same folder, base name up to the first dot)
// beside output, a data file already in place, when the flow keeps the
// positions, the index exists and is not damaged, and output has none yet.
// Never replaces a file. Returns the message (naming the index, with the
// reason) when the copy failed; empty otherwise.
QString carryIndex(const QString &source, const QString &output, const QList<QProcessParam *> &steps);

} // namespace tracepositions
