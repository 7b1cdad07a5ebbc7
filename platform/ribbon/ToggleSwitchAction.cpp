/*
 * Shows a checkable action as a caption with a sliding switch. The action holds the only copy of
 * the state: a click triggers it, its signals make the widget repaint, and painting reads text and
 * check state back from it.
 */
#include "ToggleSwitchAction.h"
#include "RibbonStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace Qtitan {

namespace {
class ToggleSwitchWidget : public QWidget {
public:
    ToggleSwitchWidget(QAction *action, QWidget *parent) : QWidget(parent), m_action(action)
    {
        setMinimumHeight(26);
        setMouseTracking(true);
        // update() is overloaded, so qOverload picks the version without arguments.
        connect(action, &QAction::changed, this, qOverload<>(&QWidget::update));
        connect(action, &QAction::toggled, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override
    {
        QString text = m_action->text();
        text.remove(QLatin1Char('&'));
        // The 70 extra pixels cover the caption's margins in paintEvent(), 8 left and 50 right,
        // plus 12 to spare.
        return QSize(fontMetrics().horizontalAdvance(text) + 70, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RibbonTheme t = currentRibbonTheme();
        QString text = m_action->text();
        text.remove(QLatin1Char('&'));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(8, 0, -50, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        const QRectF track(width() - 44, height() / 2 - 7, 34, 14);
        const bool on = m_action->isChecked();
        p.setPen(Qt::NoPen);
        p.setBrush(on ? t.accent : QColor(170, 170, 170));
        p.drawRoundedRect(track, 7, 7);
        p.setBrush(Qt::white);
        // The 10-pixel knob keeps 2 pixels from the track's end: at width 200 the track spans 156
        // to 190, and the knob starts at 178 when on and 158 when off.
        const qreal x = on ? track.right() - 12 : track.left() + 2;
        p.drawEllipse(QRectF(x, track.top() + 2, 10, 10));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && m_action->isEnabled())
            m_action->trigger();
    }

private:
    QAction *m_action;
};
} // namespace

ToggleSwitchAction::ToggleSwitchAction(const QString &text, QObject *parent) : QWidgetAction(parent)
{
    setText(text);
    // Without this, trigger() would not flip the check state.
    setCheckable(true);
}

QWidget *ToggleSwitchAction::createWidget(QWidget *parent)
{
    return new ToggleSwitchWidget(this, parent);
}

} // namespace Qtitan
