// Drives the running main window through the thickness calculation of a
// generated slab for the end-to-end run under a private X display: the
// wave-velocity dialog is confirmed once with the chainage untouched and
// once with a new end, and the trace interval of the data file and the
// distance ruler are printed and shot after each.
//
// usage: mirdale_e2e_spacing WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace driver;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

float storedInterval(const QString &path)
{
    RadarHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !h.read(&f))
        return -1;
    return h.scanInter();
}

void report(const char *when, GRDView *doc, const QString &path)
{
    std::printf("%s: file interval %.4f cm, ruler interval %.4f cm, %d traces, chainage %d+%.2f..%d+%.2f\n", when,
                double(storedInterval(path)), double(doc->waveView(0)->scanInter()), doc->scanCount(0),
                doc->pegRange().beginPeg, double(doc->pegRange().beginPegAdd), doc->pegRange().endPeg,
                double(doc->pegRange().endPegAdd));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;

    // A slab: 332 traces 0.8467 cm apart (2.81 m) whose stored chainage says
    // 0+000..0+002, with the distance on the horizontal ruler.
    ProfileWriter w(512, 332);
    w.header().setTimeWnd(10.f);
    w.header().setScanInter(0.8467f);
    w.header().setPegRange(0, 0.f, 0, 2.f, 1);
    w.header().setHorRulerUnit(8);
    w.noise(300).reflector({40, 0, 12000}).reflector({260, 0.02, 9000});
    const QString path = work + QStringLiteral("/slab.grd");
    w.write(path);

    answerPromptsWithOk();

    MainWindow mw;
    mw.show();
    pause(1500);
    GRDView *doc = mw.openGrdView({QFileInfo(path)}, QStringLiteral("slab"), false);
    if (!doc)
        return 1;
    pause(2000);

    auto *layer = new Layer;
    layer->setName(QStringLiteral("第1层"));
    layer->setVisible(true);
    for (int i = 0; i < doc->scanCount(0); ++i)
        layer->appendCurvePoint(i, 260 + int(0.02 * i));
    const PegRange r = doc->pegRange();
    layer->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
    doc->appendLayer(layer, 0);
    layer->calcTimes(0, doc->scanCount(0) - 1, doc->timeWnd(0), doc->scanLen(0));
    doc->setSelectedObj(layer, 0);
    doc->repaintViews();
    report("opened", doc, path);
    shot(QStringLiteral("spacing-opened.png"));

    // Thickness with the dialog confirmed as it opens.
    const QByteArray before = fileBytes(path);
    onNextModal([](QDialog *d) {
        shot(QStringLiteral("spacing-dialog.png"));
        if (auto *b = d->findChild<QAbstractButton *>(QStringLiteral("pushButton_confirm")))
            b->click();
    });
    doc->calcLayerThick();
    pause(2500);
    report("thickness, chainage untouched", doc, path);
    std::printf("layer thickness: %s, %d points\n", layer->hasThick() ? "computed" : "none",
                layer->thickList().count());
    std::printf("data file %s\n", fileBytes(path) == before ? "unchanged" : "CHANGED");
    shot(QStringLiteral("spacing-untouched.png"));

    // Again with the end of the chainage set to the slab's real length.
    onNextModal([](QDialog *d) {
        d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_endpegadd"))->setValue(2.81);
        if (auto *b = d->findChild<QAbstractButton *>(QStringLiteral("pushButton_confirm")))
            b->click();
    });
    doc->calcLayerThick();
    pause(2500);
    report("thickness, chainage 0+002.81", doc, path);
    shot(QStringLiteral("spacing-changed.png"));
    std::printf("done\n");
    std::fflush(stdout);
    return app.exec();
}
