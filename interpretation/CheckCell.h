#pragma once
// A table cell holding one centred check box, as the selection columns of
// the segment and calibration tables show it.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QTableWidget>

inline QCheckBox *setCheckCell(QTableWidget *table, int row, int column, bool checked)
{
    auto *cell = new QWidget(table);
    auto *box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    auto *check = new QCheckBox(cell);
    check->setChecked(checked);
    box->addWidget(check, 0, Qt::AlignCenter);
    table->setCellWidget(row, column, cell);
    return check;
}

inline QCheckBox *checkCell(const QTableWidget *table, int row, int column)
{
    QWidget *cell = table->cellWidget(row, column);
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}
