#pragma once
// Shows a colour on a widget: a default palette whose given role is a solid
// brush of the colour in every colour group.
#include <QPalette>
#include <QWidget>

inline void showWidgetColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette;
    palette.setBrush(QPalette::All, role, QBrush(color, Qt::SolidPattern));
    widget->setPalette(palette);
}
