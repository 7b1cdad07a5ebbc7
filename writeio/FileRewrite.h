#pragma once
// New contents for several existing files, put in place together: each is
// written whole as a working file beside its file (writeio::StagedFiles),
// and only when every one is whole and on disk do they replace their files,
// in the order begun; a rename that fails part way puts back the files
// already replaced. No file is ever changed in place, so a write that fails
// leaves every file as it was.
#include "JobFiles.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QFile;

namespace writeio {

class FileRewrite {
public:
    FileRewrite();
    ~FileRewrite(); // removes the temporary files still there
    FileRewrite(const FileRewrite &) = delete;
    FileRewrite &operator=(const FileRewrite &) = delete;

    // Opens the new content of target for writing, or null (failedPath()
    // and reason() set) when its folder refuses a new file. A link is
    // followed: the file it names is the one replaced. A write that fails
    // keeps its reason in the file's failure().
    writeio::CheckedFile *begin(const QString &target);
    // Records that writing the content of target failed for reason; commit
    // then writes nothing.
    void fail(const QString &target, const QString &reason);
    bool failed() const { return !m_failedPath.isEmpty(); }

    // Puts every new content on disk and in place of its file. False, with
    // failedPath() and reason(), when anything failed: every file is as it
    // was, except those in replaced() (a file whose earlier content could
    // not be put back).
    bool commit();

    QString failedPath() const { return m_failedPath; }
    QString reason() const { return m_reason; }
    // Targets (as given to begin) that hold their new content.
    QStringList replaced() const { return m_replaced; }

private:
    writeio::StagedFiles m_staged;
    QMap<QString, QString> m_targets; // the file replaced -> the target as given
    QString m_failedPath, m_reason;
    QStringList m_replaced;
};

// Writes to out a data file of scanLen samples a trace as in holds it, its
// header and first `traces` traces, without trace `scan`. False, with the
// file at fault and its reason, when a read or write fails or in holds fewer
// traces (no reason then).
bool copyWithoutTrace(QFile &in, writeio::CheckedFile &out, int scanLen, qint64 traces, qint64 scan,
                      QString *failedPath, QString *reason);

// Blocks of bytes written in place into existing files as one edit (the
// headers of a profile's channel files, the mark words of their traces):
// every block or none. Every file is checked and opened, and the bytes each
// block replaces are read, before anything is written; a file the user
// protected (no write permission) or this user may not write refuses the
// whole edit. A link is written through: the file it names changes and the
// link stays. Each file is synced before the edit counts as done; a write or
// sync that fails puts back (and syncs) the blocks already written. Nothing
// is ever written beyond a file's current end.
class BlockEdit {
public:
    enum Failure { NoFailure, Protected, OpenFailed, FileShort, WriteFailed };

    // scan: the trace the block belongs to, told by shortScan() when the
    // file no longer holds the block (-1 for none).
    void add(const QString &path, qint64 offset, const QByteArray &bytes, qint64 scan = -1);
    // Word 1 of each of the scans of a data file of scanLen samples a trace
    // (its mark word) set to word.
    void addMarkWords(const QString &path, int scanLen, const QList<qint64> &scans, quint16 word);
    bool isEmpty() const { return m_blocks.isEmpty(); }

    // Writes every block or none; false with failure(), failedPath() (as
    // given to add) and reason() (headercheck's texts; empty for FileShort).
    bool apply();

    Failure failure() const { return m_failure; }
    QString failedPath() const { return m_failedPath; }
    QString reason() const { return m_reason; }
    // FileShort: the scan of the block the file no longer holds (-1 when the
    // block had none).
    qint64 shortScan() const { return m_shortScan; }
    // After a failed write or sync: the files (as given) whose earlier bytes
    // could not be put back.
    QStringList unrestored() const { return m_unrestored; }

private:
    struct Block {
        QString path;
        qint64 offset = 0;
        QByteArray bytes;
        qint64 scan = -1;
        qint64 holdsTo = 0; // the size the file must have for the block to be its
    };
    bool fail(Failure kind, const QString &path, const QString &reason);

    QList<Block> m_blocks;
    Failure m_failure = NoFailure;
    QString m_failedPath, m_reason;
    qint64 m_shortScan = -1;
    QStringList m_unrestored;
};

} // namespace writeio
