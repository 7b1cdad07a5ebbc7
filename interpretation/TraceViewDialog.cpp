/*
 * Keeps a dialog tied to one profile view at a time, moving the signal connections when the view
 * changes and hiding the dialog when the view goes away.
 */
#include "TraceViewDialog.h"

#include "document/GRDView.h"

TraceViewDialog::TraceViewDialog(QWidget *parent) : QDialog(parent) {}

GRDView *TraceViewDialog::grdView() const
{
    return m_grdView.data();
}

void TraceViewDialog::bindView(GRDView *view, const QString &titleStem)
{
    GRDView *previous = m_grdView.data();
    if (previous && previous != view)
        disconnect(previous, nullptr, this, nullptr);
    m_grdView = view;
    if (!view)
        return;
    // Binding the same view again only refreshes the title; connecting twice would run
    // onViewClosed twice.
    if (previous != view) {
        connect(view, SIGNAL(closeGrdView(QString)), this, SLOT(onViewClosed()));
        connect(view, SIGNAL(destroyed()), this, SLOT(onViewClosed()));
    }
    setWindowTitle(titleStem + view->profileName());
}

void TraceViewDialog::onViewClosed()
{
    if (GRDView *view = m_grdView.data())
        disconnect(view, nullptr, this, nullptr);
    m_grdView = nullptr;
    hide();
}
