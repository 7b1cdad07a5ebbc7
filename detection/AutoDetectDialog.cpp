/*
 * Lets the user choose channels and thresholds for one profile and turns the choice into
 * processing steps. setGrdView must bind a view before processParams, which otherwise returns an
 * empty list.
 */
#include "detection/AutoDetectDialog.h"
#include "ui_AutoDetectDialog.h"

#include "core/Constants.h"
#include "core/QProcessParam.h"
#include "detection/AutoDetectParam.h"
#include "document/GRDView.h"

#include <QStyledItemDelegate>

AutoDetectDialog::AutoDetectDialog(QWidget *parent) : QDialog(parent), ui(new Ui::AutoDetectDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
}

AutoDetectDialog::~AutoDetectDialog()
{
    delete ui;
}

GRDView *AutoDetectDialog::grdView() const
{
    return m_grdView;
}

void AutoDetectDialog::setGrdView(GRDView *view)
{
    // The guarded pointer turns null when its view is destroyed, so a view bound after that counts
    // as another one and resets the choices.
    const bool other = view != m_grdView;
    m_grdView = view;
    if (!view)
        return;
    setWindowTitle(tr("自动识别 - ") + view->profileName());
    const int n = view->chanCount();
    const bool choice = n >= 2;
    ui->label_chan->setVisible(choice);
    ui->comboBox_chan->setVisible(choice);
    if (choice && other) {
        ui->comboBox_chan->clear();
        // Entry 0 means all channels and entry c means channel c, which processParams relies on.
        ui->comboBox_chan->addItem(tr("所有通道"));
        for (int c = 1; c <= n; ++c)
            ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        ui->comboBox_chan->setCurrentIndex(0);
    }
    if (other) {
        ui->doubleSpinBox_nmsthr->setValue(0.35);
        ui->doubleSpinBox_scorethr->setValue(0.5);
    }
}

QList<QProcessParam *> AutoDetectDialog::processParams() const
{
    QList<QProcessParam *> steps;
    if (!m_grdView)
        return steps;
    const int n = m_grdView->chanCount();
    const int entry = ui->comboBox_chan->currentIndex();
    QList<int> chans;
    // A single channel, no selection or an entry beyond the current channel count falls back to
    // all channels.
    if (n < 2 || entry <= 0 || entry > n) {
        for (int c = 0; c < n; ++c)
            chans << c;
    } else {
        // Steps count channels from 0, so entry 2 gives channel 1.
        chans << entry - 1;
    }
    for (int c : chans) {
        auto *step = new QProcessParam;
        step->setType(StepType::AutoDetect);
        step->setChan(c);
        step->setFilePath(m_grdView->filePath(c));
        step->setScanNum(m_grdView->scanCount(c));
        // The output path field carries the model's path here.
        step->setOutFilePath(modelPath());
        auto *p = new AutoDetectParam;
        // With these values a chunk is 32 + 8 * (512 - 32) = 3872 traces long.
        p->inputSize = 512;
        p->overlap = 32;
        p->windowsPerChunk = 8;
        p->iouThreshold = float(ui->doubleSpinBox_nmsthr->value());
        p->confThreshold = float(ui->doubleSpinBox_scorethr->value());
        step->setParam(p);
        steps << step;
    }
    return steps;
}

void AutoDetectDialog::on_pushButton_confirm_clicked()
{
    accept();
}

void AutoDetectDialog::on_pushButton_cancel_clicked()
{
    reject();
}
