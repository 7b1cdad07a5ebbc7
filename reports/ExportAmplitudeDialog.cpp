/*
 * Collects the options of the amplitude export and hands them to amplitudeExportSteps, which makes
 * the job's steps. setGrdView binds a profile; channel, folder and base name are refilled when it
 * differs from the one bound before, while the traces per file are reset on every call with a
 * view. Confirming checks the base name and accepts, and processParams builds the steps from the
 * widgets when asked. m_updating keeps changes made by code from running the channel slot.
 */
#include "ExportAmplitudeDialog.h"
#include "ui_ExportAmplitudeDialog.h"

#include "core/Constants.h"
#include "core/FolderNames.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"
#include "engine/AmplitudeExport.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QStyledItemDelegate>

namespace {
constexpr int MaxScansPerFile = 10000;
}

ExportAmplitudeDialog::ExportAmplitudeDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExportAmplitudeDialog)
{
    m_updating = true;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
    ui->spinBox_inter->setRange(1, MaxScansPerFile);
    m_updating = false;
}

ExportAmplitudeDialog::~ExportAmplitudeDialog() { delete ui; }

void ExportAmplitudeDialog::setGrdView(GRDView *view)
{
    if (!view)
        return;
    const bool other = docbinding::rebind(m_grdView, view, this, [this] {
        if (isVisible())
            reject();
    });
    setWindowTitle(tr("导出振幅 - ") + view->profileName());
    m_updating = true;
    const int chans = view->chanCount();
    ui->label_chan->setVisible(chans >= 2);
    ui->comboBox_chan->setVisible(chans >= 2);
    if (chans >= 2 && other) {
        ui->comboBox_chan->clear();
        ui->comboBox_chan->addItem(tr("所有通道"));
        for (int c = 1; c <= chans; ++c)
            ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        ui->comboBox_chan->setCurrentIndex(0);
    }
    if (other) {
        ui->lineEdit_basename->setText(view->profileName());
        // QFileInfo of a folder path yields its parent, so data in /p/data puts the reports under
        // /p. Outside a project the folder lies beside the data and starts with the profile's
        // name.
        if (view->isFromProject())
            ui->lineEdit_path->setText(foldernames::in(QFileInfo(view->fileDir()).absolutePath(), foldernames::Reports)
                                       + QLatin1Char('/') + view->profileName());
        else
            ui->lineEdit_path->setText(view->fileDir() + QLatin1Char('/') + view->profileName() + QLatin1Char('-')
                                       + foldernames::onDisk(foldernames::Reports));
    }
    // Item 0 stands for all channels, so the first channel then sets the limit.
    const int chan = qMax(ui->comboBox_chan->currentIndex() - 1, 0);
    // The range comes before the value: with 600 traces, 1000 is cut to 600, and with none the box
    // still holds 1.
    ui->spinBox_inter->setRange(1, qMax(1, qMin(MaxScansPerFile, view->scanCount(chan))));
    ui->spinBox_inter->setValue(1000);
    m_updating = false;
}

void ExportAmplitudeDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    if (m_updating || index <= 0 || !m_grdView)
        return;
    ui->spinBox_inter->setMaximum(qMax(1, qMin(MaxScansPerFile, m_grdView->scanCount(index - 1))));
}

void ExportAmplitudeDialog::on_pushButton_browse_clicked()
{
    const QString dir = prompt::getExistingDirectory(this, tr("保存路径"), ui->lineEdit_path->text());
    if (!dir.isEmpty())
        ui->lineEdit_path->setText(dir);
}

void ExportAmplitudeDialog::on_pushButton_confirm_clicked()
{
    if (ui->lineEdit_basename->text().isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("文件名称不能为空！"));
        return;
    }
    accept();
}

void ExportAmplitudeDialog::on_pushButton_cancel_clicked() { reject(); }

QList<QProcessParam *> ExportAmplitudeDialog::processParams() const
{
    if (!m_grdView)
        return {};
    QStringList files;
    QVector<int> counts;
    // Each channel is listed, even if one is chosen, so a list position equals the channel number.
    for (int c = 0; c < m_grdView->chanCount(); ++c) {
        files << m_grdView->filePath(c);
        counts << m_grdView->scanCount(c);
    }
    const int i = ui->comboBox_chan->currentIndex();
    // -1 means all channels, and item 2 means channel 1. The count is tested as well because the
    // hidden box can still hold items of an earlier profile.
    const int chan = m_grdView->chanCount() < 2 || i <= 0 ? -1 : i - 1;
    return amplitudeExportSteps(files, counts, chan, ui->lineEdit_path->text(), ui->lineEdit_basename->text(),
                                ui->spinBox_inter->value());
}

GRDView *ExportAmplitudeDialog::grdView() const { return m_grdView.data(); }
