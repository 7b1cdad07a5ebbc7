// Drives the running main window through the shell's repairs, for the
// end-to-end run under a private X display: the start-up without connection
// warnings; Default after another style gives the title row and its logo
// badge back as at start; the field-file conversion refuses a file without a
// whole trace with the reason; a new project that runs out of room leaves no
// folders; a one-click run removes what a run killed while it copied its
// input left; an anomaly report that no program can show says where it is.
// Every message is shown as the user sees it, shot and printed.
//
// usage: mirdale_e2e_shell_repairs WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonStyle.h"
#include "shell/MainWindow.h"
#include "shell/NewProjectDialog.h"
#include "support/ProfileWriter.h"
#include "support/WriterNames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace driver;

namespace {
QQueue<QVariant> g_files; // answers to file dialogs, in order
QString g_step;           // names the shots of the messages of a step
int g_shown = 0;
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
        if (l->isVisible() && !l->pixmap(Qt::ReturnByValue).isNull())
            t.badge = row.copy(QRect(l->mapTo(bar, QPoint(0, 0)), l->size()));
    return t;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
    g_previous = qInstallMessageHandler(countConnectionWarnings);

    // File dialogs are answered; messages are shown as they are, shot and closed.
    prompt::setHandler([](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::OpenFile:
        case prompt::Kind::OpenFiles:
        case prompt::Kind::Directory:
        case prompt::Kind::SaveFile: {
            const QVariant v = g_files.isEmpty() ? QVariant() : g_files.dequeue();
            return prompt::Reply{v.isValid(), v};
        }
        default: {
            limitFileSize(-1); // the shot is a file too
            print(QStringLiteral("message: ") + r.title + QLatin1Char('|') + r.text);
            return showShotAndClose(r, QStringLiteral("repairs-%1-%2.png").arg(g_step).arg(++g_shown));
        }
        }
    });

    MainWindow mw;
    mw.show();
    pause(1500);
    print(QStringLiteral("connection warnings at start-up: %1").arg(g_connectionWarnings));

    // The style a first start shows, another style, then Default.
    const TitleRow start = titleRow(mw);
    print(QStringLiteral("start style: %1, title row %2").arg(mw.styleName(), start.colour));
    shot(QStringLiteral("repairs-style-1-start.png"));
    for (const char *other : {"Office2013White", "Office2016Black"}) {
        mw.optionMenu()->popup(mw.mapToGlobal(QPoint(mw.width() - 300, 30)));
        QAction *entry = styleEntry(mw, QLatin1String(other));
        if (!entry)
            return 1;
        // As a click on the entry: the menu reports it.
        entry->trigger();
        QMetaObject::invokeMethod(mw.styleSubMenu(), "triggered", Q_ARG(QAction *, entry));
        mw.optionMenu()->hide();
        print(QStringLiteral("style %1: title row %2").arg(QLatin1String(other), titleRow(mw).colour));
        shot(QStringLiteral("repairs-style-2-%1.png").arg(QLatin1String(other)));
        QAction *def = styleEntry(mw, QStringLiteral("Default"));
        def->trigger();
        QMetaObject::invokeMethod(mw.styleSubMenu(), "triggered", Q_ARG(QAction *, def));
        const TitleRow back = titleRow(mw);
        print(QStringLiteral("Default after %1: title row %2, badge as at start %3")
                  .arg(QLatin1String(other), back.colour)
                  .arg(!start.badge.isNull() && back.badge == start.badge ? 1 : 0));
        shot(QStringLiteral("repairs-style-3-default-after-%1.png").arg(QLatin1String(other)));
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
    g_step = QStringLiteral("field");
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
    g_step = QStringLiteral("project");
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
    g_step = QStringLiteral("oneclick");
    const QString batch = work + QStringLiteral("/data/批量处理");
    QDir().mkpath(batch);
    const QString left = killedWriterTemporary(killedWriterTemporary(batch + QStringLiteral("/A-IN.grd")));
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
    g_step = QStringLiteral("report");
    if (!doc)
        return 1;
    auto *e = new Exception(QRectF(150, 40, 40, 60));
    e->setTypeName(QStringLiteral("空洞"));
    doc->addExc(e, 0);
    doc->repaintViews();
    pause(500);
    const QString report = work + QStringLiteral("/A-异常报告.docx");
    g_files << report;
    doc->exportExcReport({QStringLiteral("A")});
    print(QStringLiteral("report written: %1").arg(QFileInfo(report).size() > 0 ? 1 : 0));
    print(QStringLiteral("connection warnings: %1").arg(g_connectionWarnings));
    print(QStringLiteral("done"));
    return app.exec();
}
