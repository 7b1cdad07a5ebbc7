/*
 * Edits an ordered list of type names with check marks. The list widget itself is the only store:
 * setExcTypes fills it, the buttons add, delete and move its rows, and excTypes reads names and
 * states back in the final order. Nothing is handed to the caller on confirm, so it has to call
 * excTypes after the dialog was accepted.
 */
#include "ExceptionTypeDialog.h"
#include "ui_ExceptionTypeDialog.h"

#include "platform/Prompt.h"

#include <QListWidgetItem>

ExceptionTypeDialog::ExceptionTypeDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExceptionTypeDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("异常类型"));
    ui->listWidget_exctype->setAlternatingRowColors(true);
    ui->listWidget_exctype->setStyleSheet(QStringLiteral("QListWidget::Item{height: 30px;}"));
}

ExceptionTypeDialog::~ExceptionTypeDialog()
{
    delete ui;
}

void ExceptionTypeDialog::setExcTypes(const QStringList &types, const QVariantList &checkStates)
{
    for (int i = 0; i < types.size(); ++i) {
        // Constructing the item with the list appends it, so rows already present stay in front.
        auto *item = new QListWidgetItem(types.at(i), ui->listWidget_exctype);
        const bool checked = i >= checkStates.size() || checkStates.at(i).toBool();
        // Setting a state is also what makes the check box appear.
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ExceptionTypeDialog::excTypes(QVariantList &checkStates) const
{
    checkStates.clear();
    QStringList types;
    for (int i = 0; i < ui->listWidget_exctype->count(); ++i) {
        const QListWidgetItem *item = ui->listWidget_exctype->item(i);
        types << item->text();
        checkStates << QVariant(item->checkState() == Qt::Checked);
    }
    return types;
}

void ExceptionTypeDialog::on_pushButton_add_clicked()
{
    bool ok = false;
    const QString name = prompt::getText(this, tr("异常类型"), tr("请输入异常类型:"), QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    auto *item = new QListWidgetItem(name);
    item->setCheckState(Qt::Checked);
    QListWidget *list = ui->listWidget_exctype;
    const int current = list->currentRow();
    // A new name goes right below the current row, or to the end if there is none: with row 1
    // current it becomes row 2.
    list->insertItem(current >= 0 ? current + 1 : list->count(), item);
    if (current >= 0)
        list->setCurrentRow(current); // inserting never moves the current row
}

void ExceptionTypeDialog::on_pushButton_delete_clicked()
{
    const int current = ui->listWidget_exctype->currentRow();
    // takeItem hands the item over to the caller, who must delete it.
    if (current >= 0)
        delete ui->listWidget_exctype->takeItem(current);
}

// Moves the current row by the given offset and does nothing if that would leave the list.
void ExceptionTypeDialog::moveCurrent(int by)
{
    QListWidget *list = ui->listWidget_exctype;
    const int current = list->currentRow();
    const int target = current + by;
    if (list->count() < 2 || current < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(current);
    // The target needs no correction for the removed row. Moving A down in A, B, C leaves B, C,
    // and inserting at 1 gives B, A, C.
    list->insertItem(target, item);
    // Taking the item out moved the selection; restoring it lets repeated clicks carry the same
    // name further.
    list->setCurrentRow(target);
}

void ExceptionTypeDialog::on_pushButton_up_clicked()
{
    moveCurrent(-1);
}

void ExceptionTypeDialog::on_pushButton_down_clicked()
{
    moveCurrent(1);
}

void ExceptionTypeDialog::on_pushButton_confirm_clicked()
{
    accept();
}

void ExceptionTypeDialog::on_pushButton_cancel_clicked()
{
    reject();
}
