// Linked with the program's own main (shell/main.cpp), for the end-to-end
// runs that drive it with the pointer: every message it shows is also
// printed as "message: <text>" (a reason on the next line) before the real
// box comes up; file dialogs and every other prompt are the real ones.
//
// usage: mirdale_e2e_messages
#include "DriverSupport.h"

using namespace driver;

namespace {
// Asks again through the public prompt functions (no handler is then
// installed, so the real dialogs answer).
prompt::Reply realDialog(const prompt::Request &r)
{
    using prompt::Kind;
    switch (r.kind) {
    case Kind::Question:
        return {true, int(prompt::question(r.parent, r.title, r.text, r.buttons, r.defaultButton))};
    case Kind::Information:
        if (!r.okText.isEmpty()) {
            prompt::notice(r.parent, r.title, r.text, r.okText);
            return {true, int(QMessageBox::Ok)};
        }
        return {true, int(prompt::information(r.parent, r.title, r.text, r.buttons, r.defaultButton))};
    case Kind::Warning:
        return {true, int(prompt::warning(r.parent, r.title, r.text, r.buttons, r.defaultButton))};
    case Kind::Critical:
        return {true, int(prompt::critical(r.parent, r.title, r.text, r.buttons, r.defaultButton))};
    case Kind::OpenFile: {
        const QString f = prompt::getOpenFileName(r.parent, r.title, r.dir, r.filter);
        return {!f.isEmpty(), f};
    }
    case Kind::OpenFiles: {
        const QStringList f = prompt::getOpenFileNames(r.parent, r.title, r.dir, r.filter);
        return {!f.isEmpty(), f};
    }
    case Kind::SaveFile: {
        const QString f = prompt::getSaveFileName(r.parent, r.title, r.dir, r.filter);
        prompt::Reply a{!f.isEmpty(), f};
        a.asked = true;
        return a;
    }
    case Kind::Directory: {
        const QString f = prompt::getExistingDirectory(r.parent, r.title, r.dir);
        return {!f.isEmpty(), f};
    }
    case Kind::Color: {
        const QColor c = prompt::getColor(r.initial.value<QColor>(), r.parent, r.title);
        return {c.isValid(), c};
    }
    case Kind::Font: {
        bool ok = false;
        const QFont f = prompt::getFont(&ok, r.initial.value<QFont>(), r.parent, r.title);
        return {ok, f};
    }
    case Kind::Text: {
        bool ok = false;
        const QString t = prompt::getText(r.parent, r.title, r.text, r.initial.toString(), &ok);
        return {ok, t};
    }
    case Kind::Int: {
        bool ok = false;
        const int v = prompt::getInt(r.parent, r.title, r.text, r.initial.toInt(), int(r.minimum), int(r.maximum), &ok);
        return {ok, v};
    }
    case Kind::Double: {
        bool ok = false;
        const double v =
            prompt::getDouble(r.parent, r.title, r.text, r.initial.toDouble(), r.minimum, r.maximum, r.decimals, &ok);
        return {ok, v};
    }
    case Kind::Item: {
        bool ok = false;
        const QString item = prompt::getItem(r.parent, r.title, r.text, r.items, r.initial.toInt(), &ok);
        return {ok, item};
    }
    }
    return {};
}

// A plain function, so that taking the handler away while it runs leaves
// nothing of it behind.
prompt::Reply printAndShow(const prompt::Request &r)
{
    using prompt::Kind;
    if (r.kind == Kind::Question || r.kind == Kind::Information || r.kind == Kind::Warning
        || r.kind == Kind::Critical)
        print(QStringLiteral("message: ") + r.text);
    const prompt::ScopedHandler real{prompt::Handler()};
    return realDialog(r);
}

// Installed before the program's main runs.
const struct PrintMessages {
    PrintMessages() { prompt::setHandler(printAndShow); }
} g_printMessages;
} // namespace
