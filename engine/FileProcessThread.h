#pragma once
// The background worker of all file processing. One object runs one job: the
// starter sets the job kind and inputs in the GUI thread, connects the signals
// and starts it; afterwards the GUI thread only calls onStop. Everything else
// comes back through queued signals.
//
// Step ownership: steps handed in with setProcessParams belong to the thread
// object. After it emits processStepChanged(12, step) the worker no longer
// touches the step; the receiver may read it in its slot but never deletes
// it. The work record sent with code 14 or 16 is kept the same way. All of
// them are deleted with the thread object, so nothing leaks when the receiver
// is gone before a queued code arrives.
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "writeio/WriteIO.h"
#include "detection/Detection.h"

#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFile;
class QRegularExpression;
class Layer;
class SerialWorker;

namespace JobKind {
enum : int {
    None = 0,
    ConvertFieldFiles = 1,
    Batch = 16,
    ExportImage = 17,
    StepList = 18,
    CreateProject = 19,
    Import = 20,
    ExportAmplitude = 21,
    Detect = 22,
};
}

// Codes of processStepChanged.
namespace StepCode {
enum : int {
    JobBegins = 10,
    StepBegins = 11,
    StepDone = 12,
    StepProgress = 13,
    JobDone = 14,
    JobStopped = 16, // also the end of a job that failed
};
}

// The tracked samples of one block of a tracking step, handed to the document
// by value (entry k belongs to trace blockBegin + k).
struct TrackedBlock {
    int chan = 0;
    int target = 1; // 1 the ground layer, other: the channel's last layer
    int pass = 0;   // 1 forward, 2 backward
    int blockBegin = 0;
    int blockEnd = -1;
    QVector<qint16> samples;
};
Q_DECLARE_METATYPE(TrackedBlock)

// The thicknesses computed by a layer-thickness step, handed to the document
// by value. layer identifies the document's layer; the worker never uses it.
// The receiver replaces that layer's thickness list with these points, marks
// it as having thicknesses and shows it as a line.
struct LayerThickResult {
    int chan = 0;
    const Layer *layer = nullptr;
    bool complete = false;    // false when the step was stopped
    bool hasThick = false;    // false: the layer had no velocities, nothing was computed
    QVector<qint32> scans;    // one entry per thickness point, in line order
    QVector<float> thickness; // m; -1 where the line is not picked
};
Q_DECLARE_METATYPE(LayerThickResult)

// The detections of one finished chunk of a detection step, handed to the
// document by value: boxes in traces of the file and samples of the trace.
// progress is the trace after the chunk. Boxes that reach into the next
// chunk come with that chunk, merged with what it finds there.
struct DetectedChunk {
    int chan = 0;
    int progress = 0;
    QList<Detection> detections;
};
Q_DECLARE_METATYPE(DetectedChunk)
Q_DECLARE_METATYPE(QProcessParam *)

class FileProcessThread : public QThread {
    Q_OBJECT
public:
    explicit FileProcessThread(QObject *parent = nullptr);
    ~FileProcessThread() override;

    // Set-up, GUI thread, before start.
    void setJobKind(int kind) { m_jobKind = kind; }
    int jobKind() const { return m_jobKind; }
    void setProjectPath(const QString &path) { m_projectPath = path; }
    void setFileInfos(const QList<QFileInfo> &infos) { m_fileInfos = infos; }
    // The steps pass to the thread (see the ownership note above). What the
    // steps refer to in the document (ground and thickness layers) is copied
    // here, so the job never reads document objects while it runs.
    void setProcessParams(const QList<QProcessParam *> &steps);
    void setBatchFiles(const QList<QList<QFileInfo>> &files) { m_batchFiles = files; }
    void setBatchParams(const QList<QList<QProcessParam *>> &params) { m_batchParams = params; }
    void setChanFiles(const QStringList &files) { m_chanFiles = files; }
    // Traces the document shows of each of the chan files: a batch input
    // among them that holds fewer is refused.
    void setChanTraces(const QVector<qint64> &counts) { m_chanTraces = counts; }
    QStringList outFiles() const { return m_outFiles; }
    // Description stored in a new project's file; empty by default.
    void setProjectDescription(const QString &text) { m_projectDesc = text; }
    bool isStopRequested() const { return m_stop.load(); }
    // Runs in the worker thread as each job begins, before it does anything:
    // tests reach a job that another part started (its signals, onStop)
    // there. An empty one removes it; returns the one it replaces.
    using JobStartProbe = std::function<void(FileProcessThread *)>;
    static JobStartProbe setJobStartProbe(JobStartProbe probe);

    static bool isDigits(const QString &text);
    // The message of an input data file that holds only have whole traces
    // where a job was given (or found when it began) given traces: nothing
    // was made of it.
    static QString inputShortMessage(const QString &path, qint64 have, qint64 given);
    // The same as a reason that follows another message.
    static QString inputShortReason(qint64 have, qint64 given);
    // "拷贝文件<file>" + failed (the translated "失败！- NNN") with why on a
    // line of its own: file is to, the copy that could not be written, or
    // from where it could not be read (fromFailed).
    static QString copyFailure(const QString &from, const QString &to, bool fromFailed, const QString &why,
                               const QString &failed);
    // "删除文件<file>失败！- 123" with why on a line of its own, for each
    // removal that failed, one after another.
    static QString removalFailures(const writeio::FailedRemovals &failed);

    // Opens the input read-only and reads its header into header, then opens
    // the existing output read-write at its first trace. On failure a
    // numbered message goes out through showProcessAlarm and nothing stays open.
    bool openFiles(QFile &in, QFile &out, RadarHeader &header);
    // "创建数据文件<output>失败！- 001" of out, an output's working file,
    // with why writing it failed (a full disk...) on a line of its own.
    QString outputFailure(const QFile &out, const QString &why = QString()) const;

    // Synchronous operations for callers that never start this object.
    // Applies one step to traces x scanLen int16 samples in place; the step is
    // deleted before returning.
    void processBlock(qint16 *block, int scanLen, int traces, QProcessParam *step);
    // Field settings of the header applied to one trace (at most 8192 samples)
    // in place, with the running background and stacking states of this object.
    void processRealtimeScan(qint16 *trace, const RadarHeader &header);
    void resetRealtimeState();

    // Estimators over a whole data file: out receives scanLen values (the
    // caller provides at least that many). On an input that cannot be read,
    // or that holds fewer than the given traces (the count its document
    // shows; 0: any), a numbered message is sent and out is left unchanged;
    // they return false.
    bool calcCompensationGain(const QString &path, double *out, qint64 given = 0);
    bool calcAdaptiveGain(const QString &path, double *out, qint64 given = 0);
    bool calcAutoGain(const QString &path, double *out, qint64 given = 0);
    // Writes to work a copy of the data file source run through steps, each
    // as the batch job runs it, for the estimators above: the copy holds the
    // first traces the estimators read when every step treats each trace on
    // its own, the whole result otherwise. The steps get work as their
    // paths. False, with the alarm emitted, when a step failed: it names
    // source (never work) and gives the reason on lines of their own.
    bool runStepsOnCopy(const QString &source, const QString &work, const QList<QProcessParam *> &steps);
    bool calcTimeGain(const QString &path, double *out, qint64 given = 0);
    bool calcMeanScan(const QString &path, double *out, qint64 given = 0);

    // Batch helpers. Marked traces of a data file (0 and a message when it
    // cannot be read); false when a distance normalisation of the list would
    // change the trace count of the source by more than a factor of 20.
    int countMarks(const QString &path);
    bool checkDistanceNorm(const QString &path, const QList<QProcessParam *> &steps);
    // Folder of a source's batch outputs; the next free output number there
    // (0 and a message when the folder cannot be made) and the output's name.
    static QString batchFolder(const QString &path);
    int nextBatchNumber(const QString &path, const QString &folder);
    static QString batchOutputName(const QString &path, const QString &folder, int number);

public slots:
    void onStop() { m_stop.store(true); }

signals:
    void fileNameChanged(const QString &fileName, int fileCount, int index);
    void processProgressChanged(int step, int size, int chanIndex, const QVariant &value);
    void processProgressChanged(int step, int size, int chanIndex);
    void processProgressChanged(int step, int size);
    void processProgressChanged(int step);
    void processStepChanged(int step, QProcessParam *param);
    void processStepChanged(QProcessParam *param);
    void showProcessAlarm(const QString &msg);
    // Emitted before the progress code 13 of each tracking block.
    void layerTracked(const TrackedBlock &block);
    // Emitted before the code 12 of a layer-thickness step.
    void layerThickCalculated(const LayerThickResult &result);
    // Emitted before the progress code 13 of each chunk of a detection step,
    // and once more for boxes still held back when the job is stopped.
    void targetsDetected(const DetectedChunk &chunk);
    // Emitted before the code 12 of a step whose output name another run
    // (another computer saving into the folder) completed first: the file
    // there is that run's, this step's output was dropped.
    void outputRefused(const QString &path);

protected:
    void run() override;

private:
    // Jobs 19, 20, 16, 1 and 21.
    void createProject();
    // Copies the input files and their side files into the project's radar
    // data folder. With copies given, the first copy that fails ends it:
    // false, copies naming what it made.
    bool importData(const QString &targetFolder, QStringList *copies = nullptr, QString *failure = nullptr);
    void runBatch();
    void runBatchFile(const QString &path, const QList<QProcessParam *> &steps);
    bool runBatchStep(QProcessParam *step);
    bool prepareBatchOutput(QProcessParam *step);
    void processRealtimeFiles();
    void exportAmplitudeCsv();
    void exportProfileImages();
    // Job 22.
    void detectTargets();

    // Job 18 and its executors.
    enum class StepResult { Done, Stopped, Failed };
    // An open step: both files, the input header and the processed rows.
    struct StepFiles;
    void runStepList();
    StepResult runStep(QProcessParam *step);
    StepResult processFile(QProcessParam *step);
    StepResult calcLayerThick(QProcessParam *step);
    StepResult removeBackgroundFile(QProcessParam *step);
    StepResult runningAverageFile(QProcessParam *step);
    StepResult stackingAverageFile(QProcessParam *step);
    StepResult migrateFile(QProcessParam *step);
    StepResult resampleVerticalFile(QProcessParam *step);
    StepResult resampleHorizontalFile(QProcessParam *step);
    StepResult reverseScansFile(QProcessParam *step);
    StepResult reversePolarityFile(QProcessParam *step);
    StepResult normalizeScansFile(QProcessParam *step);
    StepResult normalizeByMarksFile(QProcessParam *step);
    StepResult normalizeByDistanceFile(QProcessParam *step);
    StepResult cutProfileFile(QProcessParam *step);
    StepResult segmentNormalizeFile(QProcessParam *step);
    StepResult trackLayerFile(QProcessParam *step);

    StepResult windowFile(QProcessParam *step, bool background);
    // Input traces [from, from + L) resampled to G rebuilt traces at output
    // trace outPos.
    struct ResampleSpan {
        qint64 from = 0, L = 0, G = 0, outPos = 0;
    };
    // marked, when set, receives the input traces whose mark bit is set, in order.
    StepResult resampleSpans(StepFiles &f, QProcessParam *step, const std::vector<ResampleSpan> &spans,
                             QVector<qint64> *marked = nullptr);
    // openFiles, then code 11; false (nothing emitted but the alarm) on failure.
    bool beginStep(QProcessParam *step, StepFiles &f);
    // Closes the files and emits code 12; passes result through.
    StepResult endStep(QProcessParam *step, StepFiles &f, StepResult result);
    // Whole-trace reads and writes that report a short read or a failed write.
    bool readInput(StepFiles &f, qint16 *buf, qint64 n);
    bool writeOutput(StepFiles &f, const qint16 *buf, qint64 n);
    // Steps that change each block of traces on its own: reads the input in
    // blocks of up to 1000 traces; transform(buf, n, done) changes the n traces
    // in buf (done traces precede them) and returns the n output traces, buf or
    // a buffer of its own. Writes them, reports progress and ends the step.
    using BlockTransform = std::function<const qint16 *(qint16 *buf, qint64 n, qint64 done)>;
    StepResult transformBlocks(QProcessParam *step, StepFiles &f, const BlockTransform &transform);
    // Steps whose operation treats every trace on its own, streamed
    // (BlockStream) in blocks of up to 1000 traces: prepare(slot, trace, n)
    // runs on the reader thread with the design trace of a block of n traces
    // (dsp::deconvolutionDesignTrace), strip(slot, buf, b, e) reads traces
    // [b, e) of the block into buf and changes them in place on the pool's
    // threads. Writes the blocks, reports progress and ends the step.
    using BlockPrepare = std::function<void(int slot, const qint16 *trace, qint64 n)>;
    using StripTransform = std::function<void(int slot, qint16 *buf, int b, int e)>;
    StepResult streamStrips(QProcessParam *step, StepFiles &f, const BlockPrepare &prepare,
                            const StripTransform &strip);
    // Ends a streamed step with the message its end (a BlockStream::End) calls
    // for. readShort: a piece's own read fell short, so a write refused for it
    // is reported as the failed read it is.
    StepResult endStreamedStep(QProcessParam *step, StepFiles &f, int end, bool readShort = false);
    // The same message, without ending the step.
    StepResult streamOutcome(StepFiles &f, int end, bool readShort = false);
    // Writes handed to a writer thread, confirmed in block order: confirms
    // blocks confirmed .. upto - 1 (waiting for them when wait is set, else
    // only those already done), reporting progressOf(blocks confirmed) where
    // it is not negative. False, with the write failure sent, on a failed write.
    bool confirmWrites(SerialWorker &writer, const QVector<int> &tickets, qint64 &confirmed, qint64 upto, bool wait,
                       QProcessParam *step, StepFiles &f, const std::function<qint64(qint64)> &progressOf);
    bool seekInput(StepFiles &f, qint64 scan);
    bool seekOutput(StepFiles &f, qint64 scan);
    void stepProgress(QProcessParam *step, qint64 progress);
    void stepDone(QProcessParam *step);
    void zeroStackState();
    void stepBegins(QProcessParam *step) { emit processStepChanged(StepCode::StepBegins, step); }
    // "打开数据文件" + path + ending (a translated "失败！- 0nn").
    void readFailed(const QString &path, const char *ending);
    // A read of in (data file with header) failed: when the file now holds
    // fewer whole traces than given, the short-input message (107), else
    // readFailed(path, ending). Always false.
    bool readFailed(QFile &in, const RadarHeader &header, qint64 given, const char *ending);
    // A step's input read failed (readFailed above with code 033).
    bool inputFailed(StepFiles &f);
    void inputShort(const QString &path, qint64 have, qint64 given);
    // An estimator's input as OpenedFile::open found it (0 open, 1 unreadable,
    // 2 short): false, with the message, unless it is open.
    bool estimateOpened(int state, const QString &path, qint64 have, qint64 given, const char *ending);
    // Export jobs: opens a data file and reads its header; a file that cannot
    // be read is noted ("打开数据文件" + path + ending, see exportProblem) and
    // false is returned.
    bool openExportInput(QFile &in, RadarHeader &header, const char *ending);
    // Export jobs tell the user once, when they end: each failure (or, after
    // a complete export, each notice) is noted here and endExport sends them
    // together in one message.
    void exportProblem(const QString &text) { m_exportMessages << text; }
    // Sends the noted texts as one message; after a failure, with the note
    // that none of the export's new files was kept (or which of them could
    // not be removed, with why) and the earlier ones stand.
    void endExport(bool failed);
    // Removes an earlier export's own files from folder (see
    // writeio::removeEarlierOutputs); anything else stays and the user is told.
    void clearEarlierExport(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs = {},
                            const QStringList &keep = {});
    // An export's new files, written under working files (files.stage),
    // and the folders whose earlier files of the export they replace.
    struct StagedExport {
        writeio::StagedFiles files;
        struct Earlier {
            QString folder;
            QRegularExpression own;
            QStringList ownDirs;
        };
        QList<Earlier> earlier;
        // The folders this run makes (folders.make), every missing level of
        // them; removed again when it fails.
        writeio::MadeFolders folders;
        // Before a folder is made and written to: notes the earlier files
        // the run replaces there, and removes the working files of a run
        // that was killed.
        void prepare(const Earlier &replaces);
    };
    // When complete, puts the new files in place and removes the earlier
    // ones they replace (clearEarlierExport); returns the target that could
    // not be put in place (reason: why), or an empty text. Otherwise drops
    // the new files and the empty folders made for them, and the earlier
    // files stay.
    QString finishStagedExport(StagedExport &e, bool complete, QString *reason = nullptr);

    // Data a step needs from the document, copied at set-up.
    struct StepData {
        QVector<qint32> groundSample; // flatten: ground sample per trace, -1 where unknown
        // Layer thickness: copies of the reference layer and of the layer.
        std::unique_ptr<Layer> reference;
        std::unique_ptr<Layer> layer;
        const Layer *docLayer = nullptr; // identifies the result; never used here
        StepData();
        ~StepData();
    };
    const StepData *stepData(const QProcessParam *step) const;

    int m_jobKind = JobKind::None;
    QString m_projectPath;
    QList<QFileInfo> m_fileInfos;
    QList<QProcessParam *> m_steps;
    QList<QList<QFileInfo>> m_batchFiles;
    QList<QList<QProcessParam *>> m_batchParams;
    std::atomic_bool m_stop{false};
    QStringList m_chanFiles;
    QVector<qint64> m_chanTraces;
    QStringList m_outFiles;
    // While the batch runs a file: its working files, and the batch output
    // that messages name in their place.
    QString m_batchWorkIn;
    QString m_batchWorkOut;
    QString m_batchShownOut;
    // While set, what a batch step says is kept here, to go with the
    // message of the file it failed (one message per failure).
    QStringList *m_batchStepMessages = nullptr;
    void batchStepAlarm(const QString &message);
    // The batch folders a file's run made: they go again while it leaves
    // them empty.
    writeio::MadeFolders m_batchFolders;
    // Steps put their completed outputs in place (endStep); the batch's own
    // executor leaves them for the batch to move over its working copy.
    bool m_placeOutputs = true;
    // Steps check that their input still holds the traces they were given
    // (QProcessParam::scanNum); the batch's copies are checked as it makes them.
    bool m_checkGivenTraces = true;
    QString m_projectDesc;
    QStringList m_exportMessages; // see exportProblem
    writeio::FailedRemovals m_exportStayed; // new files a failed export could not remove
    std::map<const QProcessParam *, std::unique_ptr<StepData>> m_stepData;
    // Steps and work records sent with codes 12, 14 and 16.
    std::vector<std::unique_ptr<QProcessParam>> m_handedOver;
    QProcessParam *newWorkRecord();

    // Running states of stacking and realtime background removal.
    QVector<float> m_stackState = QVector<float>(RadarHeader::MaxScanLen, 0.f);
    qint32 m_stackCount = 0;
    QVector<float> m_backgroundState = QVector<float>(RadarHeader::MaxScanLen, 0.f);
    qint32 m_backgroundCount = 0;
    // Realtime scratch traces and the range-gain factors of the current
    // header, kept between traces so nothing is allocated per trace.
    QVector<qint16> m_rtScratch[2];
    QVector<float> m_rtFactors;
    QByteArray m_rtGainKey;
};
