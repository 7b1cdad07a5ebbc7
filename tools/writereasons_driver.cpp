// Drives the running main window through writes that fail, for the
// end-to-end run under a private X display; every message is shown as the
// user sees it, shot and printed, and what was left on disk is printed.
// - A full small file system: the amplitude export into the profile's
//   "-报告报表" folder (088 for each part, with why; no folder left).
// - A file-size limit: the profile pictures (导出剖面, 073, no "-图形图像"
//   folder left) and the anomaly report, whose picture cannot be written
//   (083 with why, no report left, none told as written).
// - A read-only folder (a read-only bind mount for root): the anomaly
//   workbook (071), positions (089), KML (090), the profile picture (091),
//   the screen capture (114), the file parameters written into the data
//   file (032), and the settings at close (115, once).
//
// usage: mirdale_e2e_writereasons WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "writeio/WriteIO.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QQueue>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace driver;

namespace {
void printLeft(const QString &what, const QString &folder)
{
    print(what + QStringLiteral(": ") + (QFileInfo::exists(folder) ? QStringLiteral("left") : QStringLiteral("none")));
}

GRDView *openProfile(MainWindow &mw, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    ProfileWriter line(256, 1200);
    line.noise(300).reflector({60, 0.02, 9000});
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".grd");
    line.write(path);
    writeIdxFile(folder + QLatin1Char('/') + name + QStringLiteral(".idx"), straightTrack(1200));
    GRDView *doc = mw.openGrdView({QFileInfo(path)}, name, false);
    if (doc) {
        doc->appendExc(new Exception(QRectF(300, 40, 40, 60)), 0);
        doc->appendExc(new Exception(QRectF(800, 60, 40, 60)), 0);
    }
    pause(1500);
    return doc;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("writereasons")))
        return 2;

    MainWindow mw;
    mw.show();
    pause(1500);

    // A full small file system: the amplitude export.
    {
        FullDisk disk;
        if (!disk.onTmpfs()) {
            print(QStringLiteral("full disk: no small file system here"));
        } else {
            g_prompts.step = QStringLiteral("fulldisk");
            const QString field = disk.filePath(QStringLiteral("field"));
            GRDView *doc = openProfile(mw, field, QStringLiteral("F"));
            disk.run(0, [&] {
                const int before = g_prompts.shown;
                onNextModal([](QDialog *d) {
                    shot(QStringLiteral("writereasons-fulldisk-dialog.png"));
                    click(d, "pushButton_confirm");
                });
                mw.exportAmplitudes();
                waitForMessage(before);
                return QVariantMap();
            });
            pause(1000);
            printLeft(QStringLiteral("amplitude export folder"), field + QStringLiteral("/F-报告报表"));
            if (doc)
                closeDocument(mw, QStringLiteral("F"));
        }
    }

    // A file-size limit: the profile pictures and the anomaly report.
    {
        g_prompts.step = QStringLiteral("sizelimit");
        const QString field = work + QStringLiteral("/limit");
        GRDView *doc = openProfile(mw, field, QStringLiteral("L"));
        limitFileSize(8192);
        int before = g_prompts.shown;
        onNextModal([](QDialog *d) {
            limitFileSize(-1); // the shot is a file too
            shot(QStringLiteral("writereasons-sizelimit-dialog.png"));
            limitFileSize(8192);
            click(d, "pushButton_confirm");
        });
        mw.exportImages();
        waitForMessage(before);
        pause(1000);
        printLeft(QStringLiteral("picture export folder"), field + QStringLiteral("/L-图形图像"));
        if (doc) {
            const QString report = field + QStringLiteral("/L-异常报告.docx");
            g_prompts.files.enqueue(report);
            before = g_prompts.shown;
            doc->exportExcReport({QStringLiteral("L")});
            waitForMessage(before);
            printLeft(QStringLiteral("anomaly report"), report);
        }
        limitFileSize(-1);
        closeDocument(mw, QStringLiteral("L"));
    }

    // A read-only folder: workbook, positions, KML, picture, screen capture.
    {
        g_prompts.step = QStringLiteral("readonly");
        const QString field = work + QStringLiteral("/ro-field");
        const QString out = work + QStringLiteral("/ro");
        QDir().mkpath(out);
        GRDView *doc = openProfile(mw, field, QStringLiteral("R"));
        {
            ReadOnlyFolder ro(out);
            if (!ro.isValid())
                print(QStringLiteral("read-only folder: cannot be made here"));
            if (doc && ro.isValid()) {
                const QStringList names{QStringLiteral("R")};
                g_prompts.files.enqueue(out + QStringLiteral("/R-异常报表.xlsx"));
                doc->exportExcReportForms(names);
                g_prompts.files.enqueue(out + QStringLiteral("/R-位置列表.csv"));
                doc->exportExcCoor(names);
                g_prompts.files.enqueue(out + QStringLiteral("/R-异常.kml"));
                doc->exportExcKml(names);
                g_prompts.files.enqueue(out + QStringLiteral("/R.jpg"));
                doc->saveProfile2Jpg();
                g_prompts.files.enqueue(out + QStringLiteral("/shot.png"));
                mw.onCompleteCature(mw.grab(QRect(0, 0, 200, 100)));
            }
            print(QStringLiteral("read-only folder entries: ") + entries(out).join(QLatin1Char(' ')));
        }
        // The data file's own folder read-only: the file parameters.
        if (doc) {
            ReadOnlyFolder ro(field);
            if (ro.isValid()) {
                if (::geteuid() != 0)
                    QFile::setPermissions(doc->filePath(0), QFileDevice::ReadOwner | QFileDevice::ReadUser);
                doc->saveFileHead(0);
            }
        }
        closeDocument(mw, QStringLiteral("R"));
    }

    // The settings folder read-only at close: told once.
    g_prompts.step = QStringLiteral("settings");
    const QString settingsFolder = QFileInfo(writeio::SettingsFile::programFile()).path();
    QDir().mkpath(settingsFolder);
    auto settingsRo = std::make_shared<ReadOnlyFolder>(settingsFolder);
    print(QStringLiteral("settings folder read-only: ") + (settingsRo->isValid() ? "yes" : "no"));
    print(QStringLiteral("done"));
    QTimer::singleShot(1000, &mw, [&] {
        for (QMdiSubWindow *sub : mw.findChildren<QMdiSubWindow *>())
            sub->close();
        QApplication::closeAllWindows();
        print(QStringLiteral("closed"));
        QApplication::quit();
    });
    const int rc = app.exec();
    settingsRo.reset();
    return rc;
}
