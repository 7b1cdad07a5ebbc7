/*
 * Edits the overall wave velocity of the selected layer, its velocity segments and the peg range
 * of the profile. setWaveVelocity loads the boxes and copies the layer's segments into
 * m_velocitySegs; inserting, editing and deleting work on that copy, and the table is rebuilt from
 * it after an insert or a delete. Confirming checks the copy and writes it to the layer, while
 * cancelling drops it. The peg range has its own button, which writes to the layer and the view at
 * once. m_updating separates the dialog's own changes from the user's.
 */
#include "WaveVelocityDialog.h"
#include "ui_WaveVelocityDialog.h"

#include "CheckCell.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "reports/ReportFormat.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <cmath>

namespace {
constexpr double MinVelocity = 0.0333;
constexpr double MaxVelocity = 0.3;

// The small tolerance admits limits that went through single precision: 0.3 stored as a float
// reads back as about 0.30000001 and still passes.
bool velocityInRange(double v)
{
    return v >= MinVelocity - 1e-6 && v <= MaxVelocity + 1e-6;
}
} // namespace

// Accepts plain decimal notation with a point, whatever the system locale, and at most the given
// number of decimals. With limits 0.0333 and 0.3 and 4 decimals, "0.12" passes, while "0.12345",
// "1e-1" and "0.5" are refused. On refusal *value is left alone; value may be null when the answer
// alone matters.
bool parseDoubleInRange(const QString &text, double bottom, double top, double *value, int decimals)
{
    if (text.isEmpty())
        return false;
    QDoubleValidator validator(bottom, top, decimals);
    validator.setNotation(QDoubleValidator::StandardNotation);
    validator.setLocale(QLocale::c());
    QString t = text;
    int pos = 0;
    // Incomplete or out-of-range text can come back as Intermediate rather than Invalid, so
    // anything short of Acceptable is refused.
    if (validator.validate(t, pos) != QValidator::Acceptable)
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < bottom || v > top)
        return false;
    if (value)
        *value = v;
    return true;
}

// With a parent that is not a GRDView the cast gives null, and the dialog then works without a
// profile: channel 0, no layer, and a confirmation that ends in reject.
WaveVelocityDialog::WaveVelocityDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::WaveVelocityDialog), m_grdView(qobject_cast<GRDView *>(parent))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("波速设置"));

    QTableWidget *t = ui->tableWidget;
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels({tr("起始桩号"), tr("终止桩号"), tr("分段波速(m/ns)"), tr("选择")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    t->verticalHeader()->hide();
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                       | QAbstractItemView::SelectedClicked);
    connect(t, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(onItemChanged(QTableWidgetItem *)));
    connect(t->horizontalHeader(), SIGNAL(sectionClicked(int)), this, SLOT(onHeaderClicked(int)));

    // Setting a range can clamp a value and emit valueChanged, which pegEdited would take for a
    // user edit.
    m_updating = true;
    for (QSpinBox *s : {ui->spinBox_beginpeg, ui->spinBox_endpeg, ui->spinBox_beginpeg2, ui->spinBox_endpeg2})
        s->setRange(0, 100000);
    for (QDoubleSpinBox *s : {ui->doubleSpinBox_beginpegadd, ui->doubleSpinBox_endpegadd,
                              ui->doubleSpinBox_beginpegadd2, ui->doubleSpinBox_endpegadd2})
        s->setRange(0, 999.99);
    ui->doubleSpinBox_velocity->setRange(MinVelocity, MaxVelocity);
    ui->doubleSpinBox_segvelocity->setRange(MinVelocity, MaxVelocity);
    m_updating = false;
    ui->pushButton_setpeg->setEnabled(false);
    ui->pushButton_delete->setEnabled(false);
}

WaveVelocityDialog::~WaveVelocityDialog()
{
    delete ui;
}

int WaveVelocityDialog::chan() const
{
    return m_grdView ? m_grdView->curChan() : 0;
}

Layer *WaveVelocityDialog::layer() const
{
    return m_grdView ? m_grdView->selectedLayer(m_grdView->curChan()) : nullptr;
}

// Pegs are split into thousands and a remainder: boxes holding 12 and 345.5 stand for 12345.5.
double WaveVelocityDialog::profileBegin() const
{
    return ui->spinBox_beginpeg->value() * 1000.0 + ui->doubleSpinBox_beginpegadd->value();
}

double WaveVelocityDialog::profileEnd() const
{
    return ui->spinBox_endpeg->value() * 1000.0 + ui->doubleSpinBox_endpegadd->value();
}

// Call this before showing the dialog: it replaces the working copy of the segments and decides
// whether the segment panel starts open, which showEvent then applies.
void WaveVelocityDialog::setWaveVelocity(double velocity)
{
    m_updating = true;
    ui->doubleSpinBox_velocity->setValue(velocity);
    ui->doubleSpinBox_segvelocity->setValue(velocity);
    if (m_grdView) {
        const PegRange r = m_grdView->pegRange();
        ui->spinBox_beginpeg->setValue(r.beginPeg);
        ui->doubleSpinBox_beginpegadd->setValue(r.beginPegAdd);
        ui->spinBox_endpeg->setValue(r.endPeg);
        ui->doubleSpinBox_endpegadd->setValue(r.endPegAdd);
        ui->spinBox_beginpeg2->setValue(r.beginPeg);
        ui->spinBox_endpeg2->setValue(r.beginPeg);
    }
    // Cleared after the boxes are filled, so the loaded range counts as untouched.
    m_pegEdited = false;
    m_updating = false;
    const Layer *l = layer();
    m_velocitySegs = l ? l->velocitySegments() : QList<LayerSegment>();
    m_segPanelVisible = !m_velocitySegs.isEmpty();
    fillSegTable();
}

// Rebuilds the table from m_velocitySegs, one row per segment in list order, with m_cellTexts
// holding the last accepted text of each row. The guard is needed because filling cells emits
// itemChanged. Check marks do not survive a rebuild, which is why the delete button is disabled at
// the end.
void WaveVelocityDialog::fillSegTable()
{
    QTableWidget *t = ui->tableWidget;
    m_updating = true;
    t->clearContents();
    t->setRowCount(0);
    m_cellTexts.clear();
    const QString prefix = m_grdView ? m_grdView->pegType() : QString();
    const int c = chan();
    // Strips the zeros that end the four-decimal text, together with a point directly before them:
    // "0.1000" becomes "0.1" and "0.1250" becomes "0.125".
    static const QRegularExpression trailingZeros(QStringLiteral("(\\.){0,1}0+$"));
    for (const LayerSegment &seg : qAsConst(m_velocitySegs)) {
        const int row = t->rowCount();
        t->insertRow(row);
        for (int col = 0; col < 2; ++col) {
            const int scan = col == 0 ? seg.beginScan : seg.endScan;
            const double peg = m_grdView ? m_grdView->pegAtScan(scan, c) : 0.0;
            auto *item = new QTableWidgetItem(formatPeg(peg, prefix));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            t->setItem(row, col, item);
        }
        // An out-of-range segment velocity is displayed as the overall velocity; the segment
        // itself is not changed here.
        const double v = velocityInRange(seg.velocity) ? seg.velocity : ui->doubleSpinBox_velocity->value();
        QString text = QString::asprintf("%.4f", v);
        text.remove(trailingZeros);
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The starting trace is the key by which editing and deleting find the segment again. It
        // identifies one segment because insertSeg admits neither overlaps nor empty ranges.
        item->setData(Qt::UserRole, seg.beginScan);
        t->setItem(row, 2, item);
        m_cellTexts << text;

        QCheckBox *check = setCheckCell(t, row, 3, false);
        connect(check, SIGNAL(stateChanged(int)), this, SLOT(onSegSelected(int)));
    }
    t->scrollToBottom();
    m_updating = false;
    ui->pushButton_delete->setEnabled(false);
}

// Takes a valid velocity into the working copy and remembers its text; anything else is replaced
// by the remembered text. The restoring setText is guarded, or it would enter this slot again.
void WaveVelocityDialog::onItemChanged(QTableWidgetItem *item)
{
    if (m_updating || !item || item->column() != 2)
        return;
    const int row = item->row();
    double v = 0;
    if (parseDoubleInRange(item->text().trimmed(), MinVelocity, MaxVelocity, &v, 4)) {
        const int key = item->data(Qt::UserRole).toInt();
        for (LayerSegment &seg : m_velocitySegs) {
            if (seg.beginScan == key) {
                seg.velocity = v;
                break;
            }
        }
        if (row >= 0 && row < m_cellTexts.size())
            m_cellTexts[row] = item->text();
        return;
    }
    m_updating = true;
    item->setText(m_cellTexts.value(row));
    m_updating = false;
}

// Adds a segment to the working copy, or explains the refusal and returns false with the list
// unchanged. Ends given in reverse are swapped first. The list is sorted after the append, so the
// table shows the segments in segmentLessThan order.
bool WaveVelocityDialog::insertSeg(LayerSegment seg)
{
    if (seg.beginScan > seg.endScan)
        std::swap(seg.beginScan, seg.endScan);
    QString refusal;
    const Layer *l = layer();
    if (seg.beginScan == seg.endScan) {
        refusal = tr("插入起始桩号和终止桩号相同，请重新输入！");
    } else if (seg.velocity == ui->doubleSpinBox_velocity->value()) {
        // The layer is tested for null before pointCount is called on it; without a layer the
        // segment is refused as out of range.
        refusal = tr("插入的设计值与总设计值相同，请重新输入！");
    } else if (seg.beginScan < 0 || !l || seg.endScan >= l->pointCount()) {
        refusal = tr("插入桩号范围在总桩号范围之外，请重新输入！");
    } else {
        for (const LayerSegment &o : qAsConst(m_velocitySegs)) {
            // Strict comparisons let neighbours share an end: beside 0 to 100, a segment 100 to
            // 200 is accepted, while 50 to 150 is refused because 50 < 100 and 150 > 0.
            if (seg.beginScan < o.endScan && seg.endScan > o.beginScan) {
                refusal = tr("插入桩号范围重叠，请重新输入！");
                break;
            }
        }
        if (refusal.isEmpty() && m_velocitySegs.size() >= Layer::MaxSegments)
            refusal = tr("分段数量已达上限，请重新输入！");
    }
    if (!refusal.isEmpty()) {
        prompt::information(nullptr, tr("提示"), refusal);
        return false;
    }
    m_velocitySegs.append(seg);
    std::stable_sort(m_velocitySegs.begin(), m_velocitySegs.end(), segmentLessThan);
    return true;
}

void WaveVelocityDialog::on_pushButton_insert_clicked()
{
    if (std::fabs(profileBegin() - profileEnd()) < 1e-6) {
        prompt::information(nullptr, tr("提示"), tr("请先输入合理的桩号范围！- 006"));
        return;
    }
    Layer *l = layer();
    if (!l)
        return;
    LayerSegment seg;
    // The pegs become point indexes of the layer, and the segment is stored by index. Two
    // different pegs can therefore meet at one index, which insertSeg refuses as an empty range.
    seg.beginScan = l->indexAtPeg(ui->spinBox_beginpeg2->value() * 1000.0 + ui->doubleSpinBox_beginpegadd2->value());
    seg.endScan = l->indexAtPeg(ui->spinBox_endpeg2->value() * 1000.0 + ui->doubleSpinBox_endpegadd2->value());
    seg.velocity = ui->doubleSpinBox_segvelocity->value();
    // The segment takes its design thickness and errors from the layer, as the dialog only asks
    // for ends and a velocity.
    l->designThick(&seg.designThick, &seg.errorN, &seg.errorP);
    if (!insertSeg(seg))
        return;
    fillSegTable();
    ui->spinBox_beginpeg2->setValue(ui->spinBox_endpeg->value());
    ui->doubleSpinBox_beginpegadd2->setValue(ui->doubleSpinBox_endpegadd->value());
}

// Replaces rows with one flag per table row and returns whether at least one is set. A row without
// a check box counts as unchecked.
bool WaveVelocityDialog::checkedRows(QList<bool> &rows) const
{
    rows.clear();
    bool any = false;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        const QCheckBox *check = checkCell(ui->tableWidget, r, 3);
        const bool on = check && check->isChecked();
        rows << on;
        any = any || on;
    }
    return any;
}

// Removes segments from the list while leaving the table as it is, so the row numbers stay valid
// throughout the loop. The caller must refill the table afterwards.
void WaveVelocityDialog::deleteCheckedSegs()
{
    QList<bool> rows;
    checkedRows(rows);
    for (int r = 0; r < rows.size(); ++r) {
        if (!rows.at(r))
            continue;
        const int key = ui->tableWidget->item(r, 2)->data(Qt::UserRole).toInt();
        for (int i = 0; i < m_velocitySegs.size(); ++i) {
            if (m_velocitySegs.at(i).beginScan == key) {
                m_velocitySegs.removeAt(i);
                break;
            }
        }
    }
}

void WaveVelocityDialog::on_pushButton_delete_clicked()
{
    if (prompt::question(this, tr("删除"), tr("确认删除分段?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    deleteCheckedSegs();
    fillSegTable();
}

void WaveVelocityDialog::onSegSelected(int)
{
    QList<bool> rows;
    ui->pushButton_delete->setEnabled(checkedRows(rows));
}

// Checks or clears every row according to m_selectAll, then flips it for the next call. Each box
// that changes emits stateChanged, so onSegSelected updates the delete button along the way.
void WaveVelocityDialog::on_pushButton_clicked()
{
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r)
        if (QCheckBox *check = checkCell(ui->tableWidget, r, 3))
            check->setChecked(!m_selectAll);
    m_selectAll = !m_selectAll;
}

void WaveVelocityDialog::onHeaderClicked(int section)
{
    if (section == 3)
        on_pushButton_clicked();
}

void WaveVelocityDialog::pegEdited()
{
    if (m_updating)
        return;
    m_pegEdited = true;
    ui->pushButton_setpeg->setEnabled(true);
}

// Starts from the stored range, so what has no box here, such as showInter, is carried over.
// *changed is written on each call and must not be null; when it comes back false, the result is
// the stored range itself.
PegRange WaveVelocityDialog::enteredPegRange(bool *changed) const
{
    PegRange r = m_grdView ? m_grdView->pegRange() : PegRange();
    const int bk = ui->spinBox_beginpeg->value(), ek = ui->spinBox_endpeg->value();
    const double bm = ui->doubleSpinBox_beginpegadd->value(), em = ui->doubleSpinBox_endpegadd->value();
    // Boxes the user left alone stand for the stored range, not its rounding.
    *changed = m_grdView && m_pegEdited && m_grdView->pegRangeDiffers(bk, bm, ek, em);
    if (*changed) {
        r.beginPeg = bk;
        r.beginPegAdd = float(bm);
        r.endPeg = ek;
        r.endPegAdd = float(em);
    }
    return r;
}

void WaveVelocityDialog::on_spinBox_beginpeg_valueChanged(int)
{
    pegEdited();
}

void WaveVelocityDialog::on_doubleSpinBox_beginpegadd_valueChanged(double)
{
    pegEdited();
}

void WaveVelocityDialog::on_spinBox_endpeg_valueChanged(int)
{
    pegEdited();
}

void WaveVelocityDialog::on_doubleSpinBox_endpegadd_valueChanged(double)
{
    pegEdited();
}

void WaveVelocityDialog::on_pushButton_setpeg_clicked()
{
    // A range of no length is refused before anything is written.
    if (std::fabs(profileBegin() - profileEnd()) < 1e-6) {
        prompt::information(nullptr, tr("提示"), tr("请先输入合理的桩号范围！- 007"));
        return;
    }
    if (!m_grdView)
        return;
    bool changed;
    const PegRange r = enteredPegRange(&changed);
    if (Layer *l = layer())
        l->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
    m_grdView->setPegRange(r);
    m_pegEdited = false;
    // Segments are held by trace, so a new range moves the pegs they show and the rows have to be
    // formatted again.
    fillSegTable();
    ui->pushButton_setpeg->setEnabled(false);
}

// Checks everything first, then writes the peg range, the segments and the overall velocity.
// Without a view or a selected layer there is nothing to write to, and the dialog ends as
// cancelled.
void WaveVelocityDialog::on_pushButton_confirm_clicked()
{
    Layer *l = layer();
    if (!m_grdView || !l) {
        reject();
        return;
    }
    const double v = ui->doubleSpinBox_velocity->value();
    // The refusal comes first: a refused confirmation writes nothing.
    const QString prefix = m_grdView->pegType();
    for (const LayerSegment &seg : qAsConst(m_velocitySegs)) {
        // Catches segments that insertSeg could not: the overall velocity, or a cell in the table,
        // may have been changed to the same value since the insert.
        if (std::fabs(seg.velocity - v) <= 1e-6) {
            prompt::information(nullptr, tr("提示"),
                                formatPeg(l->pegAt(seg.beginScan), prefix) + QStringLiteral("~")
                                    + formatPeg(l->pegAt(seg.endScan), prefix)
                                    + tr("分段波速值与整体波速值相同，请重新输入！"));
            return;
        }
    }
    // Only a range the user changed is written: the files keep their trace
    // interval otherwise.
    bool changed;
    const PegRange r = enteredPegRange(&changed);
    if (changed && std::fabs(profileEnd() - profileBegin()) > 1e-6)
        m_grdView->setPegRange(r);
    l->setVelocitySegments(m_velocitySegs);
    l->setVelocity(v);
    // Comes last because it takes no arguments and so depends on the segments and velocity the
    // layer was just given.
    l->applyVelocitySegments();
    accept();
}

void WaveVelocityDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void WaveVelocityDialog::on_pushButton_seg_clicked()
{
    setSegPanelVisible(!m_segPanelVisible);
}

// Opens or folds the segment panel, resizes the window to suit and centres it on the primary
// screen. Until showEvent has measured the full size, no resizing takes place.
void WaveVelocityDialog::setSegPanelVisible(bool visible)
{
    m_segPanelVisible = visible;
    if (visible) {
        ui->groupBox->show();
        ui->line->show();
        if (m_fullSize.isValid())
            resize(m_fullSize);
        ui->pushButton_seg->setText(QStringLiteral("︾"));
    } else {
        ui->groupBox->hide();
        ui->line->hide();
        if (m_fullSize.isValid()) {
            // Folded, the window keeps the height that lies below the line: with a full height of
            // 600 and the line ending at 350, h is 250 and the last resize asks for 249.
            const int h = m_fullSize.height() - m_lineRect.bottom();
            resize(m_fullSize.width(), h + 1);
            resize(m_fullSize.width(), h - 1);
        }
        ui->pushButton_seg->setText(tr("分段波速"));
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect d = screen->geometry();
        // Uses the size after the resize, so folding and unfolding both end centred.
        move((d.width() - width()) / 2, (d.height() - height()) / 2);
    }
}

void WaveVelocityDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Measured once, at the first showing and before the panel is folded. Activating the layout
    // first gives the line its real position; later showings reuse these sizes.
    if (!m_fullSize.isValid()) {
        layout()->activate();
        m_fullSize = size();
        m_lineRect = ui->line->geometry();
    }
    setSegPanelVisible(m_segPanelVisible);
}
