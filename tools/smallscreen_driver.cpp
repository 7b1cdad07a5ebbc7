// Drives the running main window for the small-screen end-to-end run under a
// private X display: opens a profile with a track (map pane shown), moves the
// mouse over a trace so that every status field is filled, and reports
// whether each status field and each tool of the panel is wholly visible:
// maximised, with the ruler in chainage over a tracked ground, restored, at
// the least size the window allows, and maximised with the docks closed.
// It collapses the ribbon and shows it again by double clicks on a tab,
// printing the time and depth rulers' ranges, and opens a project whose data
// files have long names in the project browser, printing whether the size
// column shows whole. Then it shows the one-click dialog with the gain step's page. A screenshot
// of the screen is saved at each step.
//
// usage: mirdale_e2e_smallscreen PROFILE SHOTDIR PREFIX
#include "DriverSupport.h"
#include "batch/EasyProcessDialog.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "document/StatusStripCheck.h"
#include "interpretation/QToolWidget.h"
#include "shell/MainWindow.h"
#include "views/QWaveView.h"
#include "core/QRuler.h"
#include "platform/ribbon/RibbonBar.h"
#include "shell/DataFileTree.h"
#include "shell/ProjectDock.h"
#include "shell/QMyDockWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

using driver::pause;
using driver::prefixedShot;

namespace {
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
// The time and depth rulers' ranges as last painted.
QString rulerRanges(QWaveView *view)
{
    view->repaint();
    double t0, t1, d0, d1;
    view->leftRulerRange(&t0, &t1);
    view->rightRulerRange(&d0, &d1);
    return QStringLiteral("time ruler from %1 to %2, depth ruler from %3 to %4")
        .arg(QRuler::labelText(t0, 0), QRuler::labelText(t1, 1), QRuler::labelText(d0, 2), QRuler::labelText(d1, 2));
}

// A double click on the first page tab, as the pointer gives it.
void doubleClickTab(Qtitan::RibbonBar *bar)
{
    for (int x = 0; x < bar->width(); x += 4) {
        const QPoint p(x, bar->titleRowHeight() / 2);
        if (bar->hitTest(p) != Qtitan::RibbonBar::HitTab)
            continue;
        QWidget *strip = bar->childAt(p);
        const QPoint at = strip->mapFrom(bar, p);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, strip->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &e);
        }
        return;
    }
}

// A project whose data folder holds a file of 333 KiB and one with a long
// name, opened in the project browser at the dock's width; prints whether
// the size column shows whole.
bool checkProjectDock(MainWindow &w, const QString &folder)
{
    const QString data = folder + QStringLiteral("/雷达数据");
    QDir().mkpath(data);
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString prj = folder + QStringLiteral("/P.prj");
    const QString longName = QStringLiteral("lab_b_second_survey_line_over_the_old_water_main.grd");
    if (!write(prj, QByteArray(1028, '\0')) || !write(data + QStringLiteral("/lab_b.grd"), QByteArray(333 * 1024, 'x'))
        || !write(data + QLatin1Char('/') + longName, QByteArray(333 * 1024, 'x')) || !w.openProject(prj))
        return false;
    pause(2000);
    ProjectTreeView *tree = w.projectBrowser()->treeOf(prj);
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    tree->expand(model->index(data)); // as a click on the folder's arrow
    pause(1000);
    const QModelIndex size = model->index(data + QStringLiteral("/lab_b.grd")).siblingAtColumn(1);
    const QHeaderView *header = tree->header();
    const int right = header->sectionViewportPosition(1) + header->sectionSize(1);
    const bool whole = right <= tree->viewport()->width()
                       && header->sectionSize(1) > tree->fontMetrics().horizontalAdvance(model->data(size).toString());
    std::printf("project dock %d wide: name column %d, size column %d..%d of %d, lab_b.grd \"%s\" %s\n",
                w.dockFrame(1)->width(), header->sectionSize(0), header->sectionViewportPosition(1), right,
                tree->viewport()->width(), qPrintable(model->data(size).toString()), whole ? "whole" : "cut");
    std::fflush(stdout);
    return whole;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString profile;
    if (!driver::setUp(argc, argv, &profile, "PROFILE SHOTDIR PREFIX", 3))
        return 2;
    driver::shotPrefix() = QString::fromLocal8Bit(argv[3]);

    MainWindow w;
    w.show();
    pause(1500);
    GRDView *doc = w.openGrdView({QFileInfo(profile)}, QFileInfo(profile).completeBaseName(), false);
    if (!doc)
        return 1;
    pause(4000);

    bool fits = checkStrip(w, doc, "maximised");
    prefixedShot(QStringLiteral("profile-map.png"));

    // The ribbon collapsed and shown again by double clicks on a tab.
    std::printf("ribbon shown: %s\n", qPrintable(rulerRanges(doc->waveView(0))));
    doubleClickTab(w.ribbonBar());
    pause(1500);
    std::printf("ribbon %s: %s\n", w.ribbonBar()->isMinimized() ? "collapsed" : "not collapsed",
                qPrintable(rulerRanges(doc->waveView(0))));
    prefixedShot(QStringLiteral("ribbon-collapsed.png"));
    doubleClickTab(w.ribbonBar());
    pause(1500);
    std::printf("ribbon %s again: %s\n", w.ribbonBar()->isMinimized() ? "collapsed" : "shown",
                qPrintable(rulerRanges(doc->waveView(0))));
    prefixedShot(QStringLiteral("ribbon-shown.png"));

    // The project browser at its width in the window.
    std::printf("project dock sizes %s\n",
                checkProjectDock(w, QFileInfo(profile).absolutePath() + QStringLiteral("/project")) ? "whole" : "cut");
    prefixedShot(QStringLiteral("project-dock.png"));
    if (QDockWidget *explorer = w.dockFrame(0))
        explorer->raise();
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
    prefixedShot(QStringLiteral("chainage.png"));

    // Restored as a double click on the title row restores it: three
    // quarters of the screen.
    w.toggleMaximized();
    pause(1500);
    fits = checkStrip(w, doc, "restored") && fits;
    prefixedShot(QStringLiteral("restored.png"));

    // The least size the window allows.
    w.resize(1, 1);
    pause(1500);
    fits = checkStrip(w, doc, "least") && fits;
    prefixedShot(QStringLiteral("least.png"));

    // Maximised with the docks closed: the data folder has room.
    w.toggleMaximized();
    for (QDockWidget *d : w.findChildren<QDockWidget *>())
        d->hide();
    pause(1500);
    fits = checkStrip(w, doc, "no docks") && fits;
    prefixedShot(QStringLiteral("nodocks.png"));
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
    prefixedShot(QStringLiteral("oneclick.png"));
    oneClick->hide();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
