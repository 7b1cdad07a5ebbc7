// Drives the running main window in English through the file dialogs whose
// texts were mended, for the end-to-end run under a private X display with a
// window manager (scripts/e2e_english_saves.sh): the dialogs and message
// boxes are the real ones and the script answers them with the keyboard.
// The palette's Load dialog; the layer thickness saved as a short name over
// an earlier workbook (the replace question, "no"); the profile
// picture's and the profile's save dialogs; the workbooks of two channels
// into a folder that refuses them. The amplitude export's and the
// file split's dialogs are saved as screenshots by the driver itself.
//
// usage: mirdale_e2e_english_saves WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "document/GRDView.h"
#include "reports/ReportTestSupport.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "views/ColorBarDialog.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

using namespace driver;

namespace {
// Prints the next modal dialog's title, shows its tab `tab` when it has
// tabs, saves the screen as name and closes it.
void shotAndClose(const QString &name, int tab = 0)
{
    onNextModal([name, tab](QDialog *d) {
        print(QStringLiteral("dialog: ") + d->windowTitle());
        if (auto *tabs = d->findChild<QTabWidget *>())
            tabs->setCurrentIndex(tab);
        shot(name);
        d->reject();
    });
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUp(argc, argv, &work))
        return 2;
    QSettings().setValue(QStringLiteral("lan"), 1);
    printOpenedFiles();

    ProfileWriter w(512, 600);
    w.noise(300).reflector({80, 0, 14000});
    const QString dune = work + QStringLiteral("/dune.grd");
    w.write(dune);
    const QString pairFolder = work + QStringLiteral("/pair");
    const QString refusing = work + QStringLiteral("/refusing");
    QDir().mkpath(pairFolder);
    QDir().mkpath(refusing);
    QList<QFileInfo> pairFiles;
    for (const QString &n : {QStringLiteral("A"), QStringLiteral("B")}) {
        w.write(pairFolder + QLatin1Char('/') + n + QStringLiteral(".grd"));
        pairFiles << QFileInfo(pairFolder + QLatin1Char('/') + n + QStringLiteral(".grd"));
    }

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    GRDView *doc = mw.openGrdView({QFileInfo(dune)}, QStringLiteral("dune"), false);
    if (!doc)
        return 1;
    reporttest::addThickLayer(doc, GRDView::tr("第%1层").arg(1), 600, [](int) { return 80; });
    pause(1500);

    // The script closes the palette's Load dialog.
    print(QStringLiteral("step 1: palette load"));
    onNextModal([](QDialog *d) {
        if (auto *load = d->findChild<QPushButton *>(QStringLiteral("pushButton_load")))
            load->click();
        d->reject();
    });
    ColorBarDialog palette(&mw);
    palette.exec();

    // An earlier workbook "t.xlsx": the script types "t", saves, answers the
    // question "no" and cancels.
    const QString earlier = work + QStringLiteral("/t.xlsx");
    {
        QFile f(earlier);
        if (!f.open(QIODevice::WriteOnly) || f.write("an earlier workbook") != 19)
            return 1;
    }
    print(QStringLiteral("earlier workbook: ") + digest(earlier));
    print(QStringLiteral("step 2: layer thickness"));
    doc->exportLayerThick();
    print(QStringLiteral("after no: ") + digest(earlier));

    // The picture's and the profile's dialogs: the script cancels them.
    print(QStringLiteral("step 3: picture"));
    doc->saveProfileImage();
    print(QStringLiteral("step 4: profile"));
    doc->saveProfile2Jpg();

    // Two channels into their own folder, which refuses new files.
    GRDView *pair = mw.openGrdView(pairFiles, QStringLiteral("pair"), false);
    if (!pair)
        return 1;
    for (int c = 0; c < 2; ++c)
        pair->appendExc(new Exception(QRectF(200, 100, 80, 60)), c);
    pause(1500);
    QFile::setPermissions(refusing, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    print(QStringLiteral("step 5: folder"));
    pair->exportExcReportForms({QStringLiteral("A"), QStringLiteral("B")});
    print(QStringLiteral("refusing folder entries: ") + entries(refusing).join(QStringLiteral(", ")));
    QFile::setPermissions(refusing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The dialogs the driver shows and closes itself.
    shotAndClose(QStringLiteral("6-amplitude.png"));
    mw.exportAmplitudes();
    shotAndClose(QStringLiteral("7-split-by-marks.png"), 1);
    mw.splitFile();
    print(QStringLiteral("done"));
    return 0;
}
