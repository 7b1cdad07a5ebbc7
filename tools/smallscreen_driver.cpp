// Drives the running main window for the small-screen end-to-end run under a
// private X display: opens a profile with a track (map pane shown), moves the
// mouse over a trace so that every status field is filled, reports whether
// each status field and each tool of the panel is wholly visible, then shows
// the one-click dialog with the gain step's page. A screenshot of the screen
// is saved at each step.
//
// usage: mirdale_e2e_smallscreen PROFILE SHOTDIR PREFIX
#include "batch/EasyProcessDialog.h"
#include "document/GRDView.h"
#include "interpretation/QToolWidget.h"
#include "shell/MainWindow.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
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

    // The mouse over a trace fills the position fields.
    QWaveView *view = doc->waveView(0);
    const QPoint p(view->width() / 2, view->height() / 3);
    QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    pause(300);
    shot(QStringLiteral("profile-map.png"));

    bool fits = true;
    for (const char *name : {"label_statuslonlat", "label_2", "lineEdit_showplus", "label_3", "label_statusscanindex",
                             "label_statusscanlenpos", "label_statustimewnd", "label_statusdeep", "label_statusvalue",
                             "label_statusmark"})
        fits = wholly(doc->findChild<QWidget *>(QLatin1String(name)), QLatin1String(name)) && fits;
    if (QToolWidget *panel = doc->findChild<QToolWidget *>()) {
        for (QToolBar *bar : panel->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (QWidget *b = bar->widgetForAction(a); b && bar->isVisibleTo(panel) && bar != panel->targetTypeBar())
                    fits = wholly(b, a->text()) && fits;
    }
    // Neighbours of the strip never overlap.
    QWidget *status = doc->findChild<QWidget *>(QStringLiteral("widget_status"));
    QList<QWidget *> fields;
    for (QWidget *f : status->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (f->isVisible())
            fields << f;
    std::sort(fields.begin(), fields.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    int right = -1;
    for (QWidget *f : qAsConst(fields)) {
        if (f->x() <= right) {
            std::printf("overlap: %s at %d..%d\n", f->metaObject()->className(), f->x(), f->geometry().right());
            fits = false;
        }
        right = f->geometry().right();
    }
    std::printf("strip %d wide, its layout at least %d; document %dx%d\n", status->width(),
                status->layout()->minimumSize().width(), doc->width(), doc->height());
    for (QWidget *f : qAsConst(fields))
        std::printf("  %s %s %d..%d min %d hint %d\n", f->metaObject()->className(), qPrintable(f->objectName()), f->x(),
                    f->geometry().right(), f->minimumSizeHint().width(), f->sizeHint().width());
    if (right >= status->width()) {
        std::printf("strip cut: %d of %d\n", right + 1, status->width());
        fits = false;
    }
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
