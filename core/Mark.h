#pragma once
// A user mark on one trace. The flag itself is bit 0x4000 of the trace's
// second word in the data file; this record is its in-memory form.
#include <QtGlobal>

class Mark {
public:
    Mark(int scan, int value) : m_scan(scan), m_value(value) {}
    int scan() const { return m_scan; }
    int value() const { return m_value; }
    void setValue(int v) { m_value = v; }
    // A trace number the user types (1-based) becomes a mark on number - 1.
    static Mark *fromTraceNumber(int number) { return new Mark(number - 1, 0); }
    static bool isMarked(const qint16 *trace) { return (quint16(trace[1]) & 0x4000) != 0; }

private:
    qint32 m_scan;
    qint32 m_value;
};
