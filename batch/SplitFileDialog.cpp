/*
 * Cuts a data file into numbered pieces, by trace counts or at user marks. loadFile checks the
 * header, has the marks collected in a background task and fills both tables. The mode, spin box
 * and row slots then edit m_pieces, while refreshMarkTable derives m_cuts from m_marks. Each split
 * button turns its list into ranges of first trace and count, which writePieces passes to
 * filetools::splitFile, again through m_task. Both tables need the trace length of a loaded file
 * to show sizes.
 */
#include "SplitFileDialog.h"
#include "ui_SplitFileDialog.h"
#include "core/ReadFile.h"

#include "BackgroundTask.h"
#include "FileToolMessages.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/Constants.h"
#include "core/FolderNames.h"
#include "core/RadarHeader.h"
#include "engine/FileProcessThread.h"
#include "engine/FileTools.h"
#include "platform/Prompt.h"
#include "views/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <cmath>
#include <limits>

using filetoolmsg::notice;

namespace {
void setupTable(QTableWidget *t, const QStringList &labels)
{
    // The columns have to exist before section 0 can be given a resize mode of its own below.
    t->setColumnCount(labels.size());
    t->setHorizontalHeaderLabels(labels);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call for all sections, which would set column 0 back to Stretch.
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->verticalHeader()->setVisible(false);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void appendRow(QTableWidget *t, const QStringList &cells)
{
    const int row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        auto *it = new QTableWidgetItem(cells.at(c));
        it->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        // The table takes ownership of the item, so nothing here deletes it.
        t->setItem(row, c, it);
    }
}
} // namespace

SplitFileDialog::SplitFileDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SplitFileDialog), m_task(new BackgroundTask(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("切分文件"));
    MIRDALE_STYLE_COMBO(ui->comboBox_splitmode);
    ui->comboBox_splitmode->addItem(tr("按道数均分"));
    ui->comboBox_splitmode->addItem(tr("自定义道数"));
    ui->spinBox_filenum->setRange(2, 99);
    ui->spinBox_splitscans->setMinimum(1);
    ui->spinBox_markinter->setMinimum(1);
    setupTable(ui->tableWidget_scan, {tr("序号"), tr("道数"), tr("文件大小")});
    setupTable(ui->tableWidget_mark, {tr("序号"), tr("终止道号"), tr("测线长度(m)"), tr("文件大小")});
    ui->tabWidget->setCurrentIndex(0);
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    connect(m_task, &BackgroundTask::progressChanged, ui->progressBar, &QProgressBar::setValue);
    // Enter in the input field loads the typed file, and only that.
    ui->lineEdit_filename->installEventFilter(this);
    // Starts in equal-parts mode, which hides the widgets for listed counts.
    on_comboBox_splitmode_currentIndexChanged(0);
}

bool SplitFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lineEdit_filename && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QString path = ui->lineEdit_filename->text().trimmed();
            if (!path.isEmpty() && !isSplitting())
                loadFile(path);
            // The key is consumed even when nothing is loaded, so Enter never reaches the default
            // button of the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

SplitFileDialog::~SplitFileDialog()
{
    delete ui;
}

bool SplitFileDialog::isSplitting() const
{
    return m_task->isRunning();
}

// Gives n - 1 pieces of the rounded size and leaves the rest to the last one. As n is at most
// total, the truncated size is at least 1, so no piece is empty.
QList<int> SplitFileDialog::equalPieces(int total, int n)
{
    QList<int> out;
    if (n < 1 || n > total)
        return out;
    // 10 traces in 4 parts: 2.5 rounds to 3, giving 3, 3, 3, 1. With 6 traces in 4 parts, 1.5
    // rounds to 2 and three pieces would use up all 6, so the size falls back to 1, giving 1, 1,
    // 1, 3.
    int b = int(std::trunc(double(total) / n + 0.5));
    // Rounding up can leave nothing for the last piece; the truncated size cannot.
    if (total - qint64(n - 1) * b <= 0)
        b = total / n;
    for (int i = 0; i < n - 1; ++i)
        out << b;
    out << total - (n - 1) * b;
    return out;
}

void SplitFileDialog::on_pushButton_browsein_clicked()
{
    const QString path = prompt::getOpenFileName(
        this, tr("选择文件"), QString(),
        tr("数据文件(*%1);;数据文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic")));
    if (!path.isEmpty())
        loadFile(path);
}

// The work fills marks and status by reference, and both are read as soon as run returns, so run
// must not return before the work has ended.
void SplitFileDialog::findMarks(const QString &path, bool *ok)
{
    QList<int> marks;
    // Stays Failed unless the work sets it, so a scan that did not run cannot pass as done.
    filetools::Status status = filetools::Status::Failed;
    {
        // Lives only in this block, so it is released before the caller shows a message or closes
        // the dialog.
        InputLock lock(this, {ui->pushButton_cancelscan, ui->pushButton_cancelmark, ui->progressBar});
        m_task->run([&](const std::atomic_bool &stop, const filetools::Progress &progress) {
            status = filetools::findMarks(path, marks, stop, progress);
        });
    }
    m_marks = marks;
    *ok = status == filetools::Status::Done;
}

void SplitFileDialog::loadFile(const QString &path)
{
    const QFileInfo fi(path);
    ui->lineEdit_filename->setText(path);
    ui->lineEdit_filesize->setText(sizeText(quint64(fi.size())));

    // Nothing of a previous file stays behind a file that cannot be read.
    m_totalScans = m_scanLen = m_remaining = 0;
    m_marks.clear();
    m_pieces.clear();
    ui->lineEdit_totalscans->clear();
    ui->lineEdit_marknum->clear();
    ui->tableWidget_scan->setRowCount(0);
    // With m_marks empty this clears the rows and m_cuts too, so no cut of the previous file is
    // left.
    refreshMarkTable();

    RadarHeader h;
    {
        readfile::File f(path);
        if (!readfile::open(f) || !h.read(&f) || !h.isValid(f.size())) {
            notice(filetoolmsg::openFailed(path, QT_TRANSLATE_NOOP("FileTools", "失败！- 018")));
            return;
        }
    }
    bool ok = false;
    ui->progressBar->setValue(0);
    findMarks(path, &ok);
    ui->progressBar->setValue(0); // the bar tells how far a split is, not the mark scan
    if (!ok) {
        // A stopped or failed scan may have left part of the marks, and a split at those would
        // give wrong pieces.
        m_marks.clear();
        // A close requested during the scan is carried out here through the base class, past the
        // question in this class's reject. A plain stop needs no message; only a real failure gets
        // one.
        if (m_task->isCloseRequested())
            QDialog::reject();
        else if (!m_task->isStopRequested())
            notice(filetoolmsg::openFailed(path, QT_TRANSLATE_NOOP("FileTools", "失败！- 018")));
        return;
    }
    // Limited to the int range because the spin boxes, m_pieces and m_remaining all count in int.
    m_totalScans = int(qMin<qint64>(h.scanCount(fi.size()), std::numeric_limits<int>::max()));
    m_scanLen = h.scanLen();
    m_scanInter = h.scanInter();
    ui->lineEdit_totalscans->setText(QString::number(m_totalScans));

    const QString base = fi.fileName().section(QLatin1Char('.'), 0, 0);
    ui->lineEdit_outpath->setText(fi.path() + QLatin1Char('/') + base + foldernames::ending(foldernames::Split));
    ui->lineEdit_basename->setText(base);

    // A new maximum can change the value and so fire valueChanged. Signals are held back because
    // the table is refreshed once at the end, when all fields belong to the new file.
    ui->spinBox_filenum->blockSignals(true);
    // The maximum never falls below the minimum of 2. For a file of one trace equalPieces then
    // returns an empty list, and the split button refuses it.
    ui->spinBox_filenum->setMaximum(qMax(2, m_totalScans));
    ui->spinBox_filenum->blockSignals(false);
    ui->spinBox_splitscans->setMaximum(qMax(1, m_totalScans));
    // In custom mode the sum of m_pieces plus m_remaining equals m_totalScans; adding and deleting
    // rows must keep it so.
    m_remaining = m_totalScans;
    ui->lineEdit_remainingscans->setText(QString::number(m_remaining));
    ui->spinBox_splitscans->setValue(qMin(m_totalScans, 10000));
    ui->pushButton_add->setEnabled(m_remaining > 0);

    ui->lineEdit_marknum->setText(QString::number(m_marks.size()));
    ui->spinBox_markinter->blockSignals(true);
    // n marks bound n - 1 stretches, so the largest interval makes one piece from the first mark
    // to the last.
    ui->spinBox_markinter->setMaximum(qMax(1, m_marks.size() - 1));
    ui->spinBox_markinter->setValue(1);
    ui->spinBox_markinter->blockSignals(false);
    refreshScanTable();
    refreshMarkTable();
}

void SplitFileDialog::on_pushButton_browseout_clicked()
{
    const QString dir = prompt::getExistingDirectory(this, tr("输出路径"), ui->lineEdit_outpath->text());
    if (!dir.isEmpty())
        ui->lineEdit_outpath->setText(dir);
}

void SplitFileDialog::on_comboBox_splitmode_currentIndexChanged(int index)
{
    // Switching the mode drops the list: custom mode starts again with every trace remaining, and
    // equal mode computes its pieces in refreshScanTable.
    m_pieces.clear();
    const bool custom = index == 1;
    for (QWidget *w : {static_cast<QWidget *>(ui->label_splitscans), static_cast<QWidget *>(ui->spinBox_splitscans),
                       static_cast<QWidget *>(ui->label_remainingscans),
                       static_cast<QWidget *>(ui->lineEdit_remainingscans), static_cast<QWidget *>(ui->pushButton_add),
                       static_cast<QWidget *>(ui->pushButton_delete)})
        w->setVisible(custom);
    ui->label_filenum->setVisible(!custom);
    ui->spinBox_filenum->setVisible(!custom);
    if (custom) {
        m_remaining = m_totalScans;
        ui->lineEdit_remainingscans->setText(QString::number(m_remaining));
        // The maximum goes first, since setValue would clip the value to the old one.
        ui->spinBox_splitscans->setMaximum(qMax(1, m_totalScans));
        ui->spinBox_splitscans->setValue(qMin(m_totalScans, 10000));
        ui->pushButton_add->setEnabled(m_remaining > 0);
    }
    refreshScanTable();
}

void SplitFileDialog::on_spinBox_filenum_valueChanged(int)
{
    refreshScanTable();
}

// A sample takes two bytes, so 1000 traces of 512 samples show as 1,024,000 bytes plus the header.
// The product is formed in 64 bits because a large file would overflow int.
void SplitFileDialog::addScanRow(int count)
{
    QTableWidget *t = ui->tableWidget_scan;
    appendRow(t, {QString::number(t->rowCount() + 1), QString::number(count),
                  sizeText(quint64(count) * quint64(m_scanLen) * 2 + RadarHeader::Size)});
}

void SplitFileDialog::refreshScanTable()
{
    if (ui->lineEdit_filename->text().isEmpty())
        return;
    ui->tableWidget_scan->setRowCount(0);
    // Only equal mode computes the pieces anew. In custom mode the list is the user's own and is
    // just drawn again, which also renumbers the rows after a delete.
    if (ui->comboBox_splitmode->currentIndex() == 0)
        m_pieces = equalPieces(m_totalScans, ui->spinBox_filenum->value());
    for (int c : qAsConst(m_pieces))
        addScanRow(c);
}

void SplitFileDialog::on_pushButton_add_clicked()
{
    const int v = ui->spinBox_splitscans->value();
    if (v < 1 || v > m_remaining)
        return;
    m_pieces << v;
    addScanRow(v);
    // With 25000 traces and a value of 10000, two adds leave 5000 and the lower maximum clips the
    // value to 5000. A third add leaves 0, which the spin box cannot hold as its minimum is 1, so
    // the button is disabled instead.
    m_remaining -= v;
    ui->lineEdit_remainingscans->setText(QString::number(m_remaining));
    if (m_remaining > 0)
        ui->spinBox_splitscans->setMaximum(m_remaining);
    else
        ui->pushButton_add->setEnabled(false);
}

void SplitFileDialog::on_pushButton_delete_clicked()
{
    const int row = ui->tableWidget_scan->currentRow();
    if (row < 0 || row >= m_pieces.size())
        return;
    // Rows and m_pieces share one order, so the row number is the list index. The traces of the
    // deleted piece become available again.
    m_remaining += m_pieces.takeAt(row);
    refreshScanTable();
    ui->lineEdit_remainingscans->setText(QString::number(m_remaining));
    ui->spinBox_splitscans->setMaximum(qMax(1, m_remaining));
    ui->pushButton_add->setEnabled(true);
}

// Takes every k-th mark as a cut, starting at the first; the last piece may span fewer marks.
// m_cuts ends up with one entry more than the table has rows, and the mark split reads its ranges
// from it, so the table and the files agree.
void SplitFileDialog::refreshMarkTable()
{
    QTableWidget *t = ui->tableWidget_mark;
    t->setRowCount(0);
    m_cuts.clear();
    const int g = m_marks.size();
    if (g == 0)
        return;
    m_cuts << m_marks.first();
    const int k = ui->spinBox_markinter->value();
    // Rounds (g - 1) / k up. Six marks at interval 2 give (5 + 1) / 2 = 3 rows, ending at mark
    // indexes 2, 4 and 5.
    const int rows = (g - 1 + k - 1) / k;
    for (int r = 1; r <= rows; ++r) {
        const int e = qMin(r * k, g - 1);
        const int s = (r - 1) * k;
        m_cuts << m_marks.at(e);
        // The piece runs from the trace after the start mark up to and including the end mark, so
        // the difference is its trace count.
        const qint64 d = qint64(m_marks.at(e)) - m_marks.at(s);
        // Marks count traces from 0, while the table shows them from 1. The factor 0.01 turns
        // centimetres into metres: 500 traces at an interval of 2 show as 10.00.
        appendRow(t, {QString::number(r), QString::number(m_marks.at(e) + 1),
                      QString::asprintf("%.2f", double(d) * double(m_scanInter) * 0.01),
                      sizeText(quint64(d) * quint64(m_scanLen) * 2 + RadarHeader::Size)});
    }
}

void SplitFileDialog::on_spinBox_markinter_valueChanged(int)
{
    refreshMarkTable();
}

void SplitFileDialog::on_pushButton_splitebyscan_clicked()
{
    if (m_pieces.isEmpty()) {
        notice(tr("切分道数不满足切分要求！"));
        return;
    }
    // Pieces follow each other without gaps: 3, 3, 1 becomes (0, 3), (3, 3), (6, 1). Traces still
    // remaining in custom mode go into no piece.
    QList<QPair<qint64, qint64>> ranges;
    qint64 first = 0;
    for (int c : qAsConst(m_pieces)) {
        ranges.append({first, c});
        first += c;
    }
    writePieces(ranges, QT_TRANSLATE_NOOP("FileTools", "失败！- 019"));
}

void SplitFileDialog::on_pushButton_splitebymark_clicked()
{
    if (m_marks.size() < 2) {
        notice(tr("标记数量不满足切分要求！"));
        return;
    }
    // Cuts at 99, 299 and 599 give (100, 200) and (300, 300). Traces up to and including the first
    // mark, and those after the last, go into no piece.
    QList<QPair<qint64, qint64>> ranges;
    for (int n = 1; n < m_cuts.size(); ++n)
        ranges.append({qint64(m_cuts.at(n - 1)) + 1, qint64(m_cuts.at(n)) - m_cuts.at(n - 1)});
    writePieces(ranges, QT_TRANSLATE_NOOP("FileTools", "失败！- 020"));
}

// Names the pieces base-1, base-2 and so on with the suffix of the input. All names are checked
// against the input before the folder is made, so a refusal here leaves the disk as it was.
void SplitFileDialog::writePieces(const QList<QPair<qint64, qint64>> &ranges, const char *ending)
{
    const QString folder = ui->lineEdit_outpath->text();
    const QString base = ui->lineEdit_basename->text();
    const QString input = ui->lineEdit_filename->text();
    const QString suffix = QLatin1Char('.') + QFileInfo(input).suffix();

    QList<filetools::SplitPiece> pieces;
    for (int i = 0; i < ranges.size(); ++i) {
        const QString path = folder + QLatin1Char('/') + base + QLatin1Char('-') + QString::number(i + 1) + suffix;
        if (filetools::sameTarget(path, input)) {
            notice(tr("切分文件不能覆盖原文件！"));
            return;
        }
        pieces.append({path, ranges.at(i).first, ranges.at(i).second});
    }
    QString why;
    if (folder.isEmpty() || !writeio::makeFolder(folder, &why)) {
        notice(headercheck::withReason(tr("创建切分文件夹") + folder + tr("失败！"), why));
        return;
    }
    ui->progressBar->setValue(0);
    filetools::SplitResult result;
    {
        InputLock lock(this, {ui->pushButton_cancelscan, ui->pushButton_cancelmark, ui->progressBar});
        m_task->run([&](const std::atomic_bool &stop, const filetools::Progress &progress) {
            result = filetools::splitFile(input, pieces, stop, progress);
        });
    }
    // A status other than Done or Failed gets no message.
    if (result.status == filetools::Status::Done) {
        notice(tr("文件切分完成！"));
    } else if (result.status == filetools::Status::Failed) {
        switch (result.error) {
        case filetools::SplitError::InputIsPiece:
            notice(tr("切分文件不能覆盖原文件！"));
            break;
        case filetools::SplitError::CreatePiece:
            notice(piecesFailedMessage(result.failedPieces, result.failedReasons, pieces.size()));
            break;
        case filetools::SplitError::InputShort:
            notice(FileProcessThread::inputShortMessage(input, result.have, result.given));
            break;
        case filetools::SplitError::BadRange:
        case filetools::SplitError::OpenInput:
        case filetools::SplitError::None:
            notice(filetoolmsg::openFailed(input, ending));
            break;
        }
    }
    // A split that kept less than it was asked for never reads as complete.
    if (result.status != filetools::Status::Done && ui->progressBar->value() >= ui->progressBar->maximum())
        ui->progressBar->setValue(ui->progressBar->maximum() - 1);
    // A close requested during the split takes effect only now, after the work has ended and its
    // result was shown.
    if (m_task->isCloseRequested())
        QDialog::reject();
}

QString SplitFileDialog::piecesFailedMessage(const QStringList &failed, const QStringList &reasons, int pieceCount)
{
    QStringList lines;
    // reasons may be shorter than failed: value(k) then gives an empty string where at(k) would be
    // out of range.
    for (int k = 0; k < failed.size(); ++k)
        lines << headercheck::withReason(tr("创建数据切分文件") + failed.at(k) + tr("失败！"), reasons.value(k));
    // Two failed pieces out of five get the line saying that the others are complete; five out of
    // five get the one saying that none was made.
    lines << (failed.size() < pieceCount ? tr("文件切分未完成：以上切分文件未生成（已有的同名文件未改动），其余切分文件已完整写入！")
                                         : tr("文件切分未完成：未生成任何切分文件（已有的同名文件未改动）！"));
    return lines.join(QLatin1Char('\n'));
}

void SplitFileDialog::on_pushButton_cancelscan_clicked()
{
    reject();
}

void SplitFileDialog::on_pushButton_cancelmark_clicked()
{
    reject();
}

// The cancel buttons, Escape and the window's close button all end up here. If allowClose refuses
// for now, the dialog stays open, and loadFile or writePieces closes it later once a requested
// close can be carried out.
void SplitFileDialog::reject()
{
    if (m_task->allowClose(this, tr("确认终止切分文件?")))
        QDialog::reject();
}
