/*
 * Edits the design thickness and line colour of one document. setGrdView loads both into the
 * controls, the colour button changes only the dialog's own m_lineColor, and confirming writes
 * both back to the view.
 */
#include "DesignThickDialog.h"
#include "ui_DesignThickDialog.h"

#include "WidgetColor.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

DesignThickDialog::DesignThickDialog(QWidget *parent) : QDialog(parent), ui(new Ui::DesignThickDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->spinBox_designthick->setRange(1, 1000);
}

DesignThickDialog::~DesignThickDialog()
{
    delete ui;
}

GRDView *DesignThickDialog::grdView() const
{
    return m_grdView.data();
}

void DesignThickDialog::setGrdView(GRDView *view)
{
    GRDView *previous = m_grdView.data();
    m_grdView = view;
    if (!view)
        return;
    // Running again for the same document keeps what the controls last held, even values that were
    // cancelled.
    if (view != previous) {
        m_lineColor = view->designThickColor();
        ui->spinBox_designthick->setValue(view->designThick());
        showWidgetColor(ui->pushButton_linecolor, QPalette::Button, m_lineColor);
    }
    setWindowTitle(tr("设计厚度 - ") + view->profileName());
}

void DesignThickDialog::on_pushButton_linecolor_clicked()
{
    const QColor color = prompt::getColor(m_lineColor, this, tr("选择颜色"));
    // An invalid colour means nothing was chosen, so the old one stays.
    if (!color.isValid())
        return;
    m_lineColor = color;
    showWidgetColor(ui->pushButton_linecolor, QPalette::Button, m_lineColor);
}

void DesignThickDialog::on_pushButton_confirm_clicked()
{
    GRDView *view = m_grdView.data();
    // The QPointer turns null if the document is destroyed while the dialog is open; there is then
    // nothing to write to.
    if (!view) {
        reject();
        return;
    }
    view->setDesignThick(ui->spinBox_designthick->value());
    view->setDesignThickColor(m_lineColor);
    accept();
}

void DesignThickDialog::on_pushButton_cancel_clicked()
{
    reject();
}
