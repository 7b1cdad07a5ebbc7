#pragma once
// A small inference runtime: an environment, session options, a session made
// from model bytes held in memory, its custom metadata and a run of one float
// tensor by input and output name. Backed by OpenCV's dnn module; OpenCV stays
// out of this header.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace ort {

enum LoggingLevel { LogVerbose = 0, LogInfo = 1, LogWarning = 2, LogError = 3, LogFatal = 4 };

// Graph optimisation levels; anything above 0 enables layer fusion.
enum GraphOptimizationLevel { DisableAll = 0, EnableBasic = 1, EnableExtended = 2, EnableAll = 99 };

class Env {
public:
    Env(LoggingLevel level, const char *logId);
    LoggingLevel level() const { return m_level; }
    const QByteArray &logId() const { return m_logId; }
    // Writes a message at the given level when the environment's level lets it through.
    void log(LoggingLevel level, const QString &message) const;

private:
    LoggingLevel m_level;
    QByteArray m_logId;
};

class SessionOptions {
public:
    void setGraphOptimizationLevel(int level) { m_optLevel = level; }
    // 0 leaves the count to the backend's default.
    void setIntraOpNumThreads(int n) { m_intraOp = n < 0 ? 0 : n; }
    void setInterOpNumThreads(int n) { m_interOp = n < 0 ? 0 : n; }
    void addConfigEntry(const char *key, const char *value);

    int graphOptimizationLevel() const { return m_optLevel; }
    int intraOpNumThreads() const { return m_intraOp; }
    int interOpNumThreads() const { return m_interOp; }
    QByteArray configEntry(const char *key) const;

private:
    int m_optLevel = EnableAll;
    int m_intraOp = 0;
    int m_interOp = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_config;
};

struct Tensor {
    std::vector<qint64> shape;
    std::vector<float> data;
};

class Session {
public:
    // A session over the model bytes (which need not outlive the call), or
    // null with the reason in error.
    static std::unique_ptr<Session> createFromArray(const Env &env, const void *model, qint64 size,
                                                    const SessionOptions &options, QString *error = nullptr);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The value of a custom metadata entry; false when the model has none by that key.
    bool lookupCustomMetadata(const char *key, QByteArray *value) const;

    // Runs the model on one float32 tensor laid over input (not copied) and
    // fetches one output. False with the reason in error when the shapes or
    // names do not fit the model or the backend fails.
    bool run(const char *inputName, const float *input, const std::vector<qint64> &shape,
             const char *outputName, Tensor *output, QString *error = nullptr);

    int intraOpNumThreads() const;

private:
    Session();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ort
