#pragma once
// Shared steps of the end-to-end drivers: the start of their main, pauses
// that keep the event loop running, screenshots of the whole screen, and
// acting on the next modal dialog once it is shown.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include <functional>

namespace driver {

// Folder the screenshots go to.
inline QString &shotDir()
{
    static QString dir;
    return dir;
}

// The settings names of the program, and the arguments WORKDIR SHOTDIR: the
// work folder goes to work, the screenshot folder is made. False, with the
// usage printed, when they are missing.
inline bool setUp(int argc, char **argv, QString *work)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirdale"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WORKDIR SHOTDIR\n", argv[0]);
        return false;
    }
    *work = QString::fromLocal8Bit(argv[1]);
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

// Answers the program's prompts for a driver run under a file size limit:
// file and folder dialogs from files, in order; every message printed as
// "message: <text>", shown, saved as shotDir()/<prefix>-<step>-<n>.png and
// closed. The limit is lifted for the picture and put back for the job.
inline void answerPromptsWithShots(QQueue<QVariant> *files, const QString &prefix, const QString *step, int *shown)
{
    prompt::setHandler([=](const prompt::Request &r) {
        if (isFileDialog(r))
            return nextFileAnswer(*files);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limitFileSize(-1); // the shot is a file too
        print(QStringLiteral("message: ") + r.text);
        const prompt::Reply reply =
            showShotAndClose(r, QStringLiteral("%1-%2-%3.png").arg(prefix, *step).arg(++*shown));
        setrlimit(RLIMIT_FSIZE, &limit);
        return reply;
    });
}

// The prompts of a driver that answers them with shots: the answers to
// file dialogs, in order; the step that names the shots of its messages; and
// how many messages were shown.
struct ShotPrompts {
    QQueue<QVariant> files;
    QString step;
    int shown = 0;
};
inline ShotPrompts g_prompts;

// The start of main for a driver of writes that fail, after its
// QApplication: setUp, writes past a file size limit failing instead of
// ending the driver, and every prompt answered into g_prompts as
// answerPromptsWithShots does, the shots named prefix-STEP-N.png.
inline bool setUpWithShots(int argc, char **argv, QString *work, const QString &prefix)
{
    if (!setUp(argc, argv, work))
        return false;
    signal(SIGXFSZ, SIG_IGN);
    answerPromptsWithShots(&g_prompts.files, prefix, &g_prompts.step, &g_prompts.shown);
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
