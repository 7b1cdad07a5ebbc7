#include "platform/Desktop.h"

#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace desktop {

namespace {
QMutex mutex;
CheckedOpener &checkedOpener()
{
    static CheckedOpener o;
    return o;
}
LateOpener &lateOpener()
{
    static LateOpener o;
    return o;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void tell(QWidget *parent, const QString &message, const QString &detail)
{
    // Worker threads never open a window.
    if (!onGuiThread()) {
        qWarning("desktop: a file was handed over off the GUI thread");
        return;
    }
    prompt::information(parent, QCoreApplication::translate("Desktop", "提示"),
                        message + QLatin1Char('\n') + detail);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Launchers still running. They have no parent and are never deleted while
// they run, so that quitting the program does not kill them (nor the
// program they run in their foreground).
QSet<QProcess *> &launchers()
{
    static QSet<QProcess *> running;
    return running;
}

void launch(const QString &path, const Answer &answer, int windowMs = kLaunchWindowMs)
{
    auto settled = std::make_shared<bool>(false);
    auto settle = [settled, answer](bool taken) {
        if (*settled)
            return;
        *settled = true;
        if (answer)
            answer(taken);
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        settle(false);
        return;
    }
    auto *process = new QProcess;
    // The launcher and its program write to this program's terminal and
    // read nothing: no pipe of ours outlives us or fills up.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments({path});
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [process, settle](int code, QProcess::ExitStatus status) {
                         settle(status == QProcess::NormalExit && code == 0);
                         launchers().remove(process);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, settle](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        settle(false);
        launchers().remove(process);
        process->deleteLater();
    });
    launchers().insert(process);
    process->start();
    process->waitForStarted();
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        return; // answered through errorOccurred
    QTimer::singleShot(windowMs, process, [process, settle] {
        // An exit not yet seen by the event loop still counts.
        if (process->state() != QProcess::NotRunning && process->waitForFinished(0))
            return;
        settle(true);
    });
}
#else
void launch(const QString &path, const Answer &answer, int = kLaunchWindowMs)
{
    const bool taken = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (answer)
        answer(taken);
}
#endif

// The answers for the files of one call, told in one notice when the last
// one is in.
struct Handover {
    QPointer<QWidget> parent;
    QString message;
    QString lead; // put before the names of the files refused
    QStringList paths;
    QVector<bool> refused;
    int pending = 0;
    bool opening = true; // the call that hands the files over still runs

    void answer(int i, bool taken)
    {
        refused[i] = !taken;
        if (--pending == 0 && !opening)
            finish();
    }
    void finish() const
    {
        QStringList names;
        for (int i = 0; i < paths.size(); ++i)
            if (refused[i])
                names << QDir::toNativeSeparators(paths[i]);
        if (!names.isEmpty())
            tell(parent, message, lead + names.join(QStringLiteral(", ")));
    }
};

bool handOver(const QStringList &paths, QWidget *parent, const QString &message, const QString &lead)
{
    auto h = std::make_shared<Handover>();
    h->parent = parent;
    h->message = message;
    h->lead = lead;
    h->paths = paths;
    h->refused.fill(false, paths.size());
    h->pending = paths.size();
    for (int i = 0; i < paths.size(); ++i) {
        openLocalFile(paths[i], [h, i](bool taken) {
            if (h->opening) {
                h->answer(i, taken);
                return;
            }
            // A late answer comes from the launcher's signal: the notice
            // waits for the event loop, not inside that signal.
            QTimer::singleShot(0, QCoreApplication::instance(), [h, i, taken] { h->answer(i, taken); });
        });
    }
    h->opening = false;
    const bool anyRefused = h->refused.contains(true);
    if (h->pending == 0)
        h->finish();
    return !anyRefused;
}
} // namespace

CheckedOpener setCheckedOpener(CheckedOpener o)
{
    QMutexLocker lock(&mutex);
    CheckedOpener previous = std::move(checkedOpener());
    checkedOpener() = std::move(o);
    return previous;
}

LateOpener setLateOpener(LateOpener o)
{
    QMutexLocker lock(&mutex);
    LateOpener previous = std::move(lateOpener());
    lateOpener() = std::move(o);
    return previous;
}

LateOpener desktopOpener(int windowMs)
{
    return [windowMs](const QString &path, Answer answer) { launch(path, answer, windowMs); };
}

void openLocalFile(const QString &path, Answer answer)
{
    // A worker never starts a program nor opens a window.
    Q_ASSERT(onGuiThread());
    if (!onGuiThread()) {
        if (answer)
            answer(false);
        return;
    }
    CheckedOpener checked;
    LateOpener late;
    {
        QMutexLocker lock(&mutex);
        checked = checkedOpener();
        late = lateOpener();
    }
    if (checked) {
        const bool taken = checked(path);
        if (answer)
            answer(taken);
    } else if (late) {
        late(path, std::move(answer));
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // An offscreen session has no desktop: nothing is started.
        if (answer)
            answer(false);
    } else {
        launch(path, answer);
    }
}

bool showWrittenFiles(const QStringList &paths, QWidget *parent)
{
    return handOver(paths, parent, QCoreApplication::translate("Desktop", "未能启动打开报告的程序！- 111"),
                    QCoreApplication::translate("Desktop", "已写入的报告: "));
}

bool showFile(const QString &path, QWidget *parent)
{
    return handOver({path}, parent, QCoreApplication::translate("Desktop", "未能启动打开文件的程序！- 111"), QString());
}

} // namespace desktop
