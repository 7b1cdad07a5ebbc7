/*
 * Links a dialog to one profile and takes its per-channel steps either into a preview in memory or
 * into the real job. The derived dialog supplies the steps through processParams(); previewing
 * runs them on copies of the traces on screen, confirming passes them to the view. The previewing
 * flag ties the paths together: binding another profile, confirming, cancelling and closing go
 * through restore(), which does nothing when no preview is shown. The updating flag keeps signals
 * raised while widgets are being filled from being taken for user input.
 */
#include "ProcessDialog.h"
#include "writeio/WriteIO.h"

#include "core/Constants.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <memory>

ProcessDialog::ProcessDialog(QWidget *parent) : QDialog(parent, Qt::WindowFlags())
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
}

void ProcessDialog::setCommonWidgets(QLabel *chanLabel, QComboBox *chanCombo, QPushButton *apply,
                                     QPushButton *confirm, QPushButton *cancel)
{
    m_chanLabel = chanLabel;
    m_chanCombo = chanCombo;
    m_applyButton = apply;
    m_confirmButton = confirm;
    m_cancelButton = cancel;
    // Setting window flags hides a widget that is already visible, so this belongs to
    // construction, before the dialog is first shown.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    if (chanCombo) {
        styleCombo(chanCombo);
        connect(chanCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ProcessDialog::onChanChanged);
    }
    if (apply)
        connect(apply, &QPushButton::clicked, this, &ProcessDialog::onApplyClicked);
    if (confirm)
        connect(confirm, &QPushButton::clicked, this, &ProcessDialog::onConfirmClicked);
    if (cancel)
        connect(cancel, &QPushButton::clicked, this, &ProcessDialog::onCancelClicked);
}

void ProcessDialog::styleCombo(QComboBox *combo)
{
    MIRDALE_STYLE_COMBO(combo);
}

int ProcessDialog::chanCount() const
{
    // The upper bound protects the arrays of MaxChannels entries that loops over this count index;
    // a profile with 8 channels would be handled as 6.
    return m_view ? qBound(0, m_view->chanCount(), MaxChannels) : 0;
}

int ProcessDialog::editedChan() const
{
    // A single-channel profile leaves the hidden selector as an earlier
    // profile set it.
    int chan = easyMode ? chanIndex : (m_chanCombo && chanCount() > 1 ? m_chanCombo->currentIndex() : 0);
    // An empty selector reports index -1, which becomes channel 0 here, so the result can index a
    // per-channel array even with no profile bound.
    return qBound(0, chan, MaxChannels - 1);
}

void ProcessDialog::repaintEditedChan()
{
    if (m_view && editedChan() < chanCount())
        m_view->repaintView(editedChan());
}

// Leaves updating set on return, so a derived setGrdView() has to clear it once its own widgets
// are filled. The old preview must end before the rebinding, because restore() works on whatever
// m_view points to at that moment.
bool ProcessDialog::bindGrdView(GRDView *view, const QString &titlePrefix)
{
    // A profile closed since the last binding counts as another profile, even
    // when a new one takes its address. When the profile closes, a shown
    // preview ends with it and the dialog is hidden (a one-click page stays).
    updating = true;
    // A preview belongs to the profile it was shown on: it ends there before
    // the dialog moves to another one.
    if (view != m_view.data())
        restore();
    const bool changed = docbinding::rebind(m_view, view, this, [this] {
        restore();
        if (!easyMode && isVisible())
            reject();
    });

    QWidget *selector[] = {m_chanLabel, m_chanCombo};
    if (easyMode) {
        QWidget *hidden[] = {m_chanLabel, m_chanCombo, m_applyButton, m_confirmButton, m_cancelButton};
        for (QWidget *w : hidden)
            if (w)
                w->hide();
    } else if (chanCount() < 2) {
        for (QWidget *w : selector)
            if (w)
                w->hide();
    } else {
        for (QWidget *w : selector)
            if (w)
                w->show();
        // Refilled only for a different profile, so binding the same one again keeps the chosen
        // channel. Clearing and adding items emits index changes, which onChanChanged() ignores
        // while updating is set.
        if (changed && m_chanCombo) {
            m_chanCombo->clear();
            for (int c = 1; c <= chanCount(); ++c)
                m_chanCombo->addItem(tr("通道%1").arg(c));
            m_chanCombo->setCurrentIndex(0);
        }
    }
    if (view)
        setWindowTitle(titlePrefix + view->profileName());
    return changed;
}

// The caller owns the returned step. With no profile bound it carries a trace count of 0 and an
// empty path.
QProcessParam *ProcessDialog::newStep(qint32 type, int chan, ParamBlock *block) const
{
    auto *step = new QProcessParam;
    step->setType(type);
    step->setScanNum(m_view ? m_view->scanCount(chan) : 0);
    step->setFilePath(m_view ? m_view->filePath(chan) : QString());
    step->setChan(chan);
    step->setParam(block);
    step->setSampleRange(4, 0);
    step->setStepFlag(1);
    return step;
}

void ProcessDialog::onChanChanged(int index)
{
    if (updating || index < 0)
        return;
    showParams(index);
}

void ProcessDialog::onApplyClicked()
{
    // The button shows a preview, and takes back the one shown.
    if (previewing) {
        restore();
        return;
    }
    GRDView *view = m_view.data();
    if (!view || !checkParams())
        return;
    const int n = chanCount();
    QList<QProcessParam *> steps = processParams();
    if (steps.size() != n) { // an estimate failed: nothing to show
        qDeleteAll(steps);
        return;
    }
    // Frees the trace copies on every way out, the early returns included. It uses delete[], so
    // the memory received must come from new[].
    struct Buffer {
        char *data = nullptr;
        int bytes = 0;
        ~Buffer() { delete[] data; }
    };
    std::unique_ptr<Buffer[]> buffers(new Buffer[n > 0 ? n : 1]);
    int traces[MaxChannels] = {};
    for (int j = 0; j < n; ++j) {
        buffers[j].bytes = view->readViewData(&buffers[j].data, j);
        const int samples = view->scanLen(j);
        // A sample takes two bytes: 4096 bytes at 512 samples per trace give 4096 / 512 / 2 = 4
        // traces. An empty trace length gives 0 instead of a division by zero.
        traces[j] = samples > 0 ? int(uint(buffers[j].bytes) / uint(samples) / 2u) : 0;
    }
    // Nothing has run yet, so the steps still belong to this function and are deleted here; after
    // the loop below they are already consumed.
    if (!checkPreview(traces, n)) {
        qDeleteAll(steps);
        return;
    }
    for (int k = 0; k < n; ++k) {
        QProcessParam *step = steps.at(k);
        preparePreviewStep(step, k);
        FileProcessThread worker(nullptr);
        // processBlock consumes the step.
        worker.processBlock(reinterpret_cast<qint16 *>(buffers[k].data), view->scanLen(k), traces[k], step);
    }
    for (int j = 0; j < n; ++j)
        if (buffers[j].data)
            view->showScanData(buffers[j].data, buffers[j].bytes, j);
    if (m_applyButton)
        m_applyButton->setText(tr("撤销"));
    previewing = true;
}

// The profile may be gone by now; the button text and the flag are reset even so, so that the next
// click on the button starts a new preview.
void ProcessDialog::restore()
{
    if (!previewing)
        return;
    if (m_view)
        m_view->restoreAllView();
    if (m_applyButton)
        m_applyButton->setText(tr("预览"));
    previewing = false;
}

void ProcessDialog::onConfirmClicked()
{
    if (!checkParams())
        return;
    // accept() does not pass through reject(), so the preview has to be ended here. The steps are
    // built only after the dialog has closed, from the entries it still holds.
    restore();
    accept();
    GRDView *view = m_view.data();
    if (!view)
        return;
    const QList<QProcessParam *> steps = processParams();
    if (steps.isEmpty())
        return;
    view->applyProcess(steps);
}

void ProcessDialog::onCancelClicked()
{
    reject();
}

void ProcessDialog::reject()
{
    restore();
    QDialog::reject();
}

// QDialog's own handler can call reject(), which restores again; the second call finds the flag
// cleared and returns.
void ProcessDialog::closeEvent(QCloseEvent *event)
{
    restore();
    QDialog::closeEvent(event);
}

QString ProcessDialog::writeFlowFile(const writeio::PrivateFolder &dir, int chan, const short *data, int bytes)
{
    const QString path = dir.filePath(QStringLiteral("batch.grd"));
    bool written = false;
    QString why = dir.errorString();
    if (m_view && dir.isValid()) {
        RadarHeader header = *m_view->header(chan); // write stamps the copy, not the document's header
        written = writeio::writeFile(
                      path,
                      [&](QIODevice *dev) {
                          // With no trace bytes the header alone counts as a complete file; a
                          // short write of the traces makes the whole write fail.
                          return header.write(dev)
                                 && (bytes <= 0 || dev->write(reinterpret_cast<const char *>(data), bytes) == bytes);
                      },
                      &why)
                  == writeio::CopyResult::Copied;
    }
    if (!written) {
        prompt::information(nullptr, tr("提示"), headercheck::withReason(flowFailedMessage(chan), why));
        return QString();
    }
    return path;
}

void ProcessDialog::removeFlowFolder(writeio::PrivateFolder &dir)
{
    writeio::FailedRemoval stayed;
    if (!dir.remove(&stayed))
        prompt::information(nullptr, tr("提示"), FileProcessThread::removalFailures({stayed}));
}

QString ProcessDialog::flowFailedMessage(int chan) const
{
    // The flow's files are private to the estimate: the message names the
    // channel's data file, as the batch job's own does.
    const auto engineText = [](const char *text) { return QCoreApplication::translate("FileProcessThread", text); };
    // Translations are looked up by source text within the FileProcessThread context, so these
    // literals must stay identical to the ones translated there.
    return engineText("批量处理数据文件") + (m_view ? m_view->filePath(chan) : QString()) + engineText("失败！- 084");
}
