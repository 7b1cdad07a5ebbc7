#include "ScansStdDialog.h"
#include "ui_ScansStdDialog.h"

#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QGridLayout>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <climits>

ScansStdDialog::ScansStdDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::ScansStdDialog)
{
    for (qint32 &n : m_scansBef)
        n = 1;
    ui->setupUi(this);
    setCommonWidgets(nullptr, nullptr, nullptr, ui->pushButton_confirm, ui->pushButton_cancel);
    styleCombo(ui->comboBox_stdtype);
    ui->gridLayout->setVerticalSpacing(20);
    updating = true;
    ui->comboBox_stdtype->addItem(tr("标记间"));
    ui->comboBox_stdtype->addItem(tr("总道数"));
    // As wide as its longest item and the arrow: no choice is cut in any
    // language, font or style.
    ui->comboBox_stdtype->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui->comboBox_stdtype->installEventFilter(this);
    ui->doubleSpinBox_markdis->setDecimals(1);
    ui->doubleSpinBox_markdis->setRange(0.1, 10000);
    ui->spinBox_markscans->setRange(1, INT_MAX);
    ui->spinBox_scansbef->setRange(1, INT_MAX);
    ui->spinBox_scansafter->setRange(1, INT_MAX);
    ui->spinBox_scansbef->setEnabled(false);
    showParams();
}

void ScansStdDialog::fitTypeCombo()
{
    // The layout may give the box less than its size hint, and a field
    // exactly as wide as the longest text is not enough: the style draws
    // the text a pixel in from the field's left edge and clips it at the
    // right one, so the last letter loses a pixel or two. The box is kept at
    // least at its hint, widened by what the field lacks.
    QComboBox *combo = ui->comboBox_stdtype;
    combo->setMinimumWidth(0);
    int need = 0;
    for (int i = 0; i < combo->count(); ++i)
        need = qMax(need, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.rect = QRect(QPoint(0, 0), combo->sizeHint());
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const int lack = need + 2 * TypeTextInset - field.width();
    combo->setMinimumWidth(opt.rect.width() + qMax(0, lack));
}

bool ScansStdDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The box is fitted once its style sheet is laid, and again when a new
    // font or style changes the text's width or the arrow's, each time once
    // the box has dropped its old size hint.
    if (watched == ui->comboBox_stdtype
        && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange))
        QMetaObject::invokeMethod(this, [this] { fitTypeCombo(); }, Qt::QueuedConnection);
    return ProcessDialog::eventFilter(watched, event);
}

ScansStdDialog::~ScansStdDialog()
{
    delete ui;
}

void ScansStdDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("距离规范 - ")) && view) {
        loadDefaultParams();
        showParams();
    }
    updating = false;
}

void ScansStdDialog::loadDefaultParams()
{
    m_stdType = 1;
    for (int c = 0; c < chanCount(); ++c)
        m_scansBef[c] = qMax(1, grdView()->scanCount(c));
    m_scansAfter = 1;
    m_markScans = 1;
    m_markDis = 10.f;
}

void ScansStdDialog::showRows()
{
    const bool marks = m_stdType != 0;
    QWidget *markRows[] = {ui->label_markdis, ui->doubleSpinBox_markdis, ui->label_unitmarkdis,
                           ui->label_markscans, ui->spinBox_markscans, ui->label_unitmarkscans};
    QWidget *totalRows[] = {ui->label_scansbef, ui->spinBox_scansbef, ui->label_unitscansbef,
                            ui->label_scansafter, ui->spinBox_scansafter, ui->label_unitscansafter};
    for (QWidget *w : markRows)
        w->setVisible(marks);
    for (QWidget *w : totalRows)
        w->setVisible(!marks);
}

void ScansStdDialog::showParams(int)
{
    const bool was = updating;
    updating = true;
    ui->comboBox_stdtype->setCurrentIndex(m_stdType != 0 ? 0 : 1);
    showRows();
    ui->spinBox_scansbef->setValue(m_scansBef[0]);
    ui->spinBox_scansafter->setValue(m_scansAfter);
    ui->doubleSpinBox_markdis->setValue(m_markDis);
    ui->spinBox_markscans->setValue(m_markScans);
    updating = was;
}

void ScansStdDialog::on_comboBox_stdtype_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_stdType = index == 0 ? 1 : 0;
    showRows();
}

void ScansStdDialog::on_spinBox_scansafter_valueChanged(int value)
{
    if (!updating)
        m_scansAfter = value;
}

void ScansStdDialog::on_doubleSpinBox_markdis_valueChanged(double value)
{
    if (!updating)
        m_markDis = float(value);
}

void ScansStdDialog::on_spinBox_markscans_valueChanged(int value)
{
    if (!updating)
        m_markScans = value;
}

void ScansStdDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<ScansStdParam>() : nullptr;
    if (!p)
        return;
    m_stdType = p->stdType != 0 ? 1 : 0;
    if (m_stdType == 1) {
        m_markScans = qMax(1, p->count);
        m_markDis = p->markDistance / 100.f;
    } else {
        m_scansAfter = qMax(1, p->count);
    }
    showParams();
}

void ScansStdDialog::markScanRange(int *minScans, int *maxScans, int chan) const
{
    QVector<int> scans;
    if (GRDView *view = grdView())
        for (const Mark *m : view->markList(chan))
            scans.append(m->scan());
    std::sort(scans.begin(), scans.end());
    int lo = 100000, hi = 1;
    if (scans.size() >= 2) {
        lo = INT_MAX;
        for (int i = 0; i + 1 < scans.size(); ++i) {
            const int n = scans[i + 1] - scans[i] + 1;
            lo = qMin(lo, n);
            hi = qMax(hi, n);
        }
    }
    if (minScans)
        *minScans = lo;
    if (maxScans)
        *maxScans = hi;
}

bool ScansStdDialog::checkParams()
{
    GRDView *view = grdView();
    if (!view)
        return false;
    // Counts reach 2^31 - 1: the twentyfold limits are checked in 64 bits.
    QString refusal;
    for (int c = 0; c < chanCount() && refusal.isEmpty(); ++c) {
        if (m_stdType != 0) {
            if (view->markCount(c) < 2) {
                refusal = tr("标记个数小于2，不满足规范要求！");
                break;
            }
            int lo = 0, hi = 0;
            markScanRange(&lo, &hi, c);
            if (m_markScans / qMax(1, lo) > 20)
                refusal = tr("规范需插入道数过多！");
            else if (qint64(m_markScans) * 20 < hi)
                refusal = tr("规范需抽取道数过少！");
        } else {
            const qint64 t = view->scanCount(c);
            if (t * 20 < m_scansAfter)
                refusal = tr("规范需插入道数过多！");
            else if (qint64(m_scansAfter) * 20 < t)
                refusal = tr("规范需抽取道数过少！");
        }
    }
    if (refusal.isEmpty())
        return true;
    prompt::information(nullptr, tr("提示"), refusal);
    return false;
}

QList<QProcessParam *> ScansStdDialog::processParams()
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new ScansStdParam;
        block->stdType = m_stdType;
        block->count = m_stdType != 0 ? m_markScans : m_scansAfter;
        block->markDistance = m_stdType != 0 ? m_markDis * 100.f : 0.f;
        steps.append(newStep(StepType::ScansStd, c, block));
    }
    return steps;
}
