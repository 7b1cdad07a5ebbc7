/*
 * Shows the processing history of one channel as a tree, with an entry for each known step and its
 * parameters as child lines. setGrdView takes the view, fills the channel box when there are at
 * least two channels and shows the first one; choosing another channel refills the tree through
 * showHistory. The texts come from stepItem, which uses no dialog state, so stepName can also name
 * a step that belongs to no history.
 */
#include "batch/ProcessMethodDialog.h"
#include "core/Constants.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "ui_ProcessMethodDialog.h"

#include <QStyledItemDelegate>
#include <cmath>

namespace {

QString tr(const char *text)
{
    // Gives the free functions below the dialog's own translation context.
    return ProcessMethodDialog::tr(text);
}

// A number a history holds but no one could have set (not finite) reads as
// unknown, as an unknown filter kind does.
QString mhz(double v)
{
    // Rounded to whole megahertz: 99.6 reads 100MHz.
    return std::isfinite(v) ? QString::asprintf("%.0fMHz", v) : tr("未知");
}

QString decimals3(double v)
{
    return std::isfinite(v) ? QString::asprintf("%.3f", v) : tr("未知");
}

QString filterKind(qint32 kind)
{
    switch (kind) {
    case 1: return tr("滤波方式:低通");
    case 2: return tr("滤波方式:高通");
    case 3: return tr("滤波方式:带通");
    case 4: return tr("滤波方式:带阻");
    default: return tr("滤波方式:未知");
    }
}

QString mathKind(qint32 op)
{
    switch (op) {
    case 0: return tr("运算方式:差分");
    case 1: return tr("运算方式:积分");
    case 2: return tr("运算方式:平方");
    case 3: return tr("运算方式:开方");
    case 4: return tr("运算方式:对数");
    default: return tr("运算方式:指数");
    }
}

} // namespace

ProcessMethodDialog::ProcessMethodDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ProcessMethodDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
    ui->treeWidget->setAlternatingRowColors(true);
    ui->treeWidget->setHeaderHidden(true);
}

ProcessMethodDialog::~ProcessMethodDialog()
{
    delete ui;
}

void ProcessMethodDialog::setGrdView(GRDView *view)
{
    m_view = view;
    const int n = view ? view->chanCount() : 0;
    // Without a view, or with a single channel, there is nothing to choose, so the channel
    // controls are hidden.
    if (n < 2) {
        ui->label_chan->hide();
        ui->comboBox_chan->hide();
        ui->label_spacechan->hide();
    } else {
        // Clearing and refilling the box changes its current index and so calls the slot. The flag
        // keeps those calls from filling the tree; showHistory at the end does it once.
        m_loading = true;
        ui->label_chan->show();
        ui->comboBox_chan->show();
        ui->comboBox_chan->clear();
        // Texts count channels from 1, the box's index from 0, so the first entry stands for
        // channel 0 and the index can go to showHistory as it is.
        for (int c = 1; c <= n; ++c)
            ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        ui->comboBox_chan->setCurrentIndex(0);
        m_loading = false;
    }
    setWindowTitle(tr("处理信息 - ") + (view ? view->profileName() : QString()));
    showHistory(0);
}

void ProcessMethodDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    if (!m_loading)
        showHistory(index);
}

void ProcessMethodDialog::showHistory(int chan)
{
    // Emptied before the checks, so that without a view, or with an index out of range such as the
    // -1 of a box without a selection, no old history stays on display.
    ui->treeWidget->clear();
    if (!m_view || chan < 0 || chan >= m_view->chanCount())
        return;
    const int k = m_view->processParamCount(chan);
    // A null step is skipped, and the rest of the history is still shown.
    for (int i = 0; i < k; ++i)
        if (const QProcessParam *s = m_view->processParam(i, chan))
            addStepItem(*s);
}

void ProcessMethodDialog::addStepItem(const QProcessParam &step)
{
    // A step of a kind without a text gives no item and is left out of the tree.
    if (QTreeWidgetItem *item = stepItem(step))
        ui->treeWidget->addTopLevelItem(item);
}

QTreeWidgetItem *ProcessMethodDialog::stepItem(const QProcessParam &step)
{
    QString entry;
    QStringList lines;
    // The name is set before the parameters are looked at, so a step for which paramAs gives null
    // still gets its entry, only without the lines made from those parameters.
    switch (step.type()) {
    case StepType::Dewow: entry = tr("零值校正"); break;
    case StepType::ZeroPoint:
        entry = tr("零时校正");
        // Samples are stored from 0 and shown from 1, so a stored 0 reads 1. Widening before the
        // addition keeps the largest 32-bit value from overflowing.
        if (const auto *p = step.paramAs<ZeroPointParam>())
            lines << tr("零时位置:%1").arg(qint64(p->zeroSample) + 1);
        break;
    case StepType::ManualGain: entry = tr("手动增益"); break;
    case StepType::AutoGain: entry = tr("自动增益"); break;
    case StepType::CompensationGain: entry = tr("补偿增益"); break;
    case StepType::ExpGain: entry = tr("指数增益"); break;
    case StepType::AdaptiveGain: entry = tr("自适应增益"); break;
    case StepType::FirFilter:
        entry = tr("FIR滤波");
        if (const auto *p = step.paramAs<FirFilterParam>())
            lines << filterKind(p->bandKind) << tr("低频:") + mhz(p->lowFreq) << tr("高频:") + mhz(p->highFreq);
        break;
    case StepType::IirFilter:
        entry = tr("IIR滤波");
        if (const auto *p = step.paramAs<IirFilterParam>())
            lines << filterKind(p->bandKind) << tr("低频:") + mhz(p->lowFreq) << tr("高频:") + mhz(p->highFreq);
        break;
    case StepType::SubMeanTrace:
        entry = tr("背景消除");
        lines << tr("类型:整体法");
        break;
    // Shares its entry text with SubMeanTrace; the first child line tells the two apart, and
    // stepName returns the same name for both.
    case StepType::SubBkWindow:
        entry = tr("背景消除");
        lines << tr("类型:滑动法");
        if (const auto *p = step.paramAs<SubBkWindowParam>())
            lines << tr("滑动窗口:%1").arg(p->window);
        break;
    case StepType::MoveAve:
        entry = tr("滑动平均");
        if (const auto *p = step.paramAs<MoveAveParam>())
            lines << (p->method != 0 ? tr("类型:全局法") : tr("类型:局部法")) << tr("滑动窗口:%1").arg(p->window);
        break;
    case StepType::MathOpn:
        entry = tr("数学运算");
        if (const auto *p = step.paramAs<MathOpnParam>())
            lines << mathKind(p->operation) << (p->normalise != 0 ? tr("归一化:是") : tr("归一化:否"));
        break;
    case StepType::Deconvolution:
        entry = tr("预测卷积");
        if (const auto *p = step.paramAs<DeconvolutionParam>())
            lines << tr("滤波器长:%1").arg(p->filterLength) << tr("预测步长:%1").arg(p->predictionStep);
        break;
    case StepType::Hilbert:
        entry = tr("瞬时变换");
        if (const auto *p = step.paramAs<HilbertParam>())
            lines << (p->kind == 1   ? tr("变换方式:瞬时幅度")
                      : p->kind == 2 ? tr("变换方式:瞬时频率")
                                     : tr("变换方式:瞬时相位"));
        break;
    case StepType::Migration:
        entry = tr("偏移归位");
        // Velocity and trace distance go through decimals3, so 0.1 reads 0.100 and a value that is
        // not finite reads as unknown.
        if (const auto *p = step.paramAs<MigrationParam>())
            lines << tr("零时位置:%1").arg(p->zeroSample) << tr("传播速度:") + decimals3(p->velocity)
                  << tr("双曲线宽:%1").arg(p->width) << tr("道间距离:") + decimals3(p->scanInter);
        break;
    case StepType::VerResample:
        entry = tr("垂直采样");
        if (const auto *p = step.paramAs<VerResampleParam>())
            lines << tr("新采样点:%1").arg(p->newScanLen);
        break;
    case StepType::HorResample:
        entry = tr("水平采样");
        if (const auto *p = step.paramAs<HorResampleParam>()) {
            // The mode decides what n means: the number of traces inserted when it is not 0, the
            // interval at which traces are taken when it is 0.
            if (p->mode != 0)
                lines << tr("采样方式:插道") << tr("插入道数:%1").arg(p->n);
            else
                lines << tr("采样方式:抽道") << tr("抽道间隔:%1").arg(p->n);
        }
        break;
    case StepType::ReverseTraces: entry = tr("剖面翻转"); break;
    case StepType::ReversePolarity: entry = tr("极性反转"); break;
    case StepType::ScansStd: entry = tr("距离规范"); break;
    case StepType::CutProfile: entry = tr("剖面截取"); break;
    case StepType::TimeGain: entry = tr("时间增益"); break;
    case StepType::SegStd: entry = tr("分段规范"); break;
    default:
        // Callers must expect null: addStepItem then adds nothing, and stepName falls back to the
        // number of the kind.
        return nullptr;
    }
    // The item is made without a parent, so the caller owns it: addStepItem hands it to the tree,
    // stepName deletes it itself.
    auto *item = new QTreeWidgetItem(QStringList(entry));
    for (const QString &line : qAsConst(lines))
        item->addChild(new QTreeWidgetItem(QStringList(line)));
    return item;
}

QString ProcessMethodDialog::stepName(const QProcessParam &step)
{
    // The item is built only for its text. The pointer deletes it together with its child lines on
    // return, after the text has been copied into the result.
    const std::unique_ptr<QTreeWidgetItem> item(stepItem(step));
    return item ? item->text(0) : QString::number(step.type());
}
