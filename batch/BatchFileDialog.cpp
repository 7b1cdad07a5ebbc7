/*
 * Collects further files for a batch run and sorts them into one list per channel of the current
 * profile. setCurrentFiles comes first: its paths give the headers to compare with and the number
 * of lists. addPaths then filters the chosen paths by header, and addFiles passes the accepted
 * ones to assignToChannels and gives each a table row with a check box. m_checkBoxMap ties a path
 * to its box, and deleting rebuilds the lists and the table from the paths left unchecked.
 */
#include "batch/BatchFileDialog.h"
#include "core/HeaderCheck.h"
#include "core/RadarHeader.h"
#include "platform/Prompt.h"
#include "ui_BatchFileDialog.h"
#include "core/ReadFile.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSet>

namespace {

// The header fields a batch file must share with a channel file.
struct HeaderKey {
    // Used only to tell whether the channels differ in frequency; matching goes by the whole
    // header through sameKind.
    qint16 freq = 0;
    RadarHeader header;
};

// False when the file cannot be opened or its header cannot be read; freq is set only on success,
// narrowed to 16 bits.
bool readKey(const QString &path, HeaderKey &key)
{
    readfile::File f(path);
    if (!readfile::open(f) || !key.header.read(&f))
        return false;
    key.freq = qint16(key.header.freq());
    return true;
}

bool matches(const HeaderKey &a, const HeaderKey &b)
{
    return headercheck::sameKind(a.header, b.header);
}

void inform(const QString &text)
{
    prompt::information(nullptr, BatchFileDialog::tr("提示"), text);
}

// "打开数据文件" + path + ending, then what is wrong with the file.
QString openFailed(const QString &path, const QString &ending)
{
    return headercheck::withReason(BatchFileDialog::tr("打开数据文件") + path + ending,
                                   headercheck::fileProblem(path));
}

// Why a file that matches no channel file is refused: the fields in which it
// differs from the nearest one, naming that channel when there are several.
QString mismatchReason(const HeaderKey &k, const QVector<HeaderKey> &current)
{
    // Only a strictly smaller count replaces the best, so a tie keeps the earlier channel: with 2,
    // 1 and 1 differing fields the text names channel 2. With no channels best stays -1, and
    // value(-1) yields a default header instead of reading out of range.
    int best = -1;
    QStringList fewest;
    for (int c = 0; c < current.size(); ++c) {
        const QStringList d = headercheck::differences(k.header, current.at(c).header);
        if (best < 0 || d.size() < fewest.size()) {
            best = c;
            fewest = d;
        }
    }
    QString reason = headercheck::differenceText(k.header, current.value(best).header);
    if (current.size() > 1)
        reason += BatchFileDialog::tr("（通道%1）").arg(best + 1);
    return reason;
}

// The headers of the profile's files; false after the numbered message
// (ending) when one cannot be read.
bool readCurrentKeys(const QStringList &files, QVector<HeaderKey> &keys, const QString &ending)
{
    // Stops at the first unreadable file, so on success keys has one entry per file in the same
    // order, and its index is the channel index.
    for (const QString &c : files) {
        HeaderKey k;
        if (!readKey(c, k)) {
            inform(openFailed(c, ending));
            return false;
        }
        keys << k;
    }
    return true;
}

bool containsPath(const QStringList &paths, const QString &path)
{
    // Paths that differ only in case count as the same file.
    return paths.contains(path, Qt::CaseInsensitive);
}

// The channel digit a name carries ("Line3-2", "Line3-2-P", "Line3-2-P01"),
// or 0 when it carries none.
int nameDigit(const QString &path)
{
    // The name is cut at its first dot and split at its last dash. "Line3-2-P01.grd" gives left
    // "Line3-2" and right "P01"; three characters on the right send the search to the left part,
    // whose last character after a dash is 2. "Line3-P" has no dash just before its last left
    // character and gives 0.
    const QString fileName = QFileInfo(path).fileName();
    const QString base = fileName.left(fileName.indexOf(QLatin1Char('.')) < 0 ? fileName.size()
                                                                                : fileName.indexOf(QLatin1Char('.')));
    const int dash = base.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0)
        return 0;
    const QString left = base.left(dash);
    const QString right = base.mid(dash + 1);
    // A null QChar is no digit, so a name that fits neither form ends in 0.
    QChar digit;
    auto fromLeft = [&] {
        if (left.size() >= 2 && left.at(left.size() - 2) == QLatin1Char('-'))
            digit = left.back();
    };
    if (right.size() == 1 && right.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0)
        digit = right.at(0);
    else if (right.size() == 1 || right.size() == 3)
        fromLeft();
    return digit.isDigit() ? digit.digitValue() : 0;
}

} // namespace

BatchFileDialog::BatchFileDialog(QWidget *parent) : QDialog(parent), ui(new Ui::BatchFileDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("选择文件"));
    ui->pushButton_delete->setEnabled(false);
    QTableWidget *t = ui->tableWidget_filelist;
    t->setColumnCount(2);
    t->setHorizontalHeaderLabels({tr("文件名称"), tr("选择文件")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Applies to all columns, so the setting for column 1 has to follow it or would be
    // overwritten.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
}

BatchFileDialog::~BatchFileDialog()
{
    delete ui;
}

void BatchFileDialog::setCurrentFiles(const QStringList &files)
{
    // Six channels at most. m_fileLists gets one empty list per file kept, so both are indexed by
    // channel; files collected before are dropped.
    m_currentFiles = files.mid(0, 6);
    m_fileLists.clear();
    for (int i = 0; i < m_currentFiles.size(); ++i)
        m_fileLists.append(QList<QFileInfo>());
}

void BatchFileDialog::on_pushButton_add_clicked()
{
    const QString dir = m_currentFiles.isEmpty() ? QString() : QFileInfo(m_currentFiles.first()).absolutePath();
    const QStringList paths = prompt::getOpenFileNames(
        this, tr("选择文件"), dir, tr("雷达文件(*%1);;EIC文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic")));
    if (!paths.isEmpty())
        addPaths(paths);
}

void BatchFileDialog::addPaths(const QStringList &paths)
{
    // Without the headers of all channels nothing can be compared, so one unreadable channel file
    // ends the whole addition.
    QVector<HeaderKey> current;
    if (!readCurrentKeys(m_currentFiles, current, tr("失败！- 015")))
        return;
    QString rejected = tr("以下文件不可以与当前文件一起批量处理：\r\n");
    bool anyRejected = false;
    QList<QFileInfo> accepted;
    // Paths taken earlier, extended in the loop below, so a path that occurs twice in one
    // selection is added once.
    QStringList listed;
    for (const auto &l : qAsConst(m_fileLists))
        for (const QFileInfo &fi : l)
            listed << fi.filePath();
    for (const QString &path : paths) {
        if (containsPath(m_currentFiles, path) || containsPath(listed, path))
            continue;
        const QFileInfo fi(path);
        // A missing path has size 0 and lands here too; isFile() then picks between a reason about
        // the size and one about the file itself.
        if (fi.size() <= 1024) {
            const QString why = fi.isFile() ? headercheck::sizeProblem(fi.size()) : headercheck::fileProblem(path);
            rejected += headercheck::named(path, why) + QLatin1Char('\n');
            anyRejected = true;
            continue;
        }
        HeaderKey k;
        if (!readKey(path, k)) {
            rejected += headercheck::named(path, headercheck::fileProblem(path)) + QLatin1Char('\n');
            inform(openFailed(path, tr("失败！- 016")));
            anyRejected = true;
            continue;
        }
        // A header that describes no usable trace, or no whole trace after it.
        const QString unusable = headercheck::headerProblem(k.header, fi.size());
        if (!unusable.isEmpty()) {
            rejected += headercheck::named(path, unusable) + QLatin1Char('\n');
            anyRejected = true;
            continue;
        }
        bool ok = false;
        for (const HeaderKey &c : qAsConst(current))
            ok = ok || matches(c, k);
        if (ok) {
            accepted << QFileInfo(path);
            listed << path;
        } else {
            rejected += headercheck::named(path, mismatchReason(k, current)) + QLatin1Char('\n');
            anyRejected = true;
        }
    }
    addFiles(accepted);
    if (anyRejected) {
        // Each refused file ends its line with a newline; the last one is cut off.
        rejected.chop(1);
        inform(rejected);
    }
}

// Reads every header again, because addFiles also gets files kept after a deletion, for which no
// keys are stored. Needs m_fileLists to hold one list per current file.
void BatchFileDialog::assignToChannels(const QList<QFileInfo> &files)
{
    QVector<HeaderKey> current;
    if (!readCurrentKeys(m_currentFiles, current, tr("失败！- 050")))
        return;
    const int n = current.size();
    if (n == 0)
        return;
    QSet<qint16> freqs;
    for (const HeaderKey &k : qAsConst(current))
        freqs.insert(k.freq);
    // Channels of 400 and 900 give a set of 2 for n = 2 and are distinct; 400 and 400 give a set
    // of 1.
    const bool distinct = freqs.size() == n;
    for (const QFileInfo &fi : files) {
        HeaderKey k;
        if (!readKey(fi.filePath(), k)) {
            inform(openFailed(fi.filePath(), tr("失败！- 051")));
            continue;
        }
        // A file joins only a channel it matches; by frequency when the
        // channels differ in it, else by the digit of its name, else the
        // first matching channel.
        int chan = -1;
        // With channels of 400, 400 and 900, a 400 file named "Line3-2" goes to channel 2. A 900
        // file named "Line3-1" does not match channel 1 and falls through to the search below,
        // which finds channel 3.
        if (n >= 2 && !distinct) {
            const int digit = nameDigit(fi.filePath());
            if (digit >= 1 && digit <= n && matches(current.at(digit - 1), k))
                chan = digit - 1;
        }
        if (chan < 0)
            for (int c = 0; c < n && chan < 0; ++c)
                if (matches(current.at(c), k))
                    chan = c;
        if (chan >= 0)
            m_fileLists[chan].append(fi);
    }
}

void BatchFileDialog::addFiles(const QList<QFileInfo> &files)
{
    assignToChannels(files);
    QTableWidget *t = ui->tableWidget_filelist;
    for (const QFileInfo &fi : files) {
        if (fi.size() <= 1024)
            continue;
        const int row = t->rowCount();
        t->insertRow(row);
        t->setItem(row, 0, new QTableWidgetItem(fi.filePath()));
        // A cell widget fills its cell, so the box sits in a centred layout inside a plain widget.
        // The table owns that widget and the box goes with it; the map only points to the box.
        auto *cell = new QWidget;
        auto *box = new QCheckBox(cell);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignCenter);
        layout->addWidget(box);
        t->setCellWidget(row, 1, cell);
        connect(box, &QCheckBox::stateChanged, this, &BatchFileDialog::onFileSelected);
        m_checkBoxMap.insert(fi.filePath(), box);
    }
    t->scrollToTop();
    t->selectRow(0);
}

// Removing the rows also removes the check boxes, so m_checkBoxMap has to be emptied before its
// pointers are used again. Passing m_currentFiles back to setCurrentFiles keeps the channels and
// empties their lists.
void BatchFileDialog::clearFiles()
{
    m_checkedCount = 0;
    setCurrentFiles(m_currentFiles);
    ui->tableWidget_filelist->clearContents();
    ui->tableWidget_filelist->setRowCount(0);
}

// Takes entries out of the dialog only; the files stay on disk. The unchecked paths are copied
// before the map is cleared and then added anew, which sorts them into channels again and leaves
// the rows in the map's path order.
void BatchFileDialog::on_pushButton_delete_clicked()
{
    if (m_checkedCount < 1) {
        inform(tr("请先选中文件！"));
        return;
    }
    if (prompt::question(this, tr("删除"), tr("确认删除文件?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<QFileInfo> remaining;
    for (auto it = m_checkBoxMap.cbegin(); it != m_checkBoxMap.cend(); ++it)
        if (!it.value()->isChecked())
            remaining << QFileInfo(it.key());
    m_checkBoxMap.clear();
    clearFiles();
    addFiles(remaining);
    ui->pushButton_delete->setEnabled(false);
}

void BatchFileDialog::on_pushButton_confirm_clicked()
{
    if (ui->tableWidget_filelist->rowCount() > 0)
        accept();
    else
        inform(tr("请先添加文件！"));
}

void BatchFileDialog::on_pushButton_cancel_clicked()
{
    reject();
}

// setChecked signals only for boxes that really change, so m_checkedCount stays right: with 1 of 3
// boxes checked, selecting all sends two signals and the count goes from 1 to 3.
void BatchFileDialog::on_checkBox_selectall_stateChanged(int state)
{
    for (QCheckBox *box : qAsConst(m_checkBoxMap))
        box->setChecked(state == Qt::Checked);
}

void BatchFileDialog::onFileSelected(int checkState)
{
    m_checkedCount += checkState == Qt::Checked ? 1 : -1;
    ui->pushButton_delete->setEnabled(m_checkedCount > 0);
}
