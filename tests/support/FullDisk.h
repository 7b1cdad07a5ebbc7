#pragma once
// A folder where writers run out of room, for tests of saving on a full disk.
//
// Where a small tmpfs can be mounted (root allowed to mount), the folder is its
// root: run() fills it up but for `room` bytes and calls the writer, which
// then meets ENOSPC. Elsewhere run() calls the writer with the process's file
// size limit at `room` bytes (RLIMIT_FSIZE, SIGXFSZ ignored), so that every
// write past it fails with EFBIG. MIRDALE_FULLDISK=rlimit picks the second way
// even where the first works. MIRDALE_FULLDISK=FOLDER, a tmpfs of its own that
// root mounted for a user who may not mount, holds the folder (a new one in it)
// and is filled as the mounted one is.
//
// A writer returns what the test checks afterwards (kept bytes, messages,
// flags) as a map; inside it, makeRoom() ends the shortage, so that a retry can
// be checked in the same run.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    bool onTmpfs() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Names in the folder (hidden ones too), the filler excepted.
    QStringList entries() const;

    // The reason a message gives for the shortage run() makes: a full disk,
    // or (under the file size limit) a file past what the system allows.
    QString shortageReason() const
    {
        return QString::fromUtf8(m_mounted ? "磁盘已满" : "文件超过文件系统允许的大小");
    }

    // Runs writer with `room` bytes left for new data; {"crashed": why} when
    // the shortage could not be made.
    QVariantMap run(qint64 room, const std::function<QVariantMap()> &writer);
    // From inside a writer: writes succeed again.
    void makeRoom();

private:
    bool fill(qint64 room);

    QTemporaryDir m_dir;
    bool m_mounted = false;   // on a tmpfs: filled rather than limited
    bool m_ownMount = false;  // mounted here, taken away at the end
};
