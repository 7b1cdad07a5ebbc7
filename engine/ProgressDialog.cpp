/*
 * Shows the state of a running job in a dialog and turns a user's close request into a confirmed
 * stop of the worker thread. The job kind picks the texts and decides which label carries which
 * information; step codes and file names arrive through slots, while a timer drives the animation
 * and the clock. A normal finish ends in accept(), a confirmed close in QDialog::reject(), and
 * m_stopConfirmed keeps a late finish from counting as success. Set the kind before the path, and
 * hand over the thread before the user can close the window.
 */
#include "engine/ProgressDialog.h"
#include "ui_ProgressDialog.h"

#include "batch/StepNameTable.h"
#include "platform/Prompt.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>
#include <QTimer>

namespace {
// Texts of one job kind, stored untranslated; tr() looks them up at the point of use, so the
// context given in the table has to stay "ProgressDialog".
struct KindTexts {
    const char *title;
    const char *question;
    const char *waiting;
};

// Index = ProgressKind - 1.
const KindTexts Kinds[9] = {
    {QT_TRANSLATE_NOOP("ProgressDialog", "现场文件"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止生成现场文件?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止生成现场文件，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "处理数据"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止处理?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止处理，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "导出剖面"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止导出剖面?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止导出剖面，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "导出层厚报表"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止导出层厚报表?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止导出层厚报表，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "导出异常报告"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止导出异常报告?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止导出异常报告，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "创建项目"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止新建项目?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止新建项目，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "导入数据"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止导入数据?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止导入数据，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "批量处理"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止批量处理?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止批量处理，请稍候...")},
    {QT_TRANSLATE_NOOP("ProgressDialog", "保存层厚"), QT_TRANSLATE_NOOP("ProgressDialog", "确认终止保存层厚?"),
     QT_TRANSLATE_NOOP("ProgressDialog", "正在终止保存层厚，请稍候...")},
};

// Null for a kind outside 1..9, so callers test the result: setProgressKind then leaves the title
// alone and closeEvent asks with an empty text.
const KindTexts *kindTexts(int kind)
{
    return kind >= 1 && kind <= 9 ? &Kinds[kind - 1] : nullptr;
}

QString folderOf(const QString &path)
{
    // Step codes that come without a string value give an empty path, which has to stay empty;
    // QFileInfo reports "." for a name without a folder.
    return path.isEmpty() ? QString() : QFileInfo(path).path();
}
} // namespace

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ProgressDialog), m_timer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->label_progress->setPixmap(QPixmap(QStringLiteral(":/res/progress_1")));
    // Elapsed time counts from construction, not from exec() or the start of the worker.
    m_startTime = QDateTime::currentMSecsSinceEpoch();
    connect(m_timer, &QTimer::timeout, this, &ProgressDialog::updatePixmap);
    m_timer->start(100);
}

ProgressDialog::~ProgressDialog()
{
    delete ui;
}

// Held through a QPointer, so a worker deleted early reads as null. With no thread set, a
// confirmed close just ends the dialog and stops nothing.
void ProgressDialog::setThread(QThread *thread)
{
    m_thread = thread;
}

void ProgressDialog::setProgressKind(int kind)
{
    m_kind = kind;
    if (const KindTexts *t = kindTexts(kind))
        setWindowTitle(tr(t->title));
    // These kinds have no file line; later texts still go into the label but stay hidden.
    if (kind == 4 || kind == 9)
        ui->label_filename->hide();
}

void ProgressDialog::setPath(const QString &path)
{
    // Depends on m_kind, so setProgressKind has to come first. For the output kinds only the
    // caption is set here and the path argument is not shown; codes 52, 54 and 64 fill in the
    // folder later.
    switch (m_kind) {
    case 3:
    case 4:
    case 5:
    case 9:
        ui->label_projectpath->setText(tr("输出路径:"));
        break;
    case 6:
        ui->label_projectpath->setText(tr("项目路径:"));
        // The path names the project file itself, so only its folder is shown.
        ui->label_path->setText(folderOf(path));
        break;
    case 7:
        ui->label_projectpath->setText(tr("项目路径:"));
        ui->label_path->setText(path);
        break;
    default:
        ui->label_projectpath->setText(tr("文件路径:"));
        ui->label_path->setText(path);
        break;
    }
}

// Days appear only from 24 hours on, and part seconds are dropped. For example 90061000 ms is one
// day plus 3661000 ms, shown as 1天 01:01:01.
QString ProgressDialog::elapsedTimeText(qint64 ms)
{
    // The start time comes from the system clock, which can be set back during a job.
    if (ms < 0)
        ms = 0;
    const qint64 days = ms / 86400000;
    const qint64 inDay = ms % 86400000;
    QString text = tr("用时:");
    if (days > 0)
        text += QString::number(days) + tr("天 ");
    return text
        + QString::asprintf("%02d:%02d:%02d", int(inDay / 3600000), int(inDay % 3600000 / 60000),
                            int(inDay % 60000 / 1000));
}

QString ProgressDialog::fileLine(const QString &caption, const QString &path, int chanIndex, int size) const
{
    return caption.arg(QFileInfo(path).fileName()).arg(chanIndex + 1).arg(size);
}

void ProgressDialog::onProcessStepChanged(int step, int size, int chanIndex, QVariant value)
{
    // Unsigned, so a row index of 2048 or more, which sets bit 31, is not sign-extended by the
    // shifts below.
    const quint32 word = quint32(step);
    const int code = int(word & 0xff);
    // Counters of the row codes: bits 8-19 total, bits 20-31 index. A sender
    // that leaves these bits clear passes the total in size and the index
    // in chanIndex instead, which has no 12-bit limit.
    auto rowCounters = [&](quint32 *index, quint32 *total) {
        // For example 0x00200A35 is code 53 with index 2 and total 10, shown as (3/10).
        if (word >> 8) {
            *index = word >> 20;
            *total = (word >> 8) & 0xfff;
        } else {
            *index = quint32(chanIndex);
            *total = quint32(size);
        }
    };
    // Only a string value is a path; code 20 sends a number instead, and the shorter overloads
    // pass 0.
    const QString path = value.type() == QVariant::String ? value.toString() : QString();
    QString text;
    switch (code) {
    case 1:
        text = tr("正在创建现场文件，请稍候...");
        break;
    case 2:
        // Packed differently from the row codes: the total is in bits 8-15 and the zero-based
        // index in bits 16-23. 0x00020502 shows (3/5).
        text = tr("正在处理项目(%1/%2)，请稍候...").arg(((word >> 16) & 0xff) + 1).arg((word >> 8) & 0xff);
        break;
    case 3:
        text = tr("正在生成切片，请稍候...");
        break;
    case 4:
        text = tr("正在恢复项目，请稍候...");
        break;
    case 5:
        text = tr("正在准备处理项目，请稍候...");
        break;
    case 7:
        text = tr("正在导出剖面，请稍候...");
        break;
    case 10:
        text = tr("正在处理文件，请稍候...");
        break;
    case 11:
        // In batch processing label_filename belongs to the current method, set by code 20, so a
        // file message must not overwrite it.
        if (m_kind != 8) {
            text = path;
            ui->label_filename->setText(fileLine(tr("当前文件:%1 (%2/%3)"), path, chanIndex, size));
        }
        break;
    case 14:
        text = tr("正在完成处理，请稍候...");
        break;
    case 18:
        text = tr("正在创建项目，请稍候...");
        break;
    case 19:
        text = tr("正在拷贝文件，请稍候...");
        break;
    case 20:
        if (m_kind == 8) {
            text = tr("正在批量处理，请稍候...");
            // A negative index marks the creation of the processing file, before any listed
            // method; otherwise value is the key into StepNameTable.
            if (chanIndex < 0)
                ui->label_filename->setText(tr("当前方法:创建处理文件"));
            else
                ui->label_filename->setText(tr("当前方法:%1 (%2/%3)")
                                                .arg(StepNameTable.value(value.toInt()))
                                                .arg(chanIndex + 1)
                                                .arg(size));
        }
        break;
    case 51:
        text = tr("正在计算层厚结果，请稍候...");
        break;
    case 52:
        text = tr("正在创建层厚报表，请稍候...");
        ui->label_path->setText(folderOf(path));
        ui->label_filename->setText(fileLine(tr("当前报告:%1 (%2/%3)"), path, chanIndex, size));
        break;
    case 53:
    case 55: {
        quint32 index, total;
        rowCounters(&index, &total);
        // The index is widened to 64 bits before adding 1, so the largest 32-bit value cannot wrap
        // to 0.
        text = (code == 53 ? tr("正在导出层厚报表(%1/%2)，请稍候...") : tr("正在导出保存层厚(%1/%2)，请稍候..."))
                   .arg(quint64(index) + 1)
                   .arg(total);
        break;
    }
    case 54:
        text = tr("正在保存层厚，请稍候...");
        ui->label_path->setText(folderOf(path));
        ui->label_filename->setText(fileLine(tr("当前文件:%1 (%2/%3)"), path, chanIndex, size));
        break;
    case 64:
        text = tr("正在创建异常报告，请稍候...");
        ui->label_path->setText(folderOf(path));
        ui->label_filename->setText(fileLine(tr("当前报告:%1 (%2/%3)"), path, chanIndex, size));
        break;
    case 65: // the sender counts from 1
        // No fallback to chanIndex and size here: both counters have to be packed into step, which
        // limits each to 4095.
        text = tr("正在导出异常报告(%1/%2)，请稍候...").arg(word >> 20).arg((word >> 8) & 0xfff);
        break;
    default:
        if (m_kind == 8)
            text = tr("正在批量处理，请稍候...");
        break;
    }
    ui->label_step->setText(text);
}

void ProgressDialog::onProcessStepChanged(int step, int size, int chanIndex)
{
    onProcessStepChanged(step, size, chanIndex, QVariant(0));
}

void ProgressDialog::onProcessStepChanged(int step, int size)
{
    onProcessStepChanged(step, size, 0, QVariant(0));
}

void ProgressDialog::onFileNameChanged(QString fileName, int fileCount, int index)
{
    const QString text = tr("当前文件:%1 (%2/%3)").arg(fileName).arg(index + 1).arg(fileCount);
    // Batch processing shows the file in the path line and drops its caption, because the file
    // line holds the method name.
    if (m_kind == 8) {
        ui->label_path->setText(text);
        ui->label_projectpath->clear();
    } else {
        ui->label_filename->setText(text);
    }
}

void ProgressDialog::onFinished()
{
    if (m_stopConfirmed) // a finish queued before the user stopped the job
        return;
    m_timer->stop();
    accept();
}

void ProgressDialog::updatePixmap()
{
    ui->label_progress->setPixmap(QPixmap(QStringLiteral(":/res/progress_%1").arg(m_frame)));
    // Cycles 1 to 8: frame 8 gives 8 % 8 + 1 = 1. At 100 ms a tick, one round takes about 0.8 s.
    m_frame = m_frame % 8 + 1;
    ui->label_time->setText(elapsedTimeText(QDateTime::currentMSecsSinceEpoch() - m_startTime));
}

// Before confirmation this only asks for a close, so Escape meets the same question as the window
// button. closeEvent calls QDialog::reject() directly, which avoids coming back here.
void ProgressDialog::reject()
{
    if (m_stopConfirmed)
        QDialog::reject();
    else
        close();
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    const KindTexts *t = kindTexts(m_kind);
    const QString question = t ? tr(t->question) : QString();
    // The worker is not touched until the answer is yes; any other answer leaves the dialog and
    // the job running.
    if (prompt::question(this, tr("询问"), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    ui->label_step->setText(t ? tr(t->waiting) : QString());
    // Painted at once, because wait() below blocks the event loop and a normal update would not
    // appear until the worker has ended.
    ui->label_step->repaint();

    if (QThread *worker = m_thread.data()) {
        // The worker also emits finished() when it is stopped, and that must not be taken for a
        // completed job.
        disconnect(worker, SIGNAL(finished()), this, SLOT(onFinished()));
        // Report workers stop through onStop, the anomaly report worker
        // through stop; a worker that has only the other name still stops.
        const char *first = m_kind == 5 ? "stop" : "onStop";
        const char *second = m_kind == 5 ? "onStop" : "stop";
        // invokeMethod returns false when the worker has no such invokable method, which leads to
        // the next way of stopping. A direct call runs the slot in this thread while the worker is
        // still busy, so the slot may only do what is allowed alongside run().
        if (!QMetaObject::invokeMethod(worker, first, Qt::DirectConnection)
            && !QMetaObject::invokeMethod(worker, second, Qt::DirectConnection))
            worker->requestInterruption();
        // Waits without a time limit, so a worker must notice the stop request by itself and must
        // not wait for the GUI thread in the meantime.
        worker->wait();
    }
    m_timer->stop();
    // Set before control returns to the event loop, where a finish already queued would otherwise
    // reach accept(); disconnecting does not remove queued calls.
    m_stopConfirmed = true;
    event->accept();
    QDialog::reject();
}
