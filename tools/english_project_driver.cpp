// Drives the running main window under the English interface through a
// project's life, for the end-to-end run under a private X display: "New
// Project" with a field data file, the project browser (its data folder
// opened, its folders shown in English), the data file opened from the
// browser with a real double click (its processed copy), a running average
// on it, the anomaly table's save dialog and the amplitude export's dialog,
// the export-images dialog by distance, a split of the data file with its
// notice, the browser with the batch, export and split folders, and a real
// double click on a workbook no program on the desktop opens; then every
// folder and file of the project is printed as it is on disk.
//
// usage: mirdale_e2e_english_project WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "batch/SplitFileDialog.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonPage.h"
#include "reports/ExportImageDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/NewProjectDialog.h"
#include "shell/ProjectDock.h"
#include "support/ProfileWriter.h"
#include "ui_NewProjectDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

using namespace driver;

namespace {
GRDView *docNamed(MainWindow &w, const QString &name)
{
    QMdiSubWindow *sub = w.findSubWindow(name);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    for (int t = 0; t < ms && !done(); t += 100)
        pause(100);
    return done();
}

QProcessParam *moveAveStep(GRDView *doc)
{
    auto *step = new QProcessParam;
    step->setType(StepType::MoveAve);
    step->setFilePath(doc->filePath(0));
    step->setChan(0);
    step->setScanNum(doc->scanCount(0));
    auto *b = new MoveAveParam;
    b->window = 5;
    step->setParam(b);
    return step;
}

// What the browser shows of the project's folders, the data folder first.
void printBrowser(ProjectTreeView *tree)
{
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QModelIndex root = tree->rootIndex();
    QStringList shown;
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex at = model->index(r, 0, root);
        shown << model->fileName(at) + QStringLiteral(" (") + QFileInfo(model->filePath(at)).fileName()
                     + (tree->isExpanded(at) ? QStringLiteral(", open)") : QStringLiteral(")"));
    }
    print(QStringLiteral("browser: ") + shown.join(QStringLiteral("; ")));
}

// What the browser shows inside one folder.
void printFolder(ProjectTreeView *tree, const QString &folder, const QString &tag)
{
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QModelIndex at = model->index(folder);
    QStringList shown;
    for (int r = 0; r < model->rowCount(at); ++r) {
        const QModelIndex child = model->index(r, 0, at);
        shown << model->fileName(child) + QStringLiteral(" (") + QFileInfo(model->filePath(child)).fileName()
                     + QLatin1Char(')');
    }
    shown.sort();
    print(tag + QStringLiteral(": ") + shown.join(QStringLiteral("; ")));
}

// The real message box of the next message: saved as name once it is up,
// then closed; the handler steps aside meanwhile.
void realBoxes(const QString &name, const std::function<void()> &act)
{
    const prompt::Handler handler = prompt::setHandler(nullptr);
    auto seen = std::make_shared<bool>(false);
    onNextShown([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
                [name, seen](QWidget *w) {
                    auto *box = static_cast<QMessageBox *>(w);
                    print(QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(" | ")
                          + box->text().replace(QLatin1Char('\n'), QStringLiteral(" / ")));
                    shot(name, 300);
                    *seen = true;
                    box->accept();
                });
    act();
    // The desktop's answer for a file may come after the act.
    waitFor([seen] { return *seen; }, 10000);
    prompt::setHandler(handler);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;
    const QString tag = QFileInfo(shotDir()).fileName();

    // Messages are printed and shown as they come; file dialogs are the real ones.
    prompt::setHandler([&](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::SaveFile: {
            print(QStringLiteral("save dialog starts at: ") + r.dir);
            prompt::Reply a{true, prompt::showSaveDialog(r.parent, r.title, r.dir, r.filter)};
            a.asked = true;
            return a;
        }
        case prompt::Kind::OpenFile:
        case prompt::Kind::OpenFiles:
        case prompt::Kind::Directory:
            return prompt::Reply{false, QVariant()};
        default:
            print(QStringLiteral("message: ") + r.text);
            return showShotAndClose(r, tag + QStringLiteral("-message.png"));
        }
    });

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    print(QStringLiteral("first page: ") + mw.ribbonBar()->pages().value(0)->title());

    // A field file: opening it makes its processed copy first.
    ProfileWriter line(256, 600);
    line.header().setTag(0);
    line.noise(300).reflector({60, 0.02, 9000});
    QDir().mkpath(work + QStringLiteral("/field"));
    const QString data = work + QStringLiteral("/field/L1.grd");
    line.write(data);

    const QString folder = work + QStringLiteral("/projects/Survey");
    const QString prj = folder + QStringLiteral("/Survey.prj");
    onNextModal([&](QDialog *d) {
        auto *dialog = qobject_cast<NewProjectDialog *>(d);
        dialog->form()->lineEdit_prjpath->setText(work + QStringLiteral("/projects"));
        dialog->addFiles({QFileInfo(data)});
        dialog->form()->lineEdit_prjname->setText(QStringLiteral("Survey"));
        shot(tag + QStringLiteral("-1-new-project.png"));
        dialog->form()->pushButton_ok->click();
    });
    mw.projectNew();
    ProjectTreeView *tree = mw.projectBrowser()->treeOf(prj);
    if (!tree) {
        print(QStringLiteral("no project"));
        return 1;
    }
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QString radar = folder + QString::fromUtf8("/雷达数据");
    waitFor([&] { return model->rowCount(model->index(radar)) == 1; });
    shot(tag + QStringLiteral("-2-browser.png"));
    printBrowser(tree);

    // A real double click on the data file in the browser.
    const QModelIndex file = model->index(radar + QStringLiteral("/L1.grd"));
    tree->scrollTo(file);
    pause(300);
    const QPoint at = tree->viewport()->mapToGlobal(tree->visualRect(file).center());
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    if (!waitFor([&] { return docNamed(mw, QStringLiteral("L1-P")) != nullptr; })) {
        print(QStringLiteral("the data file did not open"));
        return 1;
    }
    pause(1500);
    GRDView *field = docNamed(mw, QStringLiteral("L1"));
    if (!field) {
        print(QStringLiteral("no field document"));
        return 1;
    }
    print(QStringLiteral("opened: L1 from the project: ") + (field->isFromProject() ? "yes" : "no"));

    // A running average on the project's file.
    mw.mdiArea()->setActiveSubWindow(mw.findSubWindow(QStringLiteral("L1")));
    field->applyProcess({moveAveStep(field)});
    const QString output = folder + QString::fromUtf8("/处理数据/L1-P00.grd");
    if (!waitFor([&] { return QFileInfo::exists(output) && docNamed(mw, QStringLiteral("L1-P00")); })) {
        print(QStringLiteral("no step output"));
        return 1;
    }
    pause(1500);
    tree->expand(model->index(folder + QString::fromUtf8("/处理数据")));
    shot(tag + QStringLiteral("-3-step.png"));
    printBrowser(tree);

    // The anomaly table's save dialog (the real one), then the amplitude export.
    GRDView *doc = docNamed(mw, QStringLiteral("L1-P00"));
    mw.mdiArea()->setActiveSubWindow(mw.findSubWindow(QStringLiteral("L1-P00")));
    onNextModal([&](QDialog *d) {
        shot(tag + QStringLiteral("-4-report-dialog.png"), 1000);
        if (auto *fd = qobject_cast<QFileDialog *>(d))
            print(QStringLiteral("save dialog shows: ") + fd->directory().absolutePath());
        d->reject();
    });
    doc->exportExcReportForms({QStringLiteral("L1-P00")});
    pause(500);
    onNextModal([&](QDialog *d) {
        shot(tag + QStringLiteral("-5-amplitude-dialog.png"), 1000);
        if (auto *path = d->findChild<QLineEdit *>(QStringLiteral("lineEdit_path")))
            print(QStringLiteral("amplitude export path: ") + path->text());
        d->reject();
    });
    mw.exportAmplitudes();
    pause(500);

    // The export-images dialog by distance: its unit reads whole.
    onNextModal([&](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("comboBox_type"))->setCurrentIndex(1);
        shot(tag + QStringLiteral("-6-image-dialog.png"), 800);
        auto *unit = d->findChild<QLabel *>(QStringLiteral("label_inter"));
        print(QStringLiteral("image interval unit: ") + unit->text() + QStringLiteral(", ")
              + (unit->width() >= unit->sizeHint().width() ? QStringLiteral("whole") : QStringLiteral("cut")));
        d->reject();
    });
    mw.exportImages();
    pause(500);

    // A split of the data file into two beside it, with its notice.
    realBoxes(tag + QStringLiteral("-7-split-notice.png"), [&] {
        onNextModal([&](QDialog *d) {
            auto *split = qobject_cast<SplitFileDialog *>(d);
            split->loadFile(radar + QStringLiteral("/L1.grd"));
            split->findChild<QSpinBox *>(QStringLiteral("spinBox_filenum"))->setValue(2);
            click(d, "pushButton_splitebyscan");
            d->reject();
        });
        mw.splitFile();
    });

    // The batch folder and an export folder as a run makes them; a workbook.
    QDir().mkpath(folder + QString::fromUtf8("/处理数据/批量处理"));
    QDir().mkpath(folder + QString::fromUtf8("/图形图像/L1-P00-导出剖面"));
    const QString book = folder + QString::fromUtf8("/报告报表/L1-第1层厚度.xlsx");
    QFile(book).open(QIODevice::WriteOnly);
    for (const char *sub : {"/雷达数据", "/处理数据", "/图形图像", "/报告报表"}) {
        const QString path = folder + QString::fromUtf8(sub);
        tree->expand(model->index(path));
        waitFor([&] { return model->rowCount(model->index(path)) > 0; });
    }
    pause(1000);
    shot(tag + QStringLiteral("-8-browser-folders.png"));
    for (const char *sub : {"/雷达数据", "/处理数据", "/图形图像"})
        printFolder(tree, folder + QString::fromUtf8(sub), QStringLiteral("in ") + QString::fromUtf8(sub + 1));

    // A real double click on the workbook: no program on this desktop opens it.
    realBoxes(tag + QStringLiteral("-9-no-program.png"), [&] {
        const QModelIndex bookAt = model->index(book);
        tree->scrollTo(bookAt);
        pause(300);
        const QPoint p = tree->viewport()->mapToGlobal(tree->visualRect(bookAt).center());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                           QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        pause(1500);
    });

    // The project on disk.
    QStringList listing;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        listing << QDir(work + QStringLiteral("/projects")).relativeFilePath(it.next());
    listing.sort();
    for (const QString &entry : listing)
        print(QStringLiteral("on disk: ") + entry);
    print(QStringLiteral("done"));
    return 0;
}
