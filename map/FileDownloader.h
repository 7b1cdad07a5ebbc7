#pragma once
// Fetches one map tile into a file with a single GET, blocking the calling
// thread (the tile worker's) until the transfer ends, fails, stalls for the
// inactivity time-out or is cancelled. The tile file is replaced only by a
// complete, successful answer that decodes as an image.
#include <QObject>
#include <QString>
#include <atomic>

class FileDownloader : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeout = 3000;
    // Largest body accepted for one tile.
    static constexpr qint64 MaxTileBytes = 16 << 20;

    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    // Inactivity time-out in ms, restarted by every burst of data.
    void setTimeout(int ms) { m_timeout = ms; }
    // A flag that, once set, aborts the transfer in flight.
    void setCancelFlag(const std::atomic<bool> *flag) { m_cancel = flag; }

    // True when the file at path now holds the tile. The folder must exist:
    // nothing is requested otherwise.
    bool download(const QString &url, const QString &path);

private:
    int m_timeout = DefaultTimeout;
    const std::atomic<bool> *m_cancel = nullptr;
};
