// Drives the running main window through failures that must name what failed,
// for the end-to-end run under a private X display: a new project whose
// second data file goes away before it is copied, a merge whose output runs
// out of room (a file size limit on this process), a segment normalisation of
// a profile without marks, and a KML export of anomalies beyond a short trace
// index; then messages that give their reason on a line of their own: a step
// whose output meets a full disk (a small file system of its own, 001), a
// step on an input removed since it was opened (010), marks removed from a
// file in a read-only folder (026) and a field-file conversion of a folder
// whose files are all refused, a step under a file-size limit (082), an
// output whose folder is made read-only while its job runs (001), and
// one-click processing of a two-channel profile whose second channel meets
// the file-size limit (the mean trace of background removal cannot be
// written: 084 once, nothing run) or a full disk (054, nothing opened or
// left). Every message is shown
// as the user sees it, shot and printed; what was left on disk is printed.
// The program then closes as a user closes it.
//
// usage: mirdale_e2e_refusals WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "batch/EasyProcessDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "core/Exception.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "writeio/WriteIO.h"
#include "engine/OutputGeometry.h"
#include "platform/Prompt.h"
#include "processing/SegStdDialog.h"
#include "shell/MainWindow.h"
#include "shell/ProjectDock.h"
#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/ReadOnlyFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace driver;

namespace {
// A band-pass FIR step on channel 0 of doc.
QProcessParam *firStep(GRDView *doc)
{
    auto *step = new QProcessParam;
    step->setType(StepType::FirFilter);
    step->setFilePath(doc->filePath(0));
    step->setChan(0);
    step->setScanNum(doc->scanCount(0));
    auto *b = new FirFilterParam;
    b->timeWnd = 20;
    b->bandKind = 3;
    b->lowFreq = 100.0;
    b->highFreq = 800.0;
    step->setParam(b);
    return step;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("refusals")))
        return 2;

    MainWindow mw;
    mw.show();
    pause(1500);

    ProfileWriter line(256, 400);
    line.noise(300).reflector({60, 0.02, 9000});
    const QString a = work + QStringLiteral("/field/A.grd"), b = work + QStringLiteral("/field/B.grd");
    QDir().mkpath(work + QStringLiteral("/field"));
    line.write(a);
    line.write(b);

    // A new project whose second file goes before it is copied.
    g_prompts.step = QStringLiteral("project");
    onNextModal([&](QDialog *d) {
        if (!fillNewProject(d, work + QStringLiteral("/projects"), {a, b}, QStringLiteral("T")))
            return;
        shot(QStringLiteral("refusals-project-dialog.png"));
        QFile::rename(b, b + QStringLiteral(".away"));
        click(d, "pushButton_ok");
    });
    mw.projectNew();
    const QString prj = work + QStringLiteral("/projects/T");
    print(QStringLiteral("project folder: ") + entries(prj).join(QLatin1Char(' ')));
    print(QStringLiteral("project data: ") + entries(prj + QStringLiteral("/雷达数据")).join(QLatin1Char(' ')));
    print(QStringLiteral("projects open: %1").arg(mw.projectBrowser()->projectCount()));
    shot(QStringLiteral("refusals-project-after.png"));
    QFile::rename(b + QStringLiteral(".away"), b);

    // A merge whose output runs out of room after the first file.
    g_prompts.step = QStringLiteral("merge");
    const QString out = work + QStringLiteral("/merged");
    QDir().mkpath(out);
    onNextModal([&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_outpath"))->setText(out);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_filename"))->setText(QStringLiteral("AB"));
        g_prompts.files << QStringList{a, b};
        click(d, "pushButton_add");
        pause(300);
        limitFileSize(QFileInfo(a).size() + 1000);
        click(d, "pushButton_merge");
        limitFileSize(-1);
        pause(300);
        print(QStringLiteral("merge output folder: ") + entries(out).join(QLatin1Char(' ')));
        d->reject();
    });
    mw.mergeFiles();

    // A segment normalisation of a profile without marks.
    g_prompts.step = QStringLiteral("segments");
    GRDView *doc = mw.openGrdView({QFileInfo(a)}, QStringLiteral("A"), false);
    if (!doc)
        return 1;
    pause(1500);
    {
        SegStdDialog seg(&mw);
        seg.setGrdView(doc);
        seg.show();
        pause(500);
        shot(QStringLiteral("refusals-segments-dialog.png"));
        click(&seg, "pushButton_confirm");
    }
    print(QStringLiteral("field folder: ") + entries(work + QStringLiteral("/field")).join(QLatin1Char(' ')));

    // Anomalies beyond a short trace index and at a record without a fix.
    g_prompts.step = QStringLiteral("kml");
    QVector<IdxPoint> track = straightTrack(250);
    track[100].status = 0;
    writeIdxFile(work + QStringLiteral("/field/K.idx"), track);
    const QString k = work + QStringLiteral("/field/K.grd");
    line.write(k);
    GRDView *kdoc = mw.openGrdView({QFileInfo(k)}, QStringLiteral("K"), false);
    if (!kdoc)
        return 1;
    pause(1500);
    for (int centre : {50, 100, 300, 350}) {
        auto *e = new Exception(QRectF(centre - 10, 40, 20, 60));
        e->setTypeName(QStringLiteral("空洞"));
        kdoc->addExc(e, 0);
    }
    kdoc->repaintViews();
    g_prompts.files << work + QStringLiteral("/K.kml");
    kdoc->exportExcKml({QStringLiteral("K")});
    QFile kml(work + QStringLiteral("/K.kml"));
    print(QStringLiteral("kml placemarks: %1")
              .arg(kml.open(QIODevice::ReadOnly) ? kml.readAll().count("<Placemark>") : -1));

    // A step whose output meets a full disk.
    g_prompts.step = QStringLiteral("fulldisk");
    {
        FullDisk disk;
        if (!disk.onTmpfs()) {
            print(QStringLiteral("full disk: no file system of its own"));
        } else {
            const QString f = disk.filePath(QStringLiteral("F.grd"));
            line.write(f);
            // Its trace index is larger than the room left: the output would
            // come without it, but is not made at all.
            writeIdxFile(disk.filePath(QStringLiteral("F.idx")), straightTrack(400));
            GRDView *fdoc = mw.openGrdView({QFileInfo(f)}, QStringLiteral("F"), false);
            if (!fdoc)
                return 1;
            pause(1000);
            disk.run(16 * 1024, [&] {
                fdoc->applyProcess({firStep(fdoc)});
                pause(3000);
                return QVariantMap();
            });
            print(QStringLiteral("full disk folder: ") + disk.entries().join(QLatin1Char(' ')));
            if (QMdiSubWindow *sub = mw.findSubWindow(QStringLiteral("F")))
                sub->close();
        }
    }

    // A step on an input removed since it was opened.
    g_prompts.step = QStringLiteral("gone");
    const QString c = work + QStringLiteral("/gone/C.grd");
    QDir().mkpath(QFileInfo(c).path());
    line.write(c);
    GRDView *cdoc = mw.openGrdView({QFileInfo(c)}, QStringLiteral("C"), false);
    if (!cdoc)
        return 1;
    pause(1000);
    QFile::remove(c);
    cdoc->applyProcess({firStep(cdoc)});
    print(QStringLiteral("gone folder: ") + entries(QFileInfo(c).path()).join(QLatin1Char(' ')));

    // Marks removed from a file in a read-only folder.
    g_prompts.step = QStringLiteral("readonly");
    const QString m = work + QStringLiteral("/readonly/M.grd");
    QDir().mkpath(QFileInfo(m).path());
    ProfileWriter(256, 400).noise(300).marks({100, 200}).write(m);
    GRDView *mdoc = mw.openGrdView({QFileInfo(m)}, QStringLiteral("M"), false);
    if (!mdoc)
        return 1;
    pause(1000);
    {
        ReadOnlyFolder readOnly(QFileInfo(m).path());
        if (readOnly.isValid()) {
            // A user's read-only folder holds files the user may not write.
            if (::geteuid() != 0)
                QFile::setPermissions(m, QFileDevice::ReadOwner | QFileDevice::ReadUser);
            mdoc->deleteMarks({100});
        } else
            print(QStringLiteral("read-only: cannot be made"));
    }
    print(QStringLiteral("marks left: %1").arg(mdoc->markList(0).size()));

    // A field-file conversion of a folder whose files are all refused.
    g_prompts.step = QStringLiteral("fieldfiles");
    const QString ff = work + QStringLiteral("/fieldfiles");
    QDir().mkpath(ff);
    for (const char *name : {"P.grd", "Q.grd"}) {
        QFile bad(ff + QLatin1Char('/') + QLatin1String(name));
        if (bad.open(QIODevice::WriteOnly))
            bad.write(QByteArray(RadarHeader::Size, '\0'));
    }
    {
        ProcessedFileDialog convert(&mw);
        convert.show();
        convert.findChild<QLineEdit *>(QStringLiteral("lineEdit_filepathin"))->setText(ff);
        pause(500);
        shot(QStringLiteral("refusals-fieldfiles-dialog.png"));
        click(&convert, "pushButton_confirm");
    }

    // A step whose output cannot be sized under a file-size limit.
    g_prompts.step = QStringLiteral("sizelimit");
    const QString s = work + QStringLiteral("/limit/S.grd");
    QDir().mkpath(QFileInfo(s).path());
    line.write(s);
    GRDView *sdoc = mw.openGrdView({QFileInfo(s)}, QStringLiteral("S"), false);
    if (!sdoc)
        return 1;
    pause(1000);
    limitFileSize(QFileInfo(s).size() / 2);
    sdoc->applyProcess({firStep(sdoc)});
    limitFileSize(-1);
    pause(1500);
    print(QStringLiteral("size limit folder: ") + entries(QFileInfo(s).path()).join(QLatin1Char(' ')));

    // An output whose folder is made read-only once its job writes it.
    g_prompts.step = QStringLiteral("placement");
    const QString r = work + QStringLiteral("/placed/R.grd");
    QDir().mkpath(QFileInfo(r).path());
    ProfileWriter(1024, 30000).noise(300).write(r);
    GRDView *rdoc = mw.openGrdView({QFileInfo(r)}, QStringLiteral("R"), false);
    if (!rdoc)
        return 1;
    pause(1000);
    const QString rout = QFileInfo(r).path() + QStringLiteral("/R-P00.grd");
    rdoc->applyProcess({firStep(rdoc)});
    // Read-only once the job holds its working file open.
    const auto writing = [&] {
        const QString working = outputWorkingFile(rout);
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (!working.isEmpty() && fd.symLinkTarget() == working)
                return true;
        return false;
    };
    for (int i = 0; i < 600 && !writing(); ++i)
        pause(10);
    {
        ReadOnlyFolder readOnly(QFileInfo(r).path());
        if (!readOnly.isValid())
            print(QStringLiteral("placement: the folder cannot be made read-only"));
        for (int i = 0; i < 600 && outputInProgress(rout); ++i)
            pause(50);
        pause(1000);
        print(QStringLiteral("placement folder while read-only: ")
              + QDir(QFileInfo(r).path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')));
    }

    // One-click processing of a two-channel profile whose second channel
    // meets a file-size limit.
    g_prompts.step = QStringLiteral("oneclick");
    const QString o1 = work + QStringLiteral("/oneclick/O-1.grd"), o2 = work + QStringLiteral("/oneclick/O-2.grd");
    QDir().mkpath(QFileInfo(o1).path());
    ProfileWriter(256, 200).noise(300).write(o1);
    ProfileWriter(256, 4000).noise(300).write(o2);
    GRDView *odoc = mw.openGrdView({QFileInfo(o1), QFileInfo(o2)}, QStringLiteral("O"), false);
    if (!odoc)
        return 1;
    pause(1500);
    const int documents = mw.findChildren<QMdiSubWindow *>().size();
    // The mean trace of background removal cannot be written: the confirm
    // is refused and the dialog stays; the user then cancels it.
    onNextModal([&](QDialog *) {
        shot(QStringLiteral("refusals-oneclick-dialog.png"));
        limitFileSize(4 * QFileInfo(o1).size());
        EasyProcessDialog *d = mw.easyProcessDialog();
        d->on_toolButton_confirm_triggered(d->currentOnlyAction());
        limitFileSize(-1);
        if (d->isVisible()) {
            print(QStringLiteral("oneclick dialog: still open"));
            click(d, "pushButton_cancel");
        }
    });
    mw.runOneClickProcessing(odoc);
    limitFileSize(-1);
    pause(1500);
    print(QStringLiteral("oneclick folder: ") + entries(QFileInfo(o1).path()).join(QLatin1Char(' ')));
    print(QStringLiteral("documents opened: %1").arg(mw.findChildren<QMdiSubWindow *>().size() - documents));
    shot(QStringLiteral("refusals-oneclick-after.png"));

    // One-click processing of a two-channel profile on a small file system
    // that fills part way through copying the second channel.
    g_prompts.step = QStringLiteral("oneclickfull");
    {
        FullDisk disk;
        if (!disk.onTmpfs()) {
            print(QStringLiteral("oneclick full disk: no file system of its own"));
        } else {
            const QString p1 = disk.filePath(QStringLiteral("P-1.grd")), p2 = disk.filePath(QStringLiteral("P-2.grd"));
            ProfileWriter(256, 200).noise(300).write(p1);
            ProfileWriter(256, 4000).noise(300).write(p2);
            GRDView *pdoc = mw.openGrdView({QFileInfo(p1), QFileInfo(p2)}, QStringLiteral("P"), false);
            if (!pdoc)
                return 1;
            pause(1500);
            const int before = mw.findChildren<QMdiSubWindow *>().size();
            disk.run(6 * QFileInfo(p1).size(), [&] {
                onNextModal([&](QDialog *) {
                    EasyProcessDialog *d = mw.easyProcessDialog();
                    d->on_toolButton_confirm_triggered(d->currentOnlyAction());
                    if (d->isVisible()) {
                        print(QStringLiteral("oneclick full disk dialog: still open"));
                        click(d, "pushButton_cancel");
                    }
                });
                mw.runOneClickProcessing(pdoc);
                pause(1500);
                return QVariantMap();
            });
            print(QStringLiteral("oneclick full disk folder: ") + disk.entries().join(QLatin1Char(' ')));
            print(QStringLiteral("documents opened on the full disk: %1")
                      .arg(mw.findChildren<QMdiSubWindow *>().size() - before));
            shot(QStringLiteral("refusals-oneclickfull-after.png"));
            if (QMdiSubWindow *sub = mw.findSubWindow(QStringLiteral("P")))
                sub->close();
        }
    }

    print(QStringLiteral("done"));
    // Closed as a user closes it, so that what the program does at its end runs.
    QTimer::singleShot(3000, &mw, [&] {
        for (QMdiSubWindow *sub : mw.findChildren<QMdiSubWindow *>())
            sub->close();
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    const int rc = app.exec();
    writeio::removePutOff(); // as the program's main does at its end
    return rc;
}
