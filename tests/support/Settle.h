#pragma once
// Waiting for the work a window defers to the event loop, on the work
// itself rather than for fixed turns: the single-shot timers it starts (of
// a few milliseconds), what is posted, and the layouts that wait to run
// again.
#include <QAbstractEventDispatcher>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QLayout>
#include <QTest>
#include <QWidget>

#include <functional>

namespace settle {

// The longest single-shot timer waited for: the window defers work by a
// few milliseconds (a retry by 300); longer ones, such as a tip's life,
// are not work to wait for.
constexpr int MaxDeferredMs = 1000;

// Whether a single-shot timer of this thread of up to MaxDeferredMs has yet
// to fire: Qt makes each one a child of the event dispatcher, holding its
// timer until it fires.
inline bool timerPending()
{
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    if (!d)
        return false;
    for (QObject *c : d->children())
        for (const QAbstractEventDispatcher::TimerInfo &t : d->registeredTimers(c))
            if (t.interval <= MaxDeferredMs)
                return true;
    return false;
}

// Whether a box or grid layout shown in w waits to run again: it has lost
// its geometry (a main window's and a dock's own layouts keep none).
inline bool layoutPending(QWidget *w)
{
    QList<QWidget *> widgets = w->findChildren<QWidget *>();
    widgets << w;
    for (QWidget *x : qAsConst(widgets)) {
        QLayout *l = x->layout();
        if (!x->isVisible() || !l || !l->isEnabled() || !(qobject_cast<QBoxLayout *>(l) || qobject_cast<QGridLayout *>(l)))
            continue;
        const QRect room = x->testAttribute(Qt::WA_LayoutOnEntireRect) ? x->rect() : x->contentsRect();
        if (l->geometry() != room)
            return true;
    }
    return false;
}

// Runs the event loop until nothing is left deferred: what is posted has
// been handled, no single-shot timer is pending, nothing more() waits for
// is left and no layout in w (if given) waits to run. False if that does
// not come within timeoutMs.
inline bool idle(QWidget *w = nullptr, const std::function<bool()> &more = {}, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!timerPending() && !(more && more()) && !(w && layoutPending(w)))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
}

} // namespace settle
