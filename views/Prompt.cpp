/*
 * Sends the four kinds of message box through one function, ask(), which hands the request to the
 * installed answerer if there is one and otherwise opens the matching QMessageBox and waits for
 * the user.
 */
#include "Prompt.h"

namespace Prompt {
namespace {
// A local static is built on first use, so an answerer can be installed even during static
// initialisation. It starts out empty, which tests as false in ask().
Answerer &answerer()
{
    static Answerer a;
    return a;
}

QMessageBox::StandardButton ask(Kind kind, QWidget *parent, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons)
{
    // The parent is not passed on, and the answer is returned as it comes, without a check that it
    // is among the buttons offered.
    if (answerer())
        return answerer()(Request{kind, title, text, buttons});
    switch (kind) {
    case Kind::Question:
        return QMessageBox::question(parent, title, text, buttons);
    case Kind::Warning:
        return QMessageBox::warning(parent, title, text, buttons);
    case Kind::Critical:
        return QMessageBox::critical(parent, title, text, buttons);
    // Leaves the switch for the shared return below, so that every path returns a button.
    case Kind::Information:
        break;
    }
    return QMessageBox::information(parent, title, text, buttons);
}
} // namespace

void setAnswerer(Answerer a) { answerer() = std::move(a); }

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    return ask(Kind::Information, parent, title, text, buttons);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons)
{
    return ask(Kind::Question, parent, title, text, buttons);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    return ask(Kind::Warning, parent, title, text, buttons);
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons)
{
    return ask(Kind::Critical, parent, title, text, buttons);
}

} // namespace Prompt
