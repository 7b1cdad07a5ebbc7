/*
 * Edits background removal per channel and turns the settings into processing steps. The method is
 * shared by all channels, while window and sample range are kept per channel in arrays that the
 * spin box slots fill and showParams reads back. For the mean-trace method, processParams computes
 * a fresh mean through computeMean and estimateMean, and preparePreviewStep reuses the cached one
 * where it can. The inherited updating flag marks programmatic widget changes, so that the slots
 * don't take them for user edits.
 */
#include "SubBkDialog.h"
#include "ui_SubBkDialog.h"

#include "EasyProcessSource.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <algorithm>

SubBkDialog::SubBkDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::SubBkDialog)
{
    // Placeholders until loadDefaultParams reads the bound view; first and last sample are 1-based
    // and inclusive.
    for (int c = 0; c < MaxChannels; ++c) {
        m_window[c] = 400;
        m_firstSample[c] = 1;
        m_lastSample[c] = 1;
    }
    ui->setupUi(this);
    // Adding the first combo item selects it, and setRange may move the spin box value; both emit
    // signals that would otherwise overwrite the defaults above.
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_method);
    ui->comboBox_method->addItem(tr("整体法"));
    ui->comboBox_method->addItem(tr("滑动法"));
    ui->spinBox_movewindow->setRange(1, 2000);
    updating = false;
}

SubBkDialog::~SubBkDialog()
{
    delete ui;
}

// Each call with a view reloads the defaults, so edits and cached means from before are dropped
// even if the same view is bound again.
void SubBkDialog::setGrdView(GRDView *view)
{
    bindGrdView(view, tr("背景消除 - "));
    if (view) {
        loadDefaultParams();
        showParams(chanIndex);
    }
    updating = false;
}

void SubBkDialog::loadDefaultParams()
{
    m_method = 0;
    for (int c = 0; c < MaxChannels; ++c)
        m_mean[c].clear(); // a newly bound profile needs its own
    GRDView *view = grdView();
    for (int c = 0; c < chanCount(); ++c) {
        m_window[c] = 400;
        m_firstSample[c] = 1;
        m_lastSample[c] = view->scanLen(c);
    }
}

void SubBkDialog::showParams(int chan)
{
    // The clamp keeps the index inside the arrays whatever the caller passes.
    chan = qBound(0, chan, MaxChannels - 1);
    // The earlier value is restored rather than set to false, so a caller that already holds the
    // flag keeps its guard.
    const bool was = updating;
    updating = true;
    ui->comboBox_method->setCurrentIndex(m_method);
    ui->spinBox_movewindow->setValue(m_window[chan]);
    // The start may not pass the stored end, nor the end fall below the stored start; the ranges
    // are set before the values so that setValue isn't clamped by the previous channel's limits.
    ui->spinBox_startpoint->setRange(1, m_lastSample[chan]);
    ui->spinBox_startpoint->setValue(m_firstSample[chan]);
    const int scanLen = grdView() ? grdView()->scanLen(chan) : m_lastSample[chan];
    ui->spinBox_endpoint->setRange(m_firstSample[chan], scanLen);
    ui->spinBox_endpoint->setValue(m_lastSample[chan]);
    // Method 0 averages the whole profile and has no window to set.
    ui->spinBox_movewindow->setEnabled(m_method != 0);
    updating = was;
}

void SubBkDialog::on_comboBox_method_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_method = index;
    ui->spinBox_movewindow->setEnabled(index != 0);
}

void SubBkDialog::on_spinBox_movewindow_valueChanged(int value)
{
    if (updating)
        return;
    m_window[editedChan()] = value;
}

void SubBkDialog::on_spinBox_startpoint_valueChanged(int value)
{
    if (updating)
        return;
    m_firstSample[editedChan()] = value;
    // Moves the other box's limit along, which keeps first <= last; the end slot does the same in
    // reverse.
    ui->spinBox_endpoint->setMinimum(value);
}

void SubBkDialog::on_spinBox_endpoint_valueChanged(int value)
{
    if (updating)
        return;
    m_lastSample[editedChan()] = value;
    ui->spinBox_startpoint->setMaximum(value);
}

void SubBkDialog::setProcessParam(QProcessParam *step)
{
    if (!step)
        return;
    if (step->type() == StepType::SubMeanTrace) {
        m_method = 0;
    } else {
        // Any step type other than SubMeanTrace is taken as the moving window, and its one window
        // length goes to all channels.
        m_method = 1;
        if (const auto *p = step->paramAs<SubBkWindowParam>())
            for (int c = 0; c < MaxChannels; ++c)
                m_window[c] = p->window;
    }
    showParams(chanIndex);
}

// The fill also sizes the buffer to MaxScanLen, because the estimator writes through a raw
// pointer. A successful result stays in m_mean for later use; a failed one leaves the vector
// empty, which is how the preview recognises that nothing is cached.
bool SubBkDialog::estimateMean(int chan, const QString &path)
{
    // Cleared first: a failed estimate never leaves values that look computed.
    m_mean[chan].fill(0.0, RadarHeader::MaxScanLen);
    FileProcessThread estimator(nullptr);
    QString failure;
    connect(&estimator, &FileProcessThread::showProcessAlarm, this, [&failure](const QString &msg) { failure = msg; });
    // The document's own file must still hold the traces it shows.
    GRDView *view = grdView();
    // The expected trace count is passed only for the view's own file; for a temporary flow file
    // it is 0, since the view's count doesn't describe that file.
    const qint64 given = view && path == view->filePath(chan) ? view->scanCount(chan) : 0;
    if (estimator.calcMeanScan(path, m_mean[chan].data(), given))
        return true;
    m_mean[chan].clear();
    prompt::information(nullptr, tr("提示"), failure.isEmpty() ? tr("打开数据文件%1失败！- 039").arg(path) : failure);
    return false;
}

bool SubBkDialog::computeMean(int chan)
{
    GRDView *view = grdView();
    // Outside easy mode, or without a one-click dialog, the channel's data file is the source.
    if (!easyMode || !m_easyDialog)
        return estimateMean(chan, view->filePath(chan));

    // The flow's traces before this step go through a temporary data file of
    // our own, never beside the user's files.
    short *data = nullptr;
    const int bytes = m_easyDialog->readDataBeforeSubBk(&data, chan);
    writeio::PrivateFolder dir;
    const QString path = writeFlowFile(dir, chan, data, bytes);
    // The buffer belongs to this method once readDataBeforeSubBk has filled it, and is no longer
    // needed after the file is written.
    delete[] data;
    if (path.isEmpty()) {
        m_mean[chan].clear();
        removeFlowFolder(dir);
        return false;
    }
    const bool estimated = estimateMean(chan, path);
    // The folder must outlast estimateMean, which reads the file in it; it is removed on failure
    // too.
    removeFlowFolder(dir);
    return estimated;
}

// Builds one step per channel, or none at all: if one channel's mean fails, the steps already
// built are deleted and the list comes back empty.
QList<QProcessParam *> SubBkDialog::processParams()
{
    QList<QProcessParam *> steps;
    GRDView *view = grdView();
    if (!view)
        return steps;
    const int method = ui->comboBox_method->currentIndex();
    for (int c = 0; c < chanCount(); ++c) {
        QProcessParam *step = nullptr;
        if (method == 1) {
            auto *block = new SubBkWindowParam;
            block->window = m_window[c];
            step = newStep(StepType::SubBkWindow, c, block);
        } else {
            if (!computeMean(c)) {
                qDeleteAll(steps);
                return {};
            }
            auto *block = new SubBkParam;
            // The cache holds MaxScanLen values, of which only the channel's own trace length is
            // copied.
            const int n = std::min(view->scanLen(c), int(m_mean[c].size()));
            std::copy(m_mean[c].constBegin(), m_mean[c].constBegin() + n, block->mean.begin());
            step = newStep(StepType::SubMeanTrace, c, block);
        }
        const int scanLen = view->scanLen(c);
        // Converts the 1-based inclusive range to a 0-based start and a count of samples left out
        // at the end. With 512 samples, 101 to 400 gives 100 and 112; the full range 1 to 512
        // gives 4 and 0, as the first four samples are always skipped.
        step->setSampleRange(std::max(4, m_firstSample[c] - 1), scanLen - m_lastSample[c]);
        steps.append(step);
    }
    return steps;
}

void SubBkDialog::preparePreviewStep(QProcessParam *step, int chan)
{
    if (m_method != 0 || !step)
        return;
    // The file is read only when no mean is cached; if that fails, the step is left as it came.
    if (m_mean[chan].isEmpty() && !estimateMean(chan, grdView()->filePath(chan)))
        return;
    auto *block = new SubBkParam;
    const int n = std::min(grdView()->scanLen(chan), int(m_mean[chan].size()));
    std::copy(m_mean[chan].constBegin(), m_mean[chan].constBegin() + n, block->mean.begin());
    step->setParam(block);
}
