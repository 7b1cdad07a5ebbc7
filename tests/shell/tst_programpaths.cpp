/*
 * Checks how the external programs are chosen in the path dialog, stored in the settings and
 * started from the main window. Small shell scripts stand in for real programs, and PATH is
 * replaced so that only those scripts, or none, can be found by name. Prompts are answered by a
 * handler that also records them, so no test waits for a user. Settings are cleared before each
 * test and PATH is restored after it, since both are shared by the whole process.
 */
#include "ShellTestSupport.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPathDialog.h"
#include "shell/ProgramSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Answers file dialogs with a queue of paths and records every message.
struct Replies {
    QStringList messages;
    QStringList files;
    QList<prompt::Request> fileRequests;
    // Declared last, so the lists it writes to exist before it is installed and outlive it on
    // destruction. The lambda holds this object's address, so the object must not be moved while
    // the handler is in place.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        if (r.kind == prompt::Kind::OpenFile) {
            fileRequests << r;
            // An empty queue gives the same answer as an empty queued path: a refused request, as
            // if the user had cancelled.
            const QString f = files.isEmpty() ? QString() : files.takeFirst();
            return prompt::Reply{!f.isEmpty(), f};
        }
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};
} // namespace

// The paint, text-editor and calculator programs are chosen in the options.
class TestProgramPaths : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    std::unique_ptr<ScopedEnv> m_path; // PATH as the run found it

    static QString writeProgram(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // When run, the script creates an empty file named after itself with ".started" added. The
        // colon is a shell builtin, so this works even with nothing on PATH.
        f.write("#!/bin/sh\n: > \"$0.started\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }
    // Opens the settings anew on each call, so it reads what was stored and not what a dialog
    // holds in memory.
    static QString stored(const char *key)
    {
        QScopedPointer<QSettings> s(TempSettings::open());
        return s->value(key).toString();
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        m_path.reset(new ScopedEnv("PATH"));
    }
    void cleanupTestCase()
    {
        m_path.reset();
        delete settings;
    }
    void init() { settings->clear(); }
    // QtTest calls this after each test, including a failed one, so a replaced PATH does not reach
    // the next.
    void cleanup() { m_path->restore(); }

    void dialogEditsTheThreeSettings()
    {
        QTemporaryDir bin;
        const QString found = writeProgram(bin.path() + "/gnome-calculator");
        const QString paint = writeProgram(bin.path() + "/my-paint");
        const QString editor = writeProgram(bin.path() + "/my-editor");
        // Makes the folder the whole search path. The calculator is found there by its known name,
        // while my-paint and my-editor are not picked up on their own.
        qputenv("PATH", bin.path().toLocal8Bit());
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("notepadProgram", "gone-editor");
        }
        Replies r;
        ProgramPathDialog d;
        QCOMPARE(d.windowTitle(), QString("程序路径"));
        // The stored texts; an empty field shows what it falls back to.
        QCOMPARE(d.pathEdit(programs::Paint)->text(), QString());
        QCOMPARE(d.pathEdit(programs::TextEditor)->text(), QString("gone-editor"));
        QCOMPARE(d.pathEdit(programs::Calculator)->placeholderText(), "自动：" + found);
        QCOMPARE(d.pathEdit(programs::Paint)->placeholderText(), QString("未找到，请指定程序"));

        // Browsing starts beside the program and fills the field.
        r.files << paint;
        d.findChild<QPushButton *>("pushButton_paint")->click();
        QCOMPARE(d.pathEdit(programs::Paint)->text(), paint);
        // No paint program was found, so browsing starts in the general program folder; the
        // calculator below was found and starts in its own folder.
        QCOMPARE(r.fileRequests.last().dir, QString("/usr/bin"));
        r.files << QString(); // cancelled: the field stays
        d.findChild<QPushButton *>("pushButton_calc")->click();
        QCOMPARE(r.fileRequests.last().dir, bin.path());
        QCOMPARE(d.pathEdit(programs::Calculator)->text(), QString());

        // A field naming no program keeps the dialog open and stores nothing.
        d.findChild<QPushButton *>("pushButton_confirm")->click();
        QCOMPARE(r.messages, QStringList{"未找到程序gone-editor！"});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The paint field was valid, yet it is not stored either: one bad field holds back all
        // three.
        QVERIFY(stored("paintProgram").isEmpty());

        // A name on the PATH counts as well as a path; empty removes the key.
        d.pathEdit(programs::TextEditor)->setText(" my-editor ");
        d.findChild<QPushButton *>("pushButton_confirm")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(stored("paintProgram"), paint);
        QCOMPARE(stored("notepadProgram"), QString("my-editor"));
        QScopedPointer<QSettings> s(TempSettings::open());
        QVERIFY(!s->contains("calcProgram"));
        // The settings keep the bare name; looking the program up turns it into the full path.
        QCOMPARE(MainWindow::programPath(programs::TextEditor), editor);
        QCOMPARE(MainWindow::programPath(programs::Calculator), found);
    }

    // The options menu opens the dialog; what it stores is what the home
    // page's commands start.
    void optionsMenuAndTools()
    {
        QTemporaryDir bin;
        const QString paint = writeProgram(bin.path() + "/chosen-paint");
        // Emptied before the window exists, so no calculator can be found and the last check gets
        // its message.
        qputenv("PATH", "");
        MainWindow w;
        Replies r;
        QAction *entry = w.programPathsAction();
        QVERIFY(entry);
        QVERIFY(w.optionMenu()->actions().contains(entry));
        QCOMPARE(entry->text(), QString("程序路径..."));

        bool shown = false;
        // Queued before the action is triggered, because the modal dialog blocks there and its own
        // event loop runs this function. A failed QVERIFY inside leaves only the lambda, so the
        // flag is checked again outside.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ProgramPathDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            shown = true;
            d->pathEdit(programs::Paint)->setText(paint);
            d->findChild<QPushButton *>("pushButton_confirm")->click();
        });
        entry->trigger();
        QVERIFY(shown);
        QVERIFY(!QApplication::activeModalWidget());

        w.startProgram(programs::Paint);
        // The program runs as a separate process, so its marker file is polled for.
        QTRY_VERIFY(QFile::exists(paint + ".started"));
        w.startProgram(programs::Calculator);
        QCOMPARE(r.messages, QStringList{"未找到计算器程序，请在设置中指定！"});
    }
};

MIRDALE_TEST(TestProgramPaths)
#include "tst_programpaths.moc"
