/*
 * Runs ONNX models held in memory through OpenCV's dnn module. createFromArray passes the bytes
 * through readOnnxMetadata and checkOnnxTensors before OpenCV parses them, then keeps the net, the
 * metadata and the settings a run needs in Impl. run lays a matrix over the caller's floats,
 * forwards to the named output and copies the result out. Exceptions from OpenCV are caught in
 * both and become a logged error text and a failed return.
 */
#include "OrtSession.h"
#include "OnnxMetadata.h"

#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace ort {

Env::Env(LoggingLevel level, const char *logId) : m_level(level), m_logId(logId ? logId : "") {}

void Env::log(LoggingLevel level, const QString &message) const
{
    if (level < m_level)
        return;
    if (level >= LogWarning)
        qWarning("[%s] %s", m_logId.constData(), qPrintable(message));
    else
        qInfo("[%s] %s", m_logId.constData(), qPrintable(message));
}

void SessionOptions::addConfigEntry(const char *key, const char *value)
{
    // A key set again replaces its old value, so the list holds one entry per key.
    for (auto &e : m_config) {
        if (e.first == key) {
            e.second = value;
            return;
        }
    }
    m_config.emplace_back(key, value);
}

QByteArray SessionOptions::configEntry(const char *key) const
{
    for (const auto &e : m_config)
        if (e.first == key)
            return e.second;
    return QByteArray();
}

struct Session::Impl {
    cv::dnn::Net net;
    MetadataEntries metadata;
    int intraOp = 0;
    LoggingLevel logLevel = LogWarning;
    QByteArray logId;
};

Session::Session() : d(new Impl) {}
Session::~Session() = default;

std::unique_ptr<Session> Session::createFromArray(const Env &env, const void *model, qint64 size,
                                                  const SessionOptions &options, QString *error)
{
    auto fail = [&](const QString &why) {
        env.log(LogError, why);
        if (error)
            *error = why;
        return std::unique_ptr<Session>();
    };
    if (!model || size <= 0)
        return fail(QStringLiteral("empty model"));

    std::unique_ptr<Session> s(new Session);
    if (!readOnnxMetadata(static_cast<const char *>(model), size, &s->d->metadata)
        || !checkOnnxTensors(static_cast<const char *>(model), size))
        return fail(QStringLiteral("the model bytes are not an ONNX model"));
    try {
        s->d->net = cv::dnn::readNetFromONNX(static_cast<const char *>(model), size_t(size));
    } catch (const cv::Exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    if (s->d->net.empty())
        return fail(QStringLiteral("the model holds no network"));
    s->d->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    s->d->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    s->d->net.enableFusion(options.graphOptimizationLevel() > DisableAll);
    s->d->intraOp = options.intraOpNumThreads();
    // Level and id are copied because run builds an Env of its own from them; the one passed in
    // may be gone by then.
    s->d->logLevel = env.level();
    s->d->logId = env.logId();
    return s;
}

bool Session::lookupCustomMetadata(const char *key, QByteArray *value) const
{
    // The first entry wins when the model repeats a key, and value is left untouched when none
    // matches.
    for (const auto &e : d->metadata) {
        if (e.first == key) {
            *value = e.second;
            return true;
        }
    }
    return false;
}

int Session::intraOpNumThreads() const
{
    return d->intraOp;
}

namespace {
// Sets OpenCV's worker count for the length of one run.
class ThreadScope {
public:
    // m_old has to stay declared before m_set: members are initialised in that order, and m_set is
    // computed from m_old. With 8 threads in use, n = 2 sets 2 and later 8 again, while n = 0 or n
    // = 8 changes nothing.
    explicit ThreadScope(int n) : m_old(cv::getNumThreads()), m_set(n > 0 && n != m_old)
    {
        if (m_set)
            cv::setNumThreads(n);
    }
    ~ThreadScope()
    {
        if (m_set)
            cv::setNumThreads(m_old);
    }

private:
    int m_old;
    bool m_set;
};
} // namespace

// The caller must supply as many floats as the product of shape, which cannot be checked from a
// bare pointer: {1, 3, 4} needs 12. Although the method is const, setInput and forward work on the
// one net in Impl, so runs of a session have to follow one another.
bool Session::run(const char *inputName, const float *input, const std::vector<qint64> &shape,
                  const char *outputName, Tensor *output, QString *error)
{
    const Env env(d->logLevel, d->logId.constData());
    auto fail = [&](const QString &why) {
        env.log(LogError, why);
        if (error)
            *error = why;
        return false;
    };
    if (!input || !output || shape.empty() || shape.size() > 8)
        return fail(QStringLiteral("bad input tensor"));
    std::vector<int> dims;
    for (qint64 n : shape) {
        if (n <= 0 || n > (1 << 24))
            return fail(QStringLiteral("bad input shape"));
        dims.push_back(int(n));
    }
    try {
        const cv::Mat blob(int(dims.size()), dims.data(), CV_32F, const_cast<float *>(input));
        // Lives inside the try block, so the old thread count also comes back when forward throws.
        ThreadScope threads(d->intraOp);
        d->net.setInput(blob, inputName);
        cv::Mat out = d->net.forward(outputName);
        if (out.depth() != CV_32F)
            return fail(QStringLiteral("output is not float32"));
        // The copy below reads one unbroken run of floats, so a result with gaps between its rows
        // is packed first.
        if (!out.isContinuous())
            out = out.clone();
        output->shape.clear();
        for (int i = 0; i < out.dims; ++i)
            output->shape.push_back(out.size[i]);
        const float *p = out.ptr<float>();
        output->data.assign(p, p + out.total() * out.channels());
    } catch (const cv::Exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace ort
