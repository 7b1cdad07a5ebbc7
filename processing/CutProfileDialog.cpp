/*
 * Edits one trace range and a keep-or-remove choice, and turns them into one cut step per channel.
 * The range is held from 0 in m_begScan and m_endScan, while the boxes count from 1. Box edits go
 * on to the view's cut range, and setScanRange brings a range back into the boxes. The ends may be
 * in either order until checkParams and processParams sort them.
 */
#include "CutProfileDialog.h"
#include "ui_CutProfileDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

CutProfileDialog::CutProfileDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::CutProfileDialog)
{
    ui->setupUi(this);
    setCommonWidgets(nullptr, nullptr, nullptr, ui->pushButton_confirm, ui->pushButton_cancel);
    styleCombo(ui->comboBox_cuttype);
    // Adding the first item changes the combo's index and would run its slot. The flag stays up
    // until setGrdView clears it.
    updating = true;
    ui->comboBox_cuttype->addItem(tr("保留选择"));
    ui->comboBox_cuttype->addItem(tr("删除选择"));
}

CutProfileDialog::~CutProfileDialog()
{
    delete ui;
}

void CutProfileDialog::setGrdView(GRDView *view)
{
    // Fetched before binding, so that the view being left can end its cut tool.
    GRDView *previous = grdView();
    if (previous && previous != view && isVisible())
        previous->endCutProfileTool();
    bindGrdView(view, tr("剖面截取 - "));
    if (view) {
        loadDefaultParams();
        showParams();
    }
    updating = false;
    // A dialog that is already open gets no show event for the new view, so the tool is started
    // here; otherwise showEvent does it.
    if (view && isVisible()) {
        view->setCutProfileTool();
        view->setCutRange(m_begScan, m_endScan);
    }
}

void CutProfileDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    if (!view)
        return;
    m_cutType = 0;
    // At least 1, so that the boxes have a valid range even for an empty channel.
    const int traces = qMax(1, view->scanCount(0));
    // setRange may move a box's value, and its slot would then overwrite the range.
    const bool was = updating;
    updating = true;
    ui->spinBox_begscan->setRange(1, traces);
    ui->spinBox_endscan->setRange(1, traces);
    updating = was;
    const int p = view->pressScanIndex(0);
    // Takes 100 traces around the pressed one: trace 200 gives 150 to 249, and trace 20 gives 0 to
    // 99.
    if (p >= 50) {
        m_begScan = p - 50;
        m_endScan = p + 49;
    } else {
        m_begScan = 0;
        m_endScan = 99;
    }
    // Pulls both ends back to the last trace: with 60 traces, 0 to 99 becomes 0 to 59.
    m_begScan = qMin(m_begScan, traces - 1);
    m_endScan = qMin(m_endScan, traces - 1);
}

void CutProfileDialog::showParams(int)
{
    const bool was = updating;
    updating = true;
    ui->comboBox_cuttype->setCurrentIndex(m_cutType);
    ui->spinBox_begscan->setValue(m_begScan + 1);
    ui->spinBox_endscan->setValue(m_endScan + 1);
    updating = was;
}

void CutProfileDialog::setScanRange(int begScan, int endScan)
{
    m_begScan = begScan;
    m_endScan = endScan;
    showParams();
}

void CutProfileDialog::on_comboBox_cuttype_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_cutType = index;
}

void CutProfileDialog::on_spinBox_begscan_valueChanged(int value)
{
    if (updating)
        return;
    m_begScan = value - 1;
    if (GRDView *view = grdView())
        view->setCutRange(m_begScan, m_endScan);
}

void CutProfileDialog::on_spinBox_endscan_valueChanged(int value)
{
    if (updating)
        return;
    m_endScan = value - 1;
    if (GRDView *view = grdView())
        view->setCutRange(m_begScan, m_endScan);
}

bool CutProfileDialog::checkParams()
{
    GRDView *view = grdView();
    if (!view)
        return false;
    QString refusal;
    const int first = qMin(m_begScan, m_endScan), last = qMax(m_begScan, m_endScan);
    if (m_begScan == m_endScan)
        refusal = tr("起始道号不能等于终止道号!");
    // Each channel is tested, as the boxes take their limit from channel 0 alone and another
    // channel may be shorter. The first refusal ends the loop.
    for (int c = 0; c < chanCount() && refusal.isEmpty(); ++c) {
        const int traces = view->scanCount(c);
        if (last >= traces)
            refusal = tr("终止道号超出通道%1的道数%2！", nullptr, traces).arg(c + 1).arg(traces);
        else if (m_cutType != 0 && first == 0 && last == traces - 1)
            refusal = tr("不能删除全部道！");
    }
    if (refusal.isEmpty())
        return true;
    prompt::information(nullptr, tr("提示"), refusal);
    return false;
}

QList<QProcessParam *> CutProfileDialog::processParams()
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new CutProfileParam;
        block->mode = m_cutType;
        // The step gets its ends in rising order, however the range was dragged.
        block->beginScan = qMin(m_begScan, m_endScan);
        block->endScan = qMax(m_begScan, m_endScan);
        steps.append(newStep(StepType::CutProfile, c, block));
    }
    return steps;
}

void CutProfileDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    if (GRDView *view = grdView()) {
        view->setCutProfileTool();
        view->setCutRange(m_begScan, m_endScan);
    }
}

void CutProfileDialog::hideEvent(QHideEvent *event)
{
    if (GRDView *view = grdView())
        view->endCutProfileTool();
    ProcessDialog::hideEvent(event);
}
