/*
 * Two child bodies are registered by name with the test registry; the public functions start them
 * as separate processes and judge the outcome. The first child sends its folder paths back through
 * a descriptor, while the second reports only by exit status and the parent then inspects the
 * output and the journal. Both children leave through _exit, which skips static destructors and
 * exit handlers.
 */
#include "support/EndedRuns.h"
#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

// journal, out: writes out, has its removal refused now and as the run ends.
int leftOutputChild(const QStringList &args)
{
    writeio::setJournalFile(args.value(0));
    const QString out = args.value(1);
    if (writeio::writeFile(out, QByteArray(4096, 'o'), nullptr, writeio::Place::Replace) != writeio::CopyResult::Copied)
        _exit(1);
    writeio::Fault refused{writeio::Call::Remove, 1, EACCES};
    refused.path = out;
    writeio::setFault(refused);
    const bool left = !writeio::removeOutputFile(out) && writeio::faultMet();
    // The fault fails call number 1, which the removal above has used, so it is armed again for
    // the retry in removePutOff().
    writeio::setFault(refused);
    writeio::removePutOff();
    const bool stayed = writeio::faultMet() && QFileInfo(out).size() == 0;
    writeio::clearFault();
    _exit(left && stayed ? 0 : 1);
}
MIRDALE_TEST_CHILD(leftOutput, leftOutputChild)

bool childEnded(pid_t pid)
{
    int status = 0;
    // A child killed by a signal counts as failed, as does a nonzero exit status.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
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
    // Reads to the end before waiting for the child, which could otherwise block on a full pipe;
    // an interrupted read is retried.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            got.append(buf, int(n));
    ::close(fd);
    if (!childEnded(pid))
        return {};
    QStringList paths;
    // Each path ends in a newline, so "a\nb\n" splits into "a", "b" and an empty piece to skip.
    for (const QByteArray &line : got.split('\n'))
        if (!line.isEmpty())
            paths << QFile::decodeName(line);
    return paths.size() == 2 ? paths : QStringList();
}

bool endedRunLeavingOutput(const QString &journal, const QString &out)
{
    int fd = -1;
    const pid_t pid = testreg::startChild("leftOutput", {journal, out}, &fd);
    if (pid < 0)
        return false;
    ::close(fd);
    // The wait comes first, so the file and journal are read only after the child is gone.
    return childEnded(pid) && QFileInfo(out).size() == 0
           && writeio::SettingsFile::read(journal).value(QStringLiteral("left")).toStringList().join(' ').endsWith(out);
}
