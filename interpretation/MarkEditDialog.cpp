/*
 * Lists the marks of the bound document's channel 0 in a table and passes each edit to that
 * document at once, so confirm and cancel only close the dialog. setGrdView binds the document and
 * loads the table. The table is a copy that is never changed in place: insert, delete and generate
 * call the document and then updateMarkTable. Rows follow the order of markList(0), which lets a
 * row number serve as an index into that list. Users see trace numbers from 1, while the document
 * counts scans from 0.
 */
#include "MarkEditDialog.h"
#include "ui_MarkEditDialog.h"

#include "core/Mark.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QHeaderView>
#include <QTableWidgetItem>

MarkEditDialog::MarkEditDialog(QWidget *parent) : QDialog(parent), ui(new Ui::MarkEditDialog)
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming a widget or a slot
    // cuts the link without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    QTableWidget *t = ui->tableWidget_mark;
    t->setColumnCount(2);
    t->setHorizontalHeaderLabels({tr("序号"), tr("道号")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->doubleSpinBox_disinterval->setRange(0.1, 1000);
}

MarkEditDialog::~MarkEditDialog()
{
    delete ui;
}

GRDView *MarkEditDialog::grdView() const
{
    return m_grdView;
}

void MarkEditDialog::setGrdView(GRDView *view)
{
    GRDView *previous = m_grdView;
    // Without this, the earlier document's closing would unbind the dialog from the new one.
    // Rebinding the same document keeps its connections, so they are not doubled.
    if (previous && previous != view) {
        disconnect(previous, nullptr, this, nullptr);
    }
    m_grdView = view;
    if (!view) {
        ui->tableWidget_mark->setRowCount(0);
        return;
    }
    if (previous != view) {
        connect(view, &QObject::destroyed, this, &MarkEditDialog::onGrdViewClosed);
        connect(view, SIGNAL(closeGrdView(QString)), this, SLOT(onGrdViewClosed()));
    }
    setWindowTitle(tr("标记信息 - ") + view->profileName());

    if (previous != view) {
        // Each range is set before its value because a spin box clamps to its range. With 200
        // scans the interval range is 1 to 199 and the 500 below becomes 199; an empty profile
        // still gets the valid range 1 to 1.
        const int n = view->scanCount(0);
        ui->spinBox_scanindex->setRange(1, qMax(1, n));
        ui->spinBox_scanindex->setValue(1);
        ui->spinBox_begscanindex->setRange(1, qMax(1, n));
        ui->spinBox_begscanindex->setValue(1);
        ui->spinBox_endscanindex->setRange(1, qMax(1, n));
        ui->spinBox_endscanindex->setValue(n);
        ui->spinBox_scansinterval->setRange(1, qMax(1, n - 1));
        ui->spinBox_scansinterval->setValue(500);
        ui->radioButton_scanindex->setChecked(true);
        ui->doubleSpinBox_disinterval->setValue(5.0);
    }
    updateMarkTable();
}

void MarkEditDialog::onGrdViewClosed()
{
    m_grdView = nullptr;
    ui->tableWidget_mark->setRowCount(0);
    hide();
}

void MarkEditDialog::updateMarkTable()
{
    QTableWidget *t = ui->tableWidget_mark;
    t->clearContents();
    t->setRowCount(0);
    if (!m_grdView)
        return;
    const QList<Mark *> marks = m_grdView->markList(0);
    t->setRowCount(marks.size());
    for (int k = 0; k < marks.size(); ++k) {
        auto *number = new QTableWidgetItem(QString::number(k + 1));
        // Scan 499 in the document is shown as trace 500.
        auto *scan = new QTableWidgetItem(QString::number(marks.at(k)->scan() + 1));
        number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        scan->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        t->setItem(k, 0, number);
        t->setItem(k, 1, scan);
    }
    selectRow(0);
}

// Out-of-range rows are ignored, so callers may pass -1 for an empty table.
void MarkEditDialog::selectRow(int row)
{
    if (row >= 0 && row < ui->tableWidget_mark->rowCount())
        ui->tableWidget_mark->selectRow(row);
}

void MarkEditDialog::on_tableWidget_mark_itemClicked(QTableWidgetItem *item)
{
    if (!item || !m_grdView)
        return;
    QTableWidgetItem *scanItem = ui->tableWidget_mark->item(item->row(), 1);
    if (!scanItem)
        return;
    const int t = scanItem->text().toInt();
    ui->spinBox_scanindex->setValue(t);
    const int v = m_grdView->viewScans();
    // Puts the mark mid-view: for trace 500 (scan 499) and 200 visible scans, the view starts at
    // scan 399. Near the profile's start it stops at 0.
    m_grdView->showFromScan(qMax(0, t - v / 2 - 1), true);
}

void MarkEditDialog::on_pushButton_insert_clicked()
{
    if (!m_grdView)
        return;
    const int t = ui->spinBox_scanindex->value();
    const QList<Mark *> marks = m_grdView->markList(0);
    int row = marks.size();
    // Finds the row the new mark will take, which relies on the list ascending by scan. With marks
    // at scans 99 and 299, entering 200 looks for scan 199 and yields row 1. A scan that already
    // has a mark ends the insertion.
    for (int i = 0; i < marks.size(); ++i) {
        if (marks.at(i)->scan() == t - 1)
            return;
        if (marks.at(i)->scan() > t - 1) {
            row = i;
            break;
        }
    }
    m_grdView->addMark(Mark::fromTraceNumber(t));
    updateMarkTable();
    selectRow(qMin(row, ui->tableWidget_mark->rowCount() - 1));
    const int v = m_grdView->viewScans();
    m_grdView->showFromScan(qMax(0, t - v / 2 - 2), true);
}

void MarkEditDialog::on_pushButton_delete_clicked()
{
    if (!m_grdView)
        return;
    const int r = ui->tableWidget_mark->currentRow();
    const QList<Mark *> marks = m_grdView->markList(0);
    // The row is -1 when nothing is selected.
    if (r < 0 || r >= marks.size())
        return;
    m_grdView->deleteMark(marks.at(r)->scan());
    m_grdView->refreshView();
    updateMarkTable();
    // The next mark moves up into the same row; after deleting the last row the new last one is
    // selected.
    selectRow(qMin(r, ui->tableWidget_mark->rowCount() - 1));
}

void MarkEditDialog::on_pushButton_deleteall_clicked()
{
    if (!m_grdView || ui->tableWidget_mark->rowCount() == 0)
        return;
    if (prompt::question(this, QString(), tr("确认删除所有标记?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::NoButton)
        == QMessageBox::No)
        return;
    QList<int> scans;
    for (const Mark *m : m_grdView->markList(0))
        scans << m->scan();
    // One edit: the files keep every mark when one of them cannot be cleared.
    m_grdView->deleteMarks(scans);
    m_grdView->refreshView();
    updateMarkTable();
}

void MarkEditDialog::on_pushButton_createmark_clicked()
{
    if (!m_grdView)
        return;
    const int b = ui->spinBox_begscanindex->value();
    const int e = ui->spinBox_endscanindex->value();
    if (b - 1 >= e - 1) {
        prompt::information(nullptr, tr("提示"), tr("起始道号不能大于终止道号"));
        return;
    }
    // The first argument is true when spacing by scan index is not chosen. Both intervals are
    // passed either way, and traces 1 to 1000 go out as scans 0 to 999.
    m_grdView->addMarks(!ui->radioButton_scanindex->isChecked(), b - 1, e - 1, ui->spinBox_scansinterval->value(),
                        float(ui->doubleSpinBox_disinterval->value()));
    updateMarkTable();
}

void MarkEditDialog::on_pushButton_confirm_clicked()
{
    accept();
}

void MarkEditDialog::on_pushButton_cancel_clicked()
{
    reject();
}
