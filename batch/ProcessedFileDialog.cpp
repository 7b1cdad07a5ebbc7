/*
 * Makes field copies of the .grd and .eic files of a folder. Confirming closes the dialog, then
 * buildSteps checks the header of each file and returns one step per file to convert. A
 * FileProcessThread works through the steps while a ProgressDialog runs in front. Alarms of the
 * worker come back to this dialog, which shows and counts them, and the count decides whether the
 * closing success message appears.
 */
#include "ProcessedFileDialog.h"
#include "ui_ProcessedFileDialog.h"
#include "core/ReadFile.h"

#include "FileToolMessages.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"
#include "platform/Prompt.h"
#include "views/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QSet>

using filetoolmsg::notice;

ProcessedFileDialog::ProcessedFileDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ProcessedFileDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("现场文件"));
}

ProcessedFileDialog::~ProcessedFileDialog()
{
    delete ui;
}

// The base ends at the first dot, so /d/x.1.grd gives /d/proc/x-P.grd. The part between the dots
// is lost, which is why buildSteps has to look for clashes.
QString ProcessedFileDialog::outputPath(const QFileInfo &file)
{
    return QStringLiteral("%1/%2%3.%4")
        .arg(file.path() + QStringLiteral("/proc"), file.fileName().section(QLatin1Char('.'), 0, 0),
             QStringLiteral("-P"), file.suffix());
}

QList<QProcessParam *> ProcessedFileDialog::buildSteps(const QString &folder, int *refused)
{
    if (refused)
        *refused = 0;
    QList<QFileInfo> files;
    listFilesBySuffix(folder, files, {QStringLiteral(".grd"), QStringLiteral(".eic")});
    QList<QProcessParam *> steps;
    QSet<QString> outputs;
    for (const QFileInfo &fi : qAsConst(files)) {
        readfile::File f(fi.filePath());
        RadarHeader h;
        if (!readfile::open(f) || !h.read(&f) || !h.isValid(f.size())) {
            // Refused as opening refuses it: with what is wrong with the file.
            notice(headercheck::withReason(
                filetoolmsg::openFailed(fi.filePath(), QT_TRANSLATE_NOOP("FileTools", "失败！- 052")),
                headercheck::fileProblem(fi.filePath())));
            if (refused)
                ++*refused;
            continue;
        }
        // A file with the lowest tag bit set is left out without a message and does not count as
        // refused.
        if (h.tag() & 1u)
            continue;
        const QString out = outputPath(fi);
        // Two field files can name one copy (x.1.grd and x.2.grd); the first keeps it.
        if (outputs.contains(out.toLower())) {
            notice(tr("文件%1的现场文件%2与其他文件重名，未处理！").arg(fi.filePath(), out));
            if (refused)
                ++*refused;
            continue;
        }
        // Kept in lower case, because A-P.grd and a-P.grd are one file on a file system that
        // ignores case.
        outputs.insert(out.toLower());
        auto *step = new QProcessParam;
        step->setFilePath(fi.filePath());
        step->setOutFilePath(out);
        steps << step;
    }
    return steps;
}

void ProcessedFileDialog::on_pushButton_browsein_clicked()
{
    const QString dir = prompt::getExistingDirectory(nullptr, tr("文件路径"), QDir::currentPath());
    if (!dir.isEmpty())
        ui->lineEdit_filepathin->setText(dir);
}

void ProcessedFileDialog::on_pushButton_confirm_clicked()
{
    const QString folder = ui->lineEdit_filepathin->text();
    if (folder.isEmpty()) {
        notice(tr("文件路径不能为空！"));
        return;
    }
    // This hides the dialog but does not leave the slot: the rest still runs on this object, which
    // must stay alive until the worker is done.
    accept();

    int refused = 0;
    const QList<QProcessParam *> steps = buildSteps(folder, &refused);
    if (steps.isEmpty()) {
        // Files that needed it were refused, each with its own message.
        notice(refused > 0 ? tr("没有数据文件能够生成现场文件！") : tr("没有需要生成现场文件的数据文件！"));
        return;
    }
    ProgressDialog progress(this);
    FileProcessThread worker;
    connect(&worker, SIGNAL(processProgressChanged(int, int, int, QVariant)), &progress,
            SLOT(onProcessStepChanged(int, int, int, QVariant)));
    connect(&worker, SIGNAL(finished()), &progress, SLOT(onFinished()));
    connect(&worker, SIGNAL(showProcessAlarm(QString)), this, SLOT(onShowProcessAlarm(QString)));
    progress.setThread(&worker);
    progress.setPath(folder);
    progress.setProgressKind(1);
    worker.setJobKind(JobKind::ConvertFieldFiles);
    worker.setProcessParams(steps);
    // Reset before the start, or alarms of an earlier run would suppress the success message of
    // this one.
    m_alarms = 0;
    worker.start();
    const int result = progress.exec();
    // The worker is a local object, and a QThread must not be destroyed while it still runs.
    worker.wait();
    if (result == QDialog::Accepted && m_alarms == 0)
        notice(tr("现场文件生成完成！"));
}

void ProcessedFileDialog::onShowProcessAlarm(QString msg)
{
    ++m_alarms;
    notice(msg);
}

void ProcessedFileDialog::on_pushButton_cancel_clicked()
{
    reject();
}
