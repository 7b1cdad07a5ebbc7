#pragma once
// Every modal prompt (message, file, folder, colour, font and input dialogs)
// goes through these functions. A test installs a handler that answers them
// without showing a window; with no handler the real dialogs are shown.
// Call from the GUI thread only.
#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace prompt {

enum class Kind {
    Question,
    Information,
    Warning,
    Critical,
    OpenFile,
    OpenFiles,
    SaveFile,
    Directory,
    Color,
    Font,
    Text,
    Int,
    Double,
    Item
};

struct Request {
    Kind kind = Kind::Information;
    QWidget *parent = nullptr;
    QString title;   // window title or caption
    QString text;    // message, or the label of an input dialog
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString okText;  // message boxes: the OK button's text, when not the framework's own
    QString dir;     // file dialogs: folder or proposed file
    QString filter;  // file dialogs
    QVariant initial;  // colour, font, text, number or current item index
    QStringList items; // item dialog
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
};

// value: the StandardButton (as int) for message boxes, a QString or
// QStringList for file dialogs, a QColor, QFont, QString, int or double.
// ok = false answers as a cancelled dialog.
struct Reply {
    Reply() = default;
    Reply(bool ok, QVariant value = QVariant()) : ok(ok), value(std::move(value)) {}
    bool ok = false;
    QVariant value;
    QString filter; // save dialogs: the type chosen; empty for the first of the filter
    bool asked = false; // save dialogs: a real dialog's answer, completed and asked about already
};

using Handler = std::function<Reply(const Request &)>;

// Installs a handler (an empty one brings back the real dialogs) and
// returns the one it replaces.
Handler setHandler(Handler handler);

// Installs a handler for the lifetime of the object.
class ScopedHandler {
public:
    explicit ScopedHandler(Handler handler) : m_previous(setHandler(std::move(handler))) {}
    ~ScopedHandler() { setHandler(std::move(m_previous)); }
    ScopedHandler(const ScopedHandler &) = delete;
    ScopedHandler &operator=(const ScopedHandler &) = delete;

private:
    Handler m_previous;
};

// Message boxes. A cancelled answer gives Escape's button (No or Cancel
// when offered, else the default, else NoButton).
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// What a message box shows of text: a text of more lines than fit a screen
// keeps its first ten lines, a line saying how many more there are, and its
// last line; details then gets the whole text (else it is cleared).
QString foldedText(const QString &text, QString *details);

// An information box with one OK button that reads okText, for a notice
// written in another language than the one installed.
void notice(QWidget *parent, const QString &title, const QString &text, const QString &okText);

// File and folder dialogs; empty when cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir = QString(),
                             const QString &filter = QString());
// A save dialog. A name without the extension of one of the offered types
// gets the chosen type's (".xlsx" for "Excel 文件(*.xlsx)"), and a file that
// exists under the completed name is replaced only when the user says so:
// the dialog asks, as it does for a name typed whole. A handler's answer is
// completed and asked about in the same way; a "no" to it gives empty.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
// The real save dialog, whatever handler is installed (for a handler that
// shows it; its answer is then Reply::asked).
QString showSaveDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// The name a save dialog makes of path with the type chosen (empty: the
// first of filter): path as it is when its file name ends with an extension
// of one of filter's types, else path plus the chosen type's first extension.
QString withTypeExtension(const QString &path, const QString &filter, const QString &chosen = QString());
// Before files are written into a chosen folder under names of their own:
// asks once, naming those of paths that exist, whether to replace them.
// True when none exists or the user says yes.
bool confirmReplace(QWidget *parent, const QStringList &paths);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());

// Colour (invalid when cancelled) and font choosers.
QColor getColor(const QColor &initial, QWidget *parent, const QString &title = QString());
QFont getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title = QString());

// Input dialogs; *ok (when given) tells whether the user confirmed.
QString getText(QWidget *parent, const QString &title, const QString &label, const QString &text = QString(),
                bool *ok = nullptr);
int getInt(QWidget *parent, const QString &title, const QString &label, int value, int minimum, int maximum,
           bool *ok = nullptr);
double getDouble(QWidget *parent, const QString &title, const QString &label, double value, double minimum,
                 double maximum, int decimals, bool *ok = nullptr);
QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                int current = 0, bool *ok = nullptr);

} // namespace prompt
