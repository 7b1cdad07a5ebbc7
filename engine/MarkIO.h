#pragma once
// Marks read from and written to the traces of a data file (bit 14 of word 1).
#include <QList>
#include <QString>

class Mark;
class QIODevice;

// Appends a mark (trace, 0) for every marked trace of the file, in trace
// order. Reads the header from the start of dev, then the traces from byte
// 1024 until no whole trace is left (a file in parallel pieces, which leaves
// its position after the last whole trace). False when the header does not
// describe traces.
bool readMarks(QIODevice *dev, QList<Mark *> &marks);

// Re-places marks after a change of trace count: every mark whose trace t lies
// in fromScan..toScan sets word 1 of trace fromScan + trunc((t - fromScan) x
// ratio) to 0x4000, ratio = (newToScan - fromScan + 1) / (toScan - fromScan + 1).
// Traces beyond the end of the file are skipped. False when the header does
// not describe traces or a write fails.
bool writeMarks(QIODevice *dev, const QList<Mark *> &marks, int fromScan, int toScan, int newToScan);

// Sets word 1 of one trace to 0x4000; false, writing nothing, when the device
// does not hold that trace whole.
bool writeMarkAt(QIODevice *dev, int scanLen, qint64 scan);
