/*
 * Gathers the options of the picture export and builds one step per chosen channel. Two picture
 * sizes are kept side by side, m_scansPerImage and m_metresPerImage; one spin box edits the one
 * that the type selects, and scansPerImageOf turns either into a trace count for a given channel.
 * setGrdView fills the widgets, restoring default sizes, range and paths for a newly bound
 * profile. m_updating keeps changes made by code from running the slots. Confirming checks range,
 * name and picture size, and processParams reads the widgets when asked.
 */
#include "ExportImageDialog.h"
#include "ui_ExportImageDialog.h"

#include "core/Constants.h"
#include "core/FolderNames.h"
#include "core/QProcessParam.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"
#include "engine/ProfileImageExport.h"
#include "platform/Prompt.h"
#include "reports/ComboFit.h"

#include <QFileInfo>
#include <QStyledItemDelegate>
#include <cmath>

ExportImageDialog::ExportImageDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExportImageDialog)
{
    m_updating = true;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto *delegate = new QStyledItemDelegate(this);
    for (QComboBox *combo : {ui->comboBox_chan, ui->comboBox_view, ui->comboBox_format, ui->comboBox_type}) {
        combo->setItemDelegate(delegate);
        combo->setStyleSheet(ComboStyle);
    }
    ui->comboBox_view->addItems({tr("剖面视图"), tr("输出视图"), tr("剖面和输出")});
    ui->comboBox_format->addItems({QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp")});
    ui->comboBox_type->addItems({tr("按道号"), tr("按距离"), tr("按桩号")});
    // The unit's column keeps room for the wider of its two texts: a short
    // dialog shares out too little width and would cut it ("m/pictu").
    int unitWidth = ui->label_inter->minimumWidth();
    // The loop ends on the traces text, which matches the type box's first item.
    for (const QString &unit : {tr("米/图"), tr("道/图")}) {
        ui->label_inter->setText(unit);
        unitWidth = qMax(unitWidth, ui->label_inter->sizeHint().width());
    }
    ui->label_inter->setMinimumWidth(unitWidth);
    m_updating = false;
}

ExportImageDialog::~ExportImageDialog() { delete ui; }

int ExportImageDialog::exportType() const { return ui->comboBox_type->currentIndex(); }

int ExportImageDialog::lengthMetres(int chan) const
{
    if (!m_grdView)
        return 1;
    // The trace interval is in centimetres: 2001 traces at 5 cm make 100.05 m, so 101. The small
    // subtraction keeps a length that is whole but for rounding error from gaining a metre, and an
    // empty channel counts as 1 so that the spin box range stays valid.
    return qMax(1, int(std::ceil(double(m_grdView->scanCount(chan)) * m_grdView->scanInter(chan) * 0.01 - 1e-9)));
}

void ExportImageDialog::setGrdView(GRDView *view)
{
    if (!view)
        return;
    const bool other = docbinding::rebind(m_grdView, view, this, [this] {
        if (isVisible())
            reject();
    });
    m_updating = true;
    setWindowTitle(tr("导出图像 - ") + view->profileName());
    const int chans = view->chanCount();
    const bool multi = chans >= 2;
    for (QWidget *w : {static_cast<QWidget *>(ui->label_chan), static_cast<QWidget *>(ui->comboBox_chan),
                       static_cast<QWidget *>(ui->label_mergechan), static_cast<QWidget *>(ui->checkBox_mergechan)})
        w->setVisible(multi);
    if (multi && other) {
        ui->comboBox_chan->clear();
        ui->comboBox_chan->addItem(tr("所有通道"));
        for (int c = 1; c <= chans; ++c)
            ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        ui->comboBox_chan->setCurrentIndex(0);
        ui->checkBox_mergechan->setEnabled(true);
    }
    // Measured on each call, since the channel items may just have been replaced.
    for (QComboBox *combo : {ui->comboBox_chan, ui->comboBox_view, ui->comboBox_format, ui->comboBox_type})
        keepLongestItem(combo);
    const int K0 = qMax(1, view->scanCount(0));
    if (other) {
        const QFileInfo data(view->filePath(0));
        // The images folder goes beside the data file's folder: for a file in /p/data it is looked
        // up under /p.
        if (view->isFromProject())
            ui->lineEdit_path->setText(foldernames::in(QFileInfo(data.absolutePath()).absolutePath(),
                                                       foldernames::Images)
                                       + QLatin1Char('/') + view->profileName());
        else
            ui->lineEdit_path->setText(view->fileDir() + QLatin1Char('/') + view->profileName() + QLatin1Char('-')
                                       + foldernames::onDisk(foldernames::Images));
        ui->lineEdit_basename->setText(view->profileName());
        m_scansPerImage = 2000;
        m_metresPerImage = 20;
        // Trace numbers are shown from 1 to the first channel's count; processParams takes one off
        // for the steps.
        ui->spinBox_begscanindex->setRange(1, K0);
        ui->spinBox_begscanindex->setValue(1);
        ui->spinBox_endscanindex->setRange(1, K0);
        ui->spinBox_endscanindex->setValue(K0);
        ui->comboBox_view->setCurrentIndex(0);
        ui->comboBox_format->setCurrentIndex(0);
    }
    const int chan = multi ? qMax(0, ui->comboBox_chan->currentIndex() - 1) : 0;
    const int K = qMax(1, view->scanCount(chan));
    const int M = lengthMetres(chan);
    // Sizes are only lowered here: 2000 traces per picture becomes 1500 on a channel of 1500
    // traces, and grows again when a newly bound profile restores the default.
    m_scansPerImage = qMin(m_scansPerImage, K);
    m_metresPerImage = qMin(m_metresPerImage, M);
    // The type follows the profile's ruler: unit 8 selects distance, 9 chainage, and other units
    // trace number. m_horUnit also records a type picked in the dialog, so that pick lasts to the
    // next call if it agrees with the ruler and is replaced if not.
    if (view->horRulerUnit() != m_horUnit || other) {
        const int unit = view->horRulerUnit();
        const int type = unit == 8 ? 1 : unit == 9 ? 2 : 0;
        ui->comboBox_type->setCurrentIndex(type);
        if (type == 0) {
            ui->spinBox_inter->setRange(1, K);
            ui->spinBox_inter->setValue(m_scansPerImage);
            ui->label_inter->setText(tr("道/图"));
            m_horUnit = 7;
        } else {
            ui->spinBox_inter->setRange(1, M);
            ui->spinBox_inter->setValue(m_metresPerImage);
            ui->label_inter->setText(tr("米/图"));
            m_horUnit = unit;
        }
    }
    m_updating = false;
}

void ExportImageDialog::on_comboBox_type_currentIndexChanged(int index)
{
    if (m_updating || !m_grdView)
        return;
    // The type box already holds the new type, so an unguarded range change would store the old
    // type's number in the new type's field. With the guard each size survives a switch: 500
    // traces, then 20 metres, then 500 traces again.
    m_updating = true;
    if (index == 0) {
        ui->label_inter->setText(tr("道/图"));
        ui->spinBox_inter->setRange(1, qMax(1, m_grdView->scanCount(0)));
        ui->spinBox_inter->setValue(m_scansPerImage);
        m_horUnit = 7;
    } else {
        ui->label_inter->setText(tr("米/图"));
        ui->spinBox_inter->setRange(1, lengthMetres(0));
        ui->spinBox_inter->setValue(m_metresPerImage);
        m_horUnit = index == 1 ? 8 : 9;
    }
    m_updating = false;
}

void ExportImageDialog::on_spinBox_inter_valueChanged(int value)
{
    if (m_updating)
        return;
    if (exportType() != 0)
        m_metresPerImage = value;
    else
        m_scansPerImage = value;
}

void ExportImageDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    if (m_updating || !m_grdView)
        return;
    // With all channels chosen the range limits stay as they are, and merging is offered again.
    if (index <= 0) {
        ui->checkBox_mergechan->setEnabled(true);
        return;
    }
    ui->checkBox_mergechan->setEnabled(false);
    const int chan = index - 1;
    const int K = qMax(1, m_grdView->scanCount(chan));
    const int M = lengthMetres(chan);
    m_updating = true;
    // Lowering a maximum also pulls down a begin or end that lies past this channel's last trace.
    ui->spinBox_begscanindex->setMaximum(K);
    ui->spinBox_endscanindex->setMaximum(K);
    m_scansPerImage = qMin(m_scansPerImage, K);
    m_metresPerImage = qMin(m_metresPerImage, M);
    if (exportType() == 0) {
        ui->spinBox_inter->setRange(1, K);
        ui->spinBox_inter->setValue(m_scansPerImage);
    } else {
        ui->spinBox_inter->setRange(1, M);
        ui->spinBox_inter->setValue(m_metresPerImage);
    }
    m_updating = false;
}

QList<int> ExportImageDialog::chosenChannels() const
{
    QList<int> chans;
    if (!m_grdView)
        return chans;
    const int n = m_grdView->chanCount();
    const int i = ui->comboBox_chan->currentIndex();
    // Item 0 is all channels, so item i is channel i - 1. A profile with one channel takes the
    // other branch, whatever the hidden box holds.
    if (n >= 2 && i > 0) {
        chans << i - 1;
    } else {
        for (int c = 0; c < n; ++c)
            chans << c;
    }
    return chans;
}

bool ExportImageDialog::mergeChosen() const
{
    // The check box can stay ticked while hidden or disabled, so the channel count and the choice
    // of all channels are tested too.
    return m_grdView && m_grdView->chanCount() > 1 && ui->comboBox_chan->currentIndex() <= 0
        && ui->checkBox_mergechan->isChecked();
}

int ExportImageDialog::scansPerImageOf(int chan) const
{
    qint64 w = m_scansPerImage;
    if (exportType() != 0 && m_grdView) {
        const double interM = m_grdView->scanInter(chan) * 0.01;
        // 20 m at 5 cm per trace gives 400 traces; a fraction is dropped, so 3 cm gives 666.
        // Without a usable interval the result is 1.
        w = interM > 0 ? qint64(m_metresPerImage / interM) : 1;
    }
    // The cap is applied in 64 bits, before the cast to int: a tiny interval can yield a count
    // that an int cannot hold.
    if (m_grdView)
        w = qMin<qint64>(w, m_grdView->scanCount(chan));
    return int(qMax<qint64>(1, w));
}

void ExportImageDialog::on_pushButton_confirm_clicked()
{
    // Equal bounds are refused as well, so the entered range spans at least two traces.
    if (ui->spinBox_begscanindex->value() >= ui->spinBox_endscanindex->value()) {
        prompt::information(nullptr, tr("提示"), tr("导出范围设置错误！"));
        return;
    }
    if (ui->lineEdit_basename->text().isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("文件名称不能为空！"));
        return;
    }
    if (m_grdView) {
        // Pictures beyond what an image can hold, or a JPG can store, are refused here.
        const QList<int> chans = chosenChannels();
        // The limit depends on view, format and the number of channels sharing a picture, which is
        // 1 unless they are merged.
        const int maxScans = imageexport::maxScansPerImage(m_grdView->profileSnapshot(false),
                                                           ui->comboBox_view->currentIndex(),
                                                           mergeChosen() ? chans.size() : 1,
                                                           ui->comboBox_format->currentText());
        int wanted = 0;
        // The widest channel decides, because the same metres per picture can mean different trace
        // counts where the intervals differ.
        for (int c : chans)
            wanted = qMax(wanted, imageexport::sectionScans(scansPerImageOf(c), m_grdView->viewType()));
        if (wanted > maxScans) {
            prompt::information(nullptr, tr("提示"), tr("图片过大，每张图片最多%1道！", nullptr, maxScans).arg(maxScans));
            return;
        }
    }
    accept();
}

void ExportImageDialog::on_pushButton_cancel_clicked() { reject(); }

void ExportImageDialog::on_pushButton_browse_clicked()
{
    const QString dir = prompt::getExistingDirectory(this, tr("保存路径"), ui->lineEdit_path->text());
    if (!dir.isEmpty())
        ui->lineEdit_path->setText(dir);
}

QList<QProcessParam *> ExportImageDialog::processParams(const std::shared_ptr<ProfileSnapshot> &snapshot) const
{
    QList<QProcessParam *> steps;
    if (!m_grdView)
        return steps;
    const bool merge = mergeChosen();
    for (int c : chosenChannels()) {
        auto *block = new ExportImageParam;
        block->snapshot = snapshot;
        block->setName(ui->lineEdit_basename->text());
        block->format = ui->comboBox_format->currentText().left(ExportImageParam::MaxFormatBytes);
        block->mergeChannels = merge ? 1 : 0;
        block->viewKind = ui->comboBox_view->currentIndex();
        // Box values count from 1 and steps from 0, with the end included: 1 to 2000 becomes 0 to
        // 1999. The end is cut to this channel's last trace, as the box may be set for a longer
        // channel.
        block->begScan = ui->spinBox_begscanindex->value() - 1;
        block->endScan = qMin(ui->spinBox_endscanindex->value() - 1, m_grdView->scanCount(c) - 1);
        block->scansPerImage = scansPerImageOf(c);
        auto *step = new QProcessParam;
        step->setType(StepType::ExportImage);
        step->setChan(c);
        step->setFilePath(m_grdView->filePath(c));
        step->setOutFilePath(ui->lineEdit_path->text());
        step->setParam(block);
        steps << step;
    }
    return steps;
}

GRDView *ExportImageDialog::grdView() const { return m_grdView.data(); }
