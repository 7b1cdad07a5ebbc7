#pragma once
// A file table whose rows the user reorders by dragging. The last column
// holds a cell widget (the row's check box) that moves with its row.
#include <QTableWidget>

class MyTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit MyTableWidget(QWidget *parent = nullptr);
    ~MyTableWidget() override;

    // Moves row from so that it lands before row to (to = rowCount() appends).
    void moveRow(int from, int to);
    // Drops the current row at a viewport position: dragged upwards it lands
    // before the row under pos, downwards after it, below the last row at the end.
    void dropCurrentRowAt(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
