#include "DocumentBinding.h"

#include "GRDView.h"

#include <QDialog>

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

int execWhileOpen(QDialog *dialog, GRDView *view)
{
    if (!dialog)
        return QDialog::Rejected;
    QPointer<GRDView> doc(view);
    QPointer<QDialog> guard(dialog);
    bool closed = !view;
    const auto end = [&closed, guard] {
        closed = true;
        if (guard)
            guard->reject();
    };
    QMetaObject::Connection onClose, onDestroy;
    if (view) {
        onClose = QObject::connect(view, &GRDView::closeGrdView, dialog, end);
        onDestroy = QObject::connect(view, &QObject::destroyed, dialog, end);
    }
    const int result = closed ? int(QDialog::Rejected) : dialog->exec();
    QObject::disconnect(onClose);
    QObject::disconnect(onDestroy);
    return closed || !doc || !guard ? int(QDialog::Rejected) : result;
}

} // namespace docbinding
