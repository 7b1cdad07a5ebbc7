/*
 * Edits a list of processing steps per channel, previews it on the open profile and on confirm
 * leaves the steps and files of each channel in m_processParamLists and m_fileLists. A list item
 * holds only a step's kind and its switch; the parameters live in one page per kind, shared by all
 * channels. buildSteps joins the two from top to bottom, and preview, confirm, saving and the data
 * for the gain and background pages all go through it. setGrdView fills the lists from
 * m_defaultKinds, so loadDefaultMethods belongs before it.
 */
#include "batch/EasyProcessDialog.h"
#include "batch/BatchFileDialog.h"
#include "batch/BatchMethodDialog.h"
#include "batch/ProcessFlowFile.h"
#include "batch/StepNameTable.h"
#include "core/HeaderCheck.h"
#include "core/Constants.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "platform/Prompt.h"
#include "processing/FilterDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/MoveAveDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/ScansStdDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/ZeroOffDialog.h"
#include "processing/ZeroPointDialog.h"
#include "ui_EasyProcessDialog.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cstring>

namespace {

const QString DefaultFlowFile = QStringLiteral("Default.bpm");

void inform(const QString &text)
{
    prompt::information(nullptr, EasyProcessDialog::tr("提示"), text);
}

QString flowFilter()
{
    return EasyProcessDialog::tr("批量处理参数 (*") + QStringLiteral(".bpm") + QStringLiteral(")");
}

// The picker's order of the list kinds.
const qint32 ListKinds[] = {20, 21, 24, 22, 3, 4, 2, 9, 11, 13};

// The width a step list needs to show every step name whole, beside its
// switch and below a vertical scroll bar: the longest name can be added to
// any list, and English names are twice as wide as the Chinese ones.
int stepListWidth(const QListWidget *list)
{
    // A throwaway list with the same font and icon size measures the names, so the real list need
    // not hold them.
    QListWidget probe;
    probe.setFont(list->font());
    probe.setIconSize(list->iconSize());
    const QIcon icon(QStringLiteral(":/res/switch_on_en.png"));
    for (const QString &name : qAsConst(StepNameTable))
        probe.addItem(new QListWidgetItem(icon, name));
    // With a longest row of 200, spacing 5, a frame of 1 and a scroll bar of 17 this gives 200 +
    // 10 + 2 + 17 + 4 = 233, or the list's own minimum when that is larger.
    return qMax(list->minimumWidth(), probe.sizeHintForColumn(0) + 2 * list->spacing() + 2 * list->frameWidth()
                                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
}

} // namespace

EasyProcessDialog::EasyProcessDialog(QWidget *parent) : QDialog(parent), ui(new Ui::EasyProcessDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Comes before the lists are set up, because stepListWidth measures the names in
    // StepNameTable.
    fillStepNameTable();

    // The third pane shows the page of the selected step; the form's empty
    // placeholder until one is chosen.
    m_pageArea = new QStackedWidget;
    // replaceWidget leaves widget2 without a parent; adding it to the stack gives it an owner
    // again and makes it the first page.
    ui->splitter->replaceWidget(2, m_pageArea);
    m_pageArea->addWidget(ui->widget2);
    ui->splitter->setSizes({100, 10000, 20000});
    // The panes cannot be dragged. Handle 0 is the hidden one before the first pane, so the loop
    // starts at 1.
    for (int i = 1; i < ui->splitter->count(); ++i)
        ui->splitter->handle(i)->setEnabled(false);

    // One page per list kind, in creation order. A new page is one line here.
    registerPage(StepType::VerResample, new VerResampleDialog(this));
    registerPage(StepType::HorResample, new HorResampleDialog(this));
    registerPage(StepType::ReverseTraces, new ProfileRevDialog(this));
    registerPage(StepType::ScansStd, new ScansStdDialog(this));
    registerPage(StepType::Dewow, new ZeroOffDialog(this));
    auto *subBk = new SubBkDialog(this);
    subBk->setEasyProcessDialog(this);
    registerPage(StepType::SubMeanTrace, subBk);
    registerPage(StepType::MoveAve, new MoveAveDialog(this));
    m_zeroPointPage = new ZeroPointDialog(this);
    registerPage(StepType::ZeroPoint, m_zeroPointPage);
    m_plusPage = new PlusDialog(this);
    m_plusPage->setEasyProcessDialog(this);
    registerPage(StepType::ManualGain, m_plusPage);
    registerPage(StepType::FirFilter, new FilterDialog(this));

    const struct {
        QToolButton *button;
        const char *icon;
        const char *tip;
    } tools[] = {
        {ui->toolButton_up, ":/res/up.png", QT_TR_NOOP("数据处理方法上移")},
        {ui->toolButton_down, ":/res/down.png", QT_TR_NOOP("数据处理方法下移")},
        {ui->toolButton_add, ":/res/add.png", QT_TR_NOOP("添加数据处理方法")},
        {ui->toolButton_delete, ":/res/delete.png", QT_TR_NOOP("删除数据处理方法")},
        {ui->toolButton_load, ":/res/loadparam.png", QT_TR_NOOP("加载处理流程及参数")},
        {ui->toolButton_save, ":/res/saveparam.png", QT_TR_NOOP("保存处理流程及参数")},
    };
    // QT_TR_NOOP only marks the tips for translation; tr() looks them up here.
    for (const auto &t : tools) {
        t.button->setIcon(QIcon(QString::fromLatin1(t.icon)));
        t.button->setIconSize(QSize(32, 32));
        t.button->setToolTip(tr(t.tip));
    }
    ui->toolButton_save->setSizePolicy(ui->toolButton_save->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
    // The channel box chooses the tab, so the tabs themselves are not offered.
    ui->tabWidget->tabBar()->hide();

    QListWidget *lists[MaxChannels] = {ui->listWidget_process1, ui->listWidget_process2, ui->listWidget_process3,
                                       ui->listWidget_process4, ui->listWidget_process5, ui->listWidget_process6};
    for (int c = 0; c < MaxChannels; ++c) {
        QListWidget *l = lists[c];
        m_lists[c] = l;
        l->setViewMode(QListView::ListMode);
        l->setMovement(QListView::Static);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setIconSize(QSize(90, 32));
        l->setSpacing(5);
        // Measured after the icon size and spacing are set, since stepListWidth reads both from
        // the list.
        l->setMinimumWidth(stepListWidth(l));
        connect(l, &QListWidget::itemPressed, this, &EasyProcessDialog::onListWidgetProcessItemPressed);
        connect(l, &QListWidget::itemDoubleClicked, this, &EasyProcessDialog::onListWidgetProcessItemDoubleClicked);
        // The page follows the current row however it moves: keys, delete, reload.
        connect(l, &QListWidget::currentItemChanged, this, [this, l] {
            // Lists of other channels change too, for instance while a flow is loaded into all of
            // them; only the visible one may switch the page.
            if (l == processList(currentChan()))
                syncPage();
        });
    }

    auto *menu = new QMenu(this);
    m_actCurrent = menu->addAction(tr("仅处理当前文件"));
    m_actBatch = menu->addAction(tr("添加其他文件批量处理"));
    ui->toolButton_confirm->setMenu(menu);
    ui->toolButton_confirm->setDefaultAction(m_actCurrent);
    ui->toolButton_confirm->setText(tr("确定"));
    ui->toolButton_confirm->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->toolButton_confirm->setAutoRaise(false);
    ui->toolButton_confirm->setArrowType(Qt::NoArrow);
    ui->toolButton_confirm->setPopupMode(QToolButton::MenuButtonPopup);
    // The default action carries the button's text; keep it on the button.
    connect(ui->toolButton_confirm, &QToolButton::triggered, this,
            [this] { ui->toolButton_confirm->setText(tr("确定")); });
}

EasyProcessDialog::~EasyProcessDialog()
{
    // Frees the steps still held from the last confirm.
    clearConfirmed();
    delete ui;
}

void EasyProcessDialog::registerPage(qint32 kind, ProcessDialog *page)
{
    // Embedded as a plain widget: a dialog would keep a window of its own.
    page->setWindowFlags(Qt::Widget);
    page->setEasyMode(true);
    // This map decides which kinds the dialog can handle: addMethod, loadProcessFlow and
    // loadDefaultMethods all refuse or drop a kind that is not in it.
    m_pages.insert(kind, page);
    m_pageArea->addWidget(page);
}

// The order comes from ListKinds, so a page whose kind is missing there is never offered by the
// picker.
QList<qint32> EasyProcessDialog::pageKinds() const
{
    QList<qint32> kinds;
    for (qint32 k : ListKinds)
        if (m_pages.contains(k))
            kinds << k;
    return kinds;
}

QWidget *EasyProcessDialog::currentPage() const
{
    return m_pageArea->currentWidget();
}

// An unknown kind leaves the shown page as it is, whereas syncPage falls back to the placeholder.
void EasyProcessDialog::showPage(int kind)
{
    ProcessDialog *p = m_pages.value(kind);
    if (p && m_pageArea->currentWidget() != p)
        m_pageArea->setCurrentWidget(p);
}

void EasyProcessDialog::syncPage()
{
    QListWidget *l = processList(currentChan());
    const QListWidgetItem *item = l ? l->currentItem() : nullptr;
    QWidget *page = item ? m_pages.value(item->data(RoleKind).toInt()) : nullptr;
    if (!page)
        page = ui->widget2; // the empty placeholder
    if (m_pageArea->currentWidget() != page)
        m_pageArea->setCurrentWidget(page);
}

// Kinds without a page are dropped, and a readable file may thus leave the list short or empty.
// The built-in kinds stand in only when the file could not be read.
void EasyProcessDialog::loadDefaultMethods()
{
    m_defaultKinds.clear();
    QList<QProcessParam *> steps;
    // Only the kinds are taken: parameters no step could run do not matter.
    const flowfile::ReadResult r = flowfile::read(DefaultFlowFile, steps);
    if (r == flowfile::ReadResult::Ok || r == flowfile::ReadResult::Unrunnable) {
        for (const QProcessParam *s : qAsConst(steps))
            if (m_pages.contains(flowfile::listKind(s->type())))
                m_defaultKinds << flowfile::listKind(s->type());
        qDeleteAll(steps);
        return;
    }
    m_defaultKinds = {StepType::Dewow, StepType::FirFilter, StepType::ZeroPoint,
                      StepType::ManualGain, StepType::SubMeanTrace, StepType::MoveAve};
}

void EasyProcessDialog::setGrdView(GRDView *view)
{
    // Clearing the channel box and setting its index signal a channel change; the flag makes
    // on_comboBox_chan_currentIndexChanged ignore it while the pages may still hold the old view.
    m_updatingChans = true;
    // Setting the same view again keeps the edited lists and page contents and refreshes only the
    // channel box's visibility and the title. A null view never counts as the same and empties the
    // lists.
    const bool same = m_view && m_view.data() == view;
    m_view = view;
    const int n = view ? view->chanCount() : 0;
    ui->label_chan->setVisible(n >= 2);
    ui->comboBox_chan->setVisible(n >= 2);
    if (!same) {
        ui->comboBox_chan->clear();
        if (n >= 2)
            for (int c = 1; c <= n; ++c)
                ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        // A profile with one channel leaves the box empty at index -1, which currentChan reads as
        // channel 0.
        ui->comboBox_chan->setCurrentIndex(n >= 2 ? 0 : -1);
        ui->tabWidget->setCurrentIndex(0);
        for (ProcessDialog *p : qAsConst(m_pages)) {
            p->setChanIndex(0);
            p->setGrdView(view);
        }
        resetProcessLists();
        syncPage();
        m_pageArea->show();
    }
    m_updatingChans = false;
    setWindowTitle(tr("一键处理 - ") + (view ? view->profileName() : QString()));
}

GRDView *EasyProcessDialog::grdView() const
{
    return m_view.data();
}

// Every channel of the profile gets the default kinds, all switched on, and edits made before are
// lost. Lists beyond the channel count are only emptied.
void EasyProcessDialog::resetProcessLists()
{
    const int n = m_view ? m_view->chanCount() : 0;
    for (int c = 0; c < MaxChannels; ++c) {
        m_lists[c]->clear();
        if (c >= n)
            continue;
        for (qint32 k : qAsConst(m_defaultKinds))
            m_lists[c]->addItem(newItem(k, true));
        m_lists[c]->setCurrentRow(0);
    }
}

// The new item belongs to no list yet; the caller hands it over with addItem.
QListWidgetItem *EasyProcessDialog::newItem(int kind, bool on) const
{
    auto *item = new QListWidgetItem(StepNameTable.value(kind));
    item->setData(RoleKind, kind);
    setItemOn(item, on);
    return item;
}

// The role is what buildSteps reads and the icon is what the user sees, so both are changed
// together here and nowhere else.
void EasyProcessDialog::setItemOn(QListWidgetItem *item, bool on) const
{
    item->setData(RoleOn, on);
    item->setIcon(QIcon(on ? QStringLiteral(":/res/switch_on_en.png") : QStringLiteral(":/res/switch_off_en.png")));
}

QListWidget *EasyProcessDialog::processList(int chan) const
{
    return chan >= 0 && chan < MaxChannels ? m_lists[chan] : nullptr;
}

// Steps that are switched off count as well, so the picker does not offer them a second time.
QList<qint32> EasyProcessDialog::chanMethods(int chan) const
{
    QList<qint32> kinds;
    if (QListWidget *l = processList(chan))
        for (int r = 0; r < l->count(); ++r)
            kinds << l->item(r)->data(RoleKind).toInt();
    return kinds;
}

// An unknown kind or channel is ignored. Duplicates are not checked here; the picker avoids them
// by leaving out the kinds already present.
void EasyProcessDialog::addMethod(int kind, int chan)
{
    if (QListWidget *l = processList(chan); l && m_pages.contains(kind))
        l->addItem(newItem(kind, true));
}

int EasyProcessDialog::currentChan() const
{
    return qMax(0, ui->comboBox_chan->currentIndex());
}

// A page makes its steps for all channels at once; the one for chan is taken out and the rest
// freed. The caller owns the result, which is null when the kind has no page or the page made no
// step for that channel.
QProcessParam *EasyProcessDialog::pageProcessParam(int kind, int chan)
{
    ProcessDialog *p = m_pages.value(kind);
    if (!p)
        return nullptr;
    QList<QProcessParam *> all = p->processParams();
    QProcessParam *step = chan >= 0 && chan < all.size() ? all.takeAt(chan) : nullptr;
    qDeleteAll(all);
    return step;
}

// The step stays the caller's: loadProcessFlow frees it after this call.
void EasyProcessDialog::setPageProcessParam(QProcessParam *step)
{
    if (!step)
        return;
    if (ProcessDialog *p = m_pages.value(flowfile::listKind(step->type())))
        p->setProcessParam(step);
}

void EasyProcessDialog::markIntervalRange(int &shortest, int &longest, int chan) const
{
    // Start values that any real gap replaces. With fewer than two marks they stay, and for
    // ordinary targets checkScansStd then reports only the missing marks.
    shortest = 100000;
    longest = 1;
    if (!m_view)
        return;
    const QList<Mark *> marks = m_view->markList(chan);
    for (int i = 0; i + 1 < marks.size(); ++i) {
        // Both marks count: scans 10 and 30 give 21. Two marks on one scan give 1, not 0, which
        // matters because checkScansStd divides by the shortest gap.
        const int gap = marks.at(i + 1)->scan() - marks.at(i)->scan() + 1;
        shortest = qMin(shortest, gap);
        longest = qMax(longest, gap);
    }
}

// Allows a factor of 20 either way between the wanted and the present number of traces, taken per
// mark interval when stdType is not 0 and over the whole channel otherwise. Tells the user itself
// what is wrong, so callers need no message of their own.
bool EasyProcessDialog::checkScansStd(const QProcessParam *step, int chan)
{
    const auto *p = step->paramAs<ScansStdParam>();
    if (!p || !m_view)
        return true;
    // 64 bits wide, so that 20 * target cannot overflow an int.
    const qint64 target = p->count;
    bool ok = true;
    if (p->stdType != 0) {
        if (m_view->markCount(chan) < 2) {
            inform(tr("标记个数小于2，不满足规范要求！"));
            ok = false;
        }
        int shortest = 0, longest = 0;
        markIntervalRange(shortest, longest, chan);
        // Integer division: with a shortest gap of 20, a target of 419 gives 20 and passes, while
        // 420 gives 21 and is refused. In the other direction a target of 10 allows a longest gap
        // of 200 but not 201.
        if (target / shortest > 20) {
            inform(tr("规范需插入道数过多！"));
            ok = false;
        } else if (20 * target < longest) {
            inform(tr("规范需抽取道数过少！"));
            ok = false;
        }
    } else {
        const qint64 scans = m_view->scanCount(chan);
        // With 100 scans a target of 2000 passes and 2001 is refused.
        if (20 * scans < target) {
            inform(tr("规范需插入道数过多！"));
            ok = false;
        } else if (20 * target < scans) {
            inform(tr("规范需抽取道数过少！"));
            ok = false;
        }
    }
    return ok;
}

// Collects the enabled steps above the first enabled one of stopKind, with the parameters their
// pages hold now. The caller owns them. On false the list is empty and everything built is freed;
// true with an empty list means that no step applies. The list is cleared without freeing, so it
// has to come in empty.
bool EasyProcessDialog::buildSteps(QList<QProcessParam *> &steps, int chan, int stopKind)
{
    steps.clear();
    QListWidget *l = processList(chan);
    if (!l)
        return true;
    bool ok = true;
    for (int r = 0; r < l->count(); ++r) {
        const QListWidgetItem *item = l->item(r);
        // Tested before stopKind, so a step of that kind that is switched off does not end the
        // collection.
        if (!item->data(RoleOn).toBool())
            continue;
        const int kind = item->data(RoleKind).toInt();
        if (kind == stopKind)
            break;
        QProcessParam *step = pageProcessParam(kind, chan);
        if (!step && m_pages.contains(kind)) {
            // The page could not make its step (background removal's mean
            // trace) and said why: the flow never runs without it, and the
            // other channels are not tried, so that it is said once.
            ok = false;
            break;
        }
        // A kind without a page is passed over and does not make the flow fail.
        if (!step)
            continue;
        // The loop goes on after a failed check, so problems in later steps are reported in the
        // same pass.
        if (step->type() == StepType::ScansStd && !checkScansStd(step, chan))
            ok = false;
        steps << step;
    }
    if (!ok) {
        qDeleteAll(steps);
        steps.clear();
    }
    return ok;
}

bool EasyProcessDialog::chanProcessParams(QList<QProcessParam *> &steps, int chan)
{
    // No list kind is -1, so the whole list is taken.
    return buildSteps(steps, chan, -1);
}

bool EasyProcessDialog::chanProcessParamsBefore(QList<QProcessParam *> &steps, int chan, int stopKind)
{
    return buildSteps(steps, chan, stopKind);
}

// Works in place, each step on the result of the one before. Afterwards the pointers in steps are
// dead, so a caller must not free or use them again.
void EasyProcessDialog::runSteps(qint16 *block, int scanLen, int traces, const QList<QProcessParam *> &steps)
{
    // processBlock takes each step and frees it.
    for (QProcessParam *s : steps) {
        FileProcessThread exec;
        exec.processBlock(block, scanLen, traces, s);
    }
}

// Returns the byte count of the channel's view data and leaves the buffer to the caller. When the
// steps cannot be built, the data comes back as read, without processing.
int EasyProcessDialog::readDataBefore(short **data, int chan, int stopKind)
{
    *data = nullptr;
    if (!m_view)
        return 0;
    char *buf = nullptr;
    const int bytes = m_view->readViewData(&buf, chan);
    *data = reinterpret_cast<short *>(buf);
    const int scanLen = m_view->scanLen(chan);
    if (!buf || bytes <= 0 || scanLen <= 0)
        return bytes;
    QList<QProcessParam *> steps;
    // Samples take two bytes: 1024000 bytes at 512 samples per trace are 1000 traces.
    if (buildSteps(steps, chan, stopKind))
        runSteps(*data, scanLen, bytes / scanLen / 2, steps);
    return bytes;
}

int EasyProcessDialog::readDataBeforePlus(short **data, int chan)
{
    return readDataBefore(data, chan, StepType::ManualGain);
}

// The caller frees the steps. An empty list can mean that nothing comes before the gain step or
// that the steps could not be built.
QList<QProcessParam *> EasyProcessDialog::stepsBeforePlus(int chan)
{
    QList<QProcessParam *> steps;
    buildSteps(steps, chan, StepType::ManualGain);
    return steps;
}

int EasyProcessDialog::readDataBeforeSubBk(short **data, int chan)
{
    return readDataBefore(data, chan, StepType::SubMeanTrace);
}

// Runs the steps on a single trace in place. Needs a view, which setScanData has checked, and a
// buffer of at least scanLen samples.
void EasyProcessDialog::processScanBefore(short *scan, int chan, int stopKind)
{
    QList<QProcessParam *> steps;
    if (buildSteps(steps, chan, stopKind))
        runSteps(scan, m_view->scanLen(chan), 1, steps);
}

// Feeds one trace to the two pages that draw it, each time as the steps before that page leave it.
// With dewow, filter, zero point and gain switched on in this order, the zero point page gets the
// trace after dewow and filter, and the gain page gets it after the zero point step as well.
// Nothing is done while the dialog is hidden.
void EasyProcessDialog::setScanData(const short *scanData, int chan)
{
    if (!m_view || !isVisible() || !scanData)
        return;
    const int scanLen = m_view->scanLen(chan);
    if (scanLen <= 0 || scanLen > WorkTraceSamples)
        return; // the work trace holds 8192 samples; longer traces run nowhere
    const int index = m_view->pressScanIndex(chan);
    // Clears what a longer trace may have left behind the samples copied next.
    std::memset(m_workTrace, 0, sizeof m_workTrace);
    std::memcpy(m_workTrace, scanData, size_t(scanLen) * sizeof(short));
    processScanBefore(m_workTrace, chan, StepType::ZeroPoint);
    m_zeroPointPage->setScanData(m_workTrace, chan);

    // The first run changed the work trace in place, so the second starts again from the raw
    // samples.
    std::memcpy(m_workTrace, scanData, size_t(scanLen) * sizeof(short));
    processScanBefore(m_workTrace, chan, StepType::ManualGain);
    m_plusPage->setScanData(m_workTrace, index, chan);
}

void EasyProcessDialog::on_pushButton_apply_clicked()
{
    // The button shows a preview, and takes back the one shown.
    if (m_previewing) {
        endPreview();
        return;
    }
    const int n = m_view ? m_view->chanCount() : 0;
    // Null entries let freeAll run at any point, since delete[] accepts null.
    QVector<char *> buffers(n, nullptr);
    QVector<int> sizes(n, 0);
    auto freeAll = [&] {
        for (char *b : qAsConst(buffers))
            delete[] b;
    };
    for (int c = 0; c < n; ++c)
        sizes[c] = m_view->readViewData(&buffers[c], c);
    // All channels are processed before any is shown, so a failure in a later channel leaves the
    // view as it was. buildSteps has already freed the steps of the channel that failed; only the
    // buffers remain.
    for (int c = 0; c < n; ++c) {
        QList<QProcessParam *> steps;
        if (!chanProcessParams(steps, c)) {
            freeAll();
            return;
        }
        if (steps.isEmpty()) {
            inform(tr("请至少选择一种处理方法！"));
            freeAll();
            return;
        }
        const int scanLen = m_view->scanLen(c);
        // runSteps frees the steps it runs; a channel without usable data has to free them itself.
        if (buffers[c] && scanLen > 0)
            runSteps(reinterpret_cast<qint16 *>(buffers[c]), scanLen, sizes[c] / scanLen / 2, steps);
        else
            qDeleteAll(steps);
    }
    ui->pushButton_apply->setText(tr("撤销"));
    for (int c = 0; c < n; ++c)
        if (buffers[c])
            m_view->showScanData(buffers[c], sizes[c], c);
    freeAll();
    m_previewing = true;
}

// Does nothing without a preview, so every way out of the dialog can call it. When the view has
// gone, the button text and the flag are still reset.
void EasyProcessDialog::endPreview()
{
    if (!m_previewing)
        return;
    if (m_view)
        m_view->restoreAllView();
    ui->pushButton_apply->setText(tr("预览"));
    m_previewing = false;
}

void EasyProcessDialog::closeEvent(QCloseEvent *event)
{
    endPreview();
    // For a visible dialog this goes on to reject(), whose own endPreview then finds nothing left
    // to do.
    QDialog::closeEvent(event);
}

void EasyProcessDialog::reject()
{
    // Escape ends a preview like cancel and close.
    endPreview();
    QDialog::reject();
}

void EasyProcessDialog::on_pushButton_cancel_clicked()
{
    endPreview();
    QDialog::reject();
}

void EasyProcessDialog::onListWidgetProcessItemPressed(QListWidgetItem *item)
{
    // Pressing the row that is already current signals no change of item, so the page is requested
    // here as well.
    if (item)
        showPage(item->data(RoleKind).toInt());
}

void EasyProcessDialog::on_toolButton_up_clicked()
{
    QListWidget *l = processList(currentChan());
    const int r = l->currentRow();
    // Covers both the top row and -1 for no selection.
    if (r <= 0)
        return;
    l->insertItem(r - 1, l->takeItem(r));
    l->setCurrentRow(r - 1);
}

void EasyProcessDialog::on_toolButton_down_clicked()
{
    QListWidget *l = processList(currentChan());
    const int r = l->currentRow();
    if (r < 0 || r >= l->count() - 1)
        return;
    // Taking the item moves the rows below up by one, so r + 1 is the place after the old
    // neighbour: A B C with r = 0 becomes B C, then B A C.
    l->insertItem(r + 1, l->takeItem(r));
    l->setCurrentRow(r + 1);
}

void EasyProcessDialog::on_toolButton_add_clicked()
{
    BatchMethodDialog picker(this);
    // Filled before exec(), which blocks; the picker adds its choices to the current channel
    // through addMethod.
    picker.setMethods(chanMethods(currentChan()));
    picker.exec();
}

void EasyProcessDialog::on_toolButton_delete_clicked()
{
    QListWidget *l = processList(currentChan());
    const int r = l->currentRow();
    if (r >= 0)
        delete l->takeItem(r);
    syncPage();
}

void EasyProcessDialog::on_toolButton_save_clicked()
{
    const QString path = prompt::getSaveFileName(this, tr("保存处理方法"), QStringLiteral("Default"), flowFilter());
    if (!path.isEmpty())
        saveProcessFlow(path);
}

// Writes the steps of the first channel only, and only those switched on. False when they could
// not be built, in which case no file is written, or when writing failed.
bool EasyProcessDialog::saveProcessFlow(const QString &path)
{
    QList<QProcessParam *> steps;
    if (!chanProcessParams(steps, 0))
        return false;
    QString why;
    const bool ok = flowfile::write(path, steps, &why);
    qDeleteAll(steps);
    if (!ok)
        inform(headercheck::withReason(tr("保存处理流程文件") + path + tr("失败！- 061"), why));
    return ok;
}

void EasyProcessDialog::on_toolButton_load_clicked()
{
    const QString path = prompt::getOpenFileName(this, tr("选择处理流程"), QStringLiteral("./"), flowFilter());
    if (!path.isEmpty())
        loadProcessFlow(path);
}

// Replaces the flow of every channel with the steps of the file, all switched on. On false the
// message has been shown, the steps are freed and lists and pages are unchanged.
bool EasyProcessDialog::loadProcessFlow(const QString &path)
{
    // The whole file is checked before any list or page changes.
    QList<QProcessParam *> steps;
    int bad = -1;
    QString badName;
    const flowfile::ReadResult r = flowfile::read(path, steps, &bad, &badName);
    if (r == flowfile::ReadResult::Unrunnable) {
        qDeleteAll(steps);
        // bad counts from 0, while the message counts steps from 1.
        inform(tr("处理流程文件%1第%2步“%3”参数无效，加载失败！- 093")
                   .arg(path)
                   .arg(bad + 1)
                   .arg(badName));
        return false;
    }
    // One step without a page refuses the whole file, since its parameters could be neither shown
    // nor built.
    bool editable = true;
    for (const QProcessParam *s : qAsConst(steps))
        editable = editable && m_pages.contains(flowfile::listKind(s->type()));
    if (r != flowfile::ReadResult::Ok || !editable) {
        qDeleteAll(steps);
        inform(tr("打开处理流程文件") + path + tr("失败！- 060"));
        return false;
    }
    const int n = m_view ? m_view->chanCount() : 0;
    for (int c = 0; c < MaxChannels; ++c)
        m_lists[c]->clear();
    for (QProcessParam *s : qAsConst(steps)) {
        for (int c = 0; c < n; ++c)
            m_lists[c]->addItem(newItem(flowfile::listKind(s->type()), true));
        // Once per step and not per channel, because the channels share the page.
        setPageProcessParam(s);
    }
    qDeleteAll(steps);
    for (int c = 0; c < n; ++c)
        if (m_lists[c]->count() > 0)
            m_lists[c]->setCurrentRow(0);
    // Also needed for a flow without steps, where no row is selected and the placeholder has to
    // appear.
    syncPage();
    return true;
}

void EasyProcessDialog::clearConfirmed()
{
    for (const auto &list : qAsConst(m_processParamLists))
        qDeleteAll(list);
    m_processParamLists.clear();
}

void EasyProcessDialog::on_toolButton_confirm_triggered(QAction *action)
{
    // The old result goes first, so a confirm that fails leaves no steps from an earlier one
    // behind.
    clearConfirmed();
    const int n = m_view ? m_view->chanCount() : 0;
    QList<QList<QProcessParam *>> lists;
    for (int c = 0; c < n; ++c) {
        QList<QProcessParam *> steps;
        bool ok = chanProcessParams(steps, c);
        if (ok && steps.isEmpty()) {
            inform(tr("请至少选择一种处理方法！"));
            ok = false;
        }
        if (!ok) {
            // Frees the channels finished so far; the failing channel's own list is already empty.
            for (const auto &l : qAsConst(lists))
                qDeleteAll(l);
            return;
        }
        lists << steps;
    }
    // From here the steps belong to the member and are freed by clearConfirmed. Cancelling the
    // file dialog below keeps this dialog open with them still held.
    m_processParamLists = lists;
    m_fileLists.clear();
    if (action == m_actBatch) {
        QStringList current;
        for (int c = 0; c < n; ++c)
            current << m_view->filePath(c);
        BatchFileDialog files;
        files.setCurrentFiles(current);
        // The profile may have closed while the file dialog ran.
        if (files.exec() != QDialog::Accepted || !m_view)
            return;
        files.getFileLists(m_fileLists);
        // The file dialog makes lists for six channels at most; padding gives each channel of the
        // profile an entry for the loop below.
        while (m_fileLists.size() < n)
            m_fileLists.append(QList<QFileInfo>());
        // The profile's own file comes first in its channel, before the added ones.
        for (int c = 0; c < n; ++c)
            m_fileLists[c].prepend(QFileInfo(m_view->filePath(c)));
    } else {
        for (int c = 0; c < n; ++c)
            m_fileLists.append({QFileInfo(m_view->filePath(c))});
    }
    // The view gets its own data back before the dialog reports acceptance.
    endPreview();
    accept();
}

// Toggles the step and has the gain curve estimated anew when the change reaches the gain step's
// input. In a flow of dewow, gain and moving average, toggling dewow updates the curve and
// toggling the average does not.
void EasyProcessDialog::onListWidgetProcessItemDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    setItemOn(item, !item->data(RoleOn).toBool());
    int chan = 0;
    for (int c = 0; c < MaxChannels; ++c)
        if (m_lists[c] == item->listWidget())
            chan = c;
    // The gain page estimates on the data as the steps before it leave them:
    // a step above the first enabled gain step changes its curve.
    QList<QProcessParam *> steps;
    // Built only to learn whether the steps before the gain can be made; if not, the user has been
    // told and the curve stays as it is.
    if (!chanProcessParamsBefore(steps, chan, StepType::ManualGain))
        return;
    qDeleteAll(steps);
    QListWidget *l = item->listWidget();
    const int row = l->row(item);
    for (int r = 0; r < row; ++r) {
        const QListWidgetItem *above = l->item(r);
        if (above->data(RoleOn).toBool() && above->data(RoleKind).toInt() == StepType::ManualGain)
            return;
    }
    // Switching the gain step itself does not alter the data it receives.
    if (item->data(RoleKind).toInt() != StepType::ManualGain)
        m_plusPage->updatePlusCurve(m_plusPage->plusType(chan), chan);
}

void EasyProcessDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    // Ignores the signals setGrdView causes while it refills the box, and the -1 of an emptied
    // box.
    if (m_updatingChans || index < 0)
        return;
    // All pages learn the new channel before the listed ones are asked to show its parameters.
    for (ProcessDialog *p : qAsConst(m_pages))
        p->setChanIndex(index);
    for (qint32 k : {20, 3, 4, 2, 9, 11, 13})
        if (ProcessDialog *p = m_pages.value(k))
            p->showParams(index);
    // Tab and channel share one index. The box already holds the new one here, so syncPage looks
    // at the new channel's list.
    ui->tabWidget->setCurrentIndex(index);
    syncPage();
}
