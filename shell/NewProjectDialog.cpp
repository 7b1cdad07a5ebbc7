/*
 * Gathers radar files in a table, suggests a project name from their folder and works out the
 * project file's path. Both add buttons drop files already listed and hand the rest to addFiles(),
 * which extends the table, m_files and checkBoxes together; these three must stay in step.
 * onFileSelected() counts the ticked boxes, and deleting rebuilds everything from the boxes left
 * over. Confirming checks the input before the path is stored.
 */
#include "NewProjectDialog.h"
#include "ui_NewProjectDialog.h"

#include "DataFileTree.h"
#include "platform/Prompt.h"
#include "views/FileUtils.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardPaths>

NewProjectDialog::NewProjectDialog(QWidget *parent) : QDialog(parent), ui(new Ui::NewProjectDialog)
{
    // setupUi() also connects the on_..._clicked slots by object name, so renaming a button or a
    // slot breaks the link without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("新建项目"));
    ui->lineEdit_prjpath->setText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                  QLatin1Char('/'));

    QTableWidget *table = ui->tableWidget_filelist;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("文件名称"), tr("文件大小"), tr("选择文件")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call above, which sets the mode of every column. Column 2 must exist by
    // then, so the column count is set first.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table->verticalHeader()->setVisible(true);
    ui->pushButton_delete->setEnabled(false);
}

NewProjectDialog::~NewProjectDialog() { delete ui; }

QString NewProjectDialog::description() const { return ui->textEdit_explain->toPlainText(); }

bool NewProjectDialog::contains(const QFileInfo &file) const
{
    // Compared in cleaned form, the same form that keys checkBoxes.
    const QString path = datatree::cleanPath(file.filePath());
    for (const QFileInfo &f : m_files)
        if (datatree::cleanPath(f.filePath()) == path)
            return true;
    return false;
}

// Does not look for duplicates; the callers must. A second row for a path would take over its
// entry in checkBoxes, and the first row's box could no longer be found.
void NewProjectDialog::addFiles(const QList<QFileInfo> &files)
{
    QTableWidget *table = ui->tableWidget_filelist;
    for (const QFileInfo &file : files) {
        // Exactly 1024 bytes is skipped, 1025 is taken. A file that does not exist reports size 0
        // and is left out as well.
        if (file.size() <= 1024)
            continue;
        m_files << file;
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(file.fileName()));
        auto *size = new QTableWidgetItem(sizeText(quint64(file.size())));
        size->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, 1, size);

        // The wrapper widget is there to centre the box. The table owns it and thereby the box, so
        // checkBoxes holds borrowed pointers.
        auto *cell = new QWidget;
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new QCheckBox;
        layout->addWidget(box, 0, Qt::AlignCenter);
        connect(box, SIGNAL(stateChanged(int)), this, SLOT(onFileSelected(int)));
        table->setCellWidget(row, 2, cell);
        checkBoxes.insert(datatree::cleanPath(file.filePath()), box);
    }
    table->scrollToBottom();
    if (table->rowCount() > 0)
        table->selectRow(table->rowCount() - 1);
}

void NewProjectDialog::nameAfterFolder(const QString &folder)
{
    // A name the user typed stays; an automatic one follows the files.
    if (ui->lineEdit_prjname->isModified() && !ui->lineEdit_prjname->text().trimmed().isEmpty())
        return;
    // setText() clears the modified flag, so the next folder may replace this name again. Folder
    // /data/road5 gives "road5-" and fourteen digits of the current time.
    ui->lineEdit_prjname->setText(QFileInfo(folder).fileName() + QLatin1Char('-') +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}

void NewProjectDialog::on_pushButton_browse_clicked()
{
    const QString folder = prompt::getExistingDirectory(this, tr("项目路径"));
    if (!folder.isEmpty())
        ui->lineEdit_prjpath->setText(folder);
}

void NewProjectDialog::on_pushButton_addpath_clicked()
{
    const QString folder = prompt::getExistingDirectory(this, tr("文件路径"));
    if (folder.isEmpty())
        return;
    // Cleaned first, because fileName() of a path ending in a slash is empty and the name would
    // lose its folder part.
    nameAfterFolder(QDir::cleanPath(folder));
    QList<QFileInfo> listed;
    listFilesBySuffix(folder, listed, {QStringLiteral(".grd"), QStringLiteral(".eic")});
    QList<QFileInfo> fresh;
    for (const QFileInfo &f : qAsConst(listed))
        if (!contains(f))
            fresh << f;
    addFiles(fresh);
}

void NewProjectDialog::on_pushButton_addfiles_clicked()
{
    const QString filter = tr("雷达文件(*%1);;EIC文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic"));
    const QStringList chosen = prompt::getOpenFileNames(this, tr("选择文件"), QString(), filter);
    if (chosen.isEmpty())
        return;
    nameAfterFolder(QFileInfo(chosen.first()).absolutePath());
    QList<QFileInfo> fresh;
    for (const QString &path : chosen) {
        const QFileInfo f(path);
        // contains() knows only the files already in the table, so the loop below also compares
        // the selection with itself.
        bool repeated = contains(f);
        for (const QFileInfo &g : qAsConst(fresh))
            repeated = repeated || datatree::cleanPath(g.filePath()) == datatree::cleanPath(path);
        if (!repeated && f.size() > 1024)
            fresh << f;
    }
    addFiles(fresh);
}

void NewProjectDialog::onFileSelected(int checkState)
{
    // Ticking two boxes and unticking one gives 1 + 1 - 1 = 1, so the delete button stays enabled.
    checkedCount += checkState == Qt::Checked ? 1 : -1;
    ui->pushButton_delete->setEnabled(checkedCount > 0);
}

// Takes the ticked files off the list; the files on disk are not touched.
void NewProjectDialog::on_pushButton_delete_clicked()
{
    if (checkedCount < 1) {
        prompt::information(nullptr, tr("提示"), tr("请先选中文件！"));
        return;
    }
    if (prompt::question(this, tr("删除"), tr("确认删除文件?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // The ticks must be read while the boxes exist, that is, before the rows are removed. What
    // stays in the map are the files to keep.
    for (auto it = checkBoxes.begin(); it != checkBoxes.end();)
        it = it.value()->isChecked() ? checkBoxes.erase(it) : std::next(it);

    QList<QFileInfo> rest;
    // The map's keys are sorted, so after a deletion the rows follow path order, not the order of
    // adding.
    for (const QString &path : checkBoxes.keys())
        rest << QFileInfo(path);
    // Everything is emptied before addFiles() builds it anew; otherwise the kept files would be
    // listed twice and the count would still include the removed boxes.
    checkBoxes.clear();
    m_files.clear();
    checkedCount = 0;
    ui->tableWidget_filelist->clearContents();
    ui->tableWidget_filelist->setRowCount(0);
    addFiles(rest);
    ui->pushButton_delete->setEnabled(false);
}

void NewProjectDialog::on_pushButton_ok_clicked()
{
    const QString folder = ui->lineEdit_prjpath->text();
    const QString name = ui->lineEdit_prjname->text();
    if (folder.isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("项目路径不能为空！"));
        return;
    }
    if (name.isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("项目名称不能为空！"));
        return;
    }
    if (ui->tableWidget_filelist->rowCount() == 0) {
        prompt::information(nullptr, tr("提示"), tr("请先添加文件！"));
        return;
    }
    // Folder /data/ and name road5 give /data/road5/road5.prj; cleaning removes the double slash
    // left by a folder that ends in one, as the default does.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name + QLatin1Char('/') + name +
                                         QStringLiteral(".prj"));
    // Creating the project would replace an existing project's file.
    if (QFileInfo::exists(path)) {
        prompt::information(nullptr, tr("提示"), tr("项目%1已存在！").arg(path));
        return;
    }
    m_projectPath = path;
    accept();
}

void NewProjectDialog::on_pushButton_close_clicked() { reject(); }
