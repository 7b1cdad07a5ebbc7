/*
 * Runs the option form of the rebar workbook: the constructor hands the widgets shared with the
 * target list to the base class, binding a view loads the default design values and deviations,
 * and rplOpt() turns the form into a plain record.
 */
#include "reports/RPLOptDialog.h"
#include "ui_RPLOptDialog.h"

RPLOptDialog::RPLOptDialog(QWidget *parent) : TargetOptDialog(parent), ui(new Ui::RPLOptDialog)
{
    ui->setupUi(this);
    setupShared({ui->comboBox_unit, ui->comboBox_decimal, ui->radioButton_dis, ui->radioButton_peg,
                 ui->doubleSpinBox_scaninter, ui->label_beginpeg, ui->label_endpeg, ui->spinBox_beginpeg,
                 ui->doubleSpinBox_beginpegadd, ui->spinBox_endpeg, ui->doubleSpinBox_endpegadd});
    // The ranges must be set before any value: a QSpinBox ends at 99 by default and would clamp
    // the default spacing of 200.
    for (QSpinBox *s : {ui->spinBox_designthick, ui->spinBox_designspacing})
        s->setRange(1, 10000);
    for (QSpinBox *s : {ui->spinBox_thickerrorn, ui->spinBox_thickerrorp, ui->spinBox_spacingerrorn,
                        ui->spinBox_spacingerrorp})
        s->setRange(0, 1000);
}

RPLOptDialog::~RPLOptDialog()
{
    delete ui;
}

void RPLOptDialog::setGrdView(GRDView *view)
{
    // A refused binding leaves the six fields as they are; a successful one resets them to the
    // RPLOpt defaults.
    if (!bindView(view, tr("钢保报表选项 - ")))
        return;
    const RPLOpt defaults;
    ui->spinBox_designthick->setValue(defaults.designThick);
    ui->spinBox_thickerrorn->setValue(defaults.thickErrorN);
    ui->spinBox_thickerrorp->setValue(defaults.thickErrorP);
    ui->spinBox_designspacing->setValue(defaults.designSpacing);
    ui->spinBox_spacingerrorn->setValue(defaults.spacingErrorN);
    ui->spinBox_spacingerrorp->setValue(defaults.spacingErrorP);
}

RPLOpt RPLOptDialog::rplOpt() const
{
    RPLOpt o;
    o.unit = unitIndex();
    o.decimal = decimalIndex();
    o.byPeg = byPeg();
    // The narrowing to qint16 loses nothing, as the ranges end at 10000.
    o.designThick = qint16(ui->spinBox_designthick->value());
    o.thickErrorN = qint16(ui->spinBox_thickerrorn->value());
    o.thickErrorP = qint16(ui->spinBox_thickerrorp->value());
    o.designSpacing = qint16(ui->spinBox_designspacing->value());
    o.spacingErrorN = qint16(ui->spinBox_spacingerrorn->value());
    o.spacingErrorP = qint16(ui->spinBox_spacingerrorp->value());
    return o;
}
