/*
 * Builds the map dialog from its form, keeps a pointer to the form's map widget and turns context
 * menu events into a signal.
 */
#include "MapView.h"
#include "ui_MapView.h"

#include "QMapWidget.h"

#include <QContextMenuEvent>

MapView::MapView(QWidget *parent) : QDialog(parent), ui(new Ui::MapView)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_mapWidget = ui->widget_mapview;
}

MapView::~MapView() { delete ui; }

void MapView::contextMenuEvent(QContextMenuEvent *event) { emit showContextMenu(event); }
