/*
 * Lets the user give a length in metres to each stretch between consecutive marks, and builds from
 * these one step per channel. markScans supplies the sorted mark positions both to updateMarkTable
 * and to processParams, so table row r stands for the stretch from scans[r] to scans[r + 1]. The
 * lengths live in the table cells as text; lengthRefusal judges them after an edit and again in
 * checkParams. The updating flag separates the program's own cell writes from the user's, which
 * alone may raise a message.
 */
#include "SegStdDialog.h"
#include "ui_SegStdDialog.h"

#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// The values are column indexes and must keep the order of the header labels and of the cells
// array in updateMarkTable.
enum Column { ColSegment, ColTraces, ColLength };
}

SegStdDialog::SegStdDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::SegStdDialog)
{
    ui->setupUi(this);
    setCommonWidgets(nullptr, nullptr, nullptr, ui->pushButton_confirm, ui->pushButton_cancel);
    updating = true;
    QTableWidget *t = ui->tableWidget_mark;
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({tr("区间"), tr("道数"), tr("长度(m)")});
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // This sets the mode of all columns, so the exception for column 0 has to follow it.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->verticalHeader()->hide();
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->doubleSpinBox_markinter->setRange(1, 1000);
    ui->doubleSpinBox_markinter->setToolTip(tr("回车确认输入"));
    ui->spinBox_scanspermeter->setRange(1, 1000);
    updating = false;
}

SegStdDialog::~SegStdDialog()
{
    delete ui;
}

QString SegStdDialog::lengthText(double metres)
{
    // Six decimals are printed first, so there is a point that stops the pattern from eating the
    // zeros of a whole number: 10.000000 becomes 10, 2.500000 becomes 2.5 and 0.000000 becomes 0.
    QString text = QStringLiteral("%1").arg(metres, 0, 'f', 6);
    text.replace(QRegularExpression(QStringLiteral("(\\.){0,1}0+$")), QString());
    return text;
}

void SegStdDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("分段规范 - ")) && view)
        loadDefaultParams();
    // Runs whatever the binding gave: without a view there are no marks and the table is emptied.
    // It follows the defaults because new rows take their length from the spin box.
    updateMarkTable();
}

void SegStdDialog::loadDefaultParams()
{
    const bool was = updating;
    updating = true;
    ui->spinBox_scanspermeter->setValue(100);
    ui->doubleSpinBox_markinter->setValue(5);
    updating = was;
}

QList<int> SegStdDialog::markScans() const
{
    QList<int> scans;
    if (GRDView *view = grdView())
        for (const Mark *m : view->markList(0))
            scans.append(m->scan());
    // Neighbours in this list bound a segment, so the order must be by position, whatever order
    // the marks come in.
    std::sort(scans.begin(), scans.end());
    return scans;
}

void SegStdDialog::updateMarkTable()
{
    updating = true;
    QTableWidget *t = ui->tableWidget_mark;
    t->setRowCount(0);
    const QList<int> scans = markScans();
    const QString length = lengthText(ui->doubleSpinBox_markinter->value());
    // n marks give n - 1 rows, and fewer than two give none. Marks at 10, 60 and 200 give rows of
    // 50 and 140 traces.
    for (int k = 0; k + 1 < scans.size(); ++k) {
        const int row = t->rowCount();
        t->insertRow(row);
        const QString cells[] = {QString::number(k + 1), QString::number(scans[k + 1] - scans[k]), length};
        for (int col = 0; col < 3; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (col != ColLength)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            t->setItem(row, col, item);
        }
    }
    updating = false;
}

void SegStdDialog::on_doubleSpinBox_markinter_editingFinished()
{
    // The signal also comes when the box loses focus. Only Enter, with the focus still here, may
    // overwrite the lengths of all rows, including those typed by hand.
    if (!ui->doubleSpinBox_markinter->hasFocus())
        return;
    updating = true;
    const QString length = lengthText(ui->doubleSpinBox_markinter->value());
    for (int row = 0; row < ui->tableWidget_mark->rowCount(); ++row)
        if (QTableWidgetItem *item = ui->tableWidget_mark->item(row, ColLength))
            item->setText(length);
    updating = false;
}

QString SegStdDialog::lengthRefusal(int row) const
{
    const QTableWidgetItem *item = ui->tableWidget_mark->item(row, ColLength);
    const QTableWidgetItem *count = ui->tableWidget_mark->item(row, ColTraces);
    const QString text = item ? item->text() : QString();
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const double length = text.toDouble();
    const double density = ui->spinBox_scanspermeter->value();
    // A length must give the segment at least one trace: a zero or negative
    // one would drop the segment's traces from the result.
    if (!number.match(text).hasMatch() || !(length > 0) || std::trunc(density * length) < 1)
        return tr("请输入合法的数字！");
    // The result may hold less than 21 times the segment's traces. At 100 per metre, 50 m ask for
    // 5000: from 240 traces that is 20.8 and passes, from 200 it is 25 and is refused. Two marks
    // on one trace give a count of 0, which skips the division.
    const int traces = count ? count->text().toInt() : 0;
    if (traces > 0 && std::trunc(density * length / traces) >= 21)
        return tr("区间长度设置过大！");
    return QString();
}

void SegStdDialog::on_tableWidget_mark_itemChanged(QTableWidgetItem *item)
{
    if (updating || !item || item->column() != ColLength)
        return;
    const QString refusal = lengthRefusal(item->row());
    if (refusal.isEmpty())
        return;
    prompt::information(nullptr, tr("提示"), refusal);
    // Reopened from the event loop, not inside the change notification.
    QTableWidget *t = ui->tableWidget_mark;
    // A persistent index turns invalid if the row is removed before the timer fires, whereas a
    // kept item pointer would dangle. With the table as context, the call is dropped if the table
    // is destroyed.
    const QPersistentModelIndex index = t->model()->index(item->row(), item->column());
    QTimer::singleShot(0, t, [t, index] {
        if (index.isValid()) {
            t->setCurrentIndex(index);
            t->edit(index);
        }
    });
}

bool SegStdDialog::checkParams()
{
    // A refused text stays in its cell after the message, so the rows are checked again here; the
    // first bad one is selected.
    for (int row = 0; row < ui->tableWidget_mark->rowCount(); ++row) {
        const QString refusal = lengthRefusal(row);
        if (!refusal.isEmpty()) {
            prompt::information(nullptr, tr("提示"), refusal);
            ui->tableWidget_mark->setCurrentCell(row, ColLength);
            return false;
        }
    }
    return true;
}

QList<QProcessParam *> SegStdDialog::processParams()
{
    QList<QProcessParam *> steps;
    const QList<int> scans = markScans();
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new SegStdParam;
        block->scansPerMeter = ui->spinBox_scanspermeter->value();
        // The marks are read afresh and may be fewer than the rows, hence both limits. The
        // segments of the first channel go into the step of every channel.
        for (int r = 0; r < ui->tableWidget_mark->rowCount() && r + 1 < scans.size(); ++r) {
            SegStdItem it;
            it.beginScan = scans[r];
            it.endScan = scans[r + 1];
            const QTableWidgetItem *cell = ui->tableWidget_mark->item(r, ColLength);
            it.length = cell ? cell->text().toFloat() : 0.f;
            block->items.append(it);
        }
        steps.append(newStep(StepType::SegStd, c, block));
    }
    return steps;
}
