/*
 * Collects data files in a table, checks them against the first file chosen and joins them in row
 * order on a background task. The first cell of a row carries the file's path, and checkBoxMap
 * finds the row's check box by that path, so table and map have to be filled and emptied together.
 * Adding checks headers before addFiles builds the rows; merging reads the paths back from the
 * table, runs the task and turns its result into a message. A close requested during a merge is
 * carried out after the task has returned.
 */
#include "MergeFileDialog.h"
#include "ui_MergeFileDialog.h"
#include "core/ReadFile.h"

#include "BackgroundTask.h"
#include "FileToolMessages.h"
#include "core/HeaderCheck.h"
#include "core/RadarHeader.h"
#include "engine/FileProcessThread.h"
#include "engine/FileTools.h"
#include "platform/Prompt.h"
#include "views/FileUtils.h"

#include <cerrno>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>

using filetoolmsg::notice;

namespace {
// Column 0 keeps the file's path under this role, because its text shows only the file name.
constexpr int PathRole = Qt::UserRole + 1;

// Reads the header of a data file; false when it cannot be opened.
bool readHeader(const QString &path, RadarHeader &h)
{
    readfile::File f(path);
    // Also false when the file opens but its header cannot be read; h is not to be used then.
    return readfile::open(f) && h.read(&f);
}

// The refusal of files that cannot be joined, naming the file and the fields
// in which it differs.
QString mismatch(const QString &fileName, const QString &reason)
{
    const QString refusal = MergeFileDialog::tr("所选文件不满足合并条件！");
    // An empty reason gives the bare refusal, and the file is then not named.
    return reason.isEmpty() ? refusal : headercheck::withReason(refusal, headercheck::named(fileName, reason));
}
} // namespace

MergeFileDialog::MergeFileDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::MergeFileDialog), m_task(new BackgroundTask(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("合并文件"));
    // Nothing is ticked yet; onFileSelected enables the button with the first tick.
    ui->pushButton_delete->setEnabled(false);

    QTableWidget *t = ui->tableWidget_filelist;
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels({tr("文件名称"), tr("文件大小"), tr("创建时间"), tr("选择文件")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call above, which sets every column to stretch; the name column alone can
    // then be resized by the user.
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    connect(m_task, &BackgroundTask::progressChanged, ui->progressBar, &QProgressBar::setValue);
}

MergeFileDialog::~MergeFileDialog()
{
    delete ui;
}

bool MergeFileDialog::isMerging() const
{
    return m_task->isRunning();
}

QList<QFileInfo> MergeFileDialog::fileInfos() const
{
    QList<QFileInfo> out;
    QTableWidget *t = ui->tableWidget_filelist;
    // The rows are read rather than checkBoxMap, because the map is sorted by path and would lose
    // the row order that the merge follows.
    for (int r = 0; r < t->rowCount(); ++r)
        if (const QTableWidgetItem *it = t->item(r, 0))
            out << QFileInfo(it->data(PathRole).toString());
    return out;
}

void MergeFileDialog::on_pushButton_browse_clicked()
{
    const QString dir = prompt::getExistingDirectory(this, tr("输出路径"), ui->lineEdit_outpath->text());
    // A cancelled folder dialog returns an empty string, and the path entered before then stays.
    if (!dir.isEmpty())
        ui->lineEdit_outpath->setText(dir);
}

void MergeFileDialog::on_pushButton_add_clicked()
{
    const QStringList chosen = prompt::getOpenFileNames(
        this, tr("选择文件"), QString(),
        tr("雷达文件(*%1);;EIC文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic")));
    if (chosen.isEmpty())
        return;

    // The first chosen file is the reference of this selection: it must hold
    // a sound header and traces, or nothing of the selection is compared.
    const QString &refPath = chosen.first();
    RadarHeader ref;
    {
        readfile::File f(refPath);
        const bool opened = readfile::open(f);
        // The order of the tests matters: the header is read only from an opened file, and isValid
        // looks only at a header that was read. A file of exactly RadarHeader::Size bytes has a
        // header and no traces, hence the strict comparison.
        const bool sound = opened && ref.read(&f) && ref.isValid(f.size()) && f.size() > RadarHeader::Size;
        if (!sound) {
            // A file that opened but holds no more than a header is explained by its size; other
            // failures are explained from the path.
            const QString why = opened && f.size() <= RadarHeader::Size ? headercheck::sizeProblem(f.size())
                                                                        : headercheck::fileProblem(refPath);
            notice(headercheck::withReason(
                filetoolmsg::openFailed(refPath, QT_TRANSLATE_NOOP("FileTools", "失败！- 021")), why));
            return;
        }
    }
    QList<QFileInfo> listed = fileInfos();
    // Case is ignored, so D:/a.grd and d:/A.GRD count as the same file.
    auto isListed = [&listed](const QString &path) {
        for (const QFileInfo &fi : listed)
            if (fi.filePath().compare(path, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    // Accepted files wait here and reach the table only after the whole selection has been gone
    // through.
    QList<QFileInfo> add;
    // A reference already listed keeps its row and still serves as reference.
    if (!isListed(refPath))
        add << QFileInfo(refPath);
    for (int i = 1; i < chosen.size(); ++i) {
        const QString &path = chosen.at(i);
        const QFileInfo fi(path);
        // Files already listed, or with nothing behind the header, are passed over without a
        // message.
        if (isListed(path) || fi.size() <= RadarHeader::Size)
            continue;
        RadarHeader h;
        // A file that fails the validity check (one without a whole trace
        // among them) is refused with its reason; the others go on.
        if (!readHeader(path, h) || !h.isValid(fi.size())) {
            notice(headercheck::withReason(
                filetoolmsg::openFailed(path, QT_TRANSLATE_NOOP("FileTools", "失败！- 022")),
                headercheck::fileProblem(path)));
            continue;
        }
        // A file of another kind ends the whole addition: the return comes before addFiles, so
        // files accepted earlier in this loop are not listed either.
        if (!headercheck::sameKind(h, ref)) {
            notice(mismatch(fi.fileName(), headercheck::differenceText(h, ref)));
            return;
        }
        add << fi;
    }
    addFiles(add);
}

void MergeFileDialog::addFiles(const QList<QFileInfo> &files)
{
    QTableWidget *t = ui->tableWidget_filelist;
    for (const QFileInfo &fi : files) {
        // Tested again because files also arrive here without the checks of the add button, as
        // when the delete button rebuilds the table.
        if (fi.size() <= RadarHeader::Size)
            continue;
        const QString path = fi.filePath();
        RadarHeader h;
        if (!readHeader(path, h)) {
            notice(headercheck::withReason(
                filetoolmsg::openFailed(path, QT_TRANSLATE_NOOP("FileTools", "失败！- 025")),
                headercheck::fileProblem(path)));
            continue;
        }
        const int row = t->rowCount();
        t->insertRow(row);
        auto *name = new QTableWidgetItem(fi.fileName());
        name->setData(PathRole, path);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        t->setItem(row, 0, name);
        auto *size = new QTableWidgetItem(sizeText(quint64(fi.size())));
        size->setTextAlignment(Qt::AlignCenter);
        t->setItem(row, 1, size);
        // This is the time recorded in the radar header, not the file system's, which is why the
        // header had to be read.
        auto *created = new QTableWidgetItem(h.createTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        created->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        t->setItem(row, 2, created);

        // The box sits in a plain widget so that the layout can centre it in the cell.
        // setCellWidget gives the table ownership of that widget, and the box goes with it when
        // the row is removed.
        auto *cell = new QWidget;
        auto *box = new QCheckBox(cell);
        auto *lay = new QHBoxLayout(cell);
        lay->addWidget(box);
        lay->setAlignment(Qt::AlignCenter);
        lay->setContentsMargins(0, 0, 0, 0);
        t->setCellWidget(row, 3, cell);
        connect(box, &QCheckBox::stateChanged, this, &MergeFileDialog::onFileSelected);
        // The map holds one box per path, so a path must not be added twice: the second insert
        // would replace the first row's box, which select-all and delete would then no longer
        // reach.
        checkBoxMap.insert(path, box);
    }
    t->resizeRowsToContents();
    t->scrollToTop();
    t->selectRow(0);
}

void MergeFileDialog::clearFiles()
{
    // Destroying a ticked box sends no stateChanged, so onFileSelected cannot bring the count down
    // and it is reset here.
    checkedCount = 0;
    ui->tableWidget_filelist->clearContents();
    ui->tableWidget_filelist->setRowCount(0);
}

void MergeFileDialog::on_pushButton_delete_clicked()
{
    if (checkedCount < 1) {
        notice(tr("请先选中文件！"));
        return;
    }
    if (prompt::question(this, tr("删除"), tr("确认删除文件?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<QFileInfo> keep;
    for (auto it = checkBoxMap.cbegin(); it != checkBoxMap.cend(); ++it)
        if (!it.value()->isChecked())
            keep << QFileInfo(it.key());
    // The paths to keep are gathered before this point because that needs the boxes. The map is
    // emptied before clearFiles destroys the boxes it points to, and addFiles then enters the new
    // ones.
    checkBoxMap.clear();
    clearFiles();
    addFiles(keep);
    // The rebuilt boxes start unticked and send no signal, so the button has to be disabled by
    // hand.
    ui->pushButton_delete->setEnabled(false);
}

void MergeFileDialog::on_pushButton_merge_clicked()
{
    const QString folder = ui->lineEdit_outpath->text();
    if (folder.isEmpty()) {
        notice(tr("输出路径不能为空！"));
        return;
    }
    const QString name = ui->lineEdit_filename->text();
    if (name.isEmpty()) {
        notice(tr("文件名称不能为空！"));
        return;
    }
    const QList<QFileInfo> files = fileInfos();
    if (files.size() < 2) {
        notice(tr("文件数量不满足合并要求！"));
        return;
    }
    ui->progressBar->setValue(0);
    // The output takes the suffix of the first listed file: folder D:/out, name joined and a first
    // file a.grd give D:/out/joined.grd.
    const QString outPath = folder + QLatin1Char('/') + name + QLatin1Char('.') + files.first().suffix();
    QStringList inputs;
    for (const QFileInfo &fi : files)
        inputs << fi.filePath();
    // Compared before the question about replacing, so the user is never asked to confirm
    // overwriting one of the inputs.
    for (const QString &in : qAsConst(inputs)) {
        if (filetools::sameTarget(in, outPath)) {
            notice(tr("输出文件不能是待合并的文件！"));
            return;
        }
    }
    if (!prompt::confirmReplace(this, {outPath}))
        return;

    filetools::MergeResult result;
    {
        // The lock lives only as long as this block and ends before the messages below. The lambda
        // holds result, inputs and outPath by reference, so run must not return before the work
        // has finished.
        InputLock lock(this, {ui->pushButton_cancel, ui->progressBar});
        m_task->run([&](const std::atomic_bool &stop, const filetools::Progress &progress) {
            result = filetools::mergeFiles(inputs, outPath, stop, progress);
        });
    }
    using filetools::MergeError;
    switch (result.status) {
    case filetools::Status::Done:
        notice(tr("文件合并完成！"));
        break;
    // The user asked for the stop, so no message follows.
    case filetools::Status::Stopped:
        break;
    case filetools::Status::Failed:
        switch (result.error) {
        case MergeError::Mismatch:
            notice(mismatch(QFileInfo(result.path).fileName(), result.reason));
            break;
        case MergeError::OutputIsInput:
            notice(tr("输出文件不能是待合并的文件！"));
            break;
        case MergeError::CreateOutput:
            notice(headercheck::withReason(
                filetoolmsg::createFailed(result.path, QT_TRANSLATE_NOOP("FileTools", "失败！- 003")), result.reason));
            break;
        case MergeError::WriteOutput:
            // A write refused says why, as the failure to make the output it
            // is; a folder in the output's place is the old "cannot open".
            if (result.reason.isEmpty())
                notice(headercheck::withReason(
                    filetoolmsg::openFailed(result.path, QT_TRANSLATE_NOOP("FileTools", "失败！- 023")),
                    headercheck::writeProblem(EISDIR)));
            else
                notice(headercheck::withReason(
                    filetoolmsg::createFailed(result.path, QT_TRANSLATE_NOOP("FileTools", "失败！- 003")),
                    result.reason));
            break;
        case MergeError::InputShort:
            notice(FileProcessThread::inputShortMessage(result.path, result.have, result.given));
            break;
        case MergeError::OpenInput:
        // Grouped with the open failure so that a failed merge without a specific error still
        // gives a message.
        case MergeError::None:
            notice(headercheck::withReason(
                filetoolmsg::openFailed(result.path, QT_TRANSLATE_NOOP("FileTools", "失败！- 024")), result.reason));
            break;
        }
        break;
    }
    // The close was already confirmed while the merge ran, so the base class is called directly;
    // this class's reject would go through allowClose again. It comes last so that the outcome is
    // shown first.
    if (m_task->isCloseRequested())
        QDialog::reject();
}

void MergeFileDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void MergeFileDialog::reject()
{
    // Escape and the window's close button also arrive here through QDialog, so they meet the same
    // question as the cancel button. When closing is not allowed yet, the end of
    // on_pushButton_merge_clicked does it later.
    if (m_task->allowClose(this, tr("确认终止合并文件?")))
        QDialog::reject();
}

void MergeFileDialog::on_checkBox_selectall_stateChanged(int state)
{
    // Each box that really changes calls onFileSelected, which keeps the count and the delete
    // button right; a box already in the wanted state sends nothing and is not counted twice.
    for (QCheckBox *box : qAsConst(checkBoxMap))
        box->setChecked(state == Qt::Checked);
}

void MergeFileDialog::onFileSelected(int checkState)
{
    // Relies on a signal for each real change and on boxes with two states: with three ticked,
    // unticking one gives 3 - 1 = 2.
    checkedCount += checkState == Qt::Checked ? 1 : -1;
    ui->pushButton_delete->setEnabled(checkedCount > 0);
}
