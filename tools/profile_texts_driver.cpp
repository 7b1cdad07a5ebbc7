// Drives the running main window for the end-to-end run of the profile texts
// under a private X display with a window manager, in the language the
// settings name. A generated two-channel profile whose trace interval is no
// number (NaN) is open:
//   - the status bar's distance under the mouse (the interval read as unset),
//   - the data editing page of the ribbon,
//   - the resampling, normalisation and cut dialogs opened with their ribbon
//     buttons, the colour commands and the file parameters,
//   - the anomaly position export with one anomaly beyond the trace index,
//   - the profile picture export with its folder's place taken by a file:
//     its message, and the ruler unit the channel files hold afterwards.
// A screenshot of the screen is saved at each step and what the user reads
// is printed.
//
// usage: mirdale_e2e_profile_texts WORKDIR SHOTDIR PREFIX
#include "DriverSupport.h"
#include "core/Exception.h"
#include "core/RadarHeader.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonPage.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <limits>

using driver::onNextModal;
using driver::pause;
using driver::print;

using driver::g_prompts;
using driver::prefixedShot;

namespace {
// The ruler unit byte of a channel file's header.
int storedRulerUnit(const QString &path)
{
    QFile f(path);
    RadarHeader h;
    return f.open(QIODevice::ReadOnly) && h.read(&f) ? h.horRulerUnit() : -1;
}

// Prints a dialog's title and the texts of its labels and buttons.
void printTexts(const QDialog *d)
{
    print(QStringLiteral("dialog: ") + d->windowTitle());
    for (const QLabel *l : d->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            print(QStringLiteral("  label: ") + l->text());
    for (const QAbstractButton *b : d->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            print(QStringLiteral("  button: ") + b->text());
}

// Opens the dialog of a ribbon button, prints its title and texts, saves
// the screen and closes it.
void showDialog(MainWindow &mw, const char *button, const QString &name)
{
    QAction *a = driver::translatedAction(mw, button);
    if (!a) {
        print(QStringLiteral("no button ") + QString::fromUtf8(button));
        return;
    }
    a->trigger();
    pause(800);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<QDialog *>(w);
        if (!d || !d->isVisible())
            continue;
        printTexts(d);
        prefixedShot(name);
        d->close();
        pause(300);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;
    driver::shotPrefix() = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("texts");
    driver::answerPromptsWithShots(driver::shotPrefix());

    // 200 traces, a trace interval that is no number, the distance ruler.
    ProfileWriter w(512, 200);
    w.header().setTag(3);
    w.header().setTimeWnd(20.f);
    w.header().setScanInterScale(1);
    w.header().setScanInter(std::numeric_limits<float>::quiet_NaN());
    w.header().setHorRulerUnit(8);
    w.noise(300).reflector({60, 0, 12000}).diffractor({100, 220, 12000});
    w.marks({20, 100, 180});
    QList<QFileInfo> channels;
    for (const char *name : {"nan-1", "nan-2"}) {
        const QString path = work + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".grd");
        w.write(path);
        channels << QFileInfo(path);
    }
    // Positions for the first 120 traces only.
    writeIdxFile(work + QStringLiteral("/nan-1.idx"), straightTrack(120));

    MainWindow mw;
    mw.show();
    pause(1500);
    GRDView *doc = mw.openGrdView(channels, QStringLiteral("nan"), false);
    if (!doc)
        return 1;
    pause(2000);

    // The status bar under the mouse at trace 51.
    doc->onMouseMoveScanViewDib(50, 99);
    pause(300);
    if (const auto *label = doc->findChild<QLabel *>(QStringLiteral("label_statusscanindex")))
        print(QStringLiteral("status: ") + label->text());
    print(QStringLiteral("interval: %1 cm").arg(double(doc->scanInter(0))));
    prefixedShot(QStringLiteral("status.png"));

    // The data editing page.
    Qtitan::RibbonBar *bar = mw.ribbonBar();
    for (int i = 0; i < bar->pages().size(); ++i)
        if (bar->pages().at(i)->title() == QCoreApplication::translate("MainWindow", "数据编辑")) {
            bar->setCurrentPageIndex(i);
            print(QStringLiteral("page: ") + bar->pages().at(i)->title());
        }
    pause(500);
    if (QAction *flip = driver::translatedAction(mw, "剖面反转"))
        print(QStringLiteral("flip button: ") + flip->text());
    prefixedShot(QStringLiteral("edit-page.png"));

    showDialog(mw, "垂直采样", QStringLiteral("ver-resample.png"));
    showDialog(mw, "水平采样", QStringLiteral("hor-resample.png"));
    showDialog(mw, "距离规范", QStringLiteral("distance-norm.png"));
    showDialog(mw, "分段规范", QStringLiteral("segment-norm.png"));
    showDialog(mw, "剖面截取", QStringLiteral("cut.png"));
    showDialog(mw, "剖面反转", QStringLiteral("flip.png"));
    showDialog(mw, "瞬时变换", QStringLiteral("hilbert.png"));
    // The colour commands of the view.
    for (const char *command : {"颜色反转", "颜色"})
        if (QAction *a = driver::translatedAction(mw, command))
            print(QStringLiteral("command: ") + a->text());

    // The file parameters (a modal dialog): its chainage fields.
    onNextModal([](QDialog *d) {
        printTexts(d);
        prefixedShot(QStringLiteral("file-params.png"));
        d->reject();
    });
    if (QAction *a = driver::translatedAction(mw, "文件参数"))
        a->trigger();
    pause(300);

    // Two anomalies, one beyond the trace index: it is left out and counted.
    doc->appendExc(new Exception(QRectF(5, 50, 10, 30)), 0);
    doc->appendExc(new Exception(QRectF(145, 50, 10, 30)), 0);
    g_prompts.files.enqueue(work + QStringLiteral("/positions.csv"));
    doc->exportExcCoor({QStringLiteral("nan-1")});
    pause(500);

    // The picture export's folder is taken by a file: the pictures fail.
    {
        QFile blocker(doc->fileDir() + QStringLiteral("/nan-") + QString::fromUtf8("图形图像"));
        blocker.open(QIODevice::WriteOnly);
    }
    print(QStringLiteral("ruler unit stored before: %1").arg(storedRulerUnit(channels.at(0).absoluteFilePath())));
    const int before = g_prompts.shown;
    onNextModal([](QDialog *d) {
        print(QStringLiteral("export dialog: ") + d->windowTitle());
        printTexts(d);
        if (auto *type = d->findChild<QComboBox *>(QStringLiteral("comboBox_type")))
            type->setCurrentIndex(0); // by trace number: the channels get ruler unit 7
        prefixedShot(QStringLiteral("export-dialog.png"));
        driver::click(d, "pushButton_confirm");
    });
    mw.exportImages();
    driver::waitForMessage(before, 20);
    print(QStringLiteral("ruler unit stored after: %1").arg(storedRulerUnit(channels.at(0).absoluteFilePath())));
    print(QStringLiteral("done"));
    return 0;
}
