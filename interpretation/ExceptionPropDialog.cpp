/*
 * Edits font, colours and outline width on private copies and previews them on a sample line. The
 * copies are loaded either from a style or from an anomaly, and showStyle then brings the controls
 * in line with them. On confirm an anomaly is written directly, whereas in style mode the caller
 * fetches the result with exceptionStyle. The width lives only in the combo box, as its index plus
 * one.
 */
#include "ExceptionPropDialog.h"
#include "ui_ExceptionPropDialog.h"

#include "WidgetColor.h"
#include "core/Constants.h"
#include "core/Exception.h"
#include "platform/Prompt.h"

#include <QStyledItemDelegate>

ExceptionPropDialog::ExceptionPropDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExceptionPropDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("异常样式"));
    MIRDALE_STYLE_COMBO(ui->comboBox_framewidth);
    for (int i = 1; i <= 5; ++i)
        ui->comboBox_framewidth->addItem(tr("%1像素").arg(i));
    ui->lineEdit_sample->setText(tr("异常类型"));
}

ExceptionPropDialog::~ExceptionPropDialog()
{
    delete ui;
}

// Refreshes preview, buttons and width from the members, so those must be assigned before the
// call. A width of 0 selects index 0 (1 pixel), and 9 selects index 4 (5 pixels).
void ExceptionPropDialog::showStyle(int frameWidth)
{
    ui->lineEdit_sample->setFont(m_titleFont);
    showWidgetColor(ui->lineEdit_sample, QPalette::Text, m_titleColor);
    showWidgetColor(ui->pushButton_framecolor, QPalette::Button, m_frameColor);
    showWidgetColor(ui->pushButton_titlecolor, QPalette::Button, m_titleColor);
    // A width outside the five choices (damaged settings or file) shows as
    // the nearest one, so that confirming never writes a width of 0.
    ui->comboBox_framewidth->setCurrentIndex(qBound(1, frameWidth, 5) - 1);
}

void ExceptionPropDialog::setExceptionStyle(const ExceptionStyle &style)
{
    m_titleFont = style.font;
    // fromRgba keeps the alpha part, which the QColor constructor taking a QRgb would ignore. The
    // rgba calls on the way back match it.
    m_frameColor = QColor::fromRgba(style.frameColor);
    m_titleColor = QColor::fromRgba(style.titleColor);
    showStyle(style.frameWidth);
}

ExceptionStyle ExceptionPropDialog::exceptionStyle() const
{
    ExceptionStyle style;
    style.shape = 1;
    style.frameWidth = ui->comboBox_framewidth->currentIndex() + 1;
    style.titleColor = m_titleColor.rgba();
    style.frameColor = m_frameColor.rgba();
    style.font = m_titleFont;
    return style;
}

void ExceptionPropDialog::setException(Exception *exc)
{
    // Stored even when null, so that confirming cannot write to an earlier anomaly.
    m_exc = exc;
    if (!exc)
        return;
    m_titleFont = exc->font();
    m_frameColor = QColor::fromRgba(exc->penColor());
    m_titleColor = QColor::fromRgba(exc->color());
    showStyle(exc->penWidth());
}

void ExceptionPropDialog::on_pushButton_framecolor_clicked()
{
    const QColor color = prompt::getColor(m_frameColor, this, tr("选择边框颜色"));
    if (!color.isValid())
        return;
    m_frameColor = color;
    showWidgetColor(ui->pushButton_framecolor, QPalette::Button, color);
}

void ExceptionPropDialog::on_pushButton_titlecolor_clicked()
{
    const QColor color = prompt::getColor(m_titleColor, this, tr("选择标题颜色"));
    if (!color.isValid())
        return;
    m_titleColor = color;
    // The title colour appears twice, as the sample's text and on its button, and both have to
    // follow.
    showWidgetColor(ui->lineEdit_sample, QPalette::Text, color);
    showWidgetColor(ui->pushButton_titlecolor, QPalette::Button, color);
}

void ExceptionPropDialog::on_pushButton_titlefont_clicked()
{
    bool ok = false;
    const QFont font = prompt::getFont(&ok, m_titleFont, this, tr("选择标题字体"));
    // Cancelling is told by the flag, since a QFont has no invalid state to test as a colour has.
    if (!ok)
        return;
    m_titleFont = font;
    ui->lineEdit_sample->setFont(font);
}

void ExceptionPropDialog::on_pushButton_confirm_clicked()
{
    // Null in style mode, where accepting is all that is needed.
    if (m_exc) {
        m_exc->setFont(m_titleFont);
        m_exc->setPenColor(m_frameColor.rgba());
        m_exc->setPenWidth(ui->comboBox_framewidth->currentIndex() + 1);
        m_exc->setColor(m_titleColor.rgba());
    }
    accept();
}

void ExceptionPropDialog::on_pushButton_cancel_clicked()
{
    reject();
}
