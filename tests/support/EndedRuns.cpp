#include "support/EndedRuns.h"
#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"

#include <QFile>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// root: makes both folders, says their paths, ends without removing them.
int endedRunChild(const QStringList &args)
{
    const QString root = args.value(0);
    QByteArray said;
    for (const QString &templatePath : {writeio::privateFolderTemplate(root), writeio::pictureFolderTemplate(root)}) {
        // Never destroyed: the run ends as a killed one does.
        auto *folder = new writeio::PrivateFolder(templatePath);
        QFile f(folder->filePath(QStringLiteral("picture.jpg")));
        if (!folder->isValid() || !f.open(QIODevice::WriteOnly) || f.write("jpg") != 3)
            _exit(1);
        f.close();
        said += QFile::encodeName(folder->path()) + '\n';
    }
    const int fd = testreg::childWriteFd();
    _exit(::write(fd, said.constData(), size_t(said.size())) == said.size() ? 0 : 1);
}
MIRDALE_TEST_CHILD(endedRun, endedRunChild)
} // namespace

QStringList endedRunFolders(const QString &root)
{
    int fd = -1;
    const pid_t pid = testreg::startChild("endedRun", {root}, &fd);
    if (pid < 0)
        return {};
    QByteArray got;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            got.append(buf, int(n));
    ::close(fd);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    QStringList paths;
    for (const QByteArray &line : got.split('\n'))
        if (!line.isEmpty())
            paths << QFile::decodeName(line);
    return paths.size() == 2 ? paths : QStringList();
}
