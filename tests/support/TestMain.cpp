// Runs every registered test class. Usage: test_x [CLASSES] [qtest args...]
// CLASSES names the classes to run, separated by commas (ClassA,ClassB), or,
// after a '!', those not to run (!ClassA,ClassB): so that ctest can run the
// parts of a long program side by side, every class in one of them.
#include "TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

std::vector<testreg::Entry> &testreg::entries()
{
    static std::vector<Entry> list;
    return list;
}

std::vector<testreg::ChildEntry> &testreg::childEntries()
{
    static std::vector<ChildEntry> list;
    return list;
}

namespace {
constexpr char ChildVar[] = "MIRDALE_TEST_CHILD";
constexpr char ChildFdsVar[] = "MIRDALE_TEST_CHILD_FDS";

int childFd(int which)
{
    const QList<QByteArray> fds = qgetenv(ChildFdsVar).split(' ');
    bool ok = false;
    const int fd = fds.size() == 2 ? fds.at(which).toInt(&ok) : -1;
    return ok ? fd : -1;
}
} // namespace

int testreg::childReadFd()
{
    return childFd(0);
}

int testreg::childWriteFd()
{
    return childFd(1);
}

pid_t testreg::startChild(const char *name, const QStringList &args, int *fromChild, int *toChild)
{
    // The parent's ends are closed on exec, so that a child started later
    // does not hold them open.
    int up[2] = {-1, -1}, down[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int fd : {up[0], up[1], down[0], down[1]})
            if (fd >= 0)
                ::close(fd);
    };
    if (pipe2(up, O_CLOEXEC) != 0 || (toChild && pipe2(down, O_CLOEXEC) != 0)) {
        closeAll();
        return -1;
    }
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls.
    std::vector<std::string> argStore{"/proc/self/exe"}, envStore;
    for (const QString &a : args)
        argStore.push_back(a.toUtf8().toStdString());
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "MIRDALE_TEST_CHILD", 18) != 0)
            envStore.emplace_back(*e);
    envStore.push_back(std::string(ChildVar) + '=' + name);
    envStore.push_back(std::string(ChildFdsVar) + '=' + std::to_string(down[0]) + ' ' + std::to_string(up[1]));
    std::vector<char *> argv, envp;
    for (std::string &a : argStore)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string &e : envStore)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        for (int fd : {down[0], up[1]})
            if (fd >= 0)
                fcntl(fd, F_SETFD, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    for (int fd : {down[0], up[1]})
        if (fd >= 0)
            ::close(fd);
    if (pid < 0) {
        for (int fd : {up[0], down[1]})
            if (fd >= 0)
                ::close(fd);
        return -1;
    }
    *fromChild = up[0];
    if (toChild)
        *toChild = down[1];
    return pid;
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
// The failure lines of a class's text log, each with its location.
QStringList failureLines(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(the class's log could not be read)")};
    QStringList lines;
    bool inFailure = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1String("FAIL!")) || line.startsWith(QLatin1String("XPASS"))
            || line.startsWith(QLatin1String("QFATAL"))) {
            inFailure = true;
            lines << line.left(600);
        } else if (inFailure && line.startsWith(QLatin1String("Loc:"))) {
            lines << QStringLiteral("   ") + line;
            inFailure = false;
        }
    }
    return lines;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // A child's arguments as given, before the application takes its own.
    QStringList childArgs;
    for (int i = 1; i < argc; ++i)
        childArgs << QString::fromUtf8(argv[i]);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("VeskTest");
    QApplication::setApplicationName("MirdaleTest");

    const QByteArray child = qgetenv(ChildVar);
    if (!child.isEmpty()) {
        for (const auto &c : testreg::childEntries())
            if (child == c.name)
                return c.body(childArgs);
        std::fprintf(stderr, "no child body named %s\n", child.constData());
        return 127;
    }

    QStringList args = app.arguments();
    QStringList named;
    bool except = false;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        QString list = args.at(1);
        args.removeAt(1);
        except = list.startsWith(QLatin1Char('!'));
        if (except)
            list.remove(0, 1);
        named = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A name that is no class would leave its class out unseen.
        for (const QString &n : qAsConst(named)) {
            const bool known = std::any_of(testreg::entries().cbegin(), testreg::entries().cend(),
                                           [&n](const testreg::Entry &e) { return n == QLatin1String(e.name); });
            if (!known) {
                std::fprintf(stderr, "no test class named %s\n", qPrintable(n));
                return 1;
            }
        }
    }
    // Each class also logs to a file, so that the failures of the whole run
    // can be listed again at its end, where a long log is still read.
    QTemporaryDir logDir;
    const bool ownLog = logDir.isValid() && !args.contains(QLatin1String("-o"));
    const QString logFile = logDir.filePath(QStringLiteral("class.txt"));
    if (ownLog)
        args << QStringLiteral("-o") << logFile + QStringLiteral(",txt") << QStringLiteral("-o")
             << QStringLiteral("-,txt");
    QStringList failures;
    int failed = 0;
    for (const auto &e : testreg::entries()) {
        if (!named.isEmpty() && named.contains(QLatin1String(e.name)) == except)
            continue;
        const ProcessState before = ProcessState::now();
        std::unique_ptr<QObject> t(e.make());
        if (QTest::qExec(t.get(), args) != 0) {
            ++failed;
            failures << failureLines(logFile);
        }
        t.reset();
        const QStringList leaks = ProcessState::now().changesSince(before);
        for (const QString &leak : leaks) {
            const QString line = QStringLiteral("FAIL!  : %1 leaves the process changed: %2").arg(e.name, leak);
            std::fprintf(stderr, "%s\n", qPrintable(line));
            failures << line;
        }
        if (!leaks.isEmpty())
            ++failed;
    }
    if (!failures.isEmpty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "\n=== Failures of this run ===\n%s\n", qPrintable(failures.join(QLatin1Char('\n'))));
    }
    return failed == 0 ? 0 : 1;
}
