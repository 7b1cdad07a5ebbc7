// Drives the running main window for the end-to-end runs of the English
// names and of a live style change, under a private X display with a window
// manager. A generated profile is open in both.
//
//   names: the distance-normalisation dialog opened with its ribbon button,
//     each choice of its type box measured as the program's style draws it
//     (text beside the arrow), and the names of the commands the user reads:
//     the ribbon's pages, groups and buttons, the menus, the docks' menus and
//     the titles of the dialogs the window holds.
//   style live|start: the window after choosing Office 2016 Black from the
//     style menu (live) or as started in it (start: the settings name it);
//     the window is saved as SHOTDIR/PREFIX-window.png.
//
// usage: mirdale_e2e_english_names WORKDIR SHOTDIR PREFIX names|style [live|start]
#include "DriverSupport.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonGroup.h"
#include "platform/ribbon/RibbonPage.h"
#include "processing/ScansStdDialog.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <cstdio>

using driver::pause;
using driver::print;
using Qtitan::RibbonGroup;
using Qtitan::RibbonPage;

namespace {
using driver::prefixedShot;
using driver::shotPrefix;

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

// Every choice of a combo box, as drawn beside its arrow: the text's width
// and the room the style gives it.
void measureCombo(QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
        const int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        print(QStringLiteral("choice \"%1\": text %2, room %3 of %4: %5")
                  .arg(combo->itemText(i))
                  .arg(need)
                  .arg(field.width())
                  .arg(combo->width())
                  .arg(need <= field.width() ? QStringLiteral("whole") : QStringLiteral("cut")));
    }
}

void printMenu(const QString &where, QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            printMenu(where + QStringLiteral(" > ") + plain(a->text()), a->menu());
        else if (!a->text().isEmpty())
            print(QStringLiteral("menu: ") + where + QStringLiteral(" > ") + plain(a->text()));
    }
}

int names(MainWindow &mw)
{
    QAction *normalise = driver::translatedAction(mw, "距离规范");
    if (!normalise) {
        print(QStringLiteral("no distance normalisation button"));
        return 1;
    }
    normalise->trigger();
    ScansStdDialog *d = mw.scansStdDialog();
    for (int t = 0; t < 50 && !d->isVisible(); ++t)
        pause(100);
    pause(800);
    print(QStringLiteral("dialog: ") + d->windowTitle());
    auto *type = d->findChild<QComboBox *>(QStringLiteral("comboBox_stdtype"));
    print(QStringLiteral("style: ") + QString::fromLatin1(type->style()->metaObject()->className()) + QStringLiteral(", font: ")
          + QFontInfo(type->font()).family() + QLatin1Char(' ') + QString::number(QFontInfo(type->font()).pixelSize()) + QStringLiteral("px"));
    measureCombo(type);
    prefixedShot(QStringLiteral("normalise.png"));
    d->grab().save(driver::shotDir() + QLatin1Char('/') + shotPrefix() + QStringLiteral("-normalise-dialog.png"));
    type->setCurrentIndex(1);
    pause(300);
    type->setCurrentIndex(0);
    d->hide();

    // The names the user reads.
    for (RibbonPage *page : mw.ribbonBar()->pages()) {
        for (RibbonGroup *g : page->findChildren<RibbonGroup *>()) {
            for (QAction *a : g->actions())
                if (!a->isSeparator() && !a->text().isEmpty())
                    print(QStringLiteral("ribbon: ") + plain(page->title()) + QStringLiteral(" > ") + plain(g->title())
                          + QStringLiteral(" > ") + plain(a->text()));
        }
    }
    for (QMenu *m : mw.findChildren<QMenu *>())
        if (!m->parentWidget() || !qobject_cast<QMenu *>(m->parentWidget()))
            printMenu(plain(m->title().isEmpty() ? m->objectName() : m->title()), m);
    for (QDockWidget *dock : mw.findChildren<QDockWidget *>())
        for (QMenu *m : dock->findChildren<QMenu *>())
            printMenu(QStringLiteral("dock ") + plain(dock->windowTitle()), m);
    for (QDockWidget *dock : mw.findChildren<QDockWidget *>())
        for (QAction *a : dock->findChildren<QAction *>())
            if (!a->isSeparator() && !a->text().isEmpty())
                print(QStringLiteral("dock action: ") + plain(dock->windowTitle()) + QStringLiteral(" > ") + plain(a->text()));
    print(QStringLiteral("anomaly list button: ")
          + plain(QCoreApplication::translate("ExceptioListDialog", "导出报表")));
    // The export-images dialog as the profile's command opens it.
    driver::onNextModal([](QDialog *dialog) {
        print(QStringLiteral("dialog title: ExportImageDialog | ") + dialog->windowTitle());
        dialog->reject();
    });
    mw.exportImages();
    pause(500);
    for (QDialog *dialog : mw.findChildren<QDialog *>())
        if (!dialog->windowTitle().isEmpty())
            print(QStringLiteral("dialog title: ") + QString::fromLatin1(dialog->metaObject()->className())
                  + QStringLiteral(" | ") + dialog->windowTitle());
    return 0;
}

int style(MainWindow &mw, bool live)
{
    if (live) {
        QAction *black = nullptr;
        for (QAction *a : mw.styleSubMenu()->actions())
            for (QAction *e : a->menu() ? a->menu()->actions() : QList<QAction *>{a})
                if (e->objectName() == QLatin1String("Office2016Black"))
                    black = e;
        if (!black) {
            print(QStringLiteral("no Office 2016 Black in the style menu"));
            return 1;
        }
        // As a click in the menu does: the entry is checked and the menu
        // tells the window.
        black->setChecked(true);
        QMetaObject::invokeMethod(&mw, "styleChanged", Q_ARG(QAction *, black));
        pause(2000);
    }
    print(QStringLiteral("style: ") + mw.styleName());
    prefixedShot(QStringLiteral("screen.png"));
    mw.grab().save(driver::shotDir() + QLatin1Char('/') + shotPrefix() + QStringLiteral("-window.png"));
    for (QComboBox *c : mw.ribbonBar()->findChildren<QComboBox *>())
        if (c->toolTip() == QCoreApplication::translate("MainWindow", "切换雷达数据调色板"))
            print(QStringLiteral("colour-value combo: %1 x %2, icons %3 x %4")
                      .arg(c->width()).arg(c->height()).arg(c->iconSize().width()).arg(c->iconSize().height()));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work, "WORKDIR SHOTDIR PREFIX names|style [live|start]", 4))
        return 2;
    shotPrefix() = QString::fromLocal8Bit(argv[3]);
    const QString mode = QString::fromLocal8Bit(argv[4]);
    driver::answerPromptsWithOk();

    ProfileWriter line(512, 800);
    line.header().setTag(0);
    line.noise(300).reflector({60, 0.02, 9000}).reflector({150, 0, 7000});
    // One folder name in every run: the status bar shows it.
    QDir().mkpath(work + QStringLiteral("/survey"));
    const QString path = work + QStringLiteral("/survey/L1.grd");
    line.write(path);

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    if (!mw.openGrdView({QFileInfo(path)}, QStringLiteral("L1"), false)) {
        print(QStringLiteral("the profile did not open"));
        return 1;
    }
    pause(2500);
    const int rc = mode == QLatin1String("names") ? names(mw)
                                                  : style(mw, argc > 5 && QLatin1String(argv[5]) == QLatin1String("live"));
    print(QStringLiteral("done"));
    return rc;
}
