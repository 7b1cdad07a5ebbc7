#include "PlusDialog.h"
#include "ui_PlusDialog.h"

#include "EasyProcessSource.h"
#include "QSingleWaveView.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "platform/Prompt.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <algorithm>
#include <cmath>

qint32 PlusDialog::stepTypeOf(int gainType)
{
    static const qint32 types[TypeCount] = {StepType::ManualGain,       StepType::TimeGain, StepType::AdaptiveGain,
                                            StepType::CompensationGain, StepType::AutoGain, StepType::ExpGain};
    return types[qBound(0, gainType, TypeCount - 1)];
}

PlusDialog::PlusDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::PlusDialog)
{
    ui->setupUi(this);
    ui->tabWidget->tabBar()->hide();
    QSingleWaveView *views[MaxChannels] = {ui->widget_singlewaveview1, ui->widget_singlewaveview2,
                                           ui->widget_singlewaveview3, ui->widget_singlewaveview4,
                                           ui->widget_singlewaveview5, ui->widget_singlewaveview6};
    std::copy(views, views + MaxChannels, m_views);
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_plustype);
    for (const char *text : {QT_TR_NOOP("手动"), QT_TR_NOOP("时间"), QT_TR_NOOP("自适应"), QT_TR_NOOP("补偿"),
                             QT_TR_NOOP("自动"), QT_TR_NOOP("指数")})
        ui->comboBox_plustype->addItem(tr(text));
    ui->spinBox_expvalue->setRange(0, 100);
    ui->spinBox_pluspointnum->setRange(3, 9);
    for (QSingleWaveView *v : m_views) {
        v->setMode(QSingleWaveView::GainMode);
        connect(v, &QSingleWaveView::mouseMoved, this, &PlusDialog::onMouseMoved);
    }
    ui->label_exp->hide();
    ui->spinBox_expvalue->hide();
    // The type shown chosen again: no index change comes, yet it is a choice.
    connect(ui->comboBox_plustype, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const bool handled = index == m_changedTo;
        m_changedTo = -1;
        if (!handled && !updating && index >= 0)
            updatePlusCurve(index, editedChan());
    });
    loadDefaultParams();
    updating = false;
}

PlusDialog::~PlusDialog()
{
    delete ui;
}

void PlusDialog::dropCaches()
{
    for (auto &perType : m_cache)
        for (QVector<double> &c : perType)
            c.clear();
    if (m_flowRun.dir)
        removeFlowFolder(*m_flowRun.dir);
    m_flowRun = FlowRun();
}

void PlusDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("增益调节 - ")) && view)
        loadDefaultParams();
    // A dialog bound again while open gets no show event: the widgets show
    // the entries of the profile now bound, which are what confirming runs.
    if (view)
        showBoundParams();
    updating = false;
}

void PlusDialog::showBoundParams()
{
    if (GRDView *view = grdView())
        for (int c = 0; c < chanCount(); ++c)
            m_scanIndex[c] = view->pressScanIndex(c);
    showParams(editedChan());
}

void PlusDialog::loadDefaultParams()
{
    dropCaches();
    m_failedFlows.clear();
    GRDView *view = grdView();
    for (int c = 0; c < MaxChannels; ++c) {
        m_type[c] = Manual;
        m_exponent[c] = 0;
        m_pointCount[c] = 9;
        m_scanIndex[c] = 1;
        m_samplePos[c] = 0;
        m_views[c]->setPointCount(9);
        m_views[c]->setScanLen(view && c < chanCount() ? view->scanLen(c) : 0);
        const QVector<double> ones(QSingleWaveView::MaxScanLen, 1.0);
        m_views[c]->setTypeCurve(ones.constData());
    }
}

void PlusDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    // The longest type (English "Compensation") stays whole in a narrow page;
    // measured once shown, in the font it is shown with.
    ui->comboBox_plustype->setMinimumWidth(ui->comboBox_plustype->sizeHint().width());
    showBoundParams();
}

void PlusDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    GRDView *view = grdView();
    const bool was = updating;
    updating = true;
    const int n = view && chan < chanCount() ? view->scanLen(chan) : 0;
    // The view reads as many samples as its trace length, which a closed
    // profile left behind: the buffer holds the longest trace.
    QVector<qint16> trace(QSingleWaveView::MaxScanLen, 0);
    if (n > 0 && n <= trace.size())
        view->readPressScan(reinterpret_cast<char *>(trace.data()), chan);
    m_views[chan]->setScanData(trace.constData());
    showPlusCurve(m_type[chan], chan);
    ui->lineEdit_scanindex->setText(QStringLiteral("%1").arg(m_scanIndex[chan] + 1));
    ui->lineEdit_scanlenpos->setText(QStringLiteral("%1").arg(m_samplePos[chan] + 1));
    ui->lineEdit_plus->setText(QString::asprintf("%.1f", m_views[chan]->gainAt(m_samplePos[chan])));
    ui->spinBox_expvalue->setValue(m_exponent[chan]);
    ui->spinBox_pluspointnum->setValue(m_pointCount[chan]);
    ui->comboBox_plustype->setCurrentIndex(m_type[chan]);
    ui->tabWidget->setCurrentIndex(chan);
    updating = was;
}

void PlusDialog::fillExponential(int chan)
{
    GRDView *view = grdView();
    const int n = view ? view->scanLen(chan) : 0;
    const double tw = view ? double(view->timeWnd(chan)) : 0.0;
    QVector<double> &curve = m_cache[Exponential][chan];
    curve.fill(1.0, qMax(n, int(QSingleWaveView::MaxScanLen)));
    for (int i = 0; i < n; ++i)
        curve[i] = std::exp(0.005 * m_exponent[chan] * i * tw / n);
}

bool PlusDialog::estimate(int type, int chan, const QString &path)
{
    QVector<double> curve(QSingleWaveView::MaxScanLen, 1.0);
    FileProcessThread estimator(nullptr);
    QString failure;
    connect(&estimator, &FileProcessThread::showProcessAlarm, this, [&failure](const QString &msg) { failure = msg; });
    // The document's own file must still hold the traces it shows.
    GRDView *view = grdView();
    const qint64 given = view && path == view->filePath(chan) ? view->scanCount(chan) : 0;
    bool ok = false;
    switch (type) {
    case Time:
        ok = estimator.calcTimeGain(path, curve.data(), given);
        break;
    case Adaptive:
        ok = estimator.calcAdaptiveGain(path, curve.data(), given);
        break;
    case Compensation:
        ok = estimator.calcCompensationGain(path, curve.data(), given);
        break;
    case Automatic:
        ok = estimator.calcAutoGain(path, curve.data(), given);
        break;
    default:
        break;
    }
    ++m_estimates;
    if (!ok) {
        m_cache[type][chan].clear();
        prompt::information(nullptr, tr("提示"), failure.isEmpty() ? tr("打开数据文件") + path + tr("失败！- 033") : failure);
        return false;
    }
    m_cache[type][chan] = curve;
    return true;
}

QString PlusDialog::runFlowBeforeGain(const writeio::PrivateFolder &dir, int chan, const QList<QProcessParam *> &steps)
{
    // The channel's data file goes through the flow's steps before the gain
    // as the batch job will run them, so the curve is estimated from the
    // traces the gain will meet, by the rule of a profile's own estimate.
    GRDView *view = grdView();
    const QString work = dir.filePath(QStringLiteral("batch.grd"));
    FileProcessThread runner(nullptr);
    QString failure;
    connect(&runner, &FileProcessThread::showProcessAlarm, this, [&failure](const QString &msg) {
        if (failure.isEmpty())
            failure = msg;
    });
    const bool ok = view && dir.isValid() && runner.runStepsOnCopy(view->filePath(chan), work, steps);
    if (ok)
        return work;
    prompt::information(nullptr, tr("提示"),
                        failure.isEmpty() ? headercheck::withReason(flowFailedMessage(chan), dir.errorString()) : failure);
    return QString();
}

QString PlusDialog::flowOutput(int chan)
{
    GRDView *view = grdView();
    if (!view || !m_easyDialog)
        return QString();
    const QList<QProcessParam *> steps = m_easyDialog->stepsBeforePlus(chan);
    // What the output is made of: the steps as a flow file holds them, and
    // the channel's data file as it stands.
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    QProcessParam::writeList(&made, steps);
    const QFileInfo source(view->filePath(chan));
    const QByteArray key = made.data() + '\n' + QByteArray::number(chan) + '\n' + source.absoluteFilePath().toUtf8()
                           + '\n' + QByteArray::number(source.size()) + '\n'
                           + QByteArray::number(source.lastModified().toMSecsSinceEpoch());
    if (m_flowRun.dir && m_flowRun.key == key && QFileInfo::exists(m_flowRun.path)) {
        qDeleteAll(steps);
        return m_flowRun.path;
    }
    // A failure is told once, not at every look at the curve; the next
    // choice tries again.
    if (m_failedFlows.contains(key)) {
        qDeleteAll(steps);
        return QString();
    }
    // A new output: no estimate of an earlier one stands, and the earlier
    // one's folder goes.
    dropCaches();
    // Never beside the user's files: a private temporary folder.
    auto dir = std::make_unique<writeio::PrivateFolder>();
    const QString path = runFlowBeforeGain(*dir, chan, steps);
    qDeleteAll(steps);
    ++m_flowRuns;
    if (path.isEmpty()) {
        m_failedFlows.insert(key);
        removeFlowFolder(*dir);
        return QString();
    }
    m_flowRun.key = key;
    m_flowRun.dir = std::move(dir);
    m_flowRun.path = path;
    return path;
}

void PlusDialog::updatePlusCurve(int plusType, int chan)
{
    // A choice: flows that failed are tried again (the disk may have room
    // now), and a new failure is told.
    m_failedFlows.clear();
    showPlusCurve(plusType, chan);
}

void PlusDialog::showPlusCurve(int plusType, int chan)
{
    plusType = qBound(0, plusType, TypeCount - 1);
    chan = qBound(0, chan, MaxChannels - 1);
    GRDView *view = grdView();
    m_type[chan] = plusType;
    const int n = view && chan < chanCount() ? view->scanLen(chan) : 0;
    QVector<double> curve(qMax(n, int(QSingleWaveView::MaxScanLen)), 1.0);

    if (view && plusType >= Time && plusType <= Automatic) {
        const bool fromFlow = easyMode && m_easyDialog;
        if (fromFlow) {
            const QString path = flowOutput(chan);
            if (path.isEmpty())
                m_cache[plusType][chan].clear(); // no curve from an earlier flow
            else if (m_cache[plusType][chan].isEmpty())
                estimate(plusType, chan, path);
        } else if (m_cache[plusType][chan].isEmpty()) {
            estimate(plusType, chan, view->filePath(chan));
        }
        const QVector<double> &cache = m_cache[plusType][chan];
        if (!cache.isEmpty())
            std::copy(cache.constBegin(), cache.constBegin() + qMin(cache.size(), curve.size()), curve.begin());
    } else if (plusType == Exponential) {
        if (m_cache[Exponential][chan].isEmpty())
            fillExponential(chan);
        curve = m_cache[Exponential][chan];
    }
    m_views[chan]->setTypeCurve(curve.constData());
    ui->label_exp->setVisible(plusType == Exponential);
    ui->spinBox_expvalue->setVisible(plusType == Exponential);
}

void PlusDialog::on_comboBox_plustype_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_changedTo = index; // the activation that follows is this same choice
    updatePlusCurve(index, editedChan());
}

void PlusDialog::on_spinBox_expvalue_valueChanged(int value)
{
    if (updating)
        return;
    const int chan = editedChan();
    m_exponent[chan] = value;
    fillExponential(chan);
    m_views[chan]->setTypeCurve(m_cache[Exponential][chan].constData());
}

void PlusDialog::on_spinBox_pluspointnum_valueChanged(int value)
{
    if (updating)
        return;
    const int chan = editedChan();
    m_pointCount[chan] = value;
    m_views[chan]->setPointCount(value);
}

void PlusDialog::on_pushButton_resetplus_clicked()
{
    for (int c = 0; c < chanCount(); ++c)
        m_views[c]->resetPlus();
}

void PlusDialog::onMouseMoved(int pos)
{
    const int chan = editedChan();
    m_samplePos[chan] = pos;
    ui->lineEdit_scanlenpos->setText(QStringLiteral("%1").arg(pos + 1));
    ui->lineEdit_plus->setText(QString::asprintf("%.1f", m_views[chan]->gainAt(pos)));
}

void PlusDialog::setScanData(const short *scanData, long scanIndex, int chan)
{
    if (!scanData || chan < 0 || chan >= MaxChannels)
        return;
    if (!easyMode && chan != qMax(0, ui->comboBox_chan->currentIndex()))
        return;
    m_views[chan]->setScanData(scanData);
    m_scanIndex[chan] = qint32(scanIndex);
    if (chan == editedChan())
        ui->lineEdit_scanindex->setText(QStringLiteral("%1").arg(scanIndex + 1));
}

void PlusDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<PlusParam>() : nullptr;
    if (!p)
        return;
    loadDefaultParams();
    for (QSingleWaveView *v : m_views)
        v->setBaseCurve(p->factors.constData());
    showParams(chanIndex);
}

QList<QProcessParam *> PlusDialog::processParams()
{
    QList<QProcessParam *> steps;
    GRDView *view = grdView();
    if (!view)
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        // An estimated curve that could not be made (its flow failed) is
        // tried once more; without it the page makes no step, rather than
        // one from a flat curve.
        if (easyMode && m_easyDialog && m_type[c] >= Time && m_type[c] <= Automatic
            && m_cache[m_type[c]][c].isEmpty()) {
            m_failedFlows.clear();
            showPlusCurve(m_type[c], c);
            if (m_cache[m_type[c]][c].isEmpty()) {
                qDeleteAll(steps);
                return {};
            }
        }
        auto *block = new PlusParam;
        block->scanLen = view->scanLen(c);
        m_views[c]->plusCurve(block->factors.data());
        steps.append(newStep(stepTypeOf(m_type[c]), c, block));
    }
    return steps;
}
