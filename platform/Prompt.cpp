/*
 * Turns a call for a dialog into a plain value: the public functions fill a Request, ask() gives
 * it to the installed handler or to the real dialogs in show(), and the Reply is converted back,
 * with a fallback for a cancelled one. The handler is the only state the calls share, and nothing
 * locks it. Saving a file takes a path of its own, because a name must be completed before anyone
 * can ask about replacing it: SaveDialog does both while it is open, and getSaveFileName() repeats
 * both steps on a handler's answer.
 */
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>

namespace prompt {

namespace {
// Built on the first call, so that a handler can be installed even during another file's static
// initialisation. The reference lets setHandler() exchange the object in place.
Handler &handler()
{
    static Handler h;
    return h;
}

// A request with the fields every dialog has.
Request request(Kind kind, QWidget *parent, const QString &title, const QString &text = QString())
{
    Request r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.text = text;
    return r;
}

// Makes the box wide enough for its title in a window frame. The framework
// leaves 50 pixels beside the title, less than the frame's icon and buttons
// take, so a short text cuts a title such as "Notice" to "N...".
void keepTitleRoom(QMessageBox &box)
{
    // The box's layout is an internal matter of the framework. If it is no grid, the box keeps its
    // usual width and still works.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    // Eight font heights stand for the icon and buttons: a title 40 pixels wide in a font 16 high
    // asks for 40 + 8 * 16 = 168 pixels.
    const int width = fm.horizontalAdvance(box.windowTitle()) + 8 * fm.height();
    // An item without height in a new last row, across all columns, widens the box without moving
    // its contents. The grid owns it from here on.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A message box as the framework's static functions make it; a long text
// is folded so that the box stays on the screen, the whole of it under
// "Show Details".
int showMessage(QMessageBox::Icon icon, const Request &r)
{
    QString details;
    // foldedText() fills details while the box is built, so it has to run before
    // setDetailedText(). For a short text details stays empty, and an empty one adds no button.
    QMessageBox box(icon, r.title, foldedText(r.text, &details), r.buttons, r.parent);
    box.setDetailedText(details);
    box.setDefaultButton(r.defaultButton);
    if (!r.okText.isEmpty())
        if (QAbstractButton *ok = box.button(QMessageBox::Ok))
            ok->setText(r.okText);
    keepTitleRoom(box);
    return box.exec();
}

// The extensions of a type's patterns (".jpg" of "JPG图像 (*.jpg)"); none
// for a pattern such as "*".
QStringList typeExtensions(const QString &type)
{
    // Takes the last parentheses only: "Image (old) (*.png)" gives "*.png". A type without
    // parentheses is itself read as the list of patterns.
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
    const QRegularExpressionMatch m = patterns.match(type);
    QStringList out;
    const QString list = m.hasMatch() ? m.captured(1) : type;
    // "*.jpg *.jpeg" gives ".jpg" and ".jpeg" in that order, and "*.tar.gz" gives ".tar.gz".
    // "*.*", "*.tx?" and a bare "*." give nothing, since no definite extension can be added from
    // them.
    for (const QString &p : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (p.startsWith(QStringLiteral("*.")) && p.size() > 2 && p.indexOf(wildcard, 2) < 0)
            out << p.mid(1);
    return out;
}

// A save dialog's question before it replaces the file at path: the
// framework's own text under the dialog's caption, "no" by default. True
// when the user says yes.
bool replaceConfirmed(QWidget *parent, const QString &caption, const QString &path)
{
    // Looked up under the framework's own context, so that its installed translation is found. The
    // question goes through question(), so an installed handler gets it too.
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(path).fileName());
    return question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The framework's save dialog (not the platform's, which may not complete
// the name): the name typed is completed with the chosen type's extension
// before the dialog checks it, so that it asks before replacing a file
// whether the extension was typed or not. The question is the program's own
// box, which keeps room for the caption in its title.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
        : QFileDialog(parent, caption, dir, filter)
    {
        // Options come before the modes, as QFileDialog expects. accept() also needs the
        // framework's own widgets, because it looks for the name field among the dialog's
        // children.
        setOption(QFileDialog::DontUseNativeDialog);
        // accept() asks this question itself; without the option the user would be asked twice.
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        m_filter = filter;
    }

protected:
    // Completes the name, asks, then lets the base class finish. The order matters:
    // selectedFiles() reads the name field, so the check sees the file that would really be
    // written.
    void accept() override
    {
        // Found by the framework's internal object name. Without such a field the name stays as
        // typed, but the question about replacing is still asked.
        if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            const QString typed = edit->text();
            // A folder's name opens the folder.
            if (!typed.trimmed().isEmpty() && !QFileInfo(QDir(directory()).absoluteFilePath(typed)).isDir()) {
                // With "Excel (*.xlsx)" selected, "report" becomes "report.xlsx". The completed
                // name stays in the field after a "no", and the next attempt adds nothing because
                // the extension is already there.
                const QString named = withTypeExtension(typed, m_filter, selectedNameFilter());
                if (named != typed)
                    edit->setText(named);
            }
        }
        // The file the dialog would accept; "no" keeps the dialog open.
        const QFileInfo chosen(selectedFiles().value(0));
        // A folder is left to the base class, which opens it instead of returning it.
        if (chosen.exists() && !chosen.isDir() && !replaceConfirmed(this, windowTitle(), chosen.filePath()))
            return;
        QFileDialog::accept();
    }

private:
    // All the offered types, not just the selected one: "a.txt" stays as typed when "*.txt" is
    // offered but "*.xlsx" is selected.
    QString m_filter;
};

// The real dialogs.
Reply show(const Request &r)
{
    Reply a;
    switch (r.kind) {
    case Kind::Question:
        a.value = showMessage(QMessageBox::Question, r);
        break;
    case Kind::Information:
        a.value = showMessage(QMessageBox::Information, r);
        break;
    case Kind::Warning:
        a.value = showMessage(QMessageBox::Warning, r);
        break;
    case Kind::Critical:
        a.value = showMessage(QMessageBox::Critical, r);
        break;
    case Kind::OpenFile:
        a.value = QFileDialog::getOpenFileName(r.parent, r.title, r.dir, r.filter);
        break;
    case Kind::OpenFiles:
        a.value = QFileDialog::getOpenFileNames(r.parent, r.title, r.dir, r.filter);
        break;
    case Kind::SaveFile:
        a.value = showSaveDialog(r.parent, r.title, r.dir, r.filter);
        break;
    case Kind::Directory:
        a.value = QFileDialog::getExistingDirectory(r.parent, r.title, r.dir);
        break;
    case Kind::Color: {
        const QColor c = QColorDialog::getColor(r.initial.value<QColor>(), r.parent, r.title);
        // The colour dialog has no ok flag; an invalid colour is its sign of cancelling.
        a.ok = c.isValid();
        a.value = c;
        return a;
    }
    case Kind::Font:
        a.value = QFontDialog::getFont(&a.ok, r.initial.value<QFont>(), r.parent, r.title);
        return a;
    case Kind::Text:
        a.value = QInputDialog::getText(r.parent, r.title, r.text, QLineEdit::Normal, r.initial.toString(), &a.ok);
        return a;
    case Kind::Int:
        a.value = QInputDialog::getInt(r.parent, r.title, r.text, r.initial.toInt(), int(r.minimum), int(r.maximum),
                                       1, &a.ok);
        return a;
    case Kind::Double:
        a.value = QInputDialog::getDouble(r.parent, r.title, r.text, r.initial.toDouble(), r.minimum, r.maximum,
                                          r.decimals, &a.ok);
        return a;
    case Kind::Item:
        // The list is not editable, so a confirmed answer is one of the items.
        a.value = QInputDialog::getItem(r.parent, r.title, r.text, r.items, r.initial.toInt(), false, &a.ok);
        return a;
    }
    a.ok = true;
    return a;
}

// A handler that calls question() or a similar function comes back to itself here.
// showSaveDialog() bypasses the handler for the dialog, but its question about replacing still
// passes through.
Reply ask(const Request &r)
{
    const Handler &h = handler();
    return h ? h(r) : show(r);
}

QMessageBox::StandardButton message(Kind kind, QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    Request r = request(kind, parent, title, text);
    r.buttons = buttons;
    r.defaultButton = def;
    const Reply a = ask(r);
    // The button is not checked against those offered. A reply that is ok but has no value counts
    // as cancelled.
    if (a.ok && a.value.isValid())
        return QMessageBox::StandardButton(a.value.toInt());
    // No is tried before Cancel: Yes|No|Cancel gives No, Ok|Cancel gives Cancel, and Ok alone
    // gives def.
    for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel})
        if (buttons.testFlag(b))
            return b;
    return def;
}

QVariant fileRequest(Kind kind, QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    Request r = request(kind, parent, caption);
    r.dir = dir;
    r.filter = filter;
    const Reply a = ask(r);
    // An invalid QVariant converts to an empty string or list, which is what callers take for
    // cancelled.
    return a.ok ? a.value : QVariant();
}

} // namespace

QString foldedText(const QString &text, QString *details)
{
    // The first lines and the last one (the outcome of a list of failures)
    // stay in view; the whole text goes to the details.
    constexpr int Shown = 10;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Folding twelve lines would save nothing, as ten lines, the count and the last line make
    // twelve too. Thirteen lines fold to twelve, with a count of 13 - 10 - 1 = 2.
    if (lines.size() <= Shown + 2) {
        if (details)
            details->clear();
        return text;
    }
    if (details)
        *details = text;
    QStringList shown = lines.mid(0, Shown);
    shown << QCoreApplication::translate("Prompt", "另有%1行，见详细信息。").arg(lines.size() - Shown - 1)
          << lines.last();
    return shown.join(QLatin1Char('\n'));
}

Handler setHandler(Handler h)
{
    // The old handler is moved out before the new one moves in. ScopedHandler puts back what is
    // returned here, so nested ones must end in reverse order.
    Handler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

// Differs from information(), warning() and critical() only in the kind, which picks the icon and
// tells a handler what is asked.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return message(Kind::Question, parent, title, text, buttons, def);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return message(Kind::Information, parent, title, text, buttons, def);
}

void notice(QWidget *parent, const QString &title, const QString &text, const QString &okText)
{
    Request r = request(Kind::Information, parent, title, text);
    // The request keeps its default single OK button, the one showMessage() renames.
    r.okText = okText;
    ask(r);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return message(Kind::Warning, parent, title, text, buttons, def);
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return message(Kind::Critical, parent, title, text, buttons, def);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return fileRequest(Kind::OpenFile, parent, caption, dir, filter).toString();
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return fileRequest(Kind::OpenFiles, parent, caption, dir, filter).toStringList();
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    Request r = request(Kind::SaveFile, parent, caption);
    r.dir = dir;
    r.filter = filter;
    if (!handler())
        return show(r).value.toString(); // the dialog completes the name and asks itself
    const Reply a = handler()(r);
    const QString answer = a.ok ? a.value.toString() : QString();
    // An answer already asked about is final; completing it again would bring a second question.
    if (answer.isEmpty() || a.asked)
        return answer;
    // As the dialog does: the chosen type's extension, then its question
    // (its own text, and its answer "no" keeps the file).
    const QString path = withTypeExtension(answer, filter, a.filter);
    const QFileInfo fi(path);
    // This question reaches the same handler as a Question request, so a handler that answers
    // SaveFile must expect it. Cancelling it counts as "no".
    if (fi.exists() && !fi.isDir() && !replaceConfirmed(parent, caption, path))
        return QString();
    return path;
}

QString showSaveDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    SaveDialog d(parent, caption, dir, filter);
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

QString withTypeExtension(const QString &path, const QString &filter, const QString &chosen)
{
    const QStringList types = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    const QString name = QFileInfo(path).fileName();
    // Case does not matter: "A.JPG" stays. A dot alone is not enough: "v1.2" becomes "v1.2.xlsx"
    // for "*.xlsx". A name that is nothing but ".jpg" has no extension by this test and gets one.
    for (const QString &type : types)
        for (const QString &ext : typeExtensions(type))
            if (name.endsWith(ext, Qt::CaseInsensitive) && name.size() > ext.size())
                return path;
    // With an empty filter and nothing chosen, type is empty, no extension is found and path comes
    // back unchanged.
    const QString type = chosen.isEmpty() ? types.value(0) : chosen;
    const QStringList exts = typeExtensions(type);
    return exts.isEmpty() || name.isEmpty() ? path : path + exts.first();
}

bool confirmReplace(QWidget *parent, const QStringList &paths)
{
    QStringList existing;
    for (const QString &p : paths) {
        const QFileInfo fi(p);
        if (fi.exists() && !fi.isDir())
            existing << QDir::toNativeSeparators(p);
    }
    if (existing.isEmpty())
        return true;
    const QString text = QCoreApplication::translate("Prompt", "以下文件已存在，是否覆盖?", nullptr, existing.size()) + QLatin1Char('\n')
        + existing.join(QLatin1Char('\n'));
    // No is both the default button and the result of cancelling, so only a clear Yes lets the
    // files be replaced.
    return question(parent, QCoreApplication::translate("Prompt", "询问"), text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
        == QMessageBox::Yes;
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return fileRequest(Kind::Directory, parent, caption, dir, QString()).toString();
}

QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    Request r = request(Kind::Color, parent, title);
    r.initial = initial;
    const Reply a = ask(r);
    return a.ok ? a.value.value<QColor>() : QColor();
}

QFont getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title)
{
    Request r = request(Kind::Font, parent, title);
    r.initial = initial;
    const Reply a = ask(r);
    if (ok)
        *ok = a.ok;
    // A cancelled chooser gives initial back, where getColor() gives an invalid colour.
    return a.ok ? a.value.value<QFont>() : initial;
}

namespace {
Reply askInput(Request r, bool *ok)
{
    const Reply a = ask(r);
    if (ok)
        *ok = a.ok;
    return a;
}
} // namespace

QString getText(QWidget *parent, const QString &title, const QString &label, const QString &text, bool *ok)
{
    Request r = request(Kind::Text, parent, title, label);
    r.initial = text;
    const Reply a = askInput(r, ok);
    // Empty for a cancelled dialog and for a confirmed empty text alike; only ok tells them apart.
    return a.ok ? a.value.toString() : QString();
}

int getInt(QWidget *parent, const QString &title, const QString &label, int value, int minimum, int maximum,
           bool *ok)
{
    Request r = request(Kind::Int, parent, title, label);
    r.initial = value;
    r.minimum = minimum;
    r.maximum = maximum;
    const Reply a = askInput(r, ok);
    // The dialog keeps to the range, but a handler's reply may not: 99 in a range of 1 to 10 gives
    // 10. A cancelled call returns value as it was passed, without limiting it.
    return a.ok ? qBound(minimum, a.value.toInt(), maximum) : value;
}

double getDouble(QWidget *parent, const QString &title, const QString &label, double value, double minimum,
                 double maximum, int decimals, bool *ok)
{
    Request r = request(Kind::Double, parent, title, label);
    r.initial = value;
    r.minimum = minimum;
    r.maximum = maximum;
    r.decimals = decimals;
    const Reply a = askInput(r, ok);
    // The range is applied to a handler's reply, the number of decimals is not.
    return a.ok ? qBound(minimum, a.value.toDouble(), maximum) : value;
}

QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
                bool *ok)
{
    Request r = request(Kind::Item, parent, title, label);
    r.items = items;
    r.initial = current;
    const Reply a = askInput(r, ok);
    if (a.ok)
        return a.value.toString();
    // Cancelling gives the item that was current, or an empty string when current lies outside the
    // list.
    return current >= 0 && current < items.size() ? items.at(current) : QString();
}

} // namespace prompt
