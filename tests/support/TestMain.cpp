// Runs every registered test class. Usage: test_x [ClassName] [qtest args...]
#include "TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QStringList>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

std::vector<testreg::Entry> &testreg::entries()
{
    static std::vector<Entry> list;
    return list;
}

namespace {
// What one test class may change for the whole process and must put back:
// the environment, the current folder, the umask, the limits and signal
// dispositions tests play with. A class that leaves any of it changed
// fails, and the next class starts from what was there.
struct ProcessState {
    QStringList environment;
    QString currentDir;
    mode_t mask = 0;
    rlimit fileSize{};
    rlimit openFiles{};
    QList<QPair<int, quintptr>> handlers;

    static ProcessState now()
    {
        ProcessState s;
        // Qt Test marks the process as under test on its first run.
        for (const QString &v : QProcessEnvironment::systemEnvironment().toStringList())
            if (!v.startsWith(QLatin1String("QT_QTESTLIB_RUNNING=")))
                s.environment << v;
        s.environment.sort();
        s.currentDir = QDir::currentPath();
        s.mask = ::umask(022);
        ::umask(s.mask);
        getrlimit(RLIMIT_FSIZE, &s.fileSize);
        getrlimit(RLIMIT_NOFILE, &s.openFiles);
        // Not SIGPIPE: Qt's sockets ignore it for good on first use.
        for (int sig : {SIGXFSZ, SIGINT, SIGTERM, SIGALRM, SIGHUP}) {
            struct sigaction a = {};
            sigaction(sig, nullptr, &a);
            s.handlers << qMakePair(sig, quintptr(a.sa_handler));
        }
        return s;
    }

    // What differs from `before`, one line each; puts back what it can.
    QStringList changesSince(const ProcessState &before) const
    {
        QStringList changes;
        for (const QString &v : environment)
            if (!before.environment.contains(v))
                changes << QStringLiteral("environment now has ") + v;
        for (const QString &v : before.environment)
            if (!environment.contains(v)) {
                changes << QStringLiteral("environment lost ") + v;
            }
        if (environment != before.environment) {
            for (const QString &v : environment)
                qunsetenv(v.section(QLatin1Char('='), 0, 0).toLocal8Bit().constData());
            for (const QString &v : before.environment)
                qputenv(v.section(QLatin1Char('='), 0, 0).toLocal8Bit().constData(),
                        v.section(QLatin1Char('='), 1).toLocal8Bit());
        }
        if (currentDir != before.currentDir) {
            changes << QStringLiteral("current folder is ") + currentDir;
            QDir::setCurrent(before.currentDir);
        }
        if (mask != before.mask) {
            changes << QStringLiteral("umask is %1").arg(mask, 3, 8, QLatin1Char('0'));
            ::umask(before.mask);
        }
        if (fileSize.rlim_cur != before.fileSize.rlim_cur || fileSize.rlim_max != before.fileSize.rlim_max) {
            changes << QStringLiteral("file size limit changed");
            setrlimit(RLIMIT_FSIZE, &before.fileSize);
        }
        if (openFiles.rlim_cur != before.openFiles.rlim_cur || openFiles.rlim_max != before.openFiles.rlim_max) {
            changes << QStringLiteral("open files limit changed");
            setrlimit(RLIMIT_NOFILE, &before.openFiles);
        }
        for (int i = 0; i < handlers.size(); ++i)
            if (handlers.at(i) != before.handlers.at(i))
                changes << QStringLiteral("handler of signal %1 changed").arg(handlers.at(i).first);
        return changes;
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("VeskTest");
    QApplication::setApplicationName("MirdaleTest");

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        only = args.at(1);
        args.removeAt(1);
    }
    int failed = 0;
    for (const auto &e : testreg::entries()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        const ProcessState before = ProcessState::now();
        std::unique_ptr<QObject> t(e.make());
        if (QTest::qExec(t.get(), args) != 0)
            ++failed;
        t.reset();
        const QStringList leaks = ProcessState::now().changesSince(before);
        for (const QString &leak : leaks)
            std::fprintf(stderr, "FAIL!  : %s leaves the process changed: %s\n", e.name, qPrintable(leak));
        if (!leaks.isEmpty())
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
