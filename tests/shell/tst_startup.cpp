/*
 * Exercises what the program does around its start: refusing a second instance, picking the
 * language, restoring the ribbon's state, and surviving a file-size limit; the line-width picker
 * is checked alongside. The persistence cases share one path: state goes into a temporary settings
 * store, the writer goes out of scope, and a new window reads the store back. The application
 * style, the installed translators and that store outlive a single window, so the fixtures clear
 * or release what they own and some cases set the fusion style first. The instance and program
 * cases work with real child processes, whose end they must wait for.
 */
#include "ShellTestSupport.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/RibbonStyle.h"
#include "platform/Prompt.h"
#include "shell/DemoRibbonWindow.h"
#include "shell/LanguageHelper.h"
#include "shell/MainWindow.h"
#include "shell/QLineWidthCombobox.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What the framework's own OK button reads under the installed language.
QString standardOkText()
{
    // The button takes its text from the translation in force, so a new box on each call shows the
    // language installed at that moment.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}
} // namespace

// Each case takes a fresh random key, so neither a running copy of the program nor a segment left
// by an earlier run can decide the result.
class TestSingleInstance : public QObject {
    Q_OBJECT
    static QString uniqueKey() { return "MirdaleTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

private slots:
    void secondInstanceIsRefusedWhileTheFirstLives()
    {
        const QString key = uniqueKey();
        SingleInstanceGuard first(key);
        QVERIFY(first.acquire());
        {
            // The inner scope destroys the refused guard before the first is asked again, so its
            // destructor is covered too: if that released the segment, the third guard below would
            // get in.
            SingleInstanceGuard second(key);
            QVERIFY(!second.acquire());
        }
        QVERIFY(first.acquire()); // the refused attempt left the first untouched
        SingleInstanceGuard third(key);
        QVERIFY(!third.acquire());
    }

    void segmentOfACrashedInstanceDoesNotBlock()
    {
        const QString key = uniqueKey();
        const pid_t pid = fork();
        if (pid == 0) {
            // A process that takes the segment and dies without cleaning up.
            QSharedMemory mem(key);
            // _exit skips destructors. The child's QSharedMemory would otherwise detach on the way
            // out, and the last detach removes a System V segment, leaving no crash to imitate.
            _exit(mem.create(1) ? 0 : 1);
        }
        QVERIFY(pid > 0);
        int status = 0;
        waitpid(pid, &status, 0);
        // Exit code 0 means create(1) succeeded in the child; without this check the case could
        // pass although no segment had ever been taken.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        {
            QSharedMemory probe(key);
            QVERIFY2(probe.attach(), "the dead process left its segment behind");
            probe.detach();
        }
        SingleInstanceGuard next(key);
        QVERIFY(next.acquire());
        // Getting past the dead process's segment is not enough: next must really hold the key
        // afterwards, so one more guard has to be refused.
        SingleInstanceGuard another(key);
        QVERIFY(!another.acquire());
    }

    // Another user's running instance holds its own segment: this user's
    // start goes on, and a second start of this user is still refused.
    void otherUsersInstanceDoesNotBlock()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to start a process as another user");
        const QString base = uniqueKey();
        const uint other = 65534;
        // The key depends on the user id as well as the base. If the two were equal, both users
        // would compete for one segment.
        QVERIFY(instanceKeyFor(base, other) != instanceKey(base));
        int fds[2];
        QVERIFY(pipe(fds) == 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // The other user's instance: takes its segment and lives on.
            ::close(fds[0]);
            // The child reports one byte through the pipe: 2 when it could not change user, 1 when
            // it holds its segment, 0 when its guard was refused.
            char ok = 2; // could not become the other user
            // The group goes first: once setuid has given up root, the process may no longer
            // change its group. The guard is made after both, so the segment belongs to the other
            // user.
            if (setgid(other) == 0 && setuid(other) == 0) {
                SingleInstanceGuard theirs(instanceKeyFor(base, other));
                ok = theirs.acquire() ? 1 : 0;
                (void)!::write(fds[1], &ok, 1);
                // The child must stay alive holding its guard while the parent tries its own; the
                // parent's SIGKILL ends this loop.
                for (;;)
                    pause();
            }
            (void)!::write(fds[1], &ok, 1);
            _exit(1);
        }
        QVERIFY(pid > 0);
        ::close(fds[1]);
        char ok = 0;
        // The read blocks until the child has reported, so the guards below start after its
        // attempt. The parent closed its own write end first; if the child dies silently, read
        // therefore returns 0 and said is false instead of the test hanging.
        const bool said = ::read(fds[0], &ok, 1) == 1;
        ::close(fds[0]);
        SingleInstanceGuard mine(instanceKey(base));
        // Results are kept in variables and checked after the child is killed and reaped. A
        // failing QVERIFY returns at once and would leave the child paused for good.
        const bool started = mine.acquire();
        SingleInstanceGuard again(instanceKey(base));
        const bool secondStarted = again.acquire();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (said && ok == 2)
            QSKIP("no other user to become here");
        QVERIFY2(said && ok == 1, "the other user's instance could not take its segment");
        QVERIFY(started);
        QVERIFY(!secondStarted);
    }
};

class TestLanguageHelper : public QObject {
    Q_OBJECT
private slots:
    // Runs after each case and data row, so the next one gets a new helper that starts at language
    // 2, with nothing installed.
    void cleanup() { LanguageHelper::releaseInstance(); }

    void bothTranslationsLoad()
    {
        LanguageHelper *h = LanguageHelper::instance();
        QCOMPARE(h, LanguageHelper::instance());
        QCOMPARE(h->language(), 2);
        QSignalSpy spy(h, &LanguageHelper::languageChaned);
        QVERIFY(h->setLanguage(1));
        QCOMPARE(h->language(), 1);
        QCOMPARE(QCoreApplication::translate("MainWindow", "主页"), QString("Home"));
        QCOMPARE(QCoreApplication::translate("MainWindow", "数据处理"), QString("Process Data"));
        QVERIFY(h->setLanguage(1)); // already installed: nothing happens
        // The count stays at 1: choosing the language already in force succeeds but sends no
        // second signal.
        QCOMPARE(spy.count(), 1);

        QVERIFY(h->setLanguage(0));
        QCOMPARE(h->language(), 0);
        QCOMPARE(QCoreApplication::translate("MainWindow", "主页"), QString("主页"));
        // This is the line that proves the Chinese translation is loaded. The MainWindow source
        // strings are Chinese already, so 主页 comes back the same with no translator at all, while
        // &Yes changes only through a catalogue.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("是(&Y)"));
        QCOMPARE(spy.count(), 2);
    }

    void otherValuesInstallNothing_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("none") << 2;
        QTest::newRow("unknown") << 7;
        QTest::newRow("negative") << -1;
    }
    void otherValuesInstallNothing()
    {
        QFETCH(int, value);
        LanguageHelper *h = LanguageHelper::instance();
        // A value without a translation is still accepted: the call returns true, yet language()
        // stays at 2 rather than taking on 7 or -1.
        QVERIFY(h->setLanguage(value));
        QCOMPARE(h->language(), 2);
        QCOMPARE(QCoreApplication::translate("MainWindow", "主页"), QString("主页"));
    }

    void switchingTakesEffectAtTheNextStart()
    {
        TempSettings settings;
        QStringList notices;
        // Answers each prompt with OK in place of a dialog, which would wait for a user, and keeps
        // its title, text and button as one string to compare.
        prompt::ScopedHandler answer([&](const prompt::Request &r) {
            notices << r.title + "|" + r.text + "|" + r.okText;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        {
            // The store is empty, so this window comes up in Chinese. Its scope ends before the
            // store is read and the second window is built, which stands for the restart.
            MainWindow chinese;
            QCOMPARE(standardOkText(), QString("确定"));
            // The notice speaks the language chosen, its button included.
            chinese.languageSelector()->setCurrentIndex(1);
            QCOMPARE(notices,
                     QStringList{"Restart Required|The language change will take effect after restart.|OK"});
            QCOMPARE(chinese.ribbonBar()->page(0)->title(), QString("主页")); // nothing changes during the run
            chinese.close();
        }
        QScopedPointer<QSettings> s(TempSettings::open());
        QCOMPARE(s->value("lan").toInt(), 1);
        QVERIFY(s->contains("excType")); // written under the keys of the running language
        QVERIFY(!s->contains("excType_en"));

        MainWindow w;
        QStringList pages;
        for (Qtitan::RibbonPage *p : w.ribbonBar()->pages())
            pages << p->title();
        QCOMPARE(pages, (QStringList{"Home", "Edit Data", "Process Data", "System"}));
        QCOMPARE(w.optionMenu()->title(), QString("Options"));
        QCOMPARE(standardOkText(), QString("OK")); // the framework's own buttons follow
        notices.clear();
        w.languageSelector()->setCurrentIndex(0);
        QCOMPARE(notices, QStringList{"需要重启|语言更改将在重启后生效。|确定"});
        // The notice above was in Chinese, yet the ribbon is still found by its English names:
        // choosing a language leaves the running window as it is.
        QVERIFY(findRibbonControl(w.ribbonBar(), "Home", "Project/File", "New Project").control);
    }
};

// One temporary store serves the whole class and is emptied before each case. The application
// style is not reset with it, so a case that depends on the style sets it itself.
class TestRibbonBaseWindow : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

    // Finds a style by object name among the menu's entries and one level of submenus. It returns
    // null for an unknown name, and the callers dereference the result unchecked, so they must
    // pass a name the menu has.
    static QAction *styleEntry(DemoRibbonWindow &w, const QString &name)
    {
        for (QAction *a : w.styleSubMenu()->actions()) {
            if (a->objectName() == name)
                return a;
            if (a->menu())
                for (QAction *s : a->menu()->actions())
                    if (s->objectName() == name)
                        return s;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase()
    {
        delete settings;
        LanguageHelper::releaseInstance();
    }
    void init() { settings->clear(); }

    void emptyStoreAppliesTheDefaultRibbonState()
    {
        DemoRibbonWindow w;
        QCOMPARE(w.styleName(), QString("Default"));
        QVERIFY(styleEntry(w, "Default")->isChecked());
        QCOMPARE(w.currentBackgroundName(), QString("treerings"));
        // Construction alone leaves the style at Default; the first-start style,
        // Office2016Colorful, arrives when the settings are read, even from an empty store.
        w.readSettings();
        QVERIFY(w.autoSave()->isChecked());
        QCOMPARE(w.styleName(), QString("Office2016Colorful"));
        QVERIFY(styleEntry(w, "Office2016Colorful")->isChecked());
        auto *style = qobject_cast<Qtitan::Office2016Style *>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->theme(), 0);
        QVERIFY(!w.ribbonBar()->isMinimized());
        QVERIFY(!w.ribbonBar()->simplifiedMode());
        QCOMPARE(w.currentBackgroundName(), QString("treerings"));
    }

    void autosaveOffRemovesTheRibbonKeys()
    {
        {
            // The inner scope destroys this QSettings, which writes its values out before the
            // window reads them.
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("autosave", false);
            s->setValue("style", "Office2007Black");
            s->setValue("minimized", true);
            s->setValue("geometry", QByteArray("x"));
        }
        QApplication::setStyle("fusion");
        DemoRibbonWindow w;
        w.readSettings();
        QVERIFY(!w.autoSave()->isChecked());
        QCOMPARE(w.styleName(), QString("Default")); // nothing was read
        QVERIFY(!w.ribbonBar()->isMinimized());
        // With autosave off, writing keeps the autosave flag itself and removes the ribbon keys,
        // including the three stored above, so old state cannot return if autosave is switched on
        // later.
        w.writeSettings();
        QScopedPointer<QSettings> s(TempSettings::open());
        QCOMPARE(s->value("autosave").toBool(), false);
        for (const char *key : {"style", "minimized", "geometry", "accentColor", "backgroundName", "simplifiedMode"})
            QVERIFY2(!s->contains(key), key);
    }

    void storedStateComesBack()
    {
        {
            DemoRibbonWindow w;
            w.readSettings();
            w.applyStyle("Office2013Dark");
            // The accent belongs to the current style object, so it is set after applyStyle. The
            // cast needs an Office style; under fusion it would give null.
            qobject_cast<Qtitan::OfficeStyle *>(QApplication::style())->setAccentColor(QColor(10, 120, 60));
            w.applyBackground("clouds");
            w.ribbonBar()->setMinimized(true);
            w.ribbonBar()->setSimplifiedMode(true);
            w.writeSettings();
        }
        // Puts another style in force, so the Office2013Dark found below must have come from the
        // store and not from the first window.
        QApplication::setStyle("fusion");
        DemoRibbonWindow w;
        w.readSettings();
        QCOMPARE(w.styleName(), QString("Office2013Dark"));
        auto *style = qobject_cast<Qtitan::Office2013Style *>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->theme(), 2);
        QCOMPARE(style->accentColor(), QColor(10, 120, 60));
        QCOMPARE(w.currentBackgroundName(), QString("clouds"));
        QVERIFY(w.ribbonBar()->isMinimized());
        QVERIFY(w.ribbonBar()->simplifiedMode());
    }

    void unknownStyleAndBackgroundNames()
    {
        DemoRibbonWindow w;
        QApplication::setStyle("fusion");
        // The style is compared by pointer: even a new object of the same kind would show that an
        // unknown name had replaced it. The name itself is still recorded, whereas an unknown
        // background leaves the old name in place.
        QStyle *before = QApplication::style();
        w.applyStyle("NoSuchStyle");
        QCOMPARE(QApplication::style(), before); // no style set
        QCOMPARE(w.styleName(), QString("NoSuchStyle"));
        QVERIFY(styleEntry(w, "Default")->isChecked()); // checks unchanged
        w.applyBackground("nosuchpicture");
        QCOMPARE(w.currentBackgroundName(), QString("treerings"));
    }

    void fontSizesAreRelativeToTheApplicationFont()
    {
        DemoRibbonWindow w;
        const int base = QApplication::font("Qtitan::RibbonBar").pointSize();
        QMenu *fonts = nullptr;
        // The submenu is matched by its Chinese text, so this case needs a run without the English
        // translation installed.
        for (QAction *a : w.optionMenu()->actions())
            if (a->menu() && a->text() == "字体")
                fonts = a->menu();
        QVERIFY(fonts);
        const QList<QAction *> entries = fonts->actions();
        QCOMPARE(entries.size(), 5);
        entries[3]->trigger(); // large
        // Both sizes are triggered in turn to show that they do not add up: each counts from the
        // application font. With a base of 9 points the result is 12, whatever the large entry had
        // set before.
        entries[4]->trigger(); // extra large
        QCOMPARE(w.ribbonBar()->font().pointSize(), base + 3);
        w.applyStyle("Office2010Silver"); // a style change returns to normal
        QVERIFY(entries[1]->isChecked());
        QCOMPARE(w.ribbonBar()->font().pointSize(), base);
        w.applyStyle("Default");
    }

    void ribbonIconKinds()
    {
        // Icon 5 has both sizes, and passing true narrows it to 32x32; icon 6 has the 16x16 one
        // here. The numbers 10 and -1 give a null icon instead of failing.
        QCOMPARE(ribbonIcon(5, false).availableSizes().size(), 2);
        QCOMPARE(ribbonIcon(5, true).availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(ribbonIcon(6, false).availableSizes(), QList<QSize>{QSize(16, 16)});
        QVERIFY(ribbonIcon(10, false).isNull());
        QVERIFY(ribbonIcon(-1, false).isNull());
    }
};

class TestLineWidthPicker : public QObject {
    Q_OBJECT
private slots:
    void choosingARowEmitsItsWidth()
    {
        QLineWidthCombobox box;
        // Widths 1 to 9 are added in order, so row i holds width i + 1; item 6, clicked below, is
        // therefore width 7.
        for (int w = 1; w <= 9; ++w)
            box.addWidth(w);
        box.setCurrentWidth(2);
        QSignalSpy spy(&box, &QLineWidthCombobox::selectedItemChanged);
        QCOMPARE(spy.count(), 0); // setting the width emits nothing
        QCOMPARE(box.penEdit()->numberLabel()->text(), QString("2 )"));

        auto *row = qobject_cast<QPenWidget *>(box.listWidget()->itemWidget(box.listWidget()->item(6)));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 7);
        QCOMPARE(box.currentWidth(), 7);
        QCOMPARE(box.penEdit()->penWidth(), 7);
        QTest::mouseClick(row, Qt::LeftButton); // the same width again still reports
        QCOMPARE(spy.count(), 2);
        QCOMPARE(box.penEdit()->penView()->drawLine(), 1);
    }

    void sampleIsALineOrADot()
    {
        QPenWidth sample;
        sample.resize(21, 11);
        sample.setPenWidth(1, 0);
        QImage dot(sample.size(), QImage::Format_ARGB32);
        dot.fill(Qt::white);
        // DrawChildren leaves out the widget's own background, so what is not white in the image
        // was drawn by the sample.
        sample.render(&dot, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(QColor(dot.pixel(10, 5)), QColor(Qt::black));
        // Pixel 10,5 is the centre of the 21x11 sample. Pixel 2,5 lies on the same row but far to
        // the left, so it tells a dot (white there) from a line (black there). Further down, 2,2
        // must stay white, which shows the line is thin.
        QCOMPARE(QColor(dot.pixel(2, 5)), QColor(Qt::white));
        sample.setPenWidth(1, 1);
        QImage line(sample.size(), QImage::Format_ARGB32);
        line.fill(Qt::white);
        sample.render(&line, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(QColor(line.pixel(2, 5)), QColor(Qt::black));
        QCOMPARE(QColor(line.pixel(2, 2)), QColor(Qt::white));
    }
};

// The program itself, started as a user's shell starts it.
class TestProgramStart : public QObject {
    Q_OBJECT
    // Whether process pid outlives signal sig (ignores or catches it), from
    // its status in /proc.
    static bool outlives(qint64 pid, int sig)
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // Both labels are seven characters long, so mid(7) leaves the hexadecimal mask. Signal n
        // is bit n - 1: for signal 25, a mask of 1000000 shifted right by 24 gives 1.
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("SigIgn:") || line.startsWith("SigCgt:"))
                if ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1)
                    return true;
        return false;
    }

private slots:
    void fileSizeLimitDoesNotEndTheProgram()
    {
#ifndef MIRDALE_PROGRAM
        QSKIP("the program's path is not known to this build");
#else
        // Under a file-size limit the kernel sends SIGXFSZ on a write past
        // it; unless the program ignores or catches it, that write ends the
        // program.
        // The test's own disposition is not handed down: the child starts
        // with the default, as from a shell.
        std::unique_ptr<ScopedSignal> defaultDisposition(new ScopedSignal(SIGXFSZ, SIG_DFL));
        // An empty home of its own keeps the started program away from the user's settings.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        // A private IPC namespace keeps another running copy's single-instance
        // segment out of the way, where one can be made.
        const bool privateIpc = QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-i"), QStringLiteral("true")}) == 0;
        // The limit set by ulimit is inherited through exec. exec also replaces the shell instead
        // of starting a child, so processId() is the program's own id and its /proc status is the
        // right one to read. $0 is the argument after the command string, the program's path,
        // quoted so that spaces survive.
        const QString run = QStringLiteral("ulimit -f 64 && exec %1\"$0\"").arg(privateIpc ? QStringLiteral("unshare -i ") : QString());
        program.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), run, QStringLiteral(MIRDALE_PROGRAM)});
        const bool started = program.waitForStarted();
        // The child has inherited the default disposition by now, so the test's own is put back
        // before the first check can return.
        defaultDisposition.reset();
        QVERIFY(started);
        // The program needs time to set up its signal handling, so this polls for up to 30
        // seconds. An early exit also ends the wait, and the next check then fails with the
        // program's error output.
        QTRY_VERIFY_WITH_TIMEOUT(outlives(program.processId(), SIGXFSZ) || program.state() == QProcess::NotRunning, 30000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        program.kill();
        // Waits for the end of the process so that its temporary home is not removed while it is
        // still running.
        program.waitForFinished();
#endif
    }
};

MIRDALE_TEST(TestSingleInstance)
MIRDALE_TEST(TestProgramStart)
MIRDALE_TEST(TestLanguageHelper)
MIRDALE_TEST(TestRibbonBaseWindow)
MIRDALE_TEST(TestLineWidthPicker)
#include "tst_startup.moc"
