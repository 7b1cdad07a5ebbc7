// Drives the running main window through the shell's repairs, for the
// end-to-end run under a private X display: the start-up without connection
// warnings; Default after another style gives the title row and its logo
// badge back as at start; the field-file conversion refuses a file without a
// whole trace with the reason; a new project that runs out of room leaves no
// folders; a one-click run removes what a run killed while it copied its
// input left; an anomaly report that no program can show says where it is.
// Every message is shown as the user sees it, shot and printed.
//
// The logo badge is shot and measured under every style of the menu. With
// "--styles A,B SHOT" it only chooses those styles and saves the screen, to
// be compared with a start under the last of them; with "--document" a
// profile is open while they are chosen.
//
// usage: mirdale_e2e_shell_repairs WORKDIR SHOTDIR [--styles A,B SHOT [--document]]
#include "DriverSupport.h"
#include "core/Exception.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonStyle.h"
#include "shell/MainWindow.h"
#include "shell/NewProjectDialog.h"
#include "support/ProfileWriter.h"
#include "support/StyleMenu.h"
#include "support/WriterNames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QCursor>
#include <cmath>
#include <cstdio>

using namespace driver;

namespace {
int g_connectionWarnings = 0;
QtMessageHandler g_previous = nullptr;

void countConnectionWarnings(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtWarningMsg
        && (msg.startsWith(QLatin1String("QMetaObject::connectSlotsByName"))
            || msg.startsWith(QLatin1String("QObject::connect"))))
        ++g_connectionWarnings;
    if (g_previous)
        g_previous(type, context, msg);
}

QAction *styleEntry(MainWindow &w, const QString &name)
{
    for (QAction *a : w.styleSubMenu()->actions()) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            for (QAction *s : a->menu()->actions())
                if (s->objectName() == name)
                    return s;
    }
    return nullptr;
}

// Chooses a style as a click on its entry of the Options menu does.
bool chooseStyle(MainWindow &w, const QString &name)
{
    w.optionMenu()->popup(w.mapToGlobal(QPoint(w.width() - 300, 30)));
    QAction *entry = styleEntry(w, name);
    if (entry) {
        entry->trigger();
        QMetaObject::invokeMethod(w.styleSubMenu(), "triggered", Q_ARG(QAction *, entry));
    }
    w.optionMenu()->hide();
    return entry != nullptr;
}


// The logo badge on the screen: its picture, and the contrast of its
// lettering (where the logo picture is opaque white) with the row beside it.
double badgeContrast(MainWindow &w, QImage *badge)
{
    pause(300);
    Qtitan::RibbonBar *bar = w.ribbonBar();
    QLabel *label = nullptr; // the picture on the title row
    for (QLabel *l : bar->findChildren<QLabel *>())
        if (l->isVisible() && !l->pixmap(Qt::ReturnByValue).isNull()
            && l->mapTo(bar, QPoint(0, 0)).y() < bar->titleRowHeight())
            label = l;
    if (!label)
        return 0;
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(), shown.size(),
                                            label->contentsRect());
    const QPoint at = label->mapToGlobal(drawn.topLeft());
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x() - 8, at.y(), shown.width() + 8,
                                                                      shown.height()).toImage();
    *badge = screen;
    const QImage logo = QImage(QStringLiteral(":/res/your_company_logo.png"))
                            .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QColor c = logo.pixelColor(x, y);
            if (c.alpha() >= 250 && c.red() >= 240 && c.green() >= 240 && c.blue() >= 240) {
                const QColor on = screen.pixelColor(x + 8, y);
                r += on.redF(), g += on.greenF(), b += on.blueF();
                ++n;
            }
        }
    if (n == 0)
        return 0;
    return Qtitan::contrastRatio(QColor::fromRgbF(r / n, g / n, b / n), screen.pixelColor(7, shown.height() / 2));
}

// The title row as drawn: its colour beside the caption, and the logo badge.
struct TitleRow {
    QString colour;
    QImage badge;
};

TitleRow titleRow(MainWindow &w)
{
    pause(500);
    Qtitan::RibbonBar *bar = w.ribbonBar();
    const QImage row = bar->grab(QRect(0, 0, bar->width(), bar->titleRowHeight() - 1)).toImage();
    TitleRow t;
    t.colour = row.pixelColor(bar->width() / 2 + 200, 2).name();
    for (QLabel *l : bar->findChildren<QLabel *>())
        if (l->isVisible() && !l->pixmap(Qt::ReturnByValue).isNull()
            && l->mapTo(bar, QPoint(0, 0)).y() < bar->titleRowHeight())
            t.badge = row.copy(QRect(l->mapTo(bar, QPoint(0, 0)), l->size()));
    return t;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    // File dialogs are answered; messages are shown as they are, shot and closed.
    if (!driver::setUpWithShots(argc, argv, &work, QStringLiteral("repairs")))
        return 2;
    g_prompts.titled = true;
    g_previous = qInstallMessageHandler(countConnectionWarnings);

    MainWindow mw;
    mw.show();
    pause(1500);
    // "--styles A,B SHOT": the window as started (its stored style), then with
    // the styles chosen in turn through the Options menu, saved as SHOT.
    if (argc > 5 && QLatin1String(argv[3]) == QLatin1String("--styles")) {
        const QStringList styles = QString::fromLocal8Bit(argv[4]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The pointer stays off the views from the start, so that the status
        // bar shows the same in every run whatever the layout was before.
        QCursor::setPos(0, QGuiApplication::primaryScreen()->size().height() - 1);
        if (argc > 6 && QLatin1String(argv[6]) == QLatin1String("--document")) {
            ProfileWriter line(512, 1500);
            line.header().setTag(3);
            line.noise(300).reflector({120, 0.02, 9000});
            // One folder for every run, as the status bar shows it.
            const QString folder = QDir::tempPath() + QStringLiteral("/mirdale-e2e-style");
            QDir().mkpath(folder);
            const QString path = folder + QStringLiteral("/D.grd");
            line.write(path);
            mw.openGrdView({QFileInfo(path)}, QStringLiteral("D"), false);
            pause(1500);
        }
        for (const QString &style : styles)
            if (!chooseStyle(mw, style))
                return 1;
        QCursor::setPos(0, QGuiApplication::primaryScreen()->size().height() - 1);
        print(QStringLiteral("style %1").arg(mw.styleName()));
        shot(QString::fromLocal8Bit(argv[5]), 1500);
        print(QStringLiteral("done"));
        return 0;
    }
    print(QStringLiteral("connection warnings at start-up: %1").arg(g_connectionWarnings));

    // The style a first start shows, another style, then Default.
    const TitleRow start = titleRow(mw);
    print(QStringLiteral("start style: %1, title row %2").arg(mw.styleName(), start.colour));
    shot(QStringLiteral("repairs-style-1-start.png"));
    for (const char *other : {"Office2013White", "Office2016Black"}) {
        if (!chooseStyle(mw, QLatin1String(other)))
            return 1;
        print(QStringLiteral("style %1: title row %2").arg(QLatin1String(other), titleRow(mw).colour));
        shot(QStringLiteral("repairs-style-2-%1.png").arg(QLatin1String(other)));
        chooseStyle(mw, QStringLiteral("Default"));
        const TitleRow back = titleRow(mw);
        print(QStringLiteral("Default after %1: title row %2, badge as at start %3")
                  .arg(QLatin1String(other), back.colour)
                  .arg(!start.badge.isNull() && back.badge == start.badge ? 1 : 0));
        shot(QStringLiteral("repairs-style-3-default-after-%1.png").arg(QLatin1String(other)));
    }
    // The logo badge under every style of the menu, the badges one under another.
    {
        const QStringList styles = menuStyles(mw);
        QImage sheet;
        QPainter p;
        for (int i = 0; i < styles.size(); ++i) {
            chooseStyle(mw, styles[i]);
            QImage badge;
            const double ratio = badgeContrast(mw, &badge);
            print(QStringLiteral("badge %1: contrast %2").arg(styles[i]).arg(ratio, 0, 'f', 1));
            if (sheet.isNull()) {
                sheet = QImage(badge.width() + 200, badge.height() * styles.size(), QImage::Format_RGB32);
                sheet.fill(Qt::white);
                p.begin(&sheet);
            }
            p.drawImage(0, i * badge.height(), badge);
            p.drawText(QRect(badge.width() + 6, i * badge.height(), 194, badge.height()), Qt::AlignVCenter,
                       styles[i]);
        }
        p.end();
        sheet.save(shotDir() + QStringLiteral("/repairs-badges.png"));
        chooseStyle(mw, QStringLiteral("Default"));
    }

    ProfileWriter line(256, 400);
    line.noise(300).reflector({60, 0.02, 9000});
    const QString field = work + QStringLiteral("/field");
    QDir().mkpath(field);
    line.header().setTag(0);
    line.write(field + QStringLiteral("/F1.grd"));
    line.write(field + QStringLiteral("/P2.grd"));
    QFile::resize(field + QStringLiteral("/P2.grd"), 1024 + 100); // part of one trace

    // The field-file conversion of that folder.
    g_prompts.step = QStringLiteral("field");
    onNextModal([&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_filepathin"))->setText(field);
        shot(QStringLiteral("repairs-field-dialog.png"));
        click(d, "pushButton_confirm");
    });
    mw.createProcessedFiles();
    print(QStringLiteral("field copies: ") + entries(field + QStringLiteral("/proc")).join(QLatin1Char(' ')));

    // A new project on a disk that has room for the project file only: a
    // small file system mounted by the script where it can, else a file size
    // limit on this process.
    g_prompts.step = QStringLiteral("project");
    const QString fullDisk = qEnvironmentVariable("E2E_FULL_DISK");
    const QString projects = (fullDisk.isEmpty() ? work : fullDisk) + QStringLiteral("/projects");
    print(QStringLiteral("out of room by: %1").arg(fullDisk.isEmpty() ? QStringLiteral("file size limit")
                                                                         : QStringLiteral("small file system")));
    const QString a = work + QStringLiteral("/data/A.grd");
    QDir().mkpath(work + QStringLiteral("/data"));
    line.header().setTag(3);
    line.write(a);
    onNextModal([&](QDialog *d) {
        auto *dialog = qobject_cast<NewProjectDialog *>(d);
        if (!dialog)
            return;
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_prjpath"))->setText(projects);
        dialog->addFiles({QFileInfo(a)});
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_prjname"))->setText(QStringLiteral("T"));
        shot(QStringLiteral("repairs-project-dialog.png"));
        if (fullDisk.isEmpty())
            limitFileSize(4096);
        click(d, "pushButton_ok");
    });
    mw.projectNew();
    limitFileSize(-1);
    print(QStringLiteral("project root: ") + entries(QFileInfo(projects).path()).join(QLatin1Char(' ')));
    shot(QStringLiteral("repairs-project-after.png"));

    // A one-click run in a batch folder where a run was killed while it
    // copied its input.
    g_prompts.step = QStringLiteral("oneclick");
    const QString batch = work + QStringLiteral("/data/批量处理");
    QDir().mkpath(batch);
    const QString left = killedWriterWorkingFile(killedWriterWorkingFile(batch + QStringLiteral("/A-IN.grd")));
    {
        QFile f(left);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(int(QFileInfo(a).size() / 2), '\0'));
    }
    print(QStringLiteral("batch folder before: ") + entries(batch).join(QLatin1Char(' ')));
    QPointer<GRDView> doc = mw.openGrdView({QFileInfo(a)}, QStringLiteral("A"), false);
    if (!doc)
        return 1;
    pause(1500);
    onNextModal([&](QDialog *d) {
        shot(QStringLiteral("repairs-oneclick-dialog.png"));
        click(d, "toolButton_confirm");
    });
    mw.runOneClickProcessing(doc);
    pause(3000);
    print(QStringLiteral("batch folder after: ") + entries(batch).join(QLatin1Char(' ')));
    shot(QStringLiteral("repairs-oneclick-after.png"));

    // An anomaly report where no program can show it.
    g_prompts.step = QStringLiteral("report");
    if (!doc)
        return 1;
    auto *e = new Exception(QRectF(150, 40, 40, 60));
    e->setTypeName(QStringLiteral("空洞"));
    doc->addExc(e, 0);
    doc->repaintViews();
    pause(500);
    const QString report = work + QStringLiteral("/A-异常报告.docx");
    g_prompts.files << report;
    doc->exportExcReport({QStringLiteral("A")});
    print(QStringLiteral("report written: %1").arg(QFileInfo(report).size() > 0 ? 1 : 0));
    print(QStringLiteral("connection warnings: %1").arg(g_connectionWarnings));
    print(QStringLiteral("done"));
    return app.exec();
}
