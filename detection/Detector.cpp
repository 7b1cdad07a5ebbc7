/*
 * Finds objects in int16 traces with an ONNX network and returns them as boxes in traces and
 * samples. Each window of a chunk becomes a grey image, then a float blob, and the network's
 * candidates are thresholded, suppressed and moved back to chunk coordinates. Without a loaded
 * model the detect calls return nothing. Parallel lanes each use their own session and Workspace,
 * while sizes, thresholds and class names are shared without a lock and must not change during a
 * run. Boxes of one object from several windows or chunks are joined afterwards.
 */
#include "Detector.h"
#include "ModelResource.h"
#include "core/dsp/ParallelFor.h"
#include "platform/onnx/OrtSession.h"
#include "core/ReadFile.h"

#include <QFile>
#include <QThread>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace {
const char *const InputName = "images";
const char *const OutputName = "output0";
const char *const NamesKey = "names";

// Box edges from network output, kept within int range before truncation.
int truncToInt(double v)
{
    // The limit of 1e9 keeps x + width, at most 2e9, inside an int too. A NaN would pass through
    // the clamp, so callers must drop non-finite values first, as detectImage does.
    return int(std::trunc(std::clamp(v, -1e9, 1e9)));
}

// The network input value of each 8-bit level, taken from OpenCV's own blob
// conversion (scale 1/255) so that the values are its values to the bit.
const float *levelScale()
{
    // A local static is built once even when several lanes arrive together. Column v of the
    // one-row image has level v, so the blob's first 256 floats, its first plane, form the table;
    // the channels are equal, so swapping them changes nothing.
    static const std::array<float, 256> table = [] {
        cv::Mat levels(1, 256, CV_8UC3);
        for (int v = 0; v < 256; ++v)
            levels.at<cv::Vec3b>(0, v) = cv::Vec3b(uchar(v), uchar(v), uchar(v));
        const cv::Mat blob = cv::dnn::blobFromImage(levels, 1.0 / 255.0, cv::Size(256, 1), cv::Scalar(), true,
                                                    false, CV_32F);
        std::array<float, 256> t{};
        std::copy(blob.ptr<float>(), blob.ptr<float>() + 256, t.begin());
        return t;
    }();
    return table.data();
}
} // namespace

// Buffers that one session reuses from window to window. Two lanes must never share one, because
// each window overwrites them.
struct Detector::Workspace {
    cv::Mat image; // the window's grey image
    cv::Mat rows;  // the image at the input height (traces of more samples)
    cv::Mat sized; // the image at the input size (a short last window)
    cv::Mat blob;  // the network input
    ort::Tensor output;
};

Detector::Detector() = default;

Detector::~Detector()
{
    releaseSession();
}

bool Detector::isLoaded() const
{
    return session != nullptr;
}

void Detector::releaseSession()
{
    // The sessions were created from env and must go before it.
    workspaces.clear();
    laneSessions.clear();
    session.reset();
    env.reset();
}

void Detector::setInputSize(int width, int height)
{
    inputWidth = width;
    inputHeight = height;
}

void Detector::setThresholds(float conf, float nms)
{
    confThreshold = conf;
    nmsThreshold = nms;
}

QString Detector::className(int classId) const
{
    return classId >= 0 && classId < classNames.size() ? classNames.at(classId) : QString();
}

// A file that cannot be opened leaves the previous model in place, whereas one that fails to
// decode or gives no session leaves the detector unloaded. Must not run during examineWindows,
// whose lanes use the sessions released here.
bool Detector::loadModel(const QString &path)
{
    readfile::File file(path);
    if (!readfile::open(file))
        return false;
    const QByteArray resource = file.readAll();
    file.close();

    QByteArray model;
    const bool decoded = modelres::decode(resource, &model);
    releaseSession();
    if (!decoded)
        return false;

    // Windows examined at once run inside one parallel loop of OpenCV's
    // thread pool; the network of each then runs on its window's thread (the
    // pool does not nest), so those sessions take no intra-op count of their
    // own, which would reset the pool while it works.
    const int lanes = windowThreads > 0 ? windowThreads : dsp::defaultThreadCount();
    ort::SessionOptions options;
    options.setGraphOptimizationLevel(ort::EnableAll);
    // The default divides before it multiplies: 16 threads give 16 / 3 * 2 = 10, and 8 give 4.
    if (lanes == 1)
        options.setIntraOpNumThreads(intraOpThreads > 0 ? intraOpThreads : QThread::idealThreadCount() / 3 * 2);
    options.setInterOpNumThreads(1);
    options.addConfigEntry("session.intra_op_thread_pinning", "1");
    options.addConfigEntry("session.use_per_session_threads", "1");

    env.reset(new ort::Env(ort::LogWarning, "MODEL"));
    session = ort::Session::createFromArray(*env, model.constData(), model.size(), options);
    for (int i = 1; session && i < lanes; ++i) {
        auto lane = ort::Session::createFromArray(*env, model.constData(), model.size(), options);
        if (!lane)
            break; // fewer windows at once
        laneSessions.push_back(std::move(lane));
    }
    // Overwrites the decoded bytes before releasing them, which has to wait until the last
    // createFromArray has read them.
    model.fill('\0');
    model.clear();
    if (!session) {
        releaseSession();
        return false;
    }
    // Workspace 0 belongs to session and workspace i to laneSessions[i - 1], the pairing
    // examineWindows relies on.
    for (int i = 0; i < sessionCount(); ++i)
        workspaces.push_back(std::make_unique<Workspace>());
    classNames = readClassNames();
    return true;
}

// Collects the text between pairs of single quotes, so {0: 'a', 1: 'b'} gives a, b. The numbers
// are not read: a name's position in the list is its class id. A quote left open at the end adds
// nothing.
QStringList Detector::parseClassNames(const QString &text)
{
    QStringList names;
    int open = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\''))
            continue;
        if (open < 0) {
            open = i;
        } else {
            names.append(text.mid(open + 1, i - open - 1));
            open = -1;
        }
    }
    return names;
}

QStringList Detector::readClassNames() const
{
    QByteArray value;
    if (!session || !session->lookupCustomMetadata(NamesKey, &value))
        return QStringList();
    return parseClassNames(QString::fromUtf8(value));
}

cv::Mat tracesToImage(const qint16 *data, int traces, int samples)
{
    cv::Mat image;
    tracesToImage(data, traces, samples, image);
    return image;
}

void tracesToImage(const qint16 *data, int traces, int samples, cv::Mat &image)
{
    if (!data || traces <= 0 || samples <= 0) {
        image.release();
        return;
    }
    image.create(samples, traces, CV_8UC3);
    for (int s = 0; s < samples; ++s) {
        auto *row = image.ptr<uchar>(s);
        for (int t = 0; t < traces; ++t) {
            // Samples lie trace after trace, and each trace becomes an image column. The levels
            // run from -32768 / 256 + 128 = 0 to 127 + 128 = 255; through the truncation, values
            // from -255 to 255 all give 128.
            const int v = data[qint64(t) * samples + s];
            const uchar g = uchar(v / 256 + 128); // C++ division truncates toward zero
            row[3 * t] = row[3 * t + 1] = row[3 * t + 2] = g;
        }
    }
}

// Builds the network input of shape 1 x 3 x height x width. Images of 8-bit BGR are converted by
// table lookup into the reused blob, other types by OpenCV itself; sized is written only when the
// BGR path has to resize.
void imageToBlob(const cv::Mat &image, int width, int height, cv::Mat &sized, cv::Mat &blob)
{
    if (image.type() != CV_8UC3) {
        blob = cv::dnn::blobFromImage(image, 1.0 / 255.0, cv::Size(width, height), cv::Scalar(), true, false,
                                      CV_32F);
        return;
    }
    const cv::Mat *src = &image;
    if (image.cols != width || image.rows != height) {
        cv::resize(image, sized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
        src = &sized;
    }
    const int dims[] = {1, 3, height, width};
    blob.create(4, dims, CV_32F);
    const float *scale = levelScale();
    const size_t plane = size_t(width) * size_t(height);
    // Channel planes red, green, blue: the image's channels 2, 1, 0.
    float *red = blob.ptr<float>();
    float *green = red + plane;
    float *blue = green + plane;
    for (int y = 0; y < height; ++y) {
        const uchar *p = src->ptr<uchar>(y);
        const size_t at = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x, p += 3) {
            blue[at + x] = scale[p[0]];
            green[at + x] = scale[p[1]];
            red[at + x] = scale[p[2]];
        }
    }
}

// Intersection over the smaller box, not over the union: a 10 x 10 box wholly inside a 100 x 100
// one gives 1.0. Right and bottom edges are exclusive, so boxes that merely touch give 0.
double overlapRatio(const QRect &a, const QRect &b)
{
    const qint64 iw = qint64(std::min(a.x() + a.width(), b.x() + b.width())) - std::max(a.x(), b.x());
    const qint64 ih = qint64(std::min(a.y() + a.height(), b.y() + b.height())) - std::max(a.y(), b.y());
    if (iw < 1 || ih < 1)
        return 0.0;
    const qint64 areaA = qint64(a.width()) * a.height();
    const qint64 areaB = qint64(b.width()) * b.height();
    const qint64 smaller = std::min(areaA, areaB);
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0 || smaller <= 0)
        return 0.0;
    return double(iw * ih) / double(smaller);
}

int Detector::sessionCount() const
{
    return session ? 1 + int(laneSessions.size()) : 0;
}

// Uses the same session and workspace as lane 0 of examineWindows, so the two must not run at
// once.
QList<Detection> Detector::detectImage(const cv::Mat &image)
{
    if (!session)
        return QList<Detection>();
    return detectImage(*session, *workspaces.front(), image);
}

QList<Detection> Detector::detectImage(ort::Session &s, Workspace &ws, const cv::Mat &image) const
{
    QList<Detection> result;
    if (image.empty() || inputWidth <= 0 || inputHeight <= 0)
        return result;

    try {
        imageToBlob(image, inputWidth, inputHeight, ws.sized, ws.blob);
    } catch (const cv::Exception &) {
        return result;
    }
    const std::vector<qint64> shape{1, 3, inputHeight, inputWidth};
    const ort::Tensor &output = ws.output;
    if (!s.run(InputName, ws.blob.ptr<float>(), shape, OutputName, &ws.output))
        return result;
    // The indexing below relies on this shape: one batch, four box rows followed by the class
    // score rows, and one column per candidate.
    if (output.shape.size() != 3 || output.shape[0] != 1 || output.shape[1] < 4 || output.shape[2] < 1
        || qint64(output.data.size()) < output.shape[1] * output.shape[2])
        return result;
    const int rows = int(output.shape[1]);
    const int count = int(output.shape[2]);

    // Factors from input pixels back to image pixels. With an image 256 wide and an input of 512,
    // fx is 0.5, so a candidate centred at 100 and 40 wide gets left edge (100 - 20) * 0.5 = 40
    // and width 20.
    const float fx = float(image.cols) / float(inputWidth);
    const float fy = float(image.rows) / float(inputHeight);
    // Scores without a class name are ignored. If the model carries no names, best stays 0 and
    // nothing passes a threshold of 0 or more.
    const int classes = std::min(classNames.size(), rows - 4);

    std::vector<cv::Rect> boxes;
    std::vector<float> scores;
    std::vector<int> ids;
    // Row r of the output holds value r of every candidate.
    const float *out = output.data.data();
    for (int i = 0; i < count; ++i) {
        const float *c = out + i;
        float best = 0.f;
        int bestId = 0;
        for (int k = 0; k < classes; ++k) {
            const float score = c[qint64(4 + k) * count];
            if (score > best) {
                best = score;
                bestId = k;
            }
        }
        if (!(best > confThreshold))
            continue;
        const float cx = c[0], cy = c[count], w = c[qint64(2) * count], h = c[qint64(3) * count];
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h))
            continue;
        boxes.emplace_back(truncToInt((cx - 0.5 * w) * fx), truncToInt((cy - 0.5 * h) * fy),
                           truncToInt(double(w) * fx), truncToInt(double(h) * fy));
        scores.push_back(best);
        ids.push_back(bestId);
    }

    std::vector<int> kept;
    // Suppression ignores the class, so a strong box can remove an overlapping one of another
    // class. The indexes come back strongest first, and result keeps that order.
    cv::dnn::NMSBoxes(boxes, scores, confThreshold, nmsThreshold, kept, 1.f, 0);
    const QRect bounds(0, 0, image.cols, image.rows);
    for (int idx : kept) {
        const cv::Rect &b = boxes[size_t(idx)];
        const QRect box = QRect(b.x, b.y, b.width, b.height).intersected(bounds);
        if (box.isEmpty())
            continue;
        result.append(Detection{ids[size_t(idx)], scores[size_t(idx)], box});
    }
    return result;
}

// Cuts a chunk into windows that start inputSize - overlap traces apart. With 512 and 32 the step
// is 480: 1300 traces leave a remainder of 340, more than 240, so a third, shorter window covers
// traces 960 to 1299.
QVector<TraceSpan> Detector::windows(int traces, int inputSize, int overlap)
{
    QVector<TraceSpan> spans;
    const int step = inputSize - overlap;
    if (traces <= 0 || inputSize <= 0 || overlap < 0 || step <= 0)
        return spans;
    const int n = traces / step + (traces % step > step / 2 ? 1 : 0);
    for (int k = 0; k < n; ++k) {
        const int first = k * step;
        const int last = std::min(first + inputSize - 1, traces - 1);
        spans.append({first, last - first + 1});
    }
    // The traces after the last window still get a window that ends with the chunk.
    const int covered = spans.isEmpty() ? 0 : spans.last().first + spans.last().count;
    if (covered < traces) {
        // With 1000 traces the remainder is only 40, so two windows end at trace 991 and this one
        // covers 488 to 999. A chunk of 200 traces gets one window of 200.
        const int first = std::max(0, traces - inputSize);
        spans.append({first, traces - first});
    }
    return spans;
}

QList<Detection> Detector::detectWindow(ort::Session &s, Workspace &ws, const qint16 *data, const TraceSpan &w,
                                        int samples) const
{
    tracesToImage(data + qint64(w.first) * samples, w.count, samples, ws.image);
    // Tall images are shrunk here and their boxes scaled back below: with 1024 samples and an
    // input height of 512, yScale is 2 and row 100 becomes sample 200. For shorter traces
    // detectImage's own fy does the scaling.
    const bool resized = samples > inputHeight;
    if (resized)
        cv::resize(ws.image, ws.rows, cv::Size(w.count, inputHeight), 0, 0, cv::INTER_LINEAR);
    const double yScale = double(samples) / double(inputHeight);
    QList<Detection> found = detectImage(s, ws, resized ? ws.rows : ws.image);
    for (Detection &d : found) {
        d.box.translate(w.first, 0);
        if (resized) {
            const int top = int(d.box.y() * yScale);
            const int height = int(d.box.height() * yScale);
            d.box.setRect(d.box.x(), top, d.box.width(), height);
        }
    }
    return found;
}

QList<Detection> Detector::detectTraces(const qint16 *data, int traces, int samples, int overlap)
{
    QList<Detection> all = detectTracesUnmerged(data, traces, samples, overlap);
    mergeDetections(all);
    return all;
}

QList<Detection> Detector::detectTracesUnmerged(const qint16 *data, int traces, int samples, int overlap)
{
    QList<Detection> all;
    if (!data || samples <= 0 || inputHeight <= 0 || !session)
        return all;
    // The windows of the chunk, each with a slot of its own for its boxes,
    // so the order does not depend on which session finishes first.
    class Chunk : public WindowSource {
    public:
        std::vector<WindowTask> tasks;
        std::vector<QList<Detection>> found;
        std::atomic<int> taken{0};
        bool next(WindowTask &task) override
        {
            const int k = taken++;
            if (k >= int(tasks.size()))
                return false;
            task = tasks[size_t(k)];
            return true;
        }
        // Lanes write different elements of found, so no lock is needed, provided found has its
        // final size before they start.
        void done(const WindowTask &task, QList<Detection> boxes) override { found[size_t(task.id)] = std::move(boxes); }
    } chunk;
    for (const TraceSpan &w : windows(traces, inputWidth, overlap))
        chunk.tasks.push_back({data, samples, w, int(chunk.tasks.size())});
    chunk.found.resize(chunk.tasks.size());
    examineWindows(chunk);
    for (const QList<Detection> &f : chunk.found)
        all += f;
    return all;
}

// A source whose next waits for more work keeps this call blocked until it is closed. Without a
// session the call returns at once and takes no task.
void Detector::examineWindows(WindowSource &source)
{
    if (!session)
        return;
    auto lane = [&](int i) {
        ort::Session &s = i == 0 ? *session : *laneSessions[size_t(i - 1)];
        Workspace &ws = *workspaces[size_t(i)];
        WindowTask task;
        while (source.next(task)) {
            QList<Detection> boxes;
            if (task.data && task.samples > 0 && inputHeight > 0) {
                try {
                    boxes = detectWindow(s, ws, task.data, task.window, task.samples);
                } catch (const std::exception &) {
                    boxes.clear(); // a window that cannot be examined yields nothing
                }
            }
            // Reported even after an exception, because ChunkQueue counts open windows and would
            // wait for ever on one that is never done.
            source.done(task, std::move(boxes));
        }
    };
    const int lanes = sessionCount();
    if (lanes <= 1) {
        lane(0);
        return;
    }
    // One lane per session inside one parallel loop of OpenCV's pool, so the
    // networks' own loops run on their lane's thread.
    cv::parallel_for_(cv::Range(0, lanes), [&](const cv::Range &r) {
        for (int i = r.start; i < r.end; ++i)
            lane(i);
    }, lanes);
}

// Joins detections of one object into one box with the class and confidence of the group's first
// member. Of equally high boxes over traces 0-100, 60-160 and 120-220, the first two share 0.4 and
// become 0-160; the third misses the first and stays alone.
void Detector::mergeDetections(QList<Detection> &detections) const
{
    const int n = detections.size();
    if (n < 2)
        return;
    QVector<bool> removed(n, false);
    QVector<bool> visited(n, false);
    QVector<int> group;
    for (int start = 0; start < n; ++start) {
        if (visited[start])
            continue;
        // A detection joins the group only when it overlaps every member:
        // a chain of boxes over neighbouring targets (each overlapping only
        // the next) must not become one box over all of them.
        group.clear();
        group.append(start);
        visited[start] = true;
        for (int j = start + 1; j < n; ++j) {
            if (visited[j])
                continue;
            bool all = true;
            for (int i : group) {
                if (!sameObject(detections[i], detections[j])) {
                    all = false;
                    break;
                }
            }
            if (all) {
                visited[j] = true;
                group.append(j);
            }
        }
        if (group.size() < 2)
            continue;
        QRect united;
        for (int i : group) {
            const QRect &b = detections[i].box;
            if (b.width() <= 0 || b.height() <= 0)
                continue;
            if (united.isEmpty()) {
                united = b;
            } else {
                // Edges are built from x + width because QRect::right() is one less than that.
                const int left = std::min(united.x(), b.x());
                const int top = std::min(united.y(), b.y());
                const int right = std::max(united.x() + united.width(), b.x() + b.width());
                const int bottom = std::max(united.y() + united.height(), b.y() + b.height());
                united.setRect(left, top, right - left, bottom - top);
            }
        }
        if (!united.isEmpty())
            detections[start].box = united;
        for (int k = 1; k < group.size(); ++k)
            removed[group[k]] = true;
    }
    QList<Detection> kept;
    kept.reserve(n);
    for (int i = 0; i < n; ++i)
        if (!removed[i])
            kept.append(detections[i]);
    detections.swap(kept);
}

// Two boxes 10 wide and equally high must share more than 2 traces to count as one object.
bool Detector::sameObject(const Detection &a, const Detection &b)
{
    return a.classId == b.classId && overlapRatio(a.box, b.box) > 0.2;
}

// Removes from pending the boxes that the next chunk can no longer affect and returns them merged;
// the others stay unmerged. boundary is the next chunk's first trace, and a box ending just before
// it is settled. The largest int, passed at the end of a run, holds nothing back.
QList<Detection> Detector::takeSettled(QList<Detection> &pending, int boundary) const
{
    const int n = pending.size();
    // Boxes reaching the boundary, then everything linked to them.
    QVector<bool> held(n, false);
    QVector<int> queue;
    for (int i = 0; i < n; ++i) {
        const QRect &b = pending[i].box;
        if (qint64(b.x()) + b.width() > boundary) {
            held[i] = true;
            queue.append(i);
        }
    }
    // The index list grows while it is read. With boundary 3840, a box over 3800-3850 is held, and
    // one over 3780-3820 of the same class and height shares half its width with it, so it waits
    // too; settled now, it could no longer be merged with the first.
    for (int head = 0; head < queue.size(); ++head) {
        const Detection &d = pending[queue[head]];
        for (int j = 0; j < n; ++j) {
            if (!held[j] && sameObject(d, pending[j])) {
                held[j] = true;
                queue.append(j);
            }
        }
    }
    QList<Detection> settled, kept;
    // Both lists keep the order of pending, on which the grouping in mergeDetections depends.
    for (int i = 0; i < n; ++i)
        (held[i] ? kept : settled).append(pending[i]);
    pending.swap(kept);
    mergeDetections(settled);
    return settled;
}

// Splits a file into chunks that overlap as the windows do. With 512, 32 and 8 windows the stride
// is 3840 and the length 3872, which windows() cuts into exactly 8. Unusable sizes or a total
// beyond int range give no chunks.
QVector<TraceSpan> detectionChunks(qint64 totalTraces, int inputSize, int overlap, int windowsPerChunk)
{
    QVector<TraceSpan> chunks;
    const int step = inputSize - overlap;
    if (totalTraces <= 0 || inputSize <= 0 || overlap < 0 || step <= 0 || windowsPerChunk <= 0
        || totalTraces > std::numeric_limits<int>::max())
        return chunks;
    const int total = int(totalTraces);
    const qint64 stride = qint64(windowsPerChunk) * step;
    const qint64 length = stride + overlap;
    for (qint64 first = 0;; first += stride) {
        qint64 count = std::min<qint64>(length, total - first);
        // A short tail is moved back to fill one window: with 4000 traces the second chunk would
        // have only 160, so it starts at 3488 and has 160 + 3840 - 3488 = 512. A file shorter than
        // a window stays one short chunk.
        if (first > 0 && count < inputSize) {
            const qint64 back = std::max<qint64>(0, total - inputSize);
            count += first - back;
            first = back;
        }
        chunks.append({int(first), int(count)});
        if (first + count >= total)
            break;
    }
    return chunks;
}
