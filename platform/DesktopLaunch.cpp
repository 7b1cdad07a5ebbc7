#include "platform/DesktopLaunch.h"

#include <QObject>
#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace desktop {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
namespace {
// Launchers still running. They have no parent and are never deleted while
// they run, so that quitting the program does not kill them (nor the
// program they run in their foreground).
QSet<QProcess *> &launchers()
{
    static QSet<QProcess *> running;
    return running;
}
} // namespace

void launch(const QString &path, const Answer &answer, int windowMs)
{
    auto ended = std::make_shared<bool>(false);
    auto end = [ended, answer](bool taken) {
        if (*ended)
            return;
        *ended = true;
        if (answer)
            answer(taken ? Verdict::Taken : Verdict::Refused);
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        end(false);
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
                     [process, end](int code, QProcess::ExitStatus status) {
                         end(status == QProcess::NormalExit && code == 0);
                         launchers().remove(process);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, end](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        end(false);
        launchers().remove(process);
        process->deleteLater();
    });
    launchers().insert(process);
    process->start();
    process->waitForStarted();
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        return; // answered through errorOccurred
    // The watch ends with the process: an ended launcher has answered.
    QTimer::singleShot(windowMs, process, [process, ended, answer] {
        // An exit not yet seen by the event loop answers through finished.
        if (*ended || process->waitForFinished(0))
            return;
        if (answer)
            answer(Verdict::Running);
    });
}
#else
void launch(const QString &path, const Answer &answer, int)
{
    const bool taken = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (answer)
        answer(taken ? Verdict::Taken : Verdict::Refused);
}
#endif

} // namespace desktop
