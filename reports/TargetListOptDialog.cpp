/*
 * Hooks this form's widgets and title prefix into the shared option dialog, and reads the chosen
 * settings back as a TargetListOpt.
 */
#include "reports/TargetListOptDialog.h"
#include "ui_TargetListOptDialog.h"

TargetListOptDialog::TargetListOptDialog(QWidget *parent) : TargetOptDialog(parent), ui(new Ui::TargetListOptDialog)
{
    ui->setupUi(this);
    // The list is positional: its order must follow the members of Widgets, and setupUi must
    // already have created the widgets.
    setupShared({ui->comboBox_unit, ui->comboBox_decimal, ui->radioButton_dis, ui->radioButton_peg,
                 ui->doubleSpinBox_scaninter, ui->label_beginpeg, ui->label_endpeg, ui->spinBox_beginpeg,
                 ui->doubleSpinBox_beginpegadd, ui->spinBox_endpeg, ui->doubleSpinBox_endpegadd});
}

TargetListOptDialog::~TargetListOptDialog()
{
    delete ui;
}

void TargetListOptDialog::setGrdView(GRDView *view)
{
    bindView(view, tr("目标列表选项 - "));
}

TargetListOpt TargetListOptDialog::targetListOpt() const
{
    TargetListOpt o;
    o.unit = unitIndex();
    o.decimal = decimalIndex();
    o.byPeg = byPeg();
    return o;
}
