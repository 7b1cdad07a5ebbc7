#include "MyTableWidget.h"

#include <QDropEvent>
#include <QMouseEvent>

MyTableWidget::MyTableWidget(QWidget *parent) : QTableWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDropIndicatorShown(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

MyTableWidget::~MyTableWidget() = default;

void MyTableWidget::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
}

void MyTableWidget::moveRow(int from, int to)
{
    const int rows = rowCount();
    if (from < 0 || from >= rows || to < 0 || to > rows || to == from || to == from + 1)
        return;
    insertRow(to);
    if (from > to)
        ++from; // the new row pushed it down
    const int last = columnCount() - 1;
    for (int c = 0; c < last; ++c)
        setItem(to, c, takeItem(from, c));
    if (last >= 0) {
        // The cell widget is re-parented by setCellWidget; take it out of the old cell first.
        QWidget *w = cellWidget(from, last);
        if (w) {
            w->setParent(nullptr);
            setCellWidget(to, last, w);
        } else {
            setItem(to, last, takeItem(from, last));
        }
    }
    removeRow(from);
    selectRow(to > from ? to - 1 : to);
}

void MyTableWidget::dropEvent(QDropEvent *event)
{
    // Only this move happens: the standard drop handling would overwrite cells.
    dropCurrentRowAt(event->pos());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void MyTableWidget::dropCurrentRowAt(const QPoint &pos)
{
    const int from = currentRow();
    const QTableWidgetItem *target = itemAt(pos);
    int to = rowCount();
    if (target) {
        to = target->row();
        if (from < to)
            ++to; // dragged downwards: land after the row dropped on
    }
    moveRow(from, to);
}
