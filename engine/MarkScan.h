#pragma once
// One sequential pass over a data file on a thread of its own, collecting the
// marked traces (bit 0x4000 of a trace's second word). The document shows its
// first picture at once and takes the marks as they arrive.
#include <QMutex>
#include <QThread>
#include <QVector>
#include <atomic>
#include <functional>

class MarkScan : public QThread {
    Q_OBJECT
public:
    // `path`: a data file, or an output a job of this process still writes
    // (read as openOutputForReading does). `limit`: most marks a file keeps;
    // past it the word carries something else and the pass ends with none.
    MarkScan(const QString &path, int scanLen, qint64 scanCount, int limit, QObject *parent = nullptr);
    ~MarkScan() override; // stops the pass and waits for it

    void stop() { m_stop = true; }
    // Marks found since the last call, in trace order.
    QVector<int> takeFound();
    // Traces read so far and in all.
    qint64 scanned() const { return m_scanned.load(); }
    qint64 scanCount() const { return m_count; }
    bool overLimit() const { return m_overLimit.load(); }
    // The file could not be opened or ended early (what was read still counts).
    bool failed() const { return m_failed.load(); }

    // The same pass run on the calling thread.
    static QVector<int> scanFile(const QString &path, int scanLen, qint64 scanCount, int limit, bool *overLimit);

signals:
    // New marks or progress; at most one is queued at a time.
    void progress();

protected:
    void run() override;

private:
    bool pass(const std::function<void(const QVector<int> &, qint64)> &sink);

    const QString m_path;
    const int m_scanLen;
    const qint64 m_count;
    const int m_limit;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_scanned{0};
    std::atomic<bool> m_overLimit{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_signalPending{false};
    QMutex m_lock;
    QVector<int> m_found;
};
