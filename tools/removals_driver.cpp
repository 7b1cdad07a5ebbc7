// Drives the running main window through a removal the system refuses, for
// the end-to-end run under a private X display as a user who is not root: a
// new project copies A.grd, then its copy of the large B.grd is refused a
// name (the radar data folder is made read-only while B is copied). The
// creation fails, and the copy of A it cannot take away again is named with
// why in the creation's message, which then does not say that every copy
// went. The copy left is empty; with the folder still read-only at the end
// it stays, and the next start-up removes it once the folder may be written.
//
// usage: mirdale_e2e_removals WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/FolderNames.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "writeio/WriteIO.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <sys/stat.h>

using namespace driver;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("removals")))
        return 2;
    // As the program's main does.
    writeio::removeLeftoversAtStartup();

    MainWindow mw;
    mw.show();
    pause(1500);

    const QString data = work + QStringLiteral("/data");
    QDir().mkpath(data);
    ProfileWriter small(256, 600);
    small.noise(300).reflector({60, 0.02, 9000});
    const QString a = data + QStringLiteral("/A.grd");
    small.write(a);
    // Large enough that its copy takes a while: 400000 traces, the most of
    // them zeros.
    const QString b = data + QStringLiteral("/B.grd");
    small.write(b);
    QFile(b).resize(QFileInfo(b).size() + qint64(512) * 400000);

    const QString project = work + QStringLiteral("/projects/T");
    const QString radar = foldernames::in(project, foldernames::RadarData);
    // Once B's copy is being written, the radar data folder refuses new
    // names and removals.
    bool refused = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QStringList names = QDir(radar).entryList(QDir::Files | QDir::Hidden);
        for (const QString &n : names)
            if (n.startsWith(QLatin1String(".B.grd.")) && !refused) {
                refused = ::chmod(QFile::encodeName(radar).constData(), 0555) == 0;
                print(QStringLiteral("radar data folder made read-only while B was copied: %1").arg(refused));
            }
    });
    watch.start(2);

    g_prompts.step = QStringLiteral("project");
    const int before = g_prompts.shown;
    onNextModal([&](QDialog *d) {
        if (!fillNewProject(d, work + QStringLiteral("/projects"), {a, b}, QStringLiteral("T")))
            return;
        shot(QStringLiteral("removals-project-dialog.png"));
        click(d, "pushButton_ok");
    });
    mw.projectNew();
    waitForMessage(before, 120);
    watch.stop();
    pause(500);
    const QString copyA = radar + QStringLiteral("/A.grd");
    print(QStringLiteral("copy of A after the job: %1").arg(QFileInfo::exists(copyA) ? QStringLiteral("%1 bytes").arg(QFileInfo(copyA).size()) : QStringLiteral("none")));

    // The program ends with the folder still read-only: the copy stays.
    writeio::removePutOff();
    print(QStringLiteral("copy of A at the end: %1").arg(QFileInfo::exists(copyA) ? QStringLiteral("stays") : QStringLiteral("gone")));
    // The folder may be written again; the next start-up takes the copy.
    ::chmod(QFile::encodeName(radar).constData(), 0755);
    writeio::removeLeftoversAtStartup();
    print(QStringLiteral("copy of A after the next start-up: %1").arg(QFileInfo::exists(copyA) ? QStringLiteral("stays") : QStringLiteral("gone")));
    print(QStringLiteral("radar data folder: ") + entries(radar).join(QLatin1Char(' ')));
    shot(QStringLiteral("removals-end.png"));
    print(QStringLiteral("done"));
    return 0;
}
