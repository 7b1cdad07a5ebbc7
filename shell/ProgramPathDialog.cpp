/*
 * Shows one text field per program kind, filled from the settings, and writes them back only on
 * confirm. The constructor, browse and the confirm slot reach the fields through pathEdit, mostly
 * with the kind as loop index, and leave the search for programs to the programs namespace. browse
 * changes only the field's text, so cancelling leaves the settings as they were.
 */
#include "ProgramPathDialog.h"
#include "ProgramSettings.h"
#include "ui_ProgramPathDialog.h"

#include "platform/Prompt.h"

#include <QFileInfo>

ProgramPathDialog::ProgramPathDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ProgramPathDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("程序路径"));
    for (int k = 0; k < programs::KindCount; ++k) {
        QLineEdit *edit = pathEdit(k);
        edit->setText(programs::stored(k));
        const QString found = programs::found(k);
        // The placeholder is visible only while the field is empty, which is when the found
        // program applies.
        edit->setPlaceholderText(found.isEmpty() ? tr("未找到，请指定程序") : tr("自动：%1").arg(found));
    }
}

ProgramPathDialog::~ProgramPathDialog()
{
    delete ui;
}

// Callers use the result unchecked, so each kind below KindCount needs its own case here.
QLineEdit *ProgramPathDialog::pathEdit(int kind) const
{
    switch (kind) {
    case programs::Paint: return ui->lineEdit_paint;
    case programs::TextEditor: return ui->lineEdit_notepad;
    case programs::Calculator: return ui->lineEdit_calc;
    default: return nullptr;
    }
}

void ProgramPathDialog::browse(int kind)
{
    QLineEdit *edit = pathEdit(kind);
    // Start beside the program the field names now, else beside the one found.
    QString start = programs::resolve(edit->text().trimmed());
    if (start.isEmpty())
        start = programs::found(kind);
    // absolutePath drops the file name: /usr/bin/gedit opens the dialog in /usr/bin.
    start = start.isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(start).absolutePath();
    const QString chosen = prompt::getOpenFileName(this, tr("选择程序"), start);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

void ProgramPathDialog::on_pushButton_paint_clicked()
{
    browse(programs::Paint);
}

void ProgramPathDialog::on_pushButton_notepad_clicked()
{
    browse(programs::TextEditor);
}

void ProgramPathDialog::on_pushButton_calc_clicked()
{
    browse(programs::Calculator);
}

void ProgramPathDialog::on_pushButton_confirm_clicked()
{
    // Nothing is stored while a field names no program that can be started.
    for (int k = 0; k < programs::KindCount; ++k) {
        QLineEdit *edit = pathEdit(k);
        const QString text = edit->text().trimmed();
        // An empty field passes, as it stands for the found program.
        if (!text.isEmpty() && programs::resolve(text).isEmpty()) {
            prompt::information(nullptr, tr("提示"), tr("未找到程序%1！").arg(text));
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // store trims the text itself, so the raw field text will do.
    for (int k = 0; k < programs::KindCount; ++k)
        programs::store(k, pathEdit(k)->text());
    accept();
}

void ProgramPathDialog::on_pushButton_cancel_clicked()
{
    reject();
}
