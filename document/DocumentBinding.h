#pragma once
// A dialog's link to the profile document it works on. The document is held
// weakly: once it closes or is destroyed the link holds null, so a document
// opened later counts as another one even when it takes the old address.
#include <QPointer>
#include <functional>

class GRDView;
class QDialog;
class QObject;

namespace docbinding {

// Binds held to view for receiver. When view is not the document held (a
// closed one is none), receiver's connections from the old document are cut
// and onClosed runs when view closes or is destroyed, after held has been
// cleared. Returns whether the document changed.
bool rebind(QPointer<GRDView> &held, GRDView *view, QObject *receiver, const std::function<void()> &onClosed);

// Runs dialog modally on view: when view closes or is destroyed during the
// run the dialog is rejected, and the result is then Rejected, so a caller
// acts on an accepted dialog only while its document is open. A dialog that
// is a child of view goes with it; the result is Rejected too.
int execWhileOpen(QDialog *dialog, GRDView *view);

} // namespace docbinding
