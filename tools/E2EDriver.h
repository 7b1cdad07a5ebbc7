#pragma once
// Shared steps of the drivers that run the main window for the end-to-end
// scripts under a private X display: the command line (WORKDIR SHOTDIR),
// waits that keep the event loop running, screenshots of the whole screen
// and answers to the next modal dialog.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace e2e {

inline QString &shotFolder()
{
    static QString folder;
    return folder;
}

// Names the application as the program does and reads WORKDIR and SHOTDIR;
// false (with the usage printed) when they are missing.
inline bool setUp(int argc, char **argv, QString *work)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirdale"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WORKDIR SHOTDIR\n", argv[0]);
        return false;
    }
    *work = QString::fromLocal8Bit(argv[1]);
    shotFolder() = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shotFolder());
    return true;
}

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole screen into the shot folder, after `settle` ms for painting.
inline void shot(const QString &name, int settle = 500)
{
    pause(settle);
    const QString path = shotFolder() + QLatin1Char('/') + name;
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

} // namespace e2e
