// Drives the running main window for the small-screen end-to-end run under a
// private X display: opens a profile with a track (map pane shown), moves the
// mouse over a trace so that every status field is filled, and reports
// whether each status field and each tool of the panel is wholly visible:
// maximised, with the ruler in chainage over a tracked ground, restored, at
// the least size the window allows, and maximised with the docks closed.
// Then it shows the one-click dialog with the gain step's page. A screenshot
// of the screen is saved at each step.
//
// usage: mirdale_e2e_smallscreen PROFILE SHOTDIR PREFIX
#include "batch/EasyProcessDialog.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "document/StatusStripCheck.h"
#include "interpretation/QToolWidget.h"
#include "shell/MainWindow.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

namespace {
QString g_shots, g_prefix;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shot(const QString &name)
{
    pause(500);
    const QString path = g_shots + QLatin1Char('/') + g_prefix + QLatin1Char('-') + name;
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("screenshot %s\n", qPrintable(path));
    std::fflush(stdout);
}

// Whether w lies wholly inside the visible part of its window, and its text
// is not cut; prints what is wrong.
bool wholly(QWidget *w, const QString &what)
{
    QRect visible = w->rect();
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        visible &= p->parentWidget()->rect().translated(-w->mapTo(p->parentWidget(), QPoint(0, 0)));
    bool ok = w->isVisible() && visible == w->rect();
    QString text;
    if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (w->fontMetrics().horizontalAdvance(line) > w->contentsRect().width())
            ok = false;
    if (!ok)
        std::printf("cut: %s %s (%dx%d shown %dx%d)\n", qPrintable(what), qPrintable(text), w->width(), w->height(),
                    visible.width(), visible.height());
    return ok;
}

// The mouse over a trace of the first view fills the position fields.
void hover(GRDView *doc)
{
    QWaveView *view = doc->waveView(0);
    const QPoint p(view->width() / 2, view->height() / 3);
    QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    pause(300);
}

// Prints the strip of one step and whether every field is whole: inside the
// window, its text within its width, clear of the others.
bool checkStrip(MainWindow &w, GRDView *doc, const char *step)
{
    hover(doc);
    QWidget *status = doc->findChild<QWidget *>(QStringLiteral("widget_status"));
    auto *folder = doc->findChild<QLabel *>(QStringLiteral("label_statusleft"));
    auto *marks = doc->findChild<QWidget *>(QStringLiteral("label_statusmark"));
    auto *lonLat = doc->findChild<QWidget *>(QStringLiteral("label_statuslonlat"));
    std::printf("%s: window %dx%d (least %dx%d), document %dx%d, strip %dx%d in %d row(s); folder %s\"%s\" (tip \"%s\")\n",
                step, w.width(), w.height(), w.minimumWidth(), w.minimumHeight(), doc->width(), doc->height(),
                status->width(), status->height(), marks->y() > lonLat->y() ? 2 : 1,
                folder->isVisible() ? "" : "hidden ", qPrintable(folder->text()), qPrintable(folder->toolTip()));
    bool fits = true;
    for (const char *name : {"label_statuslonlat", "label_2", "lineEdit_showplus", "label_3", "widget_alongtrack",
                             "label_statusscanindex", "label_statusscanlenpos", "label_statustimewnd",
                             "label_statusdeep", "label_statusvalue", "label_statusmark"})
        fits = wholly(doc->findChild<QWidget *>(QLatin1String(name)), QLatin1String(name)) && fits;
    fits = wholly(doc->gainSlider(), QStringLiteral("gain slider")) && fits;
    for (const QString &fault : doctest::statusStripFaults(*doc)) {
        std::printf("fault: %s\n", qPrintable(fault));
        fits = false;
    }
    for (QWidget *f : status->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (f->isVisible()) {
            const auto *l = qobject_cast<QLabel *>(f);
            std::printf("  %-22s %4d..%-4d row y %-3d %s\n", qPrintable(f->objectName()), f->x(), f->geometry().right(),
                        f->y(), l ? qPrintable(l->text().replace(QLatin1Char('\n'), QLatin1Char('|'))) : "");
        }
    std::printf("%s: status fields %s\n", step, fits ? "whole" : "not whole");
    std::fflush(stdout);
    return fits;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirdale"));
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PROFILE SHOTDIR PREFIX\n", argv[0]);
        return 2;
    }
    const QString profile = QString::fromLocal8Bit(argv[1]);
    g_shots = QString::fromLocal8Bit(argv[2]);
    g_prefix = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(g_shots);

    MainWindow w;
    w.show();
    pause(1500);
    GRDView *doc = w.openGrdView({QFileInfo(profile)}, QFileInfo(profile).completeBaseName(), false);
    if (!doc)
        return 1;
    pause(4000);

    bool fits = checkStrip(w, doc, "maximised");
    shot(QStringLiteral("profile-map.png"));
    if (QToolWidget *panel = doc->findChild<QToolWidget *>()) {
        for (QToolBar *bar : panel->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (QWidget *b = bar->widgetForAction(a); b && bar->isVisibleTo(panel) && bar != panel->targetTypeBar())
                    fits = wholly(b, a->text()) && fits;
    }

    // The widest readouts: chainage from the ruler, depth from a tracked ground.
    doc->setPegRange(12, 345.5f, 13, 100.f, 10);
    doc->setHorRulerUnit(9);
    Layer *ground = doc->groundLayer(0);
    for (int i = 0; i < doc->scanCount(0); ++i)
        ground->appendCurvePoint(i, 30);
    ground->setVisible(true);
    doc->updateAllView();
    pause(500);
    fits = checkStrip(w, doc, "chainage and ground") && fits;
    shot(QStringLiteral("chainage.png"));

    // Restored as a double click on the title row restores it: three
    // quarters of the screen.
    w.toggleMaximized();
    pause(1500);
    fits = checkStrip(w, doc, "restored") && fits;
    shot(QStringLiteral("restored.png"));

    // The least size the window allows.
    w.resize(1, 1);
    pause(1500);
    fits = checkStrip(w, doc, "least") && fits;
    shot(QStringLiteral("least.png"));

    // Maximised with the docks closed: the data folder has room.
    w.toggleMaximized();
    for (QDockWidget *d : w.findChildren<QDockWidget *>())
        d->hide();
    pause(1500);
    fits = checkStrip(w, doc, "no docks") && fits;
    shot(QStringLiteral("nodocks.png"));
    std::printf("status fields and tools %s\n", fits ? "all shown" : "not all shown");

    EasyProcessDialog *oneClick = w.easyProcessDialog();
    oneClick->loadDefaultMethods();
    oneClick->setGrdView(doc);
    oneClick->show();
    pause(800);
    auto *list = oneClick->findChild<QListWidget *>(QStringLiteral("listWidget_process1"));
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole + 1).toInt() != 4)
            continue;
        list->setCurrentRow(i);
        QMetaObject::invokeMethod(oneClick, "onListWidgetProcessItemPressed", Q_ARG(QListWidgetItem *, list->item(i)));
    }
    pause(500);
    if (auto *type = oneClick->findChild<QComboBox *>(QStringLiteral("comboBox_plustype")))
        type->setCurrentIndex(4); // "自动", the longest in English but one
    pause(300);
    for (QComboBox *box : oneClick->findChildren<QComboBox *>())
        if (box->isVisible() && box->currentIndex() >= 0)
            std::printf("combo %s: \"%s\" %s (%d, hint %d, minimum %d)\n", qPrintable(box->objectName()),
                        qPrintable(box->currentText()), box->width() >= box->sizeHint().width() ? "whole" : "cut",
                        box->width(), box->sizeHint().width(), box->minimumWidth());
    shot(QStringLiteral("oneclick.png"));
    oneClick->hide();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
