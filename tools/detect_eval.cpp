// Measures a detection model on scans with known targets. Every scan becomes
// a data file of this program and goes through the program's own detection
// job at the detection dialog's settings (optionally after the whole-profile
// background removal step), and the boxes it reports are scored against the
// targets' apexes: a target counts as found only by a box that holds it and no
// other target (a box over two targets is one anomaly for two objects).
//
// A scan is NAME.i16 (little-endian int16, traces x samples, trace after
// trace) and NAME.txt ("key value..." lines: traces, samples, window_ns,
// step_cm, freq_mhz, optional set and kind, and "target X Y ROW" lines).
//
//   detect_eval DIR [--model PATH] [--background-removal] [--set val]
//               [--per-scan] [--dump OUT] [--conf 0.5] [--iou 0.35]
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "detection/AutoDetectParam.h"
#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The detection dialog's settings: the block's built values (input size 512,
// overlap 32, 8 windows per chunk, iou 0.35, confidence 0.5).
const AutoDetectParam DialogSettings;

// Coordinates are fractional traces and samples, while the detector's boxes are whole-number
// QRects; holds compares the two directly. The row serves just to tell whether a merged box covers
// neighbours of one row.
struct Target {
    double x = 0;  // trace of the centre
    double y = 0;  // sample of the apex
    int row = 0;   // bars of one row share it
};

// Filled in stages: main sets the name and paths, readDescription the values of the text file,
// detectAll the boxes and the detected flag. After detectAll an empty profilePath means an alarm
// came while this scan was being processed.
struct Scan {
    QString name;
    QString set;  // "train", "val" or empty
    QString kind; // "rebar", "pipe", "free" or empty
    // Kept in 64 bits so that the byte count traces x samples x 2 in writeProfile is worked out in
    // 64 bits too.
    qint64 traces = 0;
    int samples = 0;
    double windowNs = 0;
    double stepCm = 0;
    int freqMhz = 0;
    QList<Target> targets;
    QString dataPath;    // NAME.i16
    QString profilePath; // the data file the detection job reads
    // Tells a scan on which the model found nothing (true, no boxes) from one whose detection
    // failed (false). The first is scored with its targets missed, the second is counted as
    // skipped.
    bool detected = false;
    QList<Detection> boxes;
};

void warn(const QString &msg)
{
    std::fprintf(stderr, "detect_eval: %s\n", qPrintable(msg));
}

bool toNumber(const QString &s, double &v)
{
    bool ok = false;
    v = s.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Takes whole numbers only: "12.5" fails here instead of being cut to 12.
bool toInteger(const QString &s, qint64 &v)
{
    bool ok = false;
    v = s.toLongLong(&ok);
    return ok;
}

// Reads NAME.txt into scan; false with the reason in error.
bool readDescription(const QString &path, Scan &scan, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // The size is checked before reading, so a large data file with a .txt name is refused at once
    // instead of being parsed line by line.
    if (f.size() > 64 * 1024 * 1024) {
        error = QStringLiteral("%1 is too large for a description").arg(path);
        return false;
    }
    QSet<QString> seen;
    int lineNo = 0;
    // Sets the error and returns false, so a check can end the function with "return bad(...)". It
    // captures lineNo by reference: above 0 the message names the line, at 0 it names the file
    // alone.
    const auto bad = [&](const QString &why) {
        error = lineNo > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(why)
                           : QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line was trimmed and is not empty, so the first word exists and is never blank. Tabs
        // and runs of spaces count as one separator.
        const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString key = w.first();
        if (key == QLatin1String("target")) {
            Target t;
            qint64 row = 0;
            // The word count is tested first, which makes w[1] to w[3] valid. The row is parsed in
            // 64 bits and compared with the int limits before it is narrowed.
            if (w.size() != 4 || !toNumber(w[1], t.x) || !toNumber(w[2], t.y) || !toInteger(w[3], row)
                || row < INT_MIN || row > INT_MAX)
                return bad(QStringLiteral("expected \"target X Y ROW\""));
            t.row = int(row);
            scan.targets.append(t);
            continue;
        }
        static const QStringList known = {"traces", "samples", "window_ns", "step_cm", "freq_mhz", "set", "kind"};
        // Unknown keys leave before the checks below, so they may repeat and carry any number of
        // words. A known key must come once with exactly one value.
        if (!known.contains(key))
            continue; // keys of other tools
        if (seen.contains(key))
            return bad(QStringLiteral("%1 given twice").arg(key));
        seen.insert(key);
        if (w.size() != 2)
            return bad(QStringLiteral("expected \"%1 VALUE\"").arg(key));
        const QString &v = w[1];
        qint64 n = 0;
        double d = 0;
        if (key == QLatin1String("traces")) {
            if (!toInteger(v, n) || n < 1 || n > 100000000)
                return bad(QStringLiteral("traces must be a whole number from 1"));
            scan.traces = n;
        } else if (key == QLatin1String("samples")) {
            if (!toInteger(v, n) || n < 1 || n > RadarHeader::MaxScanLen)
                return bad(QStringLiteral("samples must be a whole number from 1 to %1").arg(RadarHeader::MaxScanLen));
            scan.samples = int(n);
        } else if (key == QLatin1String("window_ns")) {
            if (!toNumber(v, d) || d <= 0 || d > RadarHeader::MaxTimeWnd)
                return bad(QStringLiteral("window_ns must be a positive number"));
            scan.windowNs = d;
        } else if (key == QLatin1String("step_cm")) {
            if (!toNumber(v, d) || d <= 0 || d > 1e6)
                return bad(QStringLiteral("step_cm must be a positive number"));
            scan.stepCm = d;
        } else if (key == QLatin1String("freq_mhz")) {
            // A fraction is allowed and rounded, so 399.6 becomes 400. The range is tested before
            // rounding, and since both limits are whole numbers the rounded value stays within
            // them.
            if (!toNumber(v, d) || d < 1 || d > 65535)
                return bad(QStringLiteral("freq_mhz must be a number from 1 to 65535"));
            scan.freqMhz = int(std::lround(d));
        } else if (key == QLatin1String("set")) {
            if (v != QLatin1String("train") && v != QLatin1String("val"))
                return bad(QStringLiteral("set must be train or val"));
            scan.set = v;
        } else if (key == QLatin1String("kind")) {
            if (v != QLatin1String("rebar") && v != QLatin1String("pipe") && v != QLatin1String("free"))
                return bad(QStringLiteral("kind must be rebar, pipe or free"));
            scan.kind = v;
        }
    }
    // The remaining checks concern the file as a whole, so the line number is cleared and their
    // messages name only the path.
    lineNo = 0;
    for (const char *key : {"traces", "samples", "window_ns", "step_cm", "freq_mhz"})
        if (!seen.contains(QLatin1String(key)))
            return bad(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    // Main sorts scans by whether they have targets and not by their kind, so a free scan with
    // target lines would be tallied among the scans with targets. The contradiction is refused
    // here.
    if (scan.kind == QLatin1String("free") && !scan.targets.isEmpty())
        return bad(QStringLiteral("a scan of kind free has target lines"));
    // This has to wait until the whole file is read, because target lines may stand before the
    // traces and samples lines. The far edges are allowed: in a scan of 600 traces x may be 600
    // but not 600.5.
    for (const Target &t : qAsConst(scan.targets))
        if (t.x < 0 || t.x > double(scan.traces) || t.y < 0 || t.y > double(scan.samples))
            return bad(QStringLiteral("target (%1, %2) lies outside the scan").arg(t.x).arg(t.y));
    return true;
}

// Writes the scan's samples as a data file of this program under path.
bool writeProfile(const Scan &scan, const QString &path, QString &error)
{
    QFile in(scan.dataPath);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1").arg(scan.dataPath);
        return false;
    }
    // For example, 1000 traces of 512 samples need 1000 x 512 x 2 = 1,024,000 bytes. The size must
    // match exactly: with a wrong sample count each trace would start at a shifted place and the
    // targets would no longer lie where the description puts them.
    const qint64 bytes = scan.traces * scan.samples * 2;
    if (in.size() != bytes) {
        error = QStringLiteral("%1 holds %2 bytes, %3 traces x %4 samples need %5")
                    .arg(scan.dataPath)
                    .arg(in.size())
                    .arg(scan.traces)
                    .arg(scan.samples)
                    .arg(bytes);
        return false;
    }
    RadarHeader h;
    h.setTag(3);
    h.setScanLen(scan.samples);
    h.setTimeWnd(float(scan.windowNs));
    h.setFreq(scan.freqMhz);
    h.setScanSpeed(64.f);
    h.setScanInterScale(1);
    h.setScanInter(float(scan.stepCm));
    // Only the kind pipe takes 9; rebar, free and scans without a kind take 6.25.
    h.setDielConst(scan.kind == QLatin1String("pipe") ? 9.f : 6.25f); // soil, concrete
    h.setCreateTime(QDateTime::currentDateTime());
    h.setPegRange(1, 0.f, 1, 100.f, 10);
    QFile out(path);
    // The header goes out first and the samples follow directly behind it, so nothing may be
    // written to the file between this line and the copy loop.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !h.write(&out)) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // Both files store little-endian samples: the bytes are copied as they are.
    qint64 left = bytes;
    // Copies in pieces of at most 1 MiB, so a long scan never sits in memory whole: 2,500,000
    // bytes go as 1,048,576 twice and then 402,848. An empty read means an error or an early end,
    // and leaving on it keeps the loop from running forever.
    while (left > 0) {
        const QByteArray b = in.read(qMin<qint64>(left, 1 << 20));
        if (b.isEmpty() || out.write(b) != b.size()) {
            error = QStringLiteral("cannot copy %1 to %2").arg(scan.dataPath, path);
            return false;
        }
        left -= b.size();
    }
    // Comes after the loop because the header is checked against the size of the finished file,
    // samples included.
    if (!h.isValid(out.size())) {
        error = QStringLiteral("%1 does not describe a usable profile").arg(scan.dataPath);
        return false;
    }
    return true;
}

// The whole-profile background removal step at its dialog defaults (mean
// trace of the whole file, samples from the fifth on), file to file.
bool removeBackground(const QString &in, const QString &out, QString &error)
{
    // The work takes two objects: this one computes the mean trace by a direct call on the current
    // thread, the later one runs the subtraction as a job on its own thread. Alarms of both land
    // in the same string, which becomes the error text.
    FileProcessThread estimator;
    QString alarm;
    QObject::connect(&estimator, &FileProcessThread::showProcessAlarm, [&](const QString &m) { alarm = m; });
    // Sized for the longest possible trace because the header has not been read yet. Only the
    // first scanLen values are copied into the step's block below.
    QVector<double> mean(RadarHeader::MaxScanLen, 0.0);
    if (!estimator.calcMeanScan(in, mean.data())) {
        error = alarm.isEmpty() ? QStringLiteral("mean trace of %1 failed").arg(in) : alarm;
        return false;
    }
    QFile f(in);
    RadarHeader h;
    if (!f.open(QIODevice::ReadOnly) || !h.read(&f)) {
        error = QStringLiteral("cannot read %1").arg(in);
        return false;
    }
    // The trace count is derived from the file's size; both the step and the shape of the output
    // need it.
    const qint64 traces = h.scanCount(f.size());
    f.close();

    auto *block = new SubBkParam;
    std::copy(mean.constBegin(), mean.constBegin() + h.scanLen(), block->mean.begin());
    auto *step = new QProcessParam;
    step->setType(StepType::SubMeanTrace);
    step->setScanNum(int(traces));
    step->setFilePath(in);
    step->setOutFilePath(out);
    step->setChan(0);
    step->setParam(block);
    // The 4 is a zero-based index, which makes the fifth sample the first one processed.
    step->setSampleRange(4, 0);
    step->setStepFlag(1);
    OutputShape shape;
    // The order matters: outputShape fills the shape that createOutputFile uses, and the output
    // file has to be there before the job starts. The step is deleted on failure because no job
    // has received it yet.
    if (!outputShape(*step, h, traces, 0, OutputOrigin::Document, shape) || !createOutputFile(out, shape)) {
        delete step;
        error = QStringLiteral("cannot prepare %1").arg(out);
        return false;
    }

    FileProcessThread job;
    job.setJobKind(JobKind::StepList);
    job.setProcessParams({step});
    bool done = false;
    // The connection is direct because this thread blocks in wait() and runs no event loop; a
    // queued call would not arrive before done is tested. The lambdas therefore run on the worker,
    // and done and alarm are read here only after wait() has returned.
    QObject::connect(&job, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &job,
                     [&](int code, QProcessParam *) { done = done || code == StepCode::JobDone; },
                     Qt::DirectConnection);
    QObject::connect(&job, &FileProcessThread::showProcessAlarm, &job, [&](const QString &m) { alarm = m; },
                     Qt::DirectConnection);
    job.start();
    job.wait();
    // The file already exists before the job starts, so its presence alone proves nothing. Success
    // needs the JobDone code as well as an output that is still there at the end.
    if (!done || !QFile::exists(out)) {
        error = alarm.isEmpty() ? QStringLiteral("background removal of %1 failed").arg(in) : alarm;
        return false;
    }
    return true;
}

// Starts with the dialog's thresholds; main replaces them with the command line values, whose
// defaults are the same. The model is a file path or a Qt resource path starting with a colon.
struct DetectSettings {
    QString model;
    float conf = DialogSettings.confThreshold;
    float iou = DialogSettings.iouThreshold;
};

// Runs one detection job over every scan's profile, one step per scan.
// False (with the message) when the job did not run to its end.
bool detectAll(std::vector<Scan *> &scans, const DetectSettings &s, QString &error)
{
    // One job serves the whole list, with one step per scan. The step order follows the scans, and
    // index leads from the step pointer that the signals carry back to the position in scans.
    QList<QProcessParam *> steps;
    QHash<const QProcessParam *, int> index;
    for (size_t i = 0; i < scans.size(); ++i) {
        auto *step = new QProcessParam;
        step->setType(StepType::AutoDetect);
        step->setChan(0);
        step->setFilePath(scans[i]->profilePath);
        // A detection step writes no data file here; its output path field carries the path of the
        // model instead.
        step->setOutFilePath(s.model);
        // Each step gets its own copy of the settings, so the thresholds set below do not touch
        // the shared constant.
        auto *p = new AutoDetectParam(DialogSettings);
        p->iouThreshold = s.iou;
        p->confThreshold = s.conf;
        step->setParam(p);
        index.insert(step, int(i));
        steps << step;
    }
    FileProcessThread job;
    job.setJobKind(JobKind::Detect);
    job.setProcessParams(steps);
    // The position of the scan being worked on, -1 before the first step begins. The chunks of
    // boxes and the alarms do not name their scan, so the handlers below attribute them by this
    // value, which relies on the signals arriving in order.
    int current = -1;
    bool began = false, done = false;
    QStringList alarms;
    // Direct connections: everything arrives in the worker, in order.
    QObject::connect(&job, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &job,
                     [&](int code, QProcessParam *p) {
                         // JobBegins separates two kinds of failure: without it the error below
                         // speaks of the model, while an alarm after it belongs to the current
                         // scan. StepDone marks a scan as detected even if it yielded no box.
                         if (code == StepCode::JobBegins)
                             began = true;
                         else if (code == StepCode::StepBegins)
                             current = index.value(p, -1);
                         else if (code == StepCode::StepDone && current >= 0)
                             scans[size_t(current)]->detected = true;
                         else if (code == StepCode::JobDone)
                             done = true;
                     },
                     Qt::DirectConnection);
    QObject::connect(&job, &FileProcessThread::targetsDetected, &job,
                     [&](const DetectedChunk &c) {
                         // A scan's boxes come in several chunks, so they are appended. Chunks
                         // that arrive while no known step is current are dropped.
                         if (current >= 0)
                             scans[size_t(current)]->boxes += c.detections;
                     },
                     Qt::DirectConnection);
    QObject::connect(&job, &FileProcessThread::showProcessAlarm, &job,
                     [&](const QString &m) {
                         alarms << m;
                         // An alarm during a step costs only that scan: it is reported by name and
                         // marked, and the others are still scored if the job reaches its end.
                         // Earlier alarms are only collected, for the error text after wait().
                         if (began && current >= 0) {
                             warn(QStringLiteral("%1: %2").arg(scans[size_t(current)]->name, m));
                             scans[size_t(current)]->profilePath.clear(); // marks it failed
                         }
                     },
                     Qt::DirectConnection);
    job.start();
    job.wait();
    // Fails the whole run, unlike the alarm of a single scan. The text is built in two steps:
    // first the collected alarms, then, if the job never began, a message about the model that
    // wraps them.
    if (!began || !done) {
        error = alarms.isEmpty() ? QStringLiteral("the detection job did not finish") : alarms.join(QLatin1String("; "));
        if (!began)
            error = QStringLiteral("cannot load the model %1 (%2)").arg(s.model, error);
        return false;
    }
    // Settled after the job and not in the alarm handler, because a StepDone that follows the
    // alarm would set the flag to true again. Main then counts the scan as skipped and ignores the
    // boxes it had gathered.
    for (Scan *scan : scans)
        if (scan->profilePath.isEmpty())
            scan->detected = false;
    return true;
}

// A box holds a point when the point lies within its edges (x counts traces,
// y samples).
bool holds(const QRect &box, const Target &t)
{
    // Both edges count as inside. The far edge is x + width and not QRect::right(), which is one
    // less: a box at x 10 with width 5 holds 10 to 15, so a centre at 14.6 is still inside. Adding
    // in double also rules out an integer overflow.
    return t.x >= box.x() && t.x <= double(box.x()) + box.width() && t.y >= box.y()
        && t.y <= double(box.y()) + box.height();
}

// Linear interpolation between order statistics (q from 0 to 1).
double quantile(std::vector<double> v, double q)
{
    // An empty set has no quantile; the NAN returned for it is printed as "-" by fmt.
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    // For the scores 0.5, 0.6, 0.8 and 0.9 and q = 0.1 the position is 0.1 x 3 = 0.3, which gives
    // 0.5 + 0.1 x 0.3 = 0.53; the median lies at 1.5 and gives 0.7. The upper index is clamped, so
    // a single value or q = 1 does not read past the end.
    const double pos = q * double(v.size() - 1);
    const size_t lo = size_t(std::floor(pos));
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

// What a user sees of the targets: a target counts as found only by a box
// that holds it and no other target. A box holding two or more targets is a
// merged box and a miss for each of them; a further box that holds only a
// target found already is a repeat.
struct ScanScore {
    int targets = 0;
    int found = 0;                   // held alone by some box
    std::vector<double> scores;      // of found targets: the best box holding it alone
    std::vector<int> insideCount;    // per box: targets it holds
    std::vector<double> targetScore; // per target, -1 when not found
    int merged = 0;                  // boxes holding two or more targets
    int mergedTargets = 0;           // targets those boxes hold, counted per box
    int mergedOneRow = 0;            // merged boxes holding two targets of one row
    int repeats = 0;                 // boxes holding one target that another box holds alone
    int falseBoxes = 0;              // boxes holding none, on scans with targets
};

// Goes over the boxes first, counting the targets in each, then over the targets to see which were
// held alone. Take targets A and B of one row and four boxes: two on A alone, one over both, one
// on nothing. That gives found 1, repeats 1, merged 1 holding 2, one of one row and one false box;
// B is missed although a box covers it.
ScanScore score(const Scan &scan)
{
    ScanScore r;
    r.targets = scan.targets.size();
    r.insideCount.assign(size_t(scan.boxes.size()), 0);
    r.targetScore.assign(size_t(r.targets), -1);
    std::vector<int> aloneBoxes(size_t(r.targets), 0);
    for (int b = 0; b < scan.boxes.size(); ++b) {
        const Detection &d = scan.boxes[b];
        QHash<int, int> perRow;
        // The index is overwritten with each target held, so it means something only when n ends
        // up as 1.
        int n = 0, only = -1;
        for (int i = 0; i < r.targets; ++i)
            if (holds(d.box, scan.targets[i])) {
                ++n;
                only = i;
                ++perRow[scan.targets[i].row];
            }
        r.insideCount[size_t(b)] = n;
        if (n == 1) {
            double &best = r.targetScore[size_t(only)];
            // The first box replaces the -1 and later ones only raise the value, so a target held
            // alone at 0.6 and at 0.8 scores 0.8.
            best = std::max(best, double(d.confidence));
            ++aloneBoxes[size_t(only)];
        } else if (n >= 2) {
            ++r.merged;
            // Added per box: a target inside two merged boxes is counted twice, so this sum can
            // exceed the number of targets.
            r.mergedTargets += n;
            for (int c : perRow)
                if (c >= 2) {
                    // Iterating the hash gives the count for each row. The loop stops at the first
                    // row with two or more, so a box over two pairs in different rows still adds
                    // one.
                    ++r.mergedOneRow;
                    break;
                }
        } else if (r.targets > 0) {
            // Reached only when the scan has targets. Boxes on a target-free scan are counted by
            // main, which reports them as a rate per length of profile.
            ++r.falseBoxes;
        }
    }
    for (int i = 0; i < r.targets; ++i) {
        if (aloneBoxes[size_t(i)] > 0) {
            ++r.found;
            r.scores.push_back(r.targetScore[size_t(i)]);
            // Of the boxes that hold this target alone one is the find and the rest are repeats:
            // three boxes give two repeats.
            r.repeats += aloneBoxes[size_t(i)] - 1;
        }
    }
    return r;
}

QString fmt(double v, int decimals = 2)
{
    return std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'f', decimals);
}

QString percent(int part, int whole)
{
    // Starting with 100.0 makes the division a floating-point one: 37 of 40 gives 92.5 %. With no
    // targets at all a dash stands in for the undefined share.
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %") : QStringLiteral("-");
}

bool writeDump(const QString &dir, const Scan &scan, const ScanScore &s)
{
    QFile f(QDir(dir).filePath(scan.name + QStringLiteral(".det.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "# " << scan.name << ": boxes as class confidence x y width height (traces, samples) targets-inside\n";
    for (int b = 0; b < scan.boxes.size(); ++b) {
        const Detection &d = scan.boxes[b];
        out << "box " << d.classId << ' ' << QString::number(d.confidence, 'f', 4) << ' ' << d.box.x() << ' '
            << d.box.y() << ' ' << d.box.width() << ' ' << d.box.height() << ' ' << s.insideCount[size_t(b)] << '\n';
    }
    for (int i = 0; i < scan.targets.size(); ++i) {
        const Target &t = scan.targets[i];
        out << "target " << t.x << ' ' << t.y << ' ' << t.row << ' ';
        // The -1 set by score means that no box held the target alone, so a score of 0 still
        // counts as found.
        if (s.targetScore[size_t(i)] >= 0)
            out << "found " << QString::number(s.targetScore[size_t(i)], 'f', 4) << '\n';
        else
            out << "missed\n"; // held by no box, or only by boxes holding other targets too
    }
    return f.error() == QFile::NoError;
}

// Sums the scores of several scans. Main keeps one for all scans with targets and one for each
// kind, and adds each such scan to both.
struct Tally {
    int targets = 0;
    int found = 0;
    int merged = 0;
    int mergedTargets = 0;
    int repeats = 0;
    int falseBoxes = 0;
    std::vector<double> scores;
    void add(const ScanScore &s)
    {
        targets += s.targets;
        found += s.found;
        merged += s.merged;
        mergedTargets += s.mergedTargets;
        repeats += s.repeats;
        falseBoxes += s.falseBoxes;
        // The single scores are pooled and not averaged per scan, so the median and p10 are taken
        // over all found targets and a scan with many targets weighs more.
        scores.insert(scores.end(), s.scores.begin(), s.scores.end());
    }
    QString line(const QString &label) const
    {
        // Each arg() call fills the lowest-numbered marker left, so the calls must stay in the
        // order of the numbers. The negative width pads the label on the right, the positive ones
        // align the numbers to the right.
        return QStringLiteral("  %1 %2 targets, %3 found alone (%4), %5 merged boxes holding %6, %7 repeats, "
                              "%8 boxes at no target; score median %9, p10 %10")
            .arg(label, -8)
            .arg(targets, 6)
            .arg(found, 6)
            .arg(percent(found, targets), 7)
            .arg(merged, 4)
            .arg(mergedTargets, 4)
            .arg(repeats, 4)
            .arg(falseBoxes, 4)
            .arg(fmt(quantile(scores, 0.5)))
            .arg(fmt(quantile(scores, 0.1)));
    }
};

} // namespace

// Returns 0 when every selected scan was scored, 2 when the report was printed but something was
// skipped, and 1 when there is no report: wrong arguments, no usable scan, or a job that did not
// finish. The report goes to stdout and the messages to stderr, so they can be redirected
// separately.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("detect_eval"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Scores a detection model on a directory of scans (NAME.i16 + NAME.txt) through the program's own "
        "detection job at the detection dialog's settings."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("dir"), QStringLiteral("directory of scans"));
    const QCommandLineOption modelOpt(QStringLiteral("model"), QStringLiteral("scrambled model (default the built-in one)"),
                                      QStringLiteral("path"), QStringLiteral(":/res/radar.enc"));
    const QCommandLineOption bgOpt(QStringLiteral("background-removal"),
                                   QStringLiteral("remove the whole-profile mean trace before detecting"));
    const QCommandLineOption perScanOpt(QStringLiteral("per-scan"), QStringLiteral("one line per scan"));
    const QCommandLineOption dumpOpt(QStringLiteral("dump"), QStringLiteral("write each scan's boxes to dir/NAME.det.txt and the profile they were found in to dir/NAME.grd"),
                                     QStringLiteral("dir"));
    const QCommandLineOption setOpt(QStringLiteral("set"), QStringLiteral("only scans of this set (train or val)"),
                                    QStringLiteral("name"));
    const QCommandLineOption confOpt(QStringLiteral("conf"), QStringLiteral("confidence threshold (dialog: 0.5)"),
                                     QStringLiteral("value"), QString::number(double(DialogSettings.confThreshold)));
    const QCommandLineOption iouOpt(QStringLiteral("iou"), QStringLiteral("suppression overlap threshold (dialog: 0.35)"),
                                    QStringLiteral("value"), QString::number(double(DialogSettings.iouThreshold)));
    cli.addOptions({modelOpt, bgOpt, perScanOpt, dumpOpt, setOpt, confOpt, iouOpt});
    // Does not return for --help or an unknown option: Qt prints its text and ends the program.
    cli.process(app);

    if (cli.positionalArguments().size() != 1) {
        warn(QStringLiteral("give one directory of scans (see --help)"));
        return 1;
    }
    const QString dirPath = cli.positionalArguments().first();
    QDir dir(dirPath);
    if (!dir.exists()) {
        warn(QStringLiteral("no directory %1").arg(dirPath));
        return 1;
    }
    DetectSettings settings;
    settings.model = cli.value(modelOpt);
    bool okConf = false, okIou = false;
    const double conf = cli.value(confOpt).toDouble(&okConf), iou = cli.value(iouOpt).toDouble(&okIou);
    if (!okConf || !okIou || conf < 0 || conf > 1 || iou < 0 || iou > 1) {
        warn(QStringLiteral("--conf and --iou take numbers from 0 to 1"));
        return 1;
    }
    settings.conf = float(conf);
    settings.iou = float(iou);
    // A path starting with a colon lies in the Qt resources and is not tested here; if it cannot
    // be loaded, that shows only when the job starts.
    if (!settings.model.startsWith(QLatin1Char(':')) && !QFileInfo(settings.model).isFile()) {
        warn(QStringLiteral("no model file %1").arg(settings.model));
        return 1;
    }
    const QString onlySet = cli.value(setOpt);
    const QString dumpDir = cli.value(dumpOpt);
    // Made before the detection, so an unusable folder ends the run at once and not after the long
    // work.
    if (!dumpDir.isEmpty() && !QDir().mkpath(dumpDir)) {
        warn(QStringLiteral("cannot make %1").arg(dumpDir));
        return 1;
    }
    const bool background = cli.isSet(bgOpt);

    // Holds the converted profiles and deletes them when main returns, so it has to live until the
    // last profile has been copied in the dump step.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/detect_eval-XXXXXX"));
    if (!work.isValid()) {
        warn(QStringLiteral("cannot make a temporary directory"));
        return 1;
    }

    // Read and convert the scans; a damaged one is reported and skipped.
    int skipped = 0;
    std::vector<Scan> scans;
    const QStringList texts = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    const QStringList datas = dir.entryList({QStringLiteral("*.i16")}, QDir::Files, QDir::Name);
    // Looks for samples without a description. The match is on everything before the last dot, so
    // a.b.i16 needs a.b.txt. This comes before the --set filter, since without a description the
    // scan's set is unknown.
    for (const QString &d : datas)
        if (!texts.contains(QFileInfo(d).completeBaseName() + QStringLiteral(".txt"))) {
            warn(QStringLiteral("%1 has no description; skipped").arg(dir.filePath(d)));
            ++skipped;
        }
    for (const QString &t : texts) {
        Scan scan;
        scan.name = QFileInfo(t).completeBaseName();
        scan.dataPath = dir.filePath(scan.name + QStringLiteral(".i16"));
        QString error;
        if (!QFileInfo(scan.dataPath).isFile()) {
            warn(QStringLiteral("%1 has no samples (%2); skipped").arg(dir.filePath(t), scan.dataPath));
            ++skipped;
            continue;
        }
        if (!readDescription(dir.filePath(t), scan, error)) {
            warn(error + QStringLiteral("; skipped"));
            ++skipped;
            continue;
        }
        // Scans of other sets are passed over silently and do not count as skipped, so they leave
        // the exit code at 0. The filter needs the description, so a damaged one is reported
        // whatever its set would have been.
        if (!onlySet.isEmpty() && scan.set != onlySet)
            continue;
        // Numbered by the scans accepted so far, which keeps the names unique whatever the scans
        // are called. If a scan fails, the next one takes the same number, and writeProfile
        // truncates the leftover file.
        const QString raw = QDir(work.path()).filePath(QStringLiteral("scan%1.grd").arg(scans.size()));
        if (!writeProfile(scan, raw, error)) {
            warn(error + QStringLiteral("; skipped"));
            ++skipped;
            continue;
        }
        scan.profilePath = raw;
        if (background) {
            const QString cleaned = QDir(work.path()).filePath(QStringLiteral("scan%1-bg.grd").arg(scans.size()));
            if (!removeBackground(raw, cleaned, error)) {
                warn(QStringLiteral("%1: %2; skipped").arg(scan.name, error));
                ++skipped;
                continue;
            }
            // From here on only the cleaned profile is used, for the detection and for the dump,
            // so the raw copy need not take up room until the end.
            QFile::remove(raw);
            scan.profilePath = cleaned;
        }
        scans.push_back(scan);
    }
    if (scans.empty()) {
        warn(onlySet.isEmpty() ? QStringLiteral("no readable scans in %1").arg(dirPath)
                               : QStringLiteral("no readable scans of set %1 in %2").arg(onlySet, dirPath));
        return 1;
    }

    // The pointers are taken only now that scans has stopped growing: a later push_back could move
    // its elements and leave them dangling.
    std::vector<Scan *> queue;
    for (Scan &s : scans)
        queue.push_back(&s);
    QString error;
    if (!detectAll(queue, settings, error)) {
        warn(error);
        return 1;
    }

    // Score.
    QTextStream out(stdout);
    Tally all;
    // An ordered map, so the lines per kind come out in the same order on every run.
    std::map<QString, Tally> byKind;
    int scansWithTargets = 0, freeScans = 0, freeBoxes = 0, mergedOneRow = 0;
    qint64 freeTraces = 0, targetTraces = 0;
    std::map<QString, int> sets;
    if (cli.isSet(perScanOpt))
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12\n")
                   .arg(QStringLiteral("scan"), -24)
                   .arg(QStringLiteral("set"), -5)
                   .arg(QStringLiteral("kind"), -5)
                   .arg(QStringLiteral("traces"), 7)
                   .arg(QStringLiteral("targets"), 7)
                   .arg(QStringLiteral("alone"), 6)
                   .arg(QStringLiteral("boxes"), 6)
                   .arg(QStringLiteral("merged"), 6)
                   .arg(QStringLiteral("holding"), 7)
                   .arg(QStringLiteral("repeat"), 6)
                   .arg(QStringLiteral("false"), 6)
                   .arg(QStringLiteral("min score"), 9);
    for (const Scan &scan : scans) {
        // A failed scan enters no total. Counting its targets as missed would blame the model for
        // a scan that was never fully processed.
        if (!scan.detected) {
            ++skipped;
            continue;
        }
        const ScanScore s = score(scan);
        ++sets[scan.set.isEmpty() ? QStringLiteral("(none)") : scan.set];
        // Decided by the target lines and not by the kind: a scan of kind rebar without targets
        // also counts as target-free.
        if (s.targets > 0) {
            ++scansWithTargets;
            targetTraces += scan.traces;
            all.add(s);
            const QString kind = scan.kind.isEmpty() ? QStringLiteral("(none)") : scan.kind;
            byKind[kind].add(s);
            mergedOneRow += s.mergedOneRow;
        } else {
            ++freeScans;
            freeTraces += scan.traces;
            freeBoxes += scan.boxes.size();
        }
        if (cli.isSet(perScanOpt)) {
            // The weakest of the found targets, which shows how near the scan came to losing one
            // at a higher confidence threshold. It is a dash when nothing was found.
            const double low = s.scores.empty() ? NAN : *std::min_element(s.scores.begin(), s.scores.end());
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12\n")
                       .arg(scan.name, -24)
                       .arg(scan.set.isEmpty() ? QStringLiteral("-") : scan.set, -5)
                       .arg(scan.kind.isEmpty() ? QStringLiteral("-") : scan.kind, -5)
                       .arg(scan.traces, 7)
                       .arg(s.targets, 7)
                       .arg(s.found, 6)
                       .arg(scan.boxes.size(), 6)
                       .arg(s.merged, 6)
                       .arg(s.mergedTargets, 7)
                       .arg(s.repeats, 6)
                       .arg(s.falseBoxes, 6)
                       .arg(fmt(low), 9);
        }
        if (!dumpDir.isEmpty()) {
            // The boxes, and the profile they were found in (to open in the program).
            const QString grd = QDir(dumpDir).filePath(scan.name + QStringLiteral(".grd"));
            // QFile::copy refuses to overwrite, so a profile left by an earlier run has to go
            // first.
            QFile::remove(grd);
            // A failed dump is only reported; the scan stays in the totals and the exit code does
            // not change.
            if (!writeDump(dumpDir, scan, s) || !QFile::copy(scan.profilePath, grd))
                warn(QStringLiteral("cannot write the boxes of %1 to %2").arg(scan.name, dumpDir));
        }
    }

    QStringList setNames;
    for (const auto &kv : sets)
        setNames << QStringLiteral("%1 %2").arg(kv.first).arg(kv.second);
    out << QStringLiteral("model          %1\n").arg(settings.model);
    out << QStringLiteral("processing     %1\n")
               .arg(background ? QStringLiteral("whole-profile background removal, then detection")
                               : QStringLiteral("detection on the raw scans"));
    // The first three values come from the dialog's settings because no option changes them; the
    // two thresholds are the ones used in this run.
    out << QStringLiteral("settings       input %1, overlap %2, windows per chunk %3, iou %4, confidence %5\n")
               .arg(DialogSettings.inputSize)
               .arg(DialogSettings.overlap)
               .arg(DialogSettings.windowsPerChunk)
               .arg(double(settings.iou))
               .arg(double(settings.conf));
    out << QStringLiteral("scans          %1 scored (%2 with targets, %3 target-free; sets: %4), %5 skipped\n")
               .arg(scansWithTargets + freeScans)
               .arg(scansWithTargets)
               .arg(freeScans)
               .arg(setNames.join(QLatin1String(", ")))
               .arg(skipped);
    out << QStringLiteral("targets        %1 in %2 traces\n").arg(all.targets).arg(targetTraces);
    out << all.line(QStringLiteral("all")) << '\n';
    for (const auto &kv : byKind)
        out << kv.second.line(kv.first) << '\n';
    // For example, 3 boxes in 12000 traces give 0.250 per 1000 traces. Without target-free scans a
    // dash is printed instead of a division by zero.
    out << QStringLiteral("target-free    %1 boxes in %2 traces: %3 per 1000 traces\n")
               .arg(freeBoxes)
               .arg(freeTraces)
               .arg(freeTraces > 0 ? fmt(1000.0 * freeBoxes / double(freeTraces), 3) : QStringLiteral("-"));
    // The last number counts boxes and not targets, since each merged box adds at most one to it.
    out << QStringLiteral("merged         %1 boxes hold two or more targets, %2 targets in all (%3 of them two "
                          "bars of one row); a target counts as found only alone in a box\n")
               .arg(all.merged)
               .arg(all.mergedTargets)
               .arg(mergedOneRow);
    out << QStringLiteral("repeats        %1 further boxes hold a target that another box holds alone\n").arg(all.repeats);
    out << QStringLiteral("false boxes    %1 boxes hold no target on scans with targets\n").arg(all.falseBoxes);
    // Sends the report out before the closing warning, so that the two appear in order when both
    // streams go to one terminal.
    out.flush();
    if (skipped > 0) {
        warn(QStringLiteral("%1 scan(s) skipped, see above").arg(skipped));
        return 2;
    }
    return 0;
}
