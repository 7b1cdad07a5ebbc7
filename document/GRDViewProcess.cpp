// The processing pipeline: output files of processing steps, the new document
// that shows them, and the jobs that fill them or track layers.
#include "GRDView.h"
#include "ProcessNaming.h"
#include "core/ReadFile.h"

#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "core/ResultFile.h"
#include "engine/FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "engine/OutputGeometry.h"
#include "engine/TracePositions.h"
#include "interpretation/QToolWidget.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <algorithm>
#include <memory>

namespace {
// Carries a list of processing steps from naming to finished display. applyProcess agrees on one
// output number, creates the files under working names, opens a document on them and hands the
// steps to a worker thread. The thread's signals then come back to the document being filled,
// where they are sorted by step code into start, progress, step end and job end. Tracking uses the
// same thread and handlers but writes into the layers of the current document. Until the job takes
// over, scope guards and m_createdOutputs undo whatever was made when something fails.
const char *const SideSuffixes[] = {".rst", ".idx", ".dpm"};

// The side files an output named path brings.
QStringList sideFiles(const QString &path)
{
    const QFileInfo fi(path);
    QStringList files;
    for (const char *suffix : SideSuffixes)
        files << GRDView::sideFilePath(fi, QLatin1String(suffix));
    return files;
}

// A damaged side file stays with its input alone: beside an output it would
// only be refused again.
bool sideFileWhole(const QString &path)
{
    if (path.endsWith(QLatin1String(".rst")))
        return resultfile::isWhole(path);
    if (path.endsWith(QLatin1String(".idx")))
        return TraceIndexRecord::isUsableSize(QFileInfo(path).size());
    // Depth side files have no check here and are let through.
    return true;
}

// Removes what a pipeline created for outputs that will not be made; a
// copied side file that stays is named with why.
void removeCreated(QStringList &created)
{
    writeio::FailedRemovals stayed;
    for (const QString &path : qAsConst(created)) {
        // The list mixes working names of data files with final names of side files. Only for a
        // working name does finalOutputPath give something different, and that decides how the
        // entry is removed.
        const QString output = finalOutputPath(path);
        QString why;
        if (output != path)
            discardOutputFile(output);
        else if (!writeio::removeOutputFile(path, &why))
            stayed.append({path, why});
    }
    // Cleared so that a later failure does not try to remove the same paths again.
    created.clear();
    if (!stayed.isEmpty())
        prompt::information(nullptr, GRDView::tr("提示"), FileProcessThread::removalFailures(stayed));
}
} // namespace

// --- naming -------------------------------------------------------------------

bool GRDView::processOutNumber(QProcessParam *step, bool &sameFolder, int &number)
{
    // Opens the step's input, makes the output folder and asks for the next free number there. The
    // two results are complete only when it returns true; on failure the user has already been
    // told.
    const QFileInfo input(step->filePath());
    readfile::File f(input.absoluteFilePath());
    RadarHeader h;
    if (!readfile::open(f) || !h.read(&f)) {
        // An input that is gone says so, as the document's own file check does.
        const QString reason = input.exists() ? headercheck::fileProblem(input.absoluteFilePath())
                                              : tr("文件已不存在（已被删除、移走或无法访问）");
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("打开数据文件") + input.absoluteFilePath() + tr("失败！- 010"),
                                                    reason));
        fileChangesTold(); // the message named the file: the views do not say it again
        return false;
    }
    f.close();
    sameFolder = (h.tag() & 2u) != 0;
    const QString folder = naming::processOutFolder(input, h.tag(), m_fromProject);
    QString why;
    // While applyProcess runs, m_madeFolders records each folder made, so that an unused one can
    // go again. Outside it the folder is simply created.
    if (!(m_madeFolders ? m_madeFolders->make(folder, &why) : writeio::makeFolder(folder, &why))) {
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr("创建处理文件夹") + folder + tr("失败！"), why));
        return false;
    }
    number = naming::nextProcessNumber(naming::regularFiles(folder), naming::processStem(naming::baseName(input.fileName())),
                                       input.suffix());
    return true;
}

// Builds the name and also stores it in the step, which is how the job and the callers learn the
// output path. Only bit 2 of the header tag is passed on to the folder rule. A null view counts as
// not from a project.
QString GRDView::processOutPath(GRDView *view, QProcessParam *step, int number, bool sameFolder)
{
    const QFileInfo input(step->filePath());
    const bool fromProject = view && view->isFromProject();
    const QString folder =
        naming::processOutFolder(input, sameFolder ? 2u : 0u, fromProject);
    const QString path = naming::processOutPath(folder, naming::processStem(naming::baseName(input.fileName())),
                                                number, input.suffix());
    step->setOutFilePath(path);
    return path;
}

// Makes the files of all steps or none. On success m_createdOutputs lists them, and the caller
// must either clear that list or remove the files.
bool GRDView::createProcessFiles(const QList<QProcessParam *> &steps)
{
    m_createdOutputs.clear();
    bool sameFolder = false;
    int best = -1;
    for (QProcessParam *step : steps) {
        int number = 0;
        if (!processOutNumber(step, sameFolder, number))
            return false;
        // Channels of one profile share a number: if the inputs ask for 3 and 5, both outputs get
        // 5.
        best = std::max(best, number);
    }
    // One number for the whole list, and never one whose files exist already
    // (a number past 99 is not found again by the numbering rule).
    for (bool taken = true; taken;) {
        taken = false;
        for (QProcessParam *step : steps) {
            // Named in each round even after a clash was found, so that the steps never carry
            // different numbers. One taken name moves the whole list on, say from 5 to 6, and all
            // names are tested again.
            const QString path = processOutPath(this, step, best, sameFolder);
            taken = taken || outputTaken(path, sideFiles(path));
        }
        if (taken)
            ++best;
    }
    for (QProcessParam *step : steps) {
        processOutPath(this, step, best, sameFolder);
        if (!createProcessFile(step)) {
            // Also removes the files of the earlier steps that did succeed.
            removeCreated(m_createdOutputs);
            return false;
        }
    }
    return true;
}

// Creates the empty output of one step and brings along the side files that still fit it. The
// order matters: shape first, then leftovers, then the new file, then the copies.
bool GRDView::createProcessFile(QProcessParam *step)
{
    const int c = step->chan();
    const QString out = step->outFilePath();
    OutputShape shape;
    // Tested before m_headers and m_scanCount are indexed; the && below keeps a bad channel from
    // reaching them.
    const bool opened = c >= 0 && c < m_chanCount && isChanOpen(c);
    const bool usable =
        opened && outputShape(*step, m_headers[c], m_scanCount[c], markCount(c), OutputOrigin::Document, shape);
    // A step the engine would refuse says why, as the engine does.
    const QString refusal = opened && !usable ? shapeRefusal(*step) : QString();
    if (!refusal.isEmpty()) {
        prompt::information(nullptr, tr("提示"), refusal);
        return false;
    }
    const QFileInfo in(step->filePath()), target(out);
    // What a crashed run left of this output never completed (what another
    // computer may still be writing stays).
    if (usable)
        removeStaleOutput(out, sideFiles(out));
    // The data file stays under its working file name until the job completes it.
    QString why;
    if (!usable || !createOutputFile(out, shape, &why)) {
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr("创建处理文件") + out + tr("失败！- 082"), why));
        return false;
    }
    // Recorded under the working name, from which removeCreated can tell a data file from a side
    // file.
    m_createdOutputs << outputWorkingFile(out);

    // A side file that cannot be copied is told: the output opens without
    // it (its results or trace positions).
    auto copySide = [&](const char *suffix) {
        const QString from = sideFilePath(in, QLatin1String(suffix));
        const QString to = sideFilePath(target, QLatin1String(suffix));
        // Nothing to copy, a name in use or a damaged source are passed over without a message;
        // only a copy that was tried and failed is reported.
        if (!QFileInfo::exists(from) || QFileInfo::exists(to) || !sideFileWhole(from))
            return;
        QString whyNot;
        switch (writeio::copyNew(from, to, &whyNot)) {
        case writeio::CopyResult::Copied:
            // Only files copied here are listed, so a later cleanup cannot delete one that
            // somebody else put there.
            m_createdOutputs << to;
            break;
        case writeio::CopyResult::Exists:
            break; // another writer's: the name was free when it was given out
        case writeio::CopyResult::Failed:
            // Told once the output is made: an output the job does not
            // complete is told alone.
            m_sideCopyFailures << headercheck::withReason(
                tr("复制文件%1失败，处理结果%2不带此文件！- 122").arg(from, out), whyNot);
            break;
        }
    };
    if (!tracepositions::keptBy(step->type()))
        return true; // the trace positions no longer match
    // For these two types the result file is left out. When flattening, applyProcess copies the
    // ground and the layers into the new document itself.
    switch (step->type()) {
    case StepType::ZeroPoint:
    case StepType::Flatten:
        copySide(".idx");
        break;
    default:
        // Saved before the copy, so that the output receives the results as they are now and not
        // as last written.
        saveResult(c);
        copySide(".rst");
        copySide(".idx");
        break;
    }
    return true;
}

// --- applying steps -----------------------------------------------------------

void GRDView::applyProcess(const QList<QProcessParam *> &steps)
{
    // The steps are ours until the job takes them.
    bool handedOver = false;
    // Each early return below frees the steps through this guard, so callers such as flattenGround
    // just pass them in and forget them.
    const auto dropSteps = qScopeGuard([&] {
        if (!handedOver)
            qDeleteAll(steps);
    });
    MainWindow *mainWindow = findMainWindow();
    if (steps.isEmpty() || !mainWindow)
        return;
    // The folders made for the outputs go again, while empty, unless the
    // output's document takes them over.
    m_madeFolders = std::make_shared<writeio::MadeFolders>();
    // On success the folders have been moved to the new document by then, and the reset finds an
    // empty pointer.
    const auto dropMadeFolders = qScopeGuard([this] { m_madeFolders.reset(); });

    // Name the outputs first: a document open on those files already is
    // activated instead, before any file is made.
    bool sameFolder = false;
    int best = -1;
    for (QProcessParam *step : steps) {
        int number = 0;
        if (!processOutNumber(step, sameFolder, number))
            return;
        best = std::max(best, number);
    }
    // A provisional naming: createProcessFiles asks for the numbers again and may move past it.
    for (QProcessParam *step : steps)
        processOutPath(this, step, best, sameFolder);
    QList<QFileInfo> planned;
    for (QProcessParam *step : steps)
        planned << QFileInfo(step->outFilePath());
    if (QMdiSubWindow *open = mainWindow->findDocumentWindow(planned)) {
        mainWindow->mdiArea()->setActiveSubWindow(open);
        return;
    }

    // The failures collected while copying last for this call only; the new document gets its own
    // copy of the list before the guard runs.
    const auto dropSideCopyFailures = qScopeGuard([this] { m_sideCopyFailures.clear(); });
    if (!createProcessFiles(steps))
        return;
    QList<QFileInfo> outputs;
    for (QProcessParam *step : steps)
        outputs << QFileInfo(step->outFilePath());
    // The final number may have moved past files that appeared meanwhile.
    const QString finalName = naming::processProfileName(outputs.first().baseName(), steps.size());

    GRDView *doc = mainWindow->openGrdView(outputs, finalName, m_fromProject);
    if (!doc) {
        removeCreated(m_createdOutputs);
        return;
    }
    // The outputs now belong to the new document, so the list is emptied without removing
    // anything.
    m_createdOutputs.clear();
    doc->m_outputFolders = std::move(m_madeFolders);

    doc->setShowPlus(m_showPlus);
    float hor = 1.f, ver = 1.f;
    // The horizontal and vertical scale of channel 0 stands for the whole new document.
    waveView(0)->zoomRatio(&hor, &ver);
    doc->setViewScale(hor, ver);

    QStringList withoutHistory;
    for (int c = 0; c < m_chanCount && c < MaxChannels; ++c) {
        // The history goes on record for record as it was read, steps no
        // executor could run included: nothing in it is run again.
        for (const QProcessParam *old : qAsConst(m_processHistory[c])) {
            // Copied, so that the two documents do not share step objects.
            auto *copy = new QProcessParam;
            copy->copyParam(*old);
            doc->m_processHistory[c].append(copy);
        }
        // What came before an unreadable history is unknown: the output keeps
        // none rather than one that starts with this step as the first.
        doc->m_historyRefused[c] = m_historyRefused[c];
        // A channel without a step in this list still passes on its history; it just gains no new
        // entry.
        const auto it = std::find_if(steps.begin(), steps.end(), [c](QProcessParam *s) { return s->chan() == c; });
        if (it == steps.end())
            continue;
        const QProcessParam *step = *it;
        if (m_historyRefused[c])
            withoutHistory << step->outFilePath();
        // Flattening moves the layers along with the data, so the new document starts from copies
        // and applyAlignBlock shifts those. The step is not entered in the history; the other
        // types are, unless the history was refused.
        if (step->type() == StepType::Flatten) {
            doc->m_groundLayers[c].copyFrom(m_groundLayers[c]);
            for (const Layer *layer : qAsConst(m_layers[c])) {
                auto *copy = new Layer;
                copy->copyFrom(*layer);
                doc->m_layers[c].append(copy);
            }
            doc->setModified(c);
        } else if (!m_historyRefused[c]) {
            auto *copy = new QProcessParam;
            copy->copyParam(*step);
            doc->m_processHistory[c].append(copy);
        }
    }
    // Set before the job starts: from then on the thread holds the steps and the guard must not
    // delete them. For the same reason withoutHistory keeps paths instead of steps.
    handedOver = true;
    doc->m_outputNotes = m_sideCopyFailures;
    startProcess(steps, doc, true);
    for (const QString &out : qAsConst(withoutHistory))
        prompt::information(nullptr, tr("提示"), tr("处理信息未能读取，处理结果%1不带处理信息！- 100").arg(out));
}

// Starts a worker for the steps and ties its signals to view, the document that shows the results.
// The returned pointer is good only until the finished thread has been deleted by the event loop.
FileProcessThread *GRDView::startProcess(const QList<QProcessParam *> &steps, GRDView *view, bool outputs)
{
    // Without a parent, so that destroying a document does not delete a running thread.
    auto *thread = new FileProcessThread(nullptr);
    // All connections are made before start(), or early signals would be lost. Signals emitted in
    // the worker are queued to the thread of view, so its slots can touch widgets and layers.
    connect(thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), view,
            &GRDView::onProcessProgressChanged);
    connect(thread, &FileProcessThread::showProcessAlarm, view, &GRDView::onShowProcessAlarm);
    connect(thread, &FileProcessThread::outputRefused, view, &GRDView::disownOutput);
    connect(thread, &FileProcessThread::layerTracked, view,
            [view](const TrackedBlock &block) { view->applyTrackBlock(block); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (outputs)
        view->watchOutputJob(thread);
    thread->setJobKind(JobKind::StepList);
    thread->setProcessParams(steps);
    thread->start(QThread::InheritPriority);
    return thread;
}

// Needs a visible ground in every channel. That is checked for all of them first, so that a
// refusal comes before any step has been allocated.
void GRDView::flattenGround()
{
    for (int c = 0; c < m_chanCount; ++c) {
        if (!m_groundLayers[c].isVisible()) {
            prompt::information(nullptr, tr("提示"), tr("通道%1地面不存在，请先追踪地面！").arg(c + 1));
            return;
        }
    }
    QList<QProcessParam *> steps;
    for (int c = 0; c < m_chanCount; ++c) {
        auto *step = new QProcessParam;
        step->setType(StepType::Flatten);
        step->setScanNum(m_scanCount[c]);
        step->setFilePath(filePath(c));
        step->setChan(c);
        auto *block = new FlattenParam;
        // The sample the ground is moved to; applyAlignBlock derives its shift from the same
        // value.
        block->targetSample = 2;
        // Borrowed, not copied: the layer stays with this document and has to outlive the step.
        block->ground = &m_groundLayers[c];
        step->setParam(block);
        step->setSampleRange(4, 0);
        step->setStepFlag(1);
        steps << step;
    }
    applyProcess(steps);
}

// The caller supplies the record of made folders and so decides what becomes of them. number is
// left alone when the folder cannot be made.
bool GRDView::nextFileNumber(writeio::MadeFolders &made, const QString &folder, const QString &baseName,
                             const QString &suffix, int &number)
{
    QString why;
    if (!made.make(folder, &why)) {
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr("创建文件夹失败") + folder + tr("失败！"), why));
        return false;
    }
    number = naming::nextExportNumber(naming::regularFiles(folder), baseName, suffix);
    return true;
}

// --- following a job ------------------------------------------------------------

void GRDView::onProcessProgressChanged(int code, QProcessParam *param)
{
    ++m_fileEdits; // a job may be writing the files shown
    // The job kind is read from the sender, so this works only as a slot of the thread; a direct
    // call ends here.
    const auto *thread = qobject_cast<const FileProcessThread *>(sender());
    if (!thread)
        return;
    switch (thread->jobKind()) {
    case JobKind::ExportImage:
    case JobKind::StepList:
    case JobKind::ExportAmplitude:
    case JobKind::Detect:
        break;
    default:
        return;
    }
    // Codes that arrive without a step are dropped, so the handlers below can use the pointer
    // unchecked.
    switch (code) {
    case StepCode::StepBegins:
        if (param)
            onJobProgress(param);
        break;
    case StepCode::StepDone:
        if (param)
            onStepDone(param);
        break;
    case StepCode::StepProgress:
        if (param)
            onJobBlockDone(param);
        break;
    case StepCode::JobDone:
        if (param)
            onJobFinished(param);
        break;
    default:
        break;
    }
}

// Called when a step begins, not as it advances; the running progress goes to onJobBlockDone.
void GRDView::onJobProgress(QProcessParam *step)
{
    const int c = step->chan();
    if (!validChan(c) || c >= m_chanCount)
        return;
    switch (step->type()) {
    case StepType::AutoDetect:
        // The channel's unconfirmed anomalies make way for the new results.
        deleteExcs(c, true);
        break;
    default:
        break;
    }
}

// Loads one channel from the given scan. With 1000 scans and a buffer of 400, a start of 900 shows
// 900 to 999.
void GRDView::showChanFrom(int c, int first)
{
    if (c < 0 || c >= m_chanCount)
        return;
    m_firstScan = qMax(0, first);
    m_lastScan = qMin(m_firstScan + waveView(c)->bufferScanCount() - 1, m_scanCount[c] - 1);
    loadChanView(c);
    updateStatusBar();
}

void GRDView::onJobBlockDone(QProcessParam *step)
{
    const int c = step->chan();
    if (c < 0 || c >= m_chanCount)
        return;
    const int p = step->progress();
    switch (step->type()) {
    case StepType::Track: {
        // The tracked samples came with the block (applyTrackBlock).
        const int end = qMin(m_scanCount[c], p);
        // Keeps the newest tracked scan at the right edge: progress 800 with 300 visible shows the
        // channel from 500.
        showChanFrom(c, qMax(0, end - waveView(0)->visibleScanCount()));
        repaintView(c);
        break;
    }
    case StepType::Flatten:
        applyAlignBlock(step);
        break;
    case StepType::ExportImage:
    case StepType::ExportAmplitude:
        // Exports read the files themselves: the user's window, zoom and
        // selection stay as they are.
        break;
    case StepType::AutoDetect:
        break; // the results come through onTargetsDetected
    default: {
        // Follows the job by the same rule. Until the first page is full the start is 0, and the
        // test below then avoids loading the same window for each block.
        int start = p - waveView(0)->visibleScanCount();
        if (start <= 0)
            start = 0;
        if (start == m_firstScan)
            break;
        showChanFrom(c, start);
        break;
    }
    }
}

void GRDView::applyTrackBlock(const TrackedBlock &block)
{
    const int c = block.chan;
    if (c < 0 || c >= m_chanCount)
        return;
    // Target 1 is the ground; otherwise it is the layer trackLayer remembered, which can be null
    // by now.
    Layer *layer = block.target == 1 ? &m_groundLayers[c] : m_trackedLayer[c].data();
    if (!layer)
        return; // the layer was deleted while the job ran
    const int n = int(block.samples.size());
    // Pass 1 runs forwards and appends. The other pass goes back towards the start, so its block
    // is prepended from its end: a block at 100 with three samples goes in as 102, 101, 100, which
    // keeps the curve in rising scan order.
    if (block.pass == 1) {
        for (int k = 0; k < n; ++k)
            layer->appendCurvePoint(block.blockBegin + k, block.samples.at(k));
    } else {
        for (int k = n - 1; k >= 0; --k)
            layer->prependCurvePoint(block.blockBegin + k, block.samples.at(k));
    }
    setModified(c);
}

// Applies to the layers the same move that the job makes in the data, for the scans finished most
// recently.
void GRDView::applyAlignBlock(QProcessParam *step)
{
    const int c = step->chan();
    const auto *p = step->paramAs<FlattenParam>();
    const int end = qMin(m_scanCount[c], step->progress());
    if (p) {
        LayerCurve &ground = m_groundLayers[c].curve();
        // Looks back 1000 scans: at progress 2500 it covers 1500 to 2499. Progress must not
        // advance by more than that between calls, or the scans in between would keep their old
        // samples.
        for (int i = qMax(0, end - 1000); i < end; ++i) {
            CurvePoint *g = ground.findByScan(i);
            if (!g)
                continue;
            // Worked out before the ground is overwritten. Ground at 40 and target 2 give -38,
            // which takes a layer from 100 to 62. Afterwards the ground equals the target, so a
            // scan covered again by the next window gets shift 0 and is not moved twice.
            const int shift = p->targetSample - g->sample();
            g->setSample(p->targetSample);
            for (Layer *layer : qAsConst(m_layers[c]))
                if (CurvePoint *pt = layer->curve().findByScan(i))
                    pt->setSample(pt->sample() + shift);
        }
    }
    setModified(c);
    showChanFrom(c, end);
    repaintView(c);
}

// Finishes one step of a job: completes the layers it touched, then shows the channel from its
// beginning. Exports and layer thickness return early and leave the window alone.
void GRDView::onStepDone(QProcessParam *step)
{
    const int c = step->chan();
    if (c < 0 || c >= m_chanCount)
        return;
    switch (step->type()) {
    case StepType::ExportImage:
    case StepType::ExportAmplitude:
        return; // exports leave the user's window where it is
    default:
        break;
    }
    loadMarks(c);
    switch (step->type()) {
    case StepType::Track: {
        const auto *p = step->paramAs<TrackParam>();
        Layer *layer = p && p->target == 1 ? &m_groundLayers[c] : m_trackedLayer[c].data();
        if (layer) {
            // Comes before fillLayerTimes, which does nothing unless the curve has exactly one
            // point per scan.
            layer->curve().fillScans(m_scanCount[c]);
            loadLayerAmps(layer, c);
            fillLayerTimes(layer, c);
            const PegRange r = m_headers[c].pegRange();
            layer->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
            setModified(c);
            if (layer == &m_groundLayers[c])
                groundChanged(c);
        }
        break;
    }
    case StepType::Flatten:
        // The data is level with the ground now, so the old ground curve is dropped. The other
        // layers were shifted block by block and need their times worked out again from the new
        // samples.
        m_groundLayers[c].clear();
        setModified(c);
        groundChanged(c);
        for (Layer *layer : qAsConst(m_layers[c]))
            updateLayerTimes(layer, c);
        break;
    case StepType::LayerThick:
        repaintViews();
        showOutputView(true);
        for (int k = 0; k < m_chanCount; ++k)
            outputView(k)->setOutputMode(2);
        return;
    default:
        break;
    }
    m_firstScan = 0;
    // With 1000 scans and a buffer of 400 the last index is 399; a shorter channel ends at its own
    // last scan.
    m_lastScan = qMin(m_scanCount[c], waveView(c)->bufferScanCount()) - 1;
    loadChanView(c);
    updateStatusBar();
}

void GRDView::onJobFinished(QProcessParam *step)
{
    switch (step->type()) {
    case StepType::Track: {
        setToolModeAll(ToolArrow);
        const auto *p = step->paramAs<TrackParam>();
        // The step's target tells which of the two trace buttons started the job and has to be
        // released.
        uncheckPanelAction(p && p->target == 1 ? &QToolWidget::traceGroundAction : &QToolWidget::traceLayerAction);
        break;
    }
    case StepType::ExportImage:
        prompt::information(nullptr, tr("提示"), tr("导出剖面完成！"));
        break;
    case StepType::ExportAmplitude:
        prompt::information(nullptr, tr("提示"), tr("导出振幅完成！"));
        break;
    case StepType::AutoDetect:
        // The dock is refreshed before the message, so the new results are already listed behind
        // it. The message also comes when nothing was found.
        if (m_autoExcCount > 0)
            updateExcDock();
        prompt::information(nullptr, tr("提示"), tr("自动识别完成，共识别到%n个异常！", nullptr, m_autoExcCount));
        break;
    default:
        break;
    }
}

// --- tracking -------------------------------------------------------------------

void GRDView::prepareGroundTrack(int c)
{
    // One zero entry per scan, numbered from 0, so that a thickness exists for each scan before
    // tracking starts.
    LayerPointList &thick = m_groundLayers[c].thickList();
    for (int s = 0; s < m_scanCount[c]; ++s)
        thick.append(new LayerPoint(0.f, s));
    setModified(c);
}

namespace {
// Builds a step that covers the whole channel; endScan is inclusive, 999 for 1000 scans. The
// values of range are copied, so the caller's local array may go out of scope while the job runs.
QProcessParam *trackStep(const QString &path, int c, int scanCount, int pressScan, const int range[2], int phase,
                         int target)
{
    auto *step = new QProcessParam;
    step->setType(StepType::Track);
    step->setFilePath(path);
    step->setChan(c);
    step->setScanNum(scanCount);
    auto *p = new TrackParam;
    p->beginScan = 0;
    p->endScan = scanCount - 1;
    p->pickScan = pressScan;
    p->firstRow = range[0];
    p->lastRow = range[1];
    p->phase = phase;
    p->target = target;
    step->setParam(p);
    return step;
}
} // namespace

void GRDView::trackGround(int phase)
{
    const int c = m_curChan;
    // Tested before anything changes, so a refusal leaves the layers as they were.
    if (!resultsEditable(c))
        return;
    prepareGroundTrack(c);
    m_groundLayers[c].setVisible(true);
    int range[2] = {0, 0};
    waveView(c)->layerRange(range);
    // No output files here: this document is both the source and the receiver, and target 1 sends
    // the samples to the ground layer.
    startProcess({trackStep(filePath(c), c, m_scanCount[c], m_pressScanIndex[c], range, phase, 1)}, this);
}

void GRDView::trackLayer(int phase)
{
    const int c = m_curChan;
    if (!resultsEditable(c))
        return;
    Layer *layer = newLayer(c);
    // As its Qt parent, the document deletes the layer with itself.
    layer->setParent(this);
    m_layers[c].append(layer);
    // Set before the job starts, because applyTrackBlock looks the layer up here for each block of
    // target 2.
    m_trackedLayer[c] = layer;
    setModified(c);
    layer->setVisible(true);
    int range[2] = {0, 0};
    waveView(c)->layerRange(range);
    startProcess({trackStep(filePath(c), c, m_scanCount[c], m_pressScanIndex[c], range, phase, 2)}, this);
}

// Numbers the layer after those present: with two in the list it becomes the third. It is neither
// added to the list nor given a parent; the caller does both.
Layer *GRDView::newLayer(int c)
{
    const int n = m_layers[c].size() + 1;
    auto *layer = new Layer;
    layer->setName(tr("第%1层").arg(n));
    layer->setLabelCaption(tr("层号:"));
    layer->setLabelText(QString::number(n));
    layer->setColorIndex(n);
    return layer;
}

// Appends a time for each curve point, so the layer's time list should still be empty; for one
// already filled use updateLayerTimes. A curve that does not cover all scans is left without
// times.
void GRDView::fillLayerTimes(Layer *layer, int c)
{
    const LayerCurve &curve = layer->curve();
    if (curve.count() != m_scanCount[c] || scanLen(c) <= 0)
        return;
    // A window of 100 over 500 samples is 0.2 per sample, so sample 49 gets 0.2 * 50 = 10.
    const float perSample = timeWnd(c) / float(scanLen(c));
    for (int i = 0; i < curve.count(); ++i) {
        const CurvePoint *pt = curve.at(i);
        layer->appendTime(new LayerPoint(perSample * float(pt->sample() + 1), pt->scan()));
    }
}

// Rewrites the entries in place by the same formula, and so can run as often as the samples
// change.
void GRDView::updateLayerTimes(Layer *layer, int c)
{
    const LayerCurve &curve = layer->curve();
    if (curve.count() != m_scanCount[c] || scanLen(c) <= 0)
        return;
    const float perSample = timeWnd(c) / float(scanLen(c));
    LayerPointList &times = layer->timeList();
    for (int i = 0; i < curve.count(); ++i) {
        const CurvePoint *pt = curve.at(i);
        // Looked up by scan number rather than by loop position; a scan without an entry is
        // skipped, not added.
        if (LayerPoint *t = times.at(pt->scan()))
            t->setValue(perSample * float(pt->sample() + 1));
    }
}
