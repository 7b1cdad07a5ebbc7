#include "platform/Desktop.h"

#include "platform/DesktopLaunch.h"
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
#include <utility>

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
int refusalWaitMs = kLaunchWindowMs;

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

// The answers for the files of one call. The notice names the files
// refused once every file has an answer (a launcher still running counts
// as taken); a launcher's later refusal is told in a notice of its own.
struct Handover : std::enable_shared_from_this<Handover> {
    enum State { Waiting, Running, Taken, Refused };
    QPointer<QWidget> parent;
    QString message;
    const char *lead = nullptr; // put before the names of the files refused, translated for their count
    QStringList paths;
    QVector<State> states;
    QVector<bool> told;
    bool opening = true;  // the call that hands the files over still runs
    bool holding = false; // a late refusal waits for the call's running launchers

    void answer(int i, Verdict verdict)
    {
        const State before = states[i];
        if (before == Taken || before == Refused)
            return;
        states[i] = verdict == Verdict::Taken ? Taken : verdict == Verdict::Refused ? Refused : Running;
        if (opening)
            return;
        if (before == Running && states[i] == Refused && states.contains(Running) && !holding) {
            // Launchers started together often give up together: their
            // refusals are named in one notice.
            holding = true;
            QTimer::singleShot(refusalWaitMs, QCoreApplication::instance(), [self = shared_from_this()] {
                self->holding = false;
                self->tellRefused();
            });
            return;
        }
        tellRefused();
    }
    void tellRefused()
    {
        if (opening || states.contains(Waiting) || (holding && states.contains(Running)))
            return;
        QStringList names;
        for (int i = 0; i < paths.size(); ++i) {
            if (states[i] == Refused && !told[i]) {
                told[i] = true;
                names << QDir::toNativeSeparators(paths[i]);
            }
        }
        if (!names.isEmpty())
            tell(parent, message,
                 (lead ? QCoreApplication::translate("Desktop", lead, nullptr, names.size()) : QString())
                     + names.join(QStringLiteral(", ")));
    }
};

bool handOver(const QStringList &paths, QWidget *parent, const QString &message, const char *lead)
{
    auto h = std::make_shared<Handover>();
    h->parent = parent;
    h->message = message;
    h->lead = lead;
    h->paths = paths;
    h->states.fill(Handover::Waiting, paths.size());
    h->told.fill(false, paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        openLocalFile(paths[i], [h, i](Verdict verdict) {
            if (h->opening) {
                h->answer(i, verdict);
                return;
            }
            // A late answer comes from the launcher's signal: the notice
            // waits for the event loop, not inside that signal.
            QTimer::singleShot(0, QCoreApplication::instance(), [h, i, verdict] { h->answer(i, verdict); });
        });
    }
    h->opening = false;
    const bool anyRefused = h->states.contains(Handover::Refused);
    h->tellRefused();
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

int setRefusalWaitMs(int ms)
{
    Q_ASSERT(onGuiThread());
    return std::exchange(refusalWaitMs, ms);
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
            answer(Verdict::Refused);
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
            answer(taken ? Verdict::Taken : Verdict::Refused);
    } else if (late) {
        late(path, std::move(answer));
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // An offscreen session has no desktop: nothing is started.
        if (answer)
            answer(Verdict::Refused);
    } else {
        launch(path, answer, kLaunchWindowMs);
    }
}

bool showWrittenFiles(const QStringList &paths, QWidget *parent)
{
    return handOver(paths, parent, QCoreApplication::translate("Desktop", "未能启动打开报告的程序！- 111"),
                    QT_TRANSLATE_N_NOOP("Desktop", "已写入的报告: "));
}

bool showFile(const QString &path, QWidget *parent)
{
    return handOver({path}, parent, QCoreApplication::translate("Desktop", "未能启动打开文件的程序！- 111"), nullptr);
}

} // namespace desktop
