#pragma once
// The one place where modal message boxes are opened. Tests install an
// answerer so that code which asks the user runs offscreen without blocking.
#include <QMessageBox>
#include <QString>
#include <functional>

namespace Prompt {

enum class Kind { Information, Question, Warning, Critical };

struct Request {
    Kind kind;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

using Answerer = std::function<QMessageBox::StandardButton(const Request &)>;

// Replaces the real dialogs by answerer; an empty function restores them.
void setAnswerer(Answerer answerer);

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok);

} // namespace Prompt
