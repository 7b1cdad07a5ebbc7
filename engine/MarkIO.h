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

// A change of mark words in several data files made as one edit. Every file is
// opened and its length checked before anything is written, and a write that
// fails part way puts back the words already written, so that the channels
// never disagree. Nothing is ever written beyond a file's current end.
class MarkWordEdit {
public:
    enum Failure { NoFailure, OpenFailed, FileShort, WriteFailed };

    // Sets word 1 of each of the scans of the file to `word`.
    void add(const QString &path, int scanLen, const QList<qint64> &scans, quint16 word);
    bool isEmpty() const { return m_files.isEmpty(); }
    // Writes every word or none; false with failure(), failedPath() and, for
    // OpenFailed and WriteFailed, the system's errorString() when not all were
    // written. For FileShort, shortScan() is the first scan the file no longer
    // holds whole.
    bool apply();

    Failure failure() const { return m_failure; }
    QString failedPath() const { return m_failedPath; }
    QString errorString() const { return m_error; }
    qint64 shortScan() const { return m_shortScan; }
    // After a failed write: a file whose written words could not all be put
    // back (empty when every word was).
    QString unrestoredPath() const { return m_unrestoredPath; }

private:
    struct FileWords {
        QString path;
        int scanLen = 0;
        QList<qint64> scans;
        quint16 word = 0;
    };
    QList<FileWords> m_files;
    Failure m_failure = NoFailure;
    QString m_failedPath, m_error, m_unrestoredPath;
    qint64 m_shortScan = -1;
};
