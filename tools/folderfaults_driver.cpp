// Drives the running main window through folders that cannot be made, for
// the end-to-end run under a private X display: on a small file system with
// no room for one more entry, a one-click run (the "批量处理" folder, 080)
// and a new project (081) each tell the folder and why on a line of its own,
// and leave no folder behind. Every message is shown as the user sees it,
// shot and printed; what is left on disk is printed.
//
// usage: mirdale_e2e_folderfaults WORKDIR SHOTDIR   (E2E_FULL_DISK: the small
// file system's folder; without it, read-only folders stand in)
#include "DriverSupport.h"
#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "support/ReadOnlyFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <memory>

using namespace driver;

namespace {
// Takes the last free entries of the file system at folder: empty files are
// made until it refuses one. Returns how many.
int takeFreeEntries(const QString &folder)
{
    int n = 0;
    for (; n < 100000; ++n) {
        QFile f(folder + QStringLiteral("/fill-%1").arg(n));
        if (!f.open(QIODevice::WriteOnly))
            break;
    }
    return n;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("folders")))
        return 2;

    MainWindow mw;
    mw.show();
    pause(1500);

    const QString fullDisk = qEnvironmentVariable("E2E_FULL_DISK");
    const QString base = fullDisk.isEmpty() ? work + QStringLiteral("/ro") : fullDisk;
    const QString data = base + QStringLiteral("/data");
    QDir().mkpath(data);
    QDir().mkpath(base + QStringLiteral("/fill"));
    ProfileWriter line(256, 600);
    line.noise(300).reflector({60, 0.02, 9000});
    line.header().setTag(3);
    const QString a = data + QStringLiteral("/A.grd");
    line.write(a);
    QPointer<GRDView> doc = mw.openGrdView({QFileInfo(a)}, QStringLiteral("A"), false);
    if (!doc)
        return 1;
    pause(1500);

    // Without a small file system, the run's folder (in the data folder) and
    // the project's (beside it) are each asked of a folder nobody may write.
    std::unique_ptr<ReadOnlyFolder> readOnlyData, readOnly;
    if (fullDisk.isEmpty()) {
        readOnlyData = std::make_unique<ReadOnlyFolder>(data);
        readOnly = std::make_unique<ReadOnlyFolder>(base);
        print(QStringLiteral("out of room by: read-only folder (%1)")
                  .arg(readOnlyData->isValid() && readOnly->isValid() ? 1 : 0));
    } else {
        const int taken = takeFreeEntries(base + QStringLiteral("/fill"));
        print(QStringLiteral("out of room by: small file system, %1 entries taken").arg(taken));
    }

    // A one-click run: its "批量处理" folder cannot be made.
    g_prompts.step = QStringLiteral("oneclick");
    int before = g_prompts.shown;
    onNextModal([&](QDialog *d) {
        shot(QStringLiteral("folders-oneclick-dialog.png"));
        click(d, "toolButton_confirm");
    });
    mw.runOneClickProcessing(doc);
    waitForMessage(before);
    pause(1000);
    print(QStringLiteral("data folder after the run: ") + entries(data).join(QLatin1Char(' ')));

    // A new project in the same place: its folder cannot be made.
    g_prompts.step = QStringLiteral("project");
    before = g_prompts.shown;
    onNextModal([&](QDialog *d) {
        if (!fillNewProject(d, base + QStringLiteral("/projects"), {a}, QStringLiteral("T")))
            return;
        shot(QStringLiteral("folders-project-dialog.png"));
        click(d, "pushButton_ok");
    });
    mw.projectNew();
    waitForMessage(before);
    pause(1000);
    QStringList left = entries(base);
    left.removeAll(QStringLiteral("fill"));
    print(QStringLiteral("folder after the project: ") + left.join(QLatin1Char(' ')));
    shot(QStringLiteral("folders-end.png"));
    readOnly.reset();
    readOnlyData.reset();
    print(QStringLiteral("done"));
    return 0;
}
