#pragma once
// The tabbed document area of the main window.
#include <QMdiArea>

class MdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit MdiArea(QWidget *parent = nullptr);
    // At least as large as the least size of every maximised document, so
    // that the main window never squeezes a document's status strip.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QSize m_leastSize; // the minimumSizeHint the main window last heard of
};
