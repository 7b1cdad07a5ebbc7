#include "RibbonMainWindow.h"
#include "RibbonBar.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>

namespace Qtitan {

RibbonMainWindow::RibbonMainWindow(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

RibbonBar *RibbonMainWindow::ribbonBar() const
{
    if (!m_ribbonBar) {
        auto *self = const_cast<RibbonMainWindow *>(this);
        self->setRibbonBar(new RibbonBar(self));
    }
    return m_ribbonBar;
}

void RibbonMainWindow::setRibbonBar(RibbonBar *bar)
{
    m_ribbonBar = bar;
    setMenuWidget(bar);
}

static int g_wrapMode = ToolTip::NoWrap;

namespace {
// Plain-text tips longer than this are wrapped under NativeWrap.
const int kWrapLength = 80;

// Shows wrapped tips in place of the plain ones.
class ToolTipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || g_wrapMode != ToolTip::NativeWrap || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const QString tip = w->toolTip();
        const QString shown = ToolTip::shownText(tip);
        if (shown == tip)
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shown, w, QRect(), w->toolTipDuration());
        return true;
    }
};
} // namespace

void ToolTip::setWrapMode(int mode)
{
    g_wrapMode = mode;
    static QPointer<QObject> filter;
    if (!filter && QCoreApplication::instance()) {
        filter = new ToolTipFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

int ToolTip::wrapMode() { return g_wrapMode; }

QString ToolTip::shownText(const QString &tip)
{
    if (g_wrapMode != NativeWrap || tip.size() <= kWrapLength || Qt::mightBeRichText(tip))
        return tip;
    // Rich text lets the tip label break lines at its own width.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + tip.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace Qtitan
