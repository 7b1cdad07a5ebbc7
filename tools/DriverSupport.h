#pragma once
// Shared steps of the end-to-end drivers: the start of their main, pauses
// that keep the event loop running, screenshots of the whole screen, and
// acting on the next modal dialog once it is shown.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/NewProjectDialog.h"
#include <functional>

namespace driver {

// Folder the screenshots go to.
inline QString &shotDir()
{
    static QString dir;
    return dir;
}

// What the names of a driver's prefixed shots start with.
inline QString &shotPrefix()
{
    static QString prefix;
    return prefix;
}

// The settings names of the program: the driver reads and writes the
// settings the program does.
inline void useProgramSettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirdale"));
}

// The settings names of the program, and the arguments FIRST SHOTDIR ...:
// the first (a work folder, by default) goes to first, the screenshot folder
// is made. False, with the usage printed, when fewer than `least` are given.
inline bool setUp(int argc, char **argv, QString *first, const char *usage = "WORKDIR SHOTDIR", int least = 2)
{
    useProgramSettings();
    if (argc < 1 + qMax(least, 2)) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        return false;
    }
    *first = QString::fromLocal8Bit(argv[1]);
    shotDir() = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotDir());
    return true;
}

// Writes past `bytes` fail from now on (EFBIG, with SIGXFSZ ignored), or
// again succeed (-1).
inline void limitFileSize(qint64 bytes)
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes < 0 ? r.rlim_max : rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
}

// Every entry of a folder, hidden ones included, by name.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The MD5 of a file's bytes in hex ("missing" when it cannot be read), to
// tell whether a step left a file byte for byte.
inline QString digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

// The action under w whose caption is the translation of text: a ribbon
// command found by its name in the language the program shows.
inline QAction *translatedAction(QObject &w, const char *text, const char *context = "MainWindow")
{
    const QString caption = QCoreApplication::translate(context, text);
    for (QAction *a : w.findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// One line of the driver's log, flushed at once.
inline void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The files the program hands to the desktop are printed ("opened PATH")
// and taken, not opened.
inline void printOpenedFiles()
{
    desktop::setCheckedOpener([](const QString &p) {
        print(QStringLiteral("opened ") + p);
        return true;
    });
}

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Saves the screen as shotDir()/name after letting it settle for settleMs.
inline void shot(const QString &name, int settleMs = 600)
{
    pause(settleMs);
    const QString path = shotDir() + QLatin1Char('/') + name;
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("screenshot %s\n", qPrintable(path));
    std::fflush(stdout);
}

// Saves the screen as shotDir()/PREFIX-name, PREFIX being shotPrefix().
inline void prefixedShot(const QString &name, int settleMs = 600)
{
    shot(shotPrefix() + QLatin1Char('-') + name, settleMs);
}

// Runs act on the widget `find` gives once it is shown (checked every 50 ms).
inline void onNextShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        QWidget *w = find();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        pause(500);
        act(w);
    });
    timer->start();
}

// Runs act on the next modal dialog once it is shown.
inline void onNextModal(std::function<void(QDialog *)> act)
{
    onNextShown([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                [act](QWidget *w) { act(static_cast<QDialog *>(w)); });
}

// Whether r asks for a file or a folder.
inline bool isFileDialog(const prompt::Request &r)
{
    return r.kind == prompt::Kind::OpenFile || r.kind == prompt::Kind::OpenFiles
           || r.kind == prompt::Kind::Directory || r.kind == prompt::Kind::SaveFile;
}

// Whether r is a message box.
inline bool isMessage(const prompt::Request &r)
{
    return r.kind == prompt::Kind::Question || r.kind == prompt::Kind::Information
           || r.kind == prompt::Kind::Warning || r.kind == prompt::Kind::Critical;
}

// How a driver answers the program's file and folder dialogs.
using FileAnswer = std::function<prompt::Reply(const prompt::Request &)>;

// Answers the program's prompts without showing them: every message printed
// as "message: <text>" and answered OK, a question with toQuestions; file
// and folder dialogs by files; any other prompt, or a file dialog with no
// files, cancelled.
inline void answerPromptsWithOk(FileAnswer files = {}, QMessageBox::StandardButton toQuestions = QMessageBox::Ok)
{
    prompt::setHandler([files, toQuestions](const prompt::Request &r) {
        if (isFileDialog(r))
            return files ? files(r) : prompt::Reply{};
        if (!isMessage(r))
            return prompt::Reply{};
        print(QStringLiteral("message: ") + r.text);
        return prompt::Reply{true, int(r.kind == prompt::Kind::Question ? toQuestions : QMessageBox::Ok)};
    });
}

// Answers a file or folder dialog with the next of answers; cancels it when
// none is left.
inline prompt::Reply nextFileAnswer(QQueue<QVariant> &answers)
{
    const QVariant v = answers.isEmpty() ? QVariant() : answers.dequeue();
    return prompt::Reply{v.isValid(), v};
}

// Clicks the dialog's button of that object name; says so when there is none.
inline void click(QDialog *d, const char *name)
{
    if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
        b->click();
    else
        std::printf("no button %s\n", name);
}

// Fills d, when it is the new-project dialog, with the projects' folder,
// the files and the project's name; false for any other dialog.
inline bool fillNewProject(QDialog *d, const QString &folder, const QStringList &files, const QString &name)
{
    auto *dialog = qobject_cast<NewProjectDialog *>(d);
    if (!dialog)
        return false;
    d->findChild<QLineEdit *>(QStringLiteral("lineEdit_prjpath"))->setText(folder);
    QList<QFileInfo> infos;
    for (const QString &f : files)
        infos << QFileInfo(f);
    dialog->addFiles(infos);
    d->findChild<QLineEdit *>(QStringLiteral("lineEdit_prjname"))->setText(name);
    return true;
}

// Shows a message as the program does, saves the screen as shotDir()/name
// once it is up, and closes it. A job's message that comes while an earlier
// one is open closes its own box.
inline prompt::Reply showShotAndClose(const prompt::Request &r, const QString &name)
{
    QMessageBox box(QMessageBox::Information, r.title, r.text, QMessageBox::Ok);
    const QPointer<QMessageBox> own(&box);
    onNextShown([own] { return own.data(); },
                [name](QWidget *w) {
                    shot(name, 300);
                    static_cast<QMessageBox *>(w)->accept();
                });
    box.exec();
    return prompt::Reply{true, int(QMessageBox::Ok)};
}

// The prompts of a driver that answers them with shots: the answers to
// file dialogs, in order; the step that names the shots of its messages;
// how many messages were shown; what is done once a message was shown,
// before the program has its answer; and whether a message is printed with
// its title ("message: <title>|<text>").
struct ShotPrompts {
    QQueue<QVariant> files;
    QString step = QStringLiteral("message");
    int shown = 0;
    std::function<void(const prompt::Request &)> afterShown;
    bool titled = false;
};
inline ShotPrompts g_prompts;

// Answers the program's prompts for a driver that may run under a file size
// limit: file and folder dialogs from g_prompts.files, in order; every
// message printed as "message: <text>" (g_prompts.titled: with its title), shown, saved as
// shotDir()/<prefix>-<step>-<n>.png and closed. The limit is lifted for the
// picture and put back for the job.
inline void answerPromptsWithShots(const QString &prefix)
{
    prompt::setHandler([prefix](const prompt::Request &r) {
        if (isFileDialog(r))
            return nextFileAnswer(g_prompts.files);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limitFileSize(-1); // the shot is a file too
        print(QStringLiteral("message: ") + (g_prompts.titled ? r.title + QLatin1Char('|') : QString()) + r.text);
        const prompt::Reply reply =
            showShotAndClose(r, QStringLiteral("%1-%2-%3.png").arg(prefix, g_prompts.step).arg(++g_prompts.shown));
        setrlimit(RLIMIT_FSIZE, &limit);
        if (g_prompts.afterShown)
            g_prompts.afterShown(r);
        return reply;
    });
}

// The start of main for a driver that shows the program's messages, after
// its QApplication: setUp, writes past a file size limit failing instead of
// ending the driver, and every prompt answered as answerPromptsWithShots
// does, the shots named prefix-STEP-N.png.
inline bool setUpWithShots(int argc, char **argv, QString *work, const QString &prefix)
{
    if (!setUp(argc, argv, work))
        return false;
    signal(SIGXFSZ, SIG_IGN);
    answerPromptsWithShots(prefix);
    return true;
}

// Waits until a message was shown after the `before`th (at most `seconds`).
inline void waitForMessage(int before, int seconds = 30)
{
    for (int i = 0; i < seconds * 10 && g_prompts.shown == before; ++i)
        pause(100);
}

// Closes the document window of that title, and lets the close settle.
inline void closeDocument(MainWindow &mw, const QString &title)
{
    if (QMdiSubWindow *sub = mw.findSubWindow(title))
        sub->close();
    pause(500);
}

} // namespace driver
