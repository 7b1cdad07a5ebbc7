/*
 * Manages the blur behind a window's title row through X11 properties. get() finds or makes the
 * one object per top-level window, and setBlurBehindWindowEnabled() decides whether blur is
 * granted, which has to happen before the native window exists. From then on an event filter calls
 * applyRegion() on show and resize to publish the title row's rectangle for the compositor. In
 * builds without MIRDALE_X11 nothing is ever granted.
 */
#include "WindowTitleBar.h"
#include "RibbonBar.h"
#include "RibbonMainWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef MIRDALE_X11
#include <QX11Info>
#include <xcb/xcb.h>
#endif

namespace Qtitan {

namespace {
const char kBlurAtom[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

#ifdef MIRDALE_X11
// Asks the server for the atom of a name, creating it if needed; XCB_ATOM_NONE means that no reply
// came. The reply is allocated by xcb and must be freed here.
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}
#endif
} // namespace

WindowTitleBar::WindowTitleBar(QWidget *window) : QObject(window), m_window(window)
{
    // get() finds the object by this name, so the two strings must stay equal.
    setObjectName(QStringLiteral("qtn_windowTitleBar"));
}

WindowTitleBar *WindowTitleBar::get(QWidget *window)
{
    if (!window)
        return nullptr;
    // Any widget inside the window leads to the same object. The search covers direct children
    // only, so the title bar of a child dialog is not mistaken for this window's own.
    window = window->window();
    if (auto *bar = window->findChild<WindowTitleBar *>(QStringLiteral("qtn_windowTitleBar"),
                                                       Qt::FindDirectChildrenOnly))
        return bar;
    return new WindowTitleBar(window);
}

bool WindowTitleBar::desktopOffersBlur()
{
#ifdef MIRDALE_X11
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return false;
    const xcb_atom_t blur = atom(c, kBlurAtom);
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    // A compositor owns the selection named after its screen, such as _NET_WM_CM_S0 for screen 0.
    const xcb_atom_t cm = atom(c, "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen()));
    if (blur == XCB_ATOM_NONE || supported == XCB_ATOM_NONE || cm == XCB_ATOM_NONE)
        return false;
    bool listed = false;
    auto *prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, QX11Info::appRootWindow(), supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (prop && prop->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(prop));
        // The length is in bytes and each atom takes 4.
        const int n = xcb_get_property_value_length(prop) / 4;
        for (int i = 0; i < n && !listed; ++i)
            listed = atoms[i] == blur;
    }
    free(prop);
    if (!listed)
        return false;
    auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, cm), nullptr);
    const bool composited = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return composited;
#else
    return false;
#endif
}

void WindowTitleBar::setBlurBehindWindowEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // A grant is made once and kept: switching off later only withdraws the region, so blur can
    // return although the native window exists by then.
    if (enabled && !m_granted && !m_window->testAttribute(Qt::WA_WState_Created) && desktopOffersBlur()) {
        m_window->setAttribute(Qt::WA_TranslucentBackground);
        m_granted = true;
        m_window->installEventFilter(this);
    }
    if (auto *w = qobject_cast<RibbonMainWindow *>(m_window))
        w->ribbonBar()->setTranslucentTitle(m_granted && m_enabled);
    // Has no effect before the native window exists; the Show event then publishes the region.
    applyRegion();
}

bool WindowTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        applyRegion();
    return QObject::eventFilter(watched, event);
}

void WindowTitleBar::applyRegion()
{
#ifdef MIRDALE_X11
    // winId() would create a native window too early, so the created state is tested first.
    if (!m_granted || !m_window->testAttribute(Qt::WA_WState_Created) || !QX11Info::isPlatformX11())
        return;
    xcb_connection_t *c = QX11Info::connection();
    const xcb_atom_t blur = atom(c, kBlurAtom);
    const auto id = xcb_window_t(m_window->winId());
    auto *w = qobject_cast<RibbonMainWindow *>(m_window);
    if (!m_enabled || !w) {
        xcb_delete_property(c, id, blur);
    } else {
        // The title row, in the window's device pixels.
        const qreal dpr = m_window->devicePixelRatioF();
        RibbonBar *bar = w->ribbonBar();
        const QRect r(bar->mapTo(m_window, QPoint(0, 0)), QSize(bar->width(), bar->titleRowHeight()));
        // Four values: x, y, width and height. A row of 1000 by 30 at the origin with a ratio of
        // 1.5 gives 0, 0, 1500, 45; fractions are cut off.
        const quint32 region[4] = {quint32(r.x() * dpr), quint32(r.y() * dpr), quint32(r.width() * dpr),
                                   quint32(r.height() * dpr)};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32, 4, region);
    }
    // xcb buffers requests, so the change is sent now.
    xcb_flush(c);
#endif
}

} // namespace Qtitan
