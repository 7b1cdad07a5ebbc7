/*
 * Builds a split tool button whose menu offers a grid of colour swatches and an entry for the
 * colour dialog, and paints the current colour as a strip over the button. Both ways of picking
 * only emit colorChanged; the strip changes once the owner answers with setColor.
 */
#include "PopupColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace Qtitan {

PopupColorButton::PopupColorButton(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);

    auto *menu = new QMenu(this);
    auto *gridAction = new QWidgetAction(menu);
    auto *panel = new QWidget(menu);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);
    static const char *const colours[] = {
        "#000000", "#404040", "#808080", "#c0c0c0", "#ffffff", "#800000", "#ff0000", "#ff8000",
        "#ffff00", "#80ff00", "#008000", "#00ff00", "#008080", "#00ffff", "#000080", "#0000ff",
        "#8000ff", "#ff00ff", "#ff0080", "#804000", "#ffc0c0", "#ffe0c0", "#ffffc0", "#c0ffc0",
        "#c0ffff", "#c0c0ff", "#ffc0ff", "#e0e0e0", "#a0a0ff", "#ffa0a0"};
    int i = 0;
    for (const char *name : colours) {
        const QColor c(name);
        auto *swatch = new QToolButton(panel);
        swatch->setFixedSize(18, 18);
        swatch->setAutoRaise(false);
        swatch->setToolTip(c.name());
        swatch->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid #808080;}"
                                             "QToolButton:hover{border:2px solid #f0a000;}")
                                  .arg(c.name()));
        // A click on a widget placed inside a menu does not count as choosing an entry, so the
        // menu is closed by hand.
        connect(swatch, &QToolButton::clicked, this, [this, menu, c] {
            menu->close();
            emit colorChanged(c);
        });
        // Ten swatches to a row: number 12 lands in row 1, column 2, and the 30 colours fill three
        // rows.
        grid->addWidget(swatch, i / 10, i % 10);
        ++i;
    }
    gridAction->setDefaultWidget(panel);
    menu->addAction(gridAction);
    menu->addSeparator();
    QAction *more = menu->addAction(tr("其他颜色..."));
    connect(more, &QAction::triggered, this, [this] {
        const QColor c = QColorDialog::getColor(m_color, window(), tr("选择颜色"), QColorDialog::ShowAlphaChannel);
        // A cancelled dialog returns an invalid colour, which is not passed on.
        if (c.isValid())
            emit colorChanged(c);
    });
    setMenu(menu);
}

void PopupColorButton::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void PopupColorButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The button part alone, without the menu arrow, so the strip lines up with the icon.
    const QRect button = style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, this);
    const QSize icon = iconSize();
    QRect strip;
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        const int x = button.center().x() - icon.width() / 2 + 1;
        // With a 32 pixel icon the strip is 32 / 6 = 5 high and starts 3 + 32 - 5 = 30 below the
        // top; with 16 pixels the minimum height of 4 applies.
        strip = QRect(x, button.top() + 3 + icon.height() - icon.height() / 6, icon.width(), qMax(4, icon.height() / 6));
    } else {
        strip = QRect(button.left() + 3, button.bottom() - 5, icon.width(), 4);
    }
    QPainter p(this);
    // The dialog can return colours with alpha, so a white ground keeps the icon from showing
    // through them.
    p.fillRect(strip, Qt::white);
    p.fillRect(strip, m_color);
}

} // namespace Qtitan
