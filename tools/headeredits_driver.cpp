// Drives the running main window through in-place edits of channel files
// that cannot be made, for the end-to-end run under a private X display;
// every message is shown as the user sees it, shot and printed, and the
// bytes of every file are printed as a checksum before and after each step.
// - A protected channel file (0444): a mark set (027), "删除废道" (031),
//   "文件参数" with a new chainage (029) and with a new note only (032).
// - A file-size limit below the header of a one-channel profile: the header
//   write goes out in part and is put back (118).
// - A full small file system (FULLDISK, a tmpfs the caller mounted and
//   filled): "删除废道" on a profile of 20,000 traces a channel whose index
//   cannot be written (118 naming the index, with why).
//
// usage: mirdale_e2e_headeredits WORKDIR SHOTDIR [FULLDISK]
#include "DriverSupport.h"
#include "core/Mark.h"
#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QTextEdit>
#include <sys/statvfs.h>

using namespace driver;

namespace {
// Name, size and checksum of every file of folder.
void printFiles(const QString &what, const QString &folder)
{
    for (const QString &n : entries(folder)) {
        QFile f(folder + QLatin1Char('/') + n);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        print(QStringLiteral("%1: %2 %3 %4")
                  .arg(what, n)
                  .arg(bytes.size())
                  .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())));
    }
}

QList<QFileInfo> writeChannels(const QString &folder, const QStringList &names, int scanLen, int traces)
{
    QDir().mkpath(folder);
    ProfileWriter w(scanLen, traces);
    w.noise(300).reflector({double(scanLen / 4), 0.02, 9000});
    w.marks({100, 400});
    w.header().setPegRange(0, 0.f, 0, float(traces - 1) * 0.02f, 10);
    QList<QFileInfo> files;
    for (const QString &n : names) {
        const QString path = folder + QLatin1Char('/') + n + QStringLiteral(".grd");
        w.write(path);
        files << QFileInfo(path);
    }
    return files;
}

// Fills the file system of folder but for about room bytes.
void fill(const QString &folder, qint64 room)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return;
    qint64 left = qint64(fs.f_bavail) * qint64(fs.f_frsize) - room;
    QFile f(folder + QStringLiteral("/filler"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    const QByteArray chunk(64 * 1024, '\x5a');
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, chunk.size());
        if (f.write(chunk.constData(), n) != n)
            break;
        left -= n;
    }
    f.close();
    ::statvfs(QFile::encodeName(folder).constData(), &fs);
    print(QStringLiteral("free on the small file system: %1 bytes").arg(qint64(fs.f_bavail) * qint64(fs.f_frsize)));
}

GRDView *open(MainWindow &mw, const QList<QFileInfo> &files, const QString &name)
{
    GRDView *doc = mw.openGrdView(files, name, false);
    pause(1500);
    return doc;
}

// "文件参数" on the document in front: edit changes the dialog, which is shot
// and saved; a dialog still open after the save is cancelled.
void fileHead(MainWindow &mw, const QString &step, std::function<void(QDialog *)> edit)
{
    onNextModal([step, edit](QDialog *d) {
        edit(d);
        shot(QStringLiteral("headeredits-%1-dialog.png").arg(step));
        click(d, "pushButton_save");
        if (d->isVisible()) {
            print(QStringLiteral("dialog stays open: ") + step);
            d->reject();
        }
    });
    if (QAction *a = translatedAction(mw, "文件参数"))
        a->trigger();
    else
        print(QStringLiteral("no 文件参数 command"));
    pause(500);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("headeredits")))
        return 2;
    const QString fullDisk = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    MainWindow mw;
    mw.show();
    pause(1500);

    // A protected channel file.
    {
        const QString folder = work + QStringLiteral("/protected");
        const QList<QFileInfo> files = writeChannels(folder, {"P1", "P2"}, 256, 1200);
        QFile::setPermissions(files.at(0).absoluteFilePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        printFiles(QStringLiteral("protected before"), folder);
        GRDView *doc = open(mw, files, QStringLiteral("P"));
        if (doc) {
            g_prompts.step = QStringLiteral("mark");
            doc->addMark(new Mark(600, 0));
            g_prompts.step = QStringLiteral("deletetrace");
            doc->deleteScan(19);
            g_prompts.step = QStringLiteral("chainage");
            fileHead(mw, g_prompts.step, [](QDialog *d) {
                if (auto *end = d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_endpegadd")))
                    end->setValue(30.5);
                if (auto *note = d->findChild<QTextEdit *>(QStringLiteral("textEdit_explain")))
                    note->setPlainText(QStringLiteral("复测"));
            });
            g_prompts.step = QStringLiteral("note");
            fileHead(mw, g_prompts.step, [](QDialog *d) {
                if (auto *note = d->findChild<QTextEdit *>(QStringLiteral("textEdit_explain")))
                    note->setPlainText(QStringLiteral("复测"));
            });
            closeDocument(mw, QStringLiteral("P"));
        }
        printFiles(QStringLiteral("protected after"), folder);
    }

    // A file-size limit below the header of a one-channel profile.
    {
        const QString folder = work + QStringLiteral("/limit");
        const QList<QFileInfo> files = writeChannels(folder, {"L"}, 256, 1200);
        printFiles(QStringLiteral("limit before"), folder);
        GRDView *doc = open(mw, files, QStringLiteral("L"));
        if (doc) {
            g_prompts.step = QStringLiteral("limit");
            limitFileSize(512);
            doc->setDielConst(9.f);
            limitFileSize(-1);
            closeDocument(mw, QStringLiteral("L"));
        }
        printFiles(QStringLiteral("limit after"), folder);
    }

    // A full small file system: the index of a long profile. Room is left
    // for the new channel files (2 x 320 KB), not for the new index (1.3 MB).
    if (!fullDisk.isEmpty()) {
        const QString folder = fullDisk + QStringLiteral("/long");
        const QList<QFileInfo> files = writeChannels(folder, {"D1", "D2"}, 8, 20000);
        writeIdxFile(folder + QStringLiteral("/D1.idx"), straightTrack(20000));
        fill(fullDisk, 1000 * 1024);
        printFiles(QStringLiteral("fulldisk before"), folder);
        GRDView *doc = open(mw, files, QStringLiteral("D"));
        if (doc) {
            g_prompts.step = QStringLiteral("fulldisk");
            doc->deleteScan(19);
            closeDocument(mw, QStringLiteral("D"));
        }
        printFiles(QStringLiteral("fulldisk after"), folder);
    }

    print(QStringLiteral("done"));
    pause(1000);
    return 0;
}
