#pragma once
// The frame of a profile document's map pane: one map widget filling it, and
// right-clicks passed up to the document.
#include <QDialog>

class QMapWidget;
namespace Ui {
class MapView;
}

class MapView : public QDialog {
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    QMapWidget *mapWidget() const { return m_mapWidget; }

signals:
    void showContextMenu(QContextMenuEvent *event);
    void dockView();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Ui::MapView *ui;
    QMapWidget *m_mapWidget = nullptr;
};
