#pragma once
// A dock frame whose close button only hides it and says so.
#include <QDockWidget>

class QMyDockWidget : public QDockWidget {
    Q_OBJECT
public:
    QMyDockWidget(const QString &title, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDockWidget(title, parent, flags)
    {
    }

signals:
    void hideDock();

protected:
    void closeEvent(QCloseEvent *event) override;
};
