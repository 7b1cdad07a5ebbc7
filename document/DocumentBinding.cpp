#include "DocumentBinding.h"

#include "GRDView.h"

namespace docbinding {

bool rebind(QPointer<GRDView> &held, GRDView *view, QObject *receiver, const std::function<void()> &onClosed)
{
    GRDView *previous = held.data();
    if (previous == view)
        return false;
    if (previous)
        QObject::disconnect(previous, nullptr, receiver, nullptr);
    held = view;
    if (!view)
        return true;
    // held is a member of receiver, which outlives these connections; binding
    // another document cuts them first.
    // The document is reached as a plain QObject: on destroyed() it is no
    // longer a GRDView.
    QPointer<GRDView> *slot = &held;
    QObject *source = view;
    auto closed = [slot, receiver, source, onClosed] {
        QObject::disconnect(source, nullptr, receiver, nullptr);
        *slot = nullptr;
        if (onClosed)
            onClosed();
    };
    QObject::connect(view, &GRDView::closeGrdView, receiver, closed);
    QObject::connect(view, &QObject::destroyed, receiver, closed);
    return true;
}

} // namespace docbinding
