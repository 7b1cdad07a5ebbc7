// Drives the running main window for the end-to-end run of the display texts
// under a private X display with a window manager: opens a generated
// two-channel profile staked every 10 m, turns the wiggle display on with the
// ribbon's button and shows it with the chainage and the distance ruler,
// opens the one-click dialog's add-step window, the filter dialog's spectra
// and the math dialog. A screenshot of the screen is saved at each step and
// what the user reads is printed.
//
// usage: mirdale_e2e_texts WORKDIR SHOTDIR PREFIX
#include "DriverSupport.h"
#include "batch/EasyProcessDialog.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "processing/FilterDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/SpectrumWidget.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "views/QWaveView.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

using driver::onNextModal;
using driver::pause;
using driver::prefixedShot;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;
    driver::shotPrefix() = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("texts");
    driver::answerPromptsWithOk();

    // 2000 traces 5 cm apart, K1+000 to K1+099.95, stakes every 10 m.
    ProfileWriter w(512, 2000);
    w.header().setTag(3);
    w.header().setTimeWnd(20.f);
    w.header().setScanInter(5.f);
    w.header().setPegRange(1, 0.f, 1, 99.95f, 10);
    w.header().setHorRulerUnit(9);
    w.noise(300).reflector({60, 0, 12000}).reflector({150, 0.02, 8000});
    w.diffractor({300, 220, 12000}).diffractor({330, 260, 10000});
    QList<QFileInfo> files;
    for (const char *name : {"stakes-1", "stakes-2"}) {
        const QString path = work + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".grd");
        w.write(path);
        files << QFileInfo(path);
    }

    MainWindow mw;
    mw.show();
    pause(1500);
    GRDView *doc = mw.openGrdView(files, QStringLiteral("stakes"), false);
    if (!doc)
        return 1;
    pause(2000);

    QAction *wiggle = driver::translatedAction(mw, "堆积图像");
    if (!wiggle) {
        std::printf("no wiggle button\n");
        return 1;
    }
    wiggle->trigger();
    pause(1000);
    QWaveView *view = doc->waveView(0);
    std::printf("view mode %d, ruler unit %d, traces %d..%d\n", view->viewMode(), doc->horRulerUnit(),
                doc->firstScan() + 1, doc->lastScan() + 1);
    prefixedShot(QStringLiteral("wiggle-chainage.png"));
    // On along the line, between two of the file's 10 m stakes.
    QMetaObject::invokeMethod(doc, "onPanColorBar", Q_ARG(int, 247));
    pause(1000);
    std::printf("traces %d..%d\n", doc->firstScan() + 1, doc->lastScan() + 1);
    prefixedShot(QStringLiteral("wiggle-chainage-along.png"));
    doc->setHorRulerUnit(8);
    doc->repaintViews();
    pause(500);
    std::printf("ruler unit %d\n", doc->horRulerUnit());
    prefixedShot(QStringLiteral("wiggle-distance.png"));
    doc->setHorRulerUnit(9);
    wiggle->trigger();
    pause(1000);

    // The one-click dialog's add-step window.
    EasyProcessDialog *oneClick = mw.easyProcessDialog();
    oneClick->loadDefaultMethods();
    oneClick->setGrdView(doc);
    oneClick->show();
    pause(800);
    const QListWidget *steps = oneClick->findChild<QListWidget *>(QStringLiteral("listWidget_process1"));
    for (int i = 0; steps && i < steps->count(); ++i)
        std::printf("step %d: %s\n", i + 1, qPrintable(steps->item(i)->text()));
    onNextModal([](QDialog *d) {
        std::printf("add-step window \"%s\", %d x %d\n", qPrintable(d->windowTitle()), d->width(), d->height());
        if (const auto *list = d->findChild<QListWidget *>(QStringLiteral("listWidget_method")))
            for (int i = 0; i < list->count(); ++i)
                std::printf("offered: %s\n", qPrintable(list->item(i)->text()));
        prefixedShot(QStringLiteral("add-step.png"));
        d->reject();
    });
    oneClick->findChild<QToolButton *>(QStringLiteral("toolButton_add"))->click();
    oneClick->hide();
    pause(300);

    // The filter dialog's spectra of a clicked trace.
    doc->onPressScanViewDib(1.f, 300, 100);
    FilterDialog *filter = mw.filterDialog();
    filter->setGrdView(doc);
    filter->show();
    pause(800);
    for (const char *name : {"widget_spectrum", "widget_spectrumprocess"}) {
        const SpecWidget *s = filter->findChild<SpecWidget *>(QLatin1String(name));
        int lo = 0, hi = 0;
        s->ampRange(&lo, &hi);
        std::printf("%s: bottom label %s, range %d..%d\n", name, qPrintable(s->levelLabel(6)), lo, hi);
    }
    prefixedShot(QStringLiteral("filter.png"));
    filter->close();

    MathOpnDialog *math = mw.mathOpnDialog();
    math->setGrdView(doc);
    math->show();
    pause(500);
    std::printf("math dialog \"%s\", confirm \"%s\"\n", qPrintable(math->windowTitle()),
                qPrintable(math->findChild<QPushButton *>(QStringLiteral("pushButton_confirm"))->text()));
    prefixedShot(QStringLiteral("math.png"));
    math->close();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
