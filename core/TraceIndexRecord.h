#pragma once
// The ".idx" trace index file written by the survey instrument: a 1024-byte
// header, then one 64-byte record per trace. The program never writes it; it
// copies it beside derived data files and reads single records.
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;

class TraceIndexRecord {
public:
    static constexpr int Size = 64;
    static constexpr int HeaderSize = 1024;

    TraceIndexRecord() { m_bytes.fill(0); }

    quint8 fixStatus() const { return quint8(m_bytes[5]); }
    double longitude() const { return f64(16); } // degrees, WGS-84, east positive
    double latitude() const { return f64(24); }  // degrees, WGS-84, north positive
    // A position exists for GGA fix qualities 1, 2 (status & 0x7f) and 4, 5
    // (status & 0x6f): single, differential, RTK fixed, RTK float.
    bool hasFix() const;
    // A fix with finite coordinates.
    bool hasPosition() const;

    // Reads the record of trace i; a trace beyond the last whole record, or
    // a failed read, gives an all-zero record (no fix) and false.
    bool read(QIODevice *dev, qint64 trace);
    // A record from Size bytes already in memory.
    static TraceIndexRecord fromBytes(const char *bytes)
    {
        TraceIndexRecord r;
        for (int i = 0; i < Size; ++i)
            r.m_bytes[i] = bytes[i];
        return r;
    }

    // Whole records in a file of this size.
    static qint64 count(qint64 fileSize);
    // A file of this size has its whole header (a short last record is
    // read as far as it goes; a short header is damage).
    static bool isUsableSize(qint64 fileSize) { return fileSize >= HeaderSize; }
    // Index file of a data file: same folder, the base name (up to the first
    // dot of the file name) with ".idx". line1.a.eic -> line1.idx.
    static QString pathFor(const QString &dataPath);

    const char *data() const { return m_bytes.data(); }

private:
    double f64(int off) const;
    std::array<char, Size> m_bytes;
};
