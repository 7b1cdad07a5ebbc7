// Drives the running main window through anomaly depths on a generated slab
// for the end-to-end run under a private X display: the ground is tracked
// through the tracking menu, an anomaly is drawn with the anomaly tool, the
// mouse rests on a bar, the anomaly list is opened, the anomaly workbook is
// written in Chinese and in English and the report is written. The depths
// each shows are printed beside the rulers' readings, with a screenshot of
// the screen at every step.
//
// usage: mirdale_e2e_anomaly_depth WORKDIR SHOTDIR
#include "core/Exception.h"
#include "document/GRDView.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "shell/LanguageHelper.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "support/XlsxReader.h"
#include "DriverSupport.h"
#include "views/QWaveView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <cmath>
#include <cstdio>

using namespace driver;

namespace {
QString g_saved; // the last path a save dialog was answered with

// Runs act on the next popup menu or modal dialog once it is shown.
void onNext(std::function<void(QWidget *)> act)
{
    onNextShown(
        [] {
            QWidget *w = QApplication::activePopupWidget();
            return w ? w : QApplication::activeModalWidget();
        },
        act);
}

// Triggers the menu's entry of that text and closes the menu.
void choose(QWidget *popup, const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(popup);
    if (!menu)
        return;
    for (QAction *a : menu->actions())
        if (text.isEmpty() ? !a->text().isEmpty() : a->text() == text) {
            std::printf("menu entry %s\n", qPrintable(a->text()));
            menu->close();
            a->trigger();
            return;
        }
    menu->close();
}

// The widget pixel of (trace, sample) in a channel view.
QPoint pixelOf(QWaveView *v, double trace, double sample)
{
    const QRectF r = v->plotRect();
    int x = int(r.left()), y = int(r.top());
    while (x < r.right() && v->pixelToProfile(x, y).x() < trace)
        ++x;
    while (y < r.bottom() && v->pixelToProfile(x, y).y() < sample)
        ++y;
    return QPoint(x, y);
}

void mouse(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QCursor::setPos(w->mapToGlobal(p));
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QString statusDepth(GRDView *doc)
{
    const QLabel *l = doc->findChild<QLabel *>(QStringLiteral("label_statusdeep"));
    return l ? l->text() : QString();
}

void printWorkbook(const char *which, const QString &path)
{
    XlsxReader x;
    if (!x.load(path)) {
        std::printf("workbook %s: unreadable %s\n", which, qPrintable(x.error()));
        return;
    }
    std::printf("workbook %s: [%s] [%s] top %.2f bottom %.2f; row %d: %s\n", which,
                qPrintable(x.text(2, 7).simplified()), qPrintable(x.text(2, 8).simplified()),
                x.value(3, 7).toDouble(), x.value(3, 8).toDouble(), x.lastRow(), qPrintable(x.text(x.lastRow(), 1)));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUp(argc, argv, &work))
        return 2;

    // A slab of 600 traces: 12.8 ns over 512 samples, permittivity 6.25
    // (12 cm/ns, 1.5 mm a sample), its surface at 2.03 ns (sample 80) and
    // four bars 64 mm below it.
    ProfileWriter w(512, 600);
    w.header().setTimeWnd(12.8f);
    w.header().setDielConst(6.25f);
    w.header().setPegRange(0, 0.f, 0, 30.f, 10);
    w.noise(300).reflector({80, 0, 14000});
    for (int t : {100, 250, 400, 550})
        w.diffractor({double(t), 123, 12000});
    const QString path = work + QStringLiteral("/slab.grd");
    w.write(path);

    answerPromptsWithOk([work](const prompt::Request &r) {
        if (r.kind != prompt::Kind::SaveFile)
            return prompt::Reply{};
        const QString out = work + QLatin1Char('/') + QFileInfo(r.dir).fileName();
        std::printf("save as %s\n", qPrintable(out));
        g_saved = out;
        return prompt::Reply{true, out};
    }, QMessageBox::Yes); // the English workbook replaces the Chinese one
    desktop::setCheckedOpener([](const QString &p) { std::printf("opened %s\n", qPrintable(p)); return true; });

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    GRDView *doc = mw.openGrdView({QFileInfo(path)}, QStringLiteral("slab"), false);
    if (!doc)
        return 1;
    pause(2000);
    QWaveView *v = doc->waveView(0);

    // Track the ground from trace 300 through the tracking menu.
    doc->onPressScanViewDib(0, 300, 80);
    doc->setGroundTrackTool();
    v->update();
    onNext([](QWidget *menu) {
        shot(QStringLiteral("depth-1-track-menu.png"));
        choose(menu, GRDView::tr("追踪正相"));
    });
    const QPoint at = pixelOf(v, 300, 80);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, v->mapToGlobal(at));
    QApplication::sendEvent(v, &menuEvent);
    pause(5000);
    doc->setArrowTool();
    doc->repaintViews();
    std::printf("ground at trace 300: sample %d\n", doc->groundSampleAt(300, 0));
    shot(QStringLiteral("depth-2-ground.png"));

    // Draw an anomaly over the second bar, from 2.78 ns (sample 110) down.
    doc->startMarkExc();
    onNext([](QWidget *menu) {
        shot(QStringLiteral("depth-3-type-menu.png"));
        choose(menu, QString());
    });
    const QPoint a = pixelOf(v, 220, 110), b = pixelOf(v, 280, 150);
    mouse(v, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    mouse(v, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    mouse(v, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    pause(1500);
    doc->setArrowTool();
    if (doc->excCount(0) < 1) {
        std::printf("no anomaly drawn\n");
        return 1;
    }
    Exception *e = doc->exc(0, 0);
    const QRectF box = e->rect();
    const int top = int(std::floor(box.top() + 0.5)), ground = doc->groundSampleAt(e->centerScan(), 0);
    float topDepth = 0, bottomDepth = 0;
    e->depthRange(&topDepth, &bottomDepth);
    std::printf("anomaly: traces %.0f..%.0f, samples %.0f..%.0f, centre trace %d\n", box.left(), box.right(),
                box.top(), box.bottom(), e->centerScan());
    std::printf("rulers: ground %.2f ns %.3f m, box top %.2f ns %.3f m: %.3f m below the ground\n",
                doc->timeWnd(0) * (ground + 1) / 512.0, doc->depthAtSample(ground, 0),
                doc->timeWnd(0) * (top + 1) / 512.0, doc->depthAtSample(top, 0),
                doc->depthAtSample(top, 0) - doc->depthAtSample(ground, 0));
    std::printf("anomaly depths: %.2f .. %.2f m\n", double(topDepth), double(bottomDepth));

    // The mouse on the apex of the bar under the box.
    const QPoint apex = pixelOf(v, 250, 123);
    mouse(v, QEvent::MouseMove, apex, Qt::NoButton, Qt::NoButton);
    std::printf("status bar on the bar: %s (ruler %.3f m, ground %.3f m)\n", qPrintable(statusDepth(doc)),
                doc->depthAtSample(123, 0), doc->depthAtSample(doc->groundSampleAt(250, 0), 0));
    shot(QStringLiteral("depth-4-drawn.png"));

    // The anomaly list.
    onNext([](QWidget *dialog) {
        shot(QStringLiteral("depth-5-list.png"));
        if (auto *t = dialog->findChild<QTableWidget *>())
            std::printf("anomaly list: %s .. %s m\n", qPrintable(t->item(0, 3)->text()),
                        qPrintable(t->item(0, 4)->text()));
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
    });
    mw.execExceptioListDialog(doc, {QStringLiteral("slab")});
    pause(500);

    // Workbooks in both languages, then the report.
    doc->exportExcReportForms({QStringLiteral("slab")});
    printWorkbook("zh", g_saved + QStringLiteral(".xlsx"));
    LanguageHelper::instance()->setLanguage(LanguageHelper::English);
    pause(1000);
    doc->exportExcReportForms({QStringLiteral("slab")});
    printWorkbook("en", g_saved + QStringLiteral(".xlsx"));
    shot(QStringLiteral("depth-6-english.png"));
    LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese);
    pause(1000);
    doc->exportExcReport({QStringLiteral("slab")});
    pause(1000);
    std::printf("report %s.docx\n", qPrintable(g_saved));
    std::printf("done\n");
    std::fflush(stdout);
    return app.exec();
}
