#pragma once
// The tabbed document area of the main window.
#include <QMdiArea>

class MdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit MdiArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
