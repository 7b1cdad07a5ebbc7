/*
 * Edits either one annotation, with its text, font and colour, or a default style without text.
 * Both modes work on m_font and m_color, which showSample previews; confirming writes them to the
 * annotation, while a style is read back through explainStyle.
 */
#include "ExplainPropDialog.h"
#include "ui_ExplainPropDialog.h"

#include "WidgetColor.h"
#include "core/Explain.h"
#include "platform/Prompt.h"

ExplainPropDialog::ExplainPropDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExplainPropDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("说明属性"));
    ui->lineEdit_sample->setText(tr("说明实例"));
    // Keeps focus, and so typing, out of the preview line.
    ui->lineEdit_sample->setFocusPolicy(Qt::NoFocus);
}

ExplainPropDialog::~ExplainPropDialog()
{
    delete ui;
}

void ExplainPropDialog::showSample()
{
    ui->lineEdit_sample->setFont(m_font);
    showWidgetColor(ui->lineEdit_sample, QPalette::Text, m_color);
}

void ExplainPropDialog::setExplain(Explain *explain)
{
    // Kept even when null, so that confirming then writes nothing.
    m_explain = explain;
    if (!explain)
        return;
    ui->lineEdit_explain->setText(explain->text());
    m_font = explain->font();
    m_color = QColor::fromRgba(explain->color());
    showSample();
}

void ExplainPropDialog::setExplainStyle(const ExplainStyle &style)
{
    // A style has no text, so the text row is hidden. Nothing shows it again, so the dialog stays
    // in this form.
    ui->label_explain->hide();
    ui->lineEdit_explain->hide();
    setWindowTitle(tr("说明样式"));
    m_font = style.font;
    m_color = QColor::fromRgba(style.titleColor);
    showSample();
}

ExplainStyle ExplainPropDialog::explainStyle() const
{
    ExplainStyle style;
    style.titleColor = m_color.rgba();
    style.font = m_font;
    return style;
}

void ExplainPropDialog::on_pushButton_font_clicked()
{
    bool ok = false;
    const QFont font = prompt::getFont(&ok, m_font, this, tr("选择说明字体"));
    if (!ok)
        return;
    m_font = font;
    ui->lineEdit_sample->setFont(font);
}

void ExplainPropDialog::on_pushButton_color_clicked()
{
    const QColor color = prompt::getColor(m_color, this, tr("选择说明颜色"));
    if (!color.isValid())
        return;
    // Stored as well as shown, since confirm and explainStyle read the member, not the sample.
    m_color = color;
    showWidgetColor(ui->lineEdit_sample, QPalette::Text, color);
}

void ExplainPropDialog::on_pushButton_confirm_clicked()
{
    // Without an annotation, as when only a style was set, there is nothing to write and the
    // dialog just accepts.
    if (m_explain) {
        m_explain->setText(ui->lineEdit_explain->text());
        m_explain->setFont(m_font);
        m_explain->setColor(m_color.rgba());
    }
    accept();
}

void ExplainPropDialog::on_pushButton_cancel_clicked()
{
    reject();
}
