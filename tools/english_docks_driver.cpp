// Drives the running main window for the end-to-end run of the dialogs' and
// docks' texts in one language, under a private X display with a window
// manager: opens a generated profile, marks an anomaly in the anomaly dock
// (double click) beside a selected one under each style given, shows the
// layer-thickness report with its segment table, the profile-image export
// dialog and the line colour button's colour chooser. A screenshot of the
// screen is saved at each step; what is cut and what the user reads is
// printed.
//
// usage: mirdale_e2e_english_docks WORKDIR SHOTDIR PREFIX zh|en STYLE...
#include "DriverSupport.h"
#include "core/Exception.h"
#include "document/ChannelFileKeys.h"
#include "document/GRDView.h"
#include "platform/ribbon/PopupColorButton.h"
#include "shell/MainWindow.h"
#include "shell/ObjectDock.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>

using driver::onNextModal;
using driver::pause;
using driver::prefixedShot;
using driver::print;

namespace {
void fillDock(MainWindow &w, GRDView *view)
{
    QMap<QString, QList<Exception *>> excs;
    const QStringList keys = channelFileKeys(view->fileList());
    for (int c = 0; c < keys.size(); ++c)
        for (int i = 0; i < view->excCount(c); ++i)
            excs[keys.at(c)] << view->exc(i, c);
    w.onFillExceptionDock(view->profileName(), excs);
}

// Each header of the table against the width its section has.
void printHeaders(QTableWidget *t)
{
    QHeaderView *h = t->horizontalHeader();
    for (int i = 0; i < t->columnCount(); ++i) {
        const QString text = t->horizontalHeaderItem(i) ? t->horizontalHeaderItem(i)->text() : QString();
        const int need = h->sectionSizeHint(i);
        print(QStringLiteral("header \"%1\": needs %2 px, section %3 px%4")
                  .arg(text)
                  .arg(need)
                  .arg(h->sectionSize(i))
                  .arg(h->sectionSize(i) < need ? QStringLiteral(" CUT") : QString()));
    }
}
// Each choice box of the dialog against the width its longest item needs.
void printBoxes(QWidget *d)
{
    for (QComboBox *c : d->findChildren<QComboBox *>())
        if (c->isVisible())
            print(QStringLiteral("box %1 \"%2\": %3 px, needs %4 px%5")
                      .arg(c->objectName(), c->currentText())
                      .arg(c->width())
                      .arg(c->sizeHint().width())
                      .arg(c->width() < c->sizeHint().width() ? QStringLiteral(" CUT") : QString()));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work, "WORKDIR SHOTDIR PREFIX zh|en STYLE...", 4))
        return 2;
    driver::shotPrefix() = QString::fromLocal8Bit(argv[3]);
    {
        QSettings s;
        s.setValue(QStringLiteral("lan"), QLatin1String(argv[4]) == QLatin1String("en") ? 1 : 0);
    }
    driver::answerPromptsWithOk();
    MainWindow w;
    w.showMaximized();
    pause(1500);
    const QList<QFileInfo> files{QFileInfo(work + "/demo-L1.grd"), QFileInfo(work + "/demo-L2.grd")};
    GRDView *doc = w.openGrdView(files, QStringLiteral("demo-L1-L2"), false);
    if (!doc) {
        print("no document");
        return 1;
    }
    pause(2500);

    // The anomaly dock: the first item marked by a double click, the second selected.
    for (int i = 0; i < 3; ++i) {
        auto *e = new Exception(QRectF(40 + 60 * i, 30, 40, 30));
        e->setTypeName(QCoreApplication::translate("MainWindow", "空洞"));
        doc->appendExc(e, 0);
    }
    fillDock(w, doc);
    QTreeWidget *tree = w.anomalyDock()->treeWidget();
    QTreeWidgetItem *profile = w.anomalyDock()->profileItem(doc->profileName());
    QTreeWidgetItem *file = nullptr;
    for (int i = 0; profile && i < profile->childCount() && !file; ++i)
        file = profile->child(i)->childCount() >= 2 ? profile->child(i) : nullptr;
    if (!file && profile && profile->childCount() >= 2)
        file = profile; // one channel: the anomalies stand under the profile
    if (!file || file->childCount() < 2) {
        print(QStringLiteral("the dock lists no anomalies (%1 channels, %2 anomalies)")
                  .arg(doc->chanCount())
                  .arg(doc->excCount(0)));
        return 1;
    }
    for (int a = 5; a < argc; ++a) {
        const QString style = QString::fromLocal8Bit(argv[a]);
        w.applyStyle(style);
        pause(500);
        w.exceptionTreeItemDoubleClicked(file->child(0), 0);
        tree->setCurrentItem(file->child(1));
        file->child(1)->setSelected(true);
        pause(300);
        const QColor marked = file->child(0)->foreground(0).color();
        print(QStringLiteral("%1: marked item %2 on %3, selected item under %4 on %5")
                  .arg(style, marked.name(), file->child(0)->background(0).color().name(),
                       tree->palette().color(QPalette::HighlightedText).name(),
                       tree->palette().color(QPalette::Highlight).name()));
        prefixedShot(QStringLiteral("dock-") + style + QStringLiteral(".png"));
    }

    // The layer-thickness report with its segment panel.
    w.showLayerReportDialog(doc);
    pause(800);
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeWindow())) {
        driver::click(d, "pushButton_segdesignthick"); // the segment panel
        pause(800);
        print(QStringLiteral("thickness report %1x%2").arg(d->width()).arg(d->height()));
        if (auto *t = d->findChild<QTableWidget *>(QStringLiteral("tableWidget_segdesignthick")))
            printHeaders(t);
        printBoxes(d);
        prefixedShot(QStringLiteral("thickness.png"));
        d->close();
    }
    pause(300);

    // The profile-image export dialog.
    onNextModal([](QDialog *d) {
        print(QStringLiteral("export dialog %1x%2").arg(d->width()).arg(d->height()));
        printBoxes(d);
        prefixedShot(QStringLiteral("export.png"));
        d->reject();
    });
    w.exportImages();
    pause(300);

    // The line colour button's colour chooser.
    if (auto *button = w.findChild<Qtitan::PopupColorButton *>()) {
        onNextModal([](QDialog *d) {
            print(QStringLiteral("colour chooser: \"%1\"").arg(d->windowTitle()));
            prefixedShot(QStringLiteral("colour.png"));
            d->reject();
        });
        button->menu()->actions().constLast()->trigger();
    }
    pause(300);
    print("done");
    return 0;
}
