#pragma once
// Finds objects in radargrams: blocks of traces become grey images that run
// through an object-detection network; the boxes are decoded, suppressed and
// merged per class.
#include "detection/Detection.h"

#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace cv {
class Mat;
}
namespace ort {
class Env;
class Session;
} // namespace ort

// A run of traces: the first trace and the count.
struct TraceSpan {
    int first = 0;
    int count = 0;
    bool operator==(const TraceSpan &o) const { return first == o.first && count == o.count; }
};

// One window to examine: the traces of window within data, which holds
// traces of the given samples one after another; id is the source's own.
struct WindowTask {
    const qint16 *data = nullptr;
    int samples = 0;
    TraceSpan window;
    int id = 0;
};

// Hands windows to Detector::examineWindows and takes their boxes. Both are
// called from the sessions' threads at once, so a source guards its state.
class WindowSource {
public:
    virtual ~WindowSource() = default;
    // The next window to examine; false when there are no more. May wait
    // until one is ready.
    virtual bool next(WindowTask &task) = 0;
    // The boxes of task's window, unmerged, in the coordinates of its data.
    virtual void done(const WindowTask &task, QList<Detection> boxes) = 0;
};

class Detector {
public:
    Detector();
    ~Detector();
    Detector(const Detector &) = delete;
    Detector &operator=(const Detector &) = delete;

    bool loadModel(const QString &path);
    bool isLoaded() const;
    void releaseSession();

    void setInputSize(int width, int height);
    int inputSize() const { return inputWidth; }
    void setThresholds(float confThreshold, float nmsThreshold);
    void setClassNames(const QStringList &names) { classNames = names; }
    QString className(int classId) const;
    QStringList readClassNames() const;

    // Intra-op threads of the next session when windows are examined one
    // after another; 0 (the default) takes two thirds of the hardware threads.
    void setIntraOpThreads(int n) { intraOpThreads = n < 0 ? 0 : n; }
    // Windows of a chunk examined at once by the next loaded model, each
    // through a session of its own on one thread; 0 (the default) takes the
    // program's thread count (every core unless set), 1 examines them one
    // after another through one session. The boxes and their order do not
    // depend on it.
    void setWindowThreads(int n) { windowThreads = n < 0 ? 0 : n; }
    // Sessions of the loaded model: the windows examined at once.
    int sessionCount() const;

    // data holds traces x samples values, trace after trace.
    QList<Detection> detectTraces(const qint16 *data, int traces, int samples, int overlap);
    // The boxes of every window in window order, not merged: for a run read
    // chunk by chunk, which merges once over all chunks (takeSettled).
    QList<Detection> detectTracesUnmerged(const qint16 *data, int traces, int samples, int overlap);
    // Examines the windows of source on every session at once, each session
    // taking the next window as soon as it is free, until the source has no
    // more; returns when all are done.
    void examineWindows(WindowSource &source);
    QList<Detection> detectImage(const cv::Mat &image);
    void mergeDetections(QList<Detection> &detections) const;
    // Whether mergeDetections joins the two (same class, boxes overlapping
    // by more than a fifth of the smaller one).
    static bool sameObject(const Detection &a, const Detection &b);
    // For a run read chunk by chunk: removes from pending (unmerged boxes in
    // the order found) and returns, merged, those that no later chunk can
    // touch, i.e. every box not linked through sameObject to a box that
    // reaches trace boundary (the next chunk's first trace) or beyond. The
    // published lists of a whole run, taken together, equal one merge of
    // all chunks' boxes.
    QList<Detection> takeSettled(QList<Detection> &pending, int boundary) const;

    // The windows detectTraces examines in a chunk of the given length.
    static QVector<TraceSpan> windows(int traces, int inputSize, int overlap);
    // The names between pairs of single quotes, in order.
    static QStringList parseClassNames(const QString &text);

private:
    int inputWidth = 512;
    int inputHeight = 512;
    float confThreshold = 0.15f;
    float nmsThreshold = 0.5f;
    QStringList classNames;
    int intraOpThreads = 0;
    int windowThreads = 0;
    // The buffers one session's windows pass through (window image, network
    // input and output), kept from window to window: memory freed and asked
    // for again each window costs fresh pages every time.
    struct Workspace;
    std::unique_ptr<ort::Env> env;
    std::unique_ptr<ort::Session> session;
    // Further sessions of the same model, one per window examined at once
    // beside the first.
    std::vector<std::unique_ptr<ort::Session>> laneSessions;
    // One per session: [0] for session, [i] for laneSessions[i - 1].
    std::vector<std::unique_ptr<Workspace>> workspaces;

    QList<Detection> detectImage(ort::Session &s, Workspace &w, const cv::Mat &image) const;
    QList<Detection> detectWindow(ort::Session &s, Workspace &ws, const qint16 *data, const TraceSpan &w,
                                  int samples) const;
};

// Grey image (samples rows, traces columns, three equal 8-bit channels).
cv::Mat tracesToImage(const qint16 *data, int traces, int samples);
// The same into image, whose memory is kept when it has the size already;
// image is left empty when there is nothing to show.
void tracesToImage(const qint16 *data, int traces, int samples, cv::Mat &image);
// The network input of an 8-bit three-channel image, as OpenCV's dnn blob
// conversion makes it (resized to size, bilinear, when it has another size;
// scaled by 1/255; red and blue swapped; NCHW float32), written into blob
// with sized as the resized image; both keep their memory when they have the
// size already.
void imageToBlob(const cv::Mat &image, int width, int height, cv::Mat &sized, cv::Mat &blob);
// Intersection area over the smaller box area; 0 when either box is empty.
double overlapRatio(const QRect &a, const QRect &b);

// Chunks for reading a file of totalTraces traces: each holds overlap +
// windowsPerChunk x (inputSize - overlap) traces and starts windowsPerChunk
// steps after the one before, so that neighbouring chunks share overlap
// traces just as neighbouring windows do. A short last chunk reaches back to
// hold a full window where the file allows it.
QVector<TraceSpan> detectionChunks(qint64 totalTraces, int inputSize, int overlap, int windowsPerChunk);
