#pragma once
// A processing step's output: written through at once (unbuffered) by the
// system's write on its handle (writeio), keeping the reason of its first
// failed write, which a later seek would clear from the device. Opened by
// writeio::openWorkingFile.
#include <QFile>
#include <QString>

#include <mutex>

namespace writeio {

class StepOutputFile : public QFile {
public:
    StepOutputFile();
    ~StepOutputFile() override;
    QString firstError() const;

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    mutable std::mutex m_lock;
    QString m_firstError;
};

} // namespace writeio
