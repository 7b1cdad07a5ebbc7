/*
 * Lets the user set up a layer-thickness report for the selected layer of a GRDView, split the
 * line into design segments, and start the report job. setGrdView binds a view and loads its
 * boxes. After that, edits change m_designSegs, and fillSegTable derives from it m_reportSegs, the
 * table rows and the lists stored in the layer. startReport checks all input, writes the settings
 * into the layer and hands a LayerReportOpt to the view. m_updating mutes the change slots while
 * code fills widgets, and m_binding keeps a bind from marking the results as modified. Segments
 * are held as point indexes and shown as chainages.
 */
#include "reports/LayerReportDialog.h"
#include "ui_LayerReportDialog.h"
#include "core/ReadFile.h"

#include "core/HeaderCheck.h"
#include "core/Constants.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "reports/ComboFit.h"
#include "reports/LayerReportOpt.h"
#include "reports/ReportFormat.h"
#include "writeio/WriteIO.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <algorithm>
#include <cmath>

// Indexed by m_roadThickType, so the order must follow the button ids 0 to 2 given to m_roadGroup
// in the constructor.
const double LayerReportDialog::GuaranteeRates[3] = {0.95, 0.99, 0.90};

namespace {
// The order must match the header labels in setupSegTable and the texts array in fillSegRows; code
// there also relies on the two chainage columns coming before ColErrorN.
enum SegColumn { ColBegin, ColEnd, ColErrorN, ColDesign, ColSelect };

void notice(const QString &text)
{
    prompt::information(nullptr, LayerReportDialog::tr("提示"), text);
}

// The layer as its results file holds it.
QByteArray layerBytes(const Layer *layer)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    // The buffer writes straight into bytes, so the result is complete once the layer has written
    // itself.
    buf.open(QIODevice::WriteOnly);
    layer->write(&buf);
    return bytes;
}
} // namespace

LayerReportDialog::LayerReportDialog(QWidget *parent) : QDialog(parent), ui(new Ui::LayerReportDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_selectAll = false;
    // setupUi has already connected the on_... slots, and setRange can change a value (a design
    // thickness of 0 becomes 1). The flag keeps those signals from rebuilding the segment table
    // during construction.
    m_updating = true;

    // The ids become m_reportType: 0 road, 1 tunnel, 2 single point. buttonClicked comes from
    // clicks and not from setChecked, so setGrdView has to set m_reportType itself.
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(ui->radioButton_roadthick, 0);
    m_typeGroup->addButton(ui->radioButton_tunnelthick, 1);
    m_typeGroup->addButton(ui->radioButton_pointthick, 2);
    connect(m_typeGroup, SIGNAL(buttonClicked(int)), this, SLOT(onTypeChanged(int)));
    m_roadGroup = new QButtonGroup(this);
    m_roadGroup->addButton(ui->radioButton_roadthick1, 0);
    m_roadGroup->addButton(ui->radioButton_roadthick2, 1);
    m_roadGroup->addButton(ui->radioButton_roadthick3, 2);
    connect(m_roadGroup, SIGNAL(buttonClicked(int)), this, SLOT(onRoadThickTypeChanged(int)));

    auto *delegate = new QStyledItemDelegate(this);
    for (QComboBox *combo : {ui->comboBox_reflayer, ui->comboBox_thickunit, ui->comboBox_decimal}) {
        combo->setItemDelegate(delegate);
        combo->setStyleSheet(ComboStyle);
    }
    ui->comboBox_thickunit->addItems({tr("毫米"), tr("厘米"), tr("米")});
    ui->comboBox_decimal->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});

    setupSegTable();

    // The error and design limits set here are repeated in segCellChanged's callers and in
    // parseSegLine; change them together. They all fit the qint16 fields of a segment.
    for (QSpinBox *s : {ui->spinBox_errorn, ui->spinBox_errorp, ui->spinBox_errorn2, ui->spinBox_errorp2})
        s->setRange(0, 1000);
    for (QSpinBox *s : {ui->spinBox_beginpeg, ui->spinBox_endpeg, ui->spinBox_beginpeg2, ui->spinBox_endpeg2})
        s->setRange(0, 100000);
    // These boxes hold the metres within a kilometre, so they stop just short of 1000; the spin
    // boxes above hold the kilometres.
    for (QDoubleSpinBox *s : {ui->doubleSpinBox_beginpegadd, ui->doubleSpinBox_endpegadd,
                              ui->doubleSpinBox_beginpegadd2, ui->doubleSpinBox_endpegadd2}) {
        s->setRange(0, 999.99);
        s->setDecimals(2);
    }
    ui->spinBox_designthick->setRange(1, 10000);
    ui->spinBox_designthick2->setRange(1, 10000);
    ui->spinBox_evallength->setRange(1, 3000);

    ui->pushButton_setpeg->setEnabled(false);
    ui->pushButton_delete->setEnabled(false);
    ui->pushButton_segreport->setEnabled(false);
    m_updating = false;
}

LayerReportDialog::~LayerReportDialog()
{
    delete ui;
}

void LayerReportDialog::setupSegTable()
{
    QTableWidget *t = ui->tableWidget_segdesignthick;
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels({tr("起始桩号"), tr("终止桩号"), tr("允许误差-(mm)"), tr("设计厚度(mm)"), tr("选择")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked);
    // The chainage columns share what is left; the others are as wide as
    // their header (or cells). The table asks for room for every header
    // whole, in either language ("Design Thickness(mm)").
    QHeaderView *header = t->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColBegin, QHeaderView::Stretch);
    header->setSectionResizeMode(ColEnd, QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    // Stretch gives both chainage columns the same width, so the wider header counts twice: hints
    // of 80 and 90 ask for 180, not 170.
    int width = 2 * qMax(header->sectionSizeHint(ColBegin), header->sectionSizeHint(ColEnd));
    for (int column : {ColErrorN, ColDesign, ColSelect})
        width += header->sectionSizeHint(column);
    t->setMinimumWidth(width + 2 * t->frameWidth() + t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t));
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both slots receive every changed cell; segCellChanged drops the ones outside the slot's own
    // column.
    connect(t, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(onErrorNItemChanged(QTableWidgetItem *)));
    connect(t, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(onDesignItemChanged(QTableWidgetItem *)));
    connect(t->horizontalHeader(), SIGNAL(sectionClicked(int)), this, SLOT(onHeaderClicked(int)));
}

Layer *LayerReportDialog::currentLayer() const
{
    return m_grdView ? m_grdView->selectedLayer(m_grdView->curChan()) : nullptr;
}

void LayerReportDialog::hidePositiveError()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->spinBox_errorp), static_cast<QWidget *>(ui->label_pluserrorp),
                       static_cast<QWidget *>(ui->label_uniterrorp), static_cast<QWidget *>(ui->spinBox_errorp2),
                       static_cast<QWidget *>(ui->label_pluserrorp2), static_cast<QWidget *>(ui->label_uniterrorp2)})
        w->hide();
}

// --- binding -------------------------------------------------------------------------

void LayerReportDialog::setGrdView(GRDView *view)
{
    // The sizes are those of the open panel; a closed panel has shrunk the
    // dialog and keeps the recorded ones.
    if (!m_fullSize.isValid() || ui->widget->isVisible()) {
        // Pending layout work has to be done first, or the recorded size and the position of the
        // dividing line could be out of date. setSegPanelVisible uses both to open and close the
        // panel.
        layout()->activate();
        m_fullSize = size();
        m_lineRect = ui->line->geometry();
    }
    // Filling the boxes below must not count as a user edit: with the flag set, pegEdited and the
    // thickness slots do nothing.
    m_updating = true;
    GRDView *previous = m_grdView.data();
    if (previous && previous != view)
        disconnect(previous, nullptr, this, nullptr);
    m_grdView = view;
    if (!view) {
        m_updating = false;
        return;
    }
    // Binding the same view again keeps its connections; connecting once more would run
    // onViewClosed twice per signal.
    if (previous != view) {
        connect(view, SIGNAL(closeGrdView(QString)), this, SLOT(onViewClosed()));
        connect(view, SIGNAL(destroyed()), this, SLOT(onViewClosed()));
    }
    setWindowTitle(tr("层厚报表 - ") + view->profileName());
    const QString prefix = view->pegType();
    const int chan = view->curChan();
    Layer *layer = view->selectedLayer(chan);

    // Only a different view resets the user's choices. Opening the dialog again on the same view
    // keeps report type, unit, decimals and design values, while the chainage range and the
    // reference list below are reloaded each time.
    if (previous != view) {
        // A layer with unpicked scans starts on the single-point report, any other on the road
        // report.
        const bool unpicked = layer && layer->hasUnpickedScan();
        ui->radioButton_pointthick->setChecked(unpicked);
        ui->radioButton_roadthick->setChecked(!unpicked);
        ui->groupBox_roadthicktype->setEnabled(!unpicked);
        m_reportType = unpicked ? 2 : 0;
        hidePositiveError();
        m_roadThickType = 0;
        ui->radioButton_roadthick1->setChecked(true);
        ui->comboBox_reflayer->setCurrentIndex(0);
        ui->comboBox_thickunit->setCurrentIndex(0);
        ui->comboBox_decimal->setCurrentIndex(0);
        qint16 design = 100, errorN = 0, errorP = 0;
        if (layer)
            layer->designThick(&design, &errorN, &errorP);
        ui->spinBox_errorn->setValue(errorN);
        ui->spinBox_errorp->setValue(errorP);
        ui->spinBox_designthick->setValue(design);
        ui->spinBox_errorn2->setValue(errorN);
        ui->spinBox_errorp2->setValue(errorP);
        ui->spinBox_designthick2->setValue(design);
        ui->spinBox_evallength->setValue(layer ? layer->evalLength() : 5);
    }
    for (QLabel *l : {ui->label_beginpeg, ui->label_endpeg, ui->label_beginpeg2, ui->label_endpeg2})
        l->setText(prefix);
    const PegRange r = view->pegRange();
    ui->spinBox_beginpeg->setValue(r.beginPeg);
    ui->doubleSpinBox_beginpegadd->setValue(r.beginPegAdd);
    ui->spinBox_endpeg->setValue(r.endPeg);
    ui->doubleSpinBox_endpegadd->setValue(r.endPegAdd);
    ui->spinBox_beginpeg2->setValue(r.beginPeg);
    ui->spinBox_endpeg2->setValue(r.beginPeg);
    // The metre boxes round to two decimals, so until the user edits them enteredPegRange returns
    // the stored range instead of their contents.
    m_pegEdited = false;

    ui->comboBox_reflayer->clear();
    Layer *ground = view->groundLayer(chan);
    // Entry 0 is the ground or the zero line, and entry k is layer k - 1 of the channel: the third
    // numbered layer has index 3 and is fetched as layer(2). startReport depends on this offset.
    ui->comboBox_reflayer->addItem(ground && ground->isVisible() ? tr("地面") : tr("零点"));
    for (int k = 1; k <= view->layerCount(chan); ++k)
        ui->comboBox_reflayer->addItem(tr("第%1层").arg(k));
    ui->comboBox_reflayer->setCurrentIndex(0);
    // Each box keeps room for its longest item ("Zero Point").
    for (QComboBox *combo : {ui->comboBox_reflayer, ui->comboBox_thickunit, ui->comboBox_decimal})
        keepLongestItem(combo);
    m_updating = false;

    m_layer = layer;
    // Without design segments of its own, the layer's velocity segments serve as the starting
    // list.
    QList<LayerSegment> segs;
    if (layer) {
        segs = layer->designSegments();
        if (segs.isEmpty())
            segs = layer->velocitySegments();
    }
    if (!segs.isEmpty()) {
        if (!sameSegments(segs, m_designSegs))
            m_designSegs = segs;
    } else {
        // Kept segments go to the new layer only when all lie on its line.
        const int n = layer ? layer->pointCount() : 0;
        const bool fit = std::all_of(m_designSegs.cbegin(), m_designSegs.cend(), [n](const LayerSegment &s) {
            return s.beginScan >= 0 && s.endScan < n;
        });
        if (!fit)
            m_designSegs.clear();
    }
    // fillSegTable writes the segment lists into the layer. The flag keeps that from marking the
    // channel as modified, and the bytes are taken afterwards so that later comparisons start from
    // what the bind itself wrote.
    m_binding = true;
    fillSegTable();
    m_binding = false;
    m_keptLayer = m_layer;
    m_keptBytes = m_layer ? layerBytes(m_layer) : QByteArray();
    // Only recorded here; showEvent opens or closes the panel when the dialog appears.
    m_segPanelVisible = !m_designSegs.isEmpty();
}

// Finds out whether the layer really changed by comparing its serialized bytes with the last copy.
// Changing a design value from 100 to 120 alters the bytes and marks the channel; entering 120
// again gives equal bytes and marks nothing.
void LayerReportDialog::markLayerChange()
{
    if (!m_grdView || !m_layer)
        return;
    const QByteArray now = layerBytes(m_layer);
    const bool same = m_keptLayer == m_layer && now == m_keptBytes;
    const bool other = m_keptLayer != m_layer; // another layer since: nothing to compare
    // The copy is renewed before the early return, so a newly selected layer becomes the base for
    // the next comparison.
    m_keptLayer = m_layer;
    m_keptBytes = now;
    if (same || other)
        return;
    // The search goes on after a match, so that every channel holding this same layer object is
    // marked.
    for (int c = 0; c < m_grdView->chanCount(); ++c)
        for (int i = 0; i < m_grdView->layerCount(c); ++i)
            if (m_grdView->layer(i, c) == m_layer)
                m_grdView->setModified(c);
}

// Runs for both the close and the destroyed signal, so it must stand being called twice.
// m_designSegs is left alone: the next setGrdView decides whether those segments fit the new
// layer.
void LayerReportDialog::onViewClosed()
{
    m_layer = nullptr;
    m_grdView = nullptr;
    ui->tableWidget_segdesignthick->clearContents();
    ui->tableWidget_segdesignthick->setRowCount(0);
    hide();
}

void LayerReportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setSegPanelVisible(m_segPanelVisible);
}

// Opens the segment panel at the recorded full size, or hides it and cuts the dialog off at the
// dividing line. Either way the dialog is centred on the primary screen again.
void LayerReportDialog::setSegPanelVisible(bool show)
{
    m_segPanelVisible = show;
    if (show) {
        ui->widget->show();
        ui->line->show();
        if (m_fullSize.isValid())
            resize(m_fullSize);
        ui->pushButton_segdesignthick->setText(QStringLiteral("<<"));
    } else {
        ui->widget->hide();
        ui->line->hide();
        const int h = m_fullSize.isValid() ? m_fullSize.height() : height();
        // The final width ends just left of the dividing line: with the line at x = 400 the dialog
        // goes to 401 and then 399. The height stays that of the open dialog.
        resize(m_lineRect.left() + 1, h);
        resize(m_lineRect.left() - 1, h);
        ui->pushButton_segdesignthick->setText(tr("分段设计"));
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect d = screen->geometry();
        move((d.width() - width()) / 2, (d.height() - height()) / 2);
    }
}

void LayerReportDialog::on_pushButton_segdesignthick_clicked()
{
    setSegPanelVisible(!m_segPanelVisible);
}

// The choice of road thickness kind applies to type 0 only. Picking the road or tunnel type also
// closes an open segment panel; picking the single-point type leaves it as it is.
void LayerReportDialog::onTypeChanged(int type)
{
    m_reportType = type;
    switch (type) {
    case 0:
    case 1:
        ui->groupBox_roadthicktype->setEnabled(type == 0);
        if (m_segPanelVisible)
            setSegPanelVisible(false);
        break;
    case 2:
        ui->groupBox_roadthicktype->setEnabled(false);
        break;
    default:
        return;
    }
    hidePositiveError();
}

void LayerReportDialog::onRoadThickTypeChanged(int type)
{
    m_roadThickType = type;
}

// Nothing to do on a change, because startReport reads the chosen index from the box.
void LayerReportDialog::on_comboBox_reflayer_currentIndexChanged(int) {}

void LayerReportDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void LayerReportDialog::on_spinBox_beginpeg_valueChanged(int)
{
    pegEdited();
}

void LayerReportDialog::on_doubleSpinBox_beginpegadd_valueChanged(double)
{
    pegEdited();
}

void LayerReportDialog::on_spinBox_endpeg_valueChanged(int)
{
    pegEdited();
}

void LayerReportDialog::on_doubleSpinBox_endpegadd_valueChanged(double)
{
    pegEdited();
}

// Stretches without a design segment take their thickness from this box, so the rows and the
// layer's report segments have to be rebuilt.
void LayerReportDialog::on_spinBox_designthick_valueChanged(int)
{
    if (!m_updating)
        fillSegTable();
}

void LayerReportDialog::on_spinBox_errorn_valueChanged(int)
{
    if (!m_updating)
        fillSegTable();
}

// Notes that the user, not setGrdView, changed the main range, and offers the button that applies
// it.
void LayerReportDialog::pegEdited()
{
    if (m_updating)
        return;
    m_pegEdited = true;
    ui->pushButton_setpeg->setEnabled(true);
}

// Starts from the view's stored range and replaces the four chainage values only if the user
// edited the boxes and the view finds a difference. showInter always comes from the stored range;
// without a view the result is a default PegRange.
PegRange LayerReportDialog::enteredPegRange(bool *changed) const
{
    PegRange r = m_grdView ? m_grdView->pegRange() : PegRange();
    const int bk = ui->spinBox_beginpeg->value(), ek = ui->spinBox_endpeg->value();
    const double bm = ui->doubleSpinBox_beginpegadd->value(), em = ui->doubleSpinBox_endpegadd->value();
    // Boxes the user left alone stand for the stored range, not its rounding.
    const bool differs = m_grdView && m_pegEdited && m_grdView->pegRangeDiffers(bk, bm, ek, em);
    if (changed)
        *changed = differs;
    if (differs) {
        r.beginPeg = bk;
        r.beginPegAdd = float(bm);
        r.endPeg = ek;
        r.endPegAdd = float(em);
    }
    return r;
}

// Chainage in metres: 12 km and 345.5 m give 12345.5. The metres pass through float, as they do in
// PegRange.
double LayerReportDialog::mainBegin() const
{
    return ui->spinBox_beginpeg->value() * 1000.0 + float(ui->doubleSpinBox_beginpegadd->value());
}

double LayerReportDialog::mainEnd() const
{
    return ui->spinBox_endpeg->value() * 1000.0 + float(ui->doubleSpinBox_endpegadd->value());
}

void LayerReportDialog::on_pushButton_setpeg_clicked()
{
    if (!m_grdView)
        return;
    // A range of no length is refused, while one that runs backwards is accepted, since only the
    // absolute difference counts.
    if (std::fabs(mainBegin() - mainEnd()) < 1e-6) {
        notice(tr("请先输入合理的桩号范围！- 004"));
        return;
    }
    // Must be read before m_pegEdited is cleared, because enteredPegRange would otherwise return
    // the old range.
    const PegRange r = enteredPegRange(nullptr);
    if (Layer *layer = currentLayer())
        layer->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
    m_grdView->setPegRange(r);
    m_pegEdited = false;
    // The rows show chainages computed by the layer, so they are rebuilt after it has received the
    // new range.
    fillSegTable();
    ui->pushButton_setpeg->setEnabled(false);
}

// --- the report ----------------------------------------------------------------------

void LayerReportDialog::on_pushButton_report_clicked()
{
    startReport(false);
}

void LayerReportDialog::on_pushButton_segreport_clicked()
{
    startReport(true);
}

// Runs in three stages: check the input and ask for a path, write range and settings to the view
// and the layer, then start the job. A refusal or a cancelled file dialog returns before the
// second stage, leaving everything unchanged.
void LayerReportDialog::startReport(bool segments)
{
    if (!m_grdView)
        return;
    GRDView *view = m_grdView;
    // One flag per table row, in the order of m_reportSegs; it is filled only for a segment report
    // and becomes the selection list further down.
    QList<bool> ticks;
    if (segments && !checkedRows(ticks, false)) {
        notice(tr("请至少选择一个分段！"));
        return;
    }
    const int chan = view->curChan();
    Layer *layer = view->selectedLayer(chan);
    if (!layer || !layer->hasThick()) {
        notice(tr("当前层位厚度值不存在，请先计算！"));
        return;
    }
    // The report writes its settings into the layer: refused where they
    // could not be saved.
    if (!view->resultsEditable(chan))
        return;
    const QString filter = tr("Excel文件(*%1)").arg(QStringLiteral(".xlsx"));
    const QString data = view->filePath(chan);
    const QString prefix = view->pegType();
    // baseName stops at the first dot, so data file a.b.dat with layer L1 proposes a-L1.xlsx in
    // the report folder.
    const QString proposed = view->reportFolder(data) + QLatin1Char('/') + QFileInfo(data).baseName()
        + QLatin1Char('-') + layer->name() + (segments ? tr("-分段") : QString()) + QStringLiteral(".xlsx");
    const QString path = prompt::getSaveFileName(this, tr("层厚报表"), proposed, filter);
    if (path.isEmpty())
        return;

    // Every check comes before anything is written to the files or the layer.
    bool pegChanged;
    const PegRange peg = enteredPegRange(&pegChanged);
    const double length = std::fabs(mainEnd() - mainBegin());
    if (length < 1e-6) {
        notice(segments ? tr("请先输入合理的桩号范围！- 005") : tr("请先输入合理的桩号范围！- 001"));
        return;
    }
    // The tolerance lets an evaluation length equal to the whole line pass despite rounding: 100
    // on a line of 99.9999999 m is accepted.
    if (length - ui->spinBox_evallength->value() < -1e-6) {
        notice(tr("评价长度大于总长度，请重新输入！"));
        return;
    }
    const int refIndex = ui->comboBox_reflayer->currentIndex();
    Layer *ref = nullptr;
    // Only a numbered layer is checked here for thickness and for being the reported layer itself.
    // Entry 0 is resolved after the checks, to the visible ground layer or else the zero layer.
    if (refIndex >= 1) {
        ref = view->layer(refIndex - 1, chan);
        if (!ref || !ref->hasThick()) {
            notice(tr("参考层位厚度值不存在，请先计算！"));
            return;
        }
        if (ref == layer) {
            notice(tr("参考层位与当前层位相同，请重新选择！"));
            return;
        }
    }

    // Only a range the user changed is written: the files keep their trace
    // interval otherwise.
    if (pegChanged) {
        view->setPegRange(peg);
        m_pegEdited = false;
    }
    if (refIndex < 1) {
        Layer *ground = view->groundLayer(chan);
        ref = ground && ground->isVisible() ? ground : view->zeroLayer(chan);
    }
    const int errorN = ui->spinBox_errorn->value(), errorP = ui->spinBox_errorp->value();
    const int design = ui->spinBox_designthick->value(), evalLength = ui->spinBox_evallength->value();

    LayerReportOpt opt;
    opt.reportType = m_reportType;
    opt.unit = ui->comboBox_thickunit->currentIndex();
    opt.decimal = ui->comboBox_decimal->currentIndex();
    opt.errorN = errorN;
    opt.errorP = errorP;
    opt.designThick = design;
    opt.evalLength = evalLength;
    // The bound keeps the index inside the three-entry table whatever m_roadThickType holds.
    opt.guaranteeRate = GuaranteeRates[qBound(0, m_roadThickType, 2)];
    opt.filePath = path;
    opt.pegPrefix = prefix;
    opt.layer = layer;
    opt.refLayer = ref;

    // The list needs one entry per report segment. A full report selects them all, including the
    // single whole-line segment for which the table shows no row.
    QList<int> flags;
    if (segments) {
        for (bool t : qAsConst(ticks))
            flags << (t ? 1 : 0);
    } else {
        for (int i = 0; i < m_reportSegs.size(); ++i)
            flags << 1;
    }
    layer->setPegRange(peg.beginPeg, peg.beginPegAdd, peg.endPeg, peg.endPegAdd, peg.showInter);
    layer->setDesignThick(qint16(design), qint16(errorN), qint16(errorP));
    layer->setEvalLength(qint16(evalLength));
    layer->setDesignSegments(m_designSegs);
    layer->setReportSegments(m_reportSegs);
    layer->setSelectedSegments(flags);
    // The same settings again have nothing to save.
    if (layer == m_layer)
        markLayerChange();
    else
        view->setModified(chan);
    // The dialog closes before the job starts, which is why the job gets the view's parent as its
    // parent widget and not this dialog.
    accept();
    view->runReportJob(opt, 0, 4, view->parentWidget());
}

// --- segments ------------------------------------------------------------------------

bool LayerReportDialog::insertSeg(LayerSegment seg)
{
    // The ends may come in either order. The segment is passed by value, so the swap does not
    // reach the caller.
    if (seg.endScan < seg.beginScan)
        std::swap(seg.beginScan, seg.endScan);
    if (seg.beginScan == seg.endScan) {
        notice(tr("插入起始桩号和终止桩号相同，请重新输入！"));
        return false;
    }
    Layer *layer = currentLayer();
    const int n = layer ? layer->pointCount() : 0;
    if (seg.beginScan < 0 || seg.endScan >= n) {
        notice(tr("插入桩号范围在总桩号范围之外，请重新输入！"));
        return false;
    }
    // Neighbours may share an end point but not more. Beside 0-100, a new 100-200 passes because
    // 100 < 100 is false, while 99-200 is refused.
    for (const LayerSegment &d : qAsConst(m_designSegs))
        if (seg.beginScan < d.endScan && d.beginScan < seg.endScan) {
            notice(tr("插入桩号范围重叠，请重新输入！"));
            return false;
        }
    if (m_designSegs.size() >= Layer::MaxSegments) {
        notice(tr("分段数目已达上限%1，请先删除分段！").arg(Layer::MaxSegments));
        return false;
    }
    m_designSegs.append(seg);
    // The list stays in segmentLessThan order after each insert; sameSegments compares by position
    // and relies on a steady order.
    std::stable_sort(m_designSegs.begin(), m_designSegs.end(), segmentLessThan);
    return true;
}

// Looks a segment up by its first point. That is enough as a key, because insertSeg refuses
// overlaps and so never adds two segments with the same start. out may be null when only the
// existence matters.
bool LayerReportDialog::findDesignSeg(int key, LayerSegment *out) const
{
    for (const LayerSegment &d : m_designSegs)
        if (d.beginScan == key) {
            if (out)
                *out = d;
            return true;
        }
    return false;
}

// Compares position by position, so the same segments in another order count as different.
// Velocities may differ by up to 1e-5.
bool LayerReportDialog::sameSegments(const QList<LayerSegment> &a, const QList<LayerSegment> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const LayerSegment &x = a.at(i), &y = b.at(i);
        if (x.beginScan != y.beginScan || x.endScan != y.endScan || x.designThick != y.designThick
            || x.errorP != y.errorP || x.errorN != y.errorN || std::fabs(x.velocity - y.velocity) > 1e-5)
            return false;
    }
    return true;
}

void LayerReportDialog::clearSegments()
{
    m_designSegs.clear();
    ui->tableWidget_segdesignthick->clear();
    ui->tableWidget_segdesignthick->setRowCount(0);
}

// Every edit of the segments or their defaults ends here: the rows and the layer are brought up to
// date first, and only then is the layer compared with its kept bytes.
void LayerReportDialog::fillSegTable()
{
    fillSegRows();
    if (!m_binding)
        markLayerChange();
}

// Cuts the whole line at each end of a design segment and builds one report segment per stretch,
// then one table row for each. Both lists are also stored in the layer.
void LayerReportDialog::fillSegRows()
{
    QTableWidget *t = ui->tableWidget_segdesignthick;
    // The new rows start unticked, so there is nothing to report by segment until onSegSelected
    // sees a tick.
    ui->pushButton_segreport->setEnabled(false);
    const bool was = m_updating;
    m_updating = true;
    t->clearContents();
    t->setRowCount(0);
    m_updating = was;

    Layer *layer = currentLayer();
    // The view's selection may have moved to another layer since the bind; markLayerChange notices
    // that through m_keptLayer.
    m_layer = layer;
    m_reportSegs.clear();
    if (!m_grdView || !layer)
        return;
    const QString prefix = m_grdView->pegType();
    const int n = layer->pointCount();
    layer->setDesignSegments(m_designSegs);

    // With 1000 points and one design segment 200-500 the bounds are 0, 200, 500, 999, giving
    // stretches 0-200, 200-500 and 500-999. Removing duplicates matters when a segment touches a
    // neighbour or an end of the line, as it would otherwise yield a stretch of no length.
    QList<int> bounds{0, n - 1};
    for (const LayerSegment &d : qAsConst(m_designSegs))
        bounds << d.beginScan << d.endScan;
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    for (int i = 0; i + 1 < bounds.size(); ++i) {
        LayerSegment s;
        s.beginScan = bounds.at(i);
        s.endScan = bounds.at(i + 1);
        LayerSegment d;
        // Matching the start is sufficient: a design segment's end is a bound too and no other
        // lies inside it, so the stretch that starts with it also ends with it. Other stretches
        // take the values of the main boxes.
        if (findDesignSeg(s.beginScan, &d)) {
            s.designThick = d.designThick;
            s.errorP = d.errorP;
            s.errorN = d.errorN;
        } else {
            s.designThick = qint16(ui->spinBox_designthick->value());
            s.errorP = qint16(ui->spinBox_errorp->value());
            s.errorN = qint16(ui->spinBox_errorn->value());
        }
        s.velocity = 0;
        m_reportSegs.append(s);
    }
    layer->setReportSegments(m_reportSegs);
    // A line in one piece has nothing to choose from, so the table stays empty; the report segment
    // is already stored in the layer.
    if (m_reportSegs.size() <= 1)
        return;

    // Inserting the items emits itemChanged, which must not be taken for an edit by the user.
    m_updating = true;
    for (const LayerSegment &s : qAsConst(m_reportSegs)) {
        const int row = t->rowCount();
        t->insertRow(row);
        const bool design = findDesignSeg(s.beginScan, nullptr);
        const QString texts[4] = {formatPeg(layer->pegAt(s.beginScan), prefix),
                                  formatPeg(layer->pegAt(s.endScan), prefix), QString::number(s.errorN),
                                  QString::number(s.designThick)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            Qt::ItemFlags f = item->flags() & ~Qt::ItemIsEditable;
            if (c >= ColErrorN) {
                // The first point is the row's key for editing, ticking and deleting. Only rows of
                // design segments become editable, since the values of the others follow the main
                // boxes.
                item->setData(Qt::UserRole, s.beginScan);
                if (design)
                    f |= Qt::ItemIsEditable;
            }
            item->setFlags(f);
            if (design)
                item->setBackground(Qt::red);
            t->setItem(row, c, item);
        }
        // The check box sits in a plain widget so that a layout can centre it; code that needs it
        // must search the cell widget with findChild.
        auto *box = new QWidget;
        auto *lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setAlignment(Qt::AlignCenter);
        auto *check = new QCheckBox(box);
        lay->addWidget(check);
        connect(check, SIGNAL(stateChanged(int)), this, SLOT(onSegSelected(int)));
        t->setCellWidget(row, ColSelect, box);
    }
    t->selectRow(0);
    m_updating = false;
}

// Returns whether any examined row is ticked. With designOnly, rows without a design segment are
// skipped and add no flag, so flags lines up with the table rows only when designOnly is false.
bool LayerReportDialog::checkedRows(QList<bool> &flags, bool designOnly) const
{
    flags.clear();
    bool any = false;
    QTableWidget *t = ui->tableWidget_segdesignthick;
    for (int row = 0; row < t->rowCount(); ++row) {
        if (designOnly) {
            const QTableWidgetItem *key = t->item(row, ColErrorN);
            if (!key || !findDesignSeg(key->data(Qt::UserRole).toInt(), nullptr))
                continue;
        }
        const QWidget *box = t->cellWidget(row, ColSelect);
        const QCheckBox *check = box ? box->findChild<QCheckBox *>() : nullptr;
        const bool on = check && check->isChecked();
        flags << on;
        any = any || on;
    }
    return any;
}

void LayerReportDialog::deleteCheckedSegs()
{
    QTableWidget *t = ui->tableWidget_segdesignthick;
    QList<int> keys;
    for (int row = 0; row < t->rowCount(); ++row) {
        const QWidget *box = t->cellWidget(row, ColSelect);
        const QCheckBox *check = box ? box->findChild<QCheckBox *>() : nullptr;
        const QTableWidgetItem *key = t->item(row, ColErrorN);
        if (check && check->isChecked() && key)
            keys << key->data(Qt::UserRole).toInt();
    }
    // Going backwards keeps the remaining indexes valid while entries are removed. A ticked row
    // that is not a design segment has a key that matches none, so it has no effect.
    for (int i = m_designSegs.size() - 1; i >= 0; --i)
        if (keys.contains(m_designSegs.at(i).beginScan))
            m_designSegs.removeAt(i);
}

// Takes an edited cell into the design segment it belongs to, or puts the old number back if the
// text is no integer between low and high.
void LayerReportDialog::segCellChanged(QTableWidgetItem *item, int column, int low, int high)
{
    if (m_updating || !item || item->column() != column)
        return;
    const int key = item->data(Qt::UserRole).toInt();
    const int di = [&] {
        for (int i = 0; i < m_designSegs.size(); ++i)
            if (m_designSegs.at(i).beginScan == key)
                return i;
        return -1;
    }();
    if (di < 0)
        return;
    bool ok = false;
    const int value = item->text().toInt(&ok, 10);
    LayerSegment &d = m_designSegs[di];
    // A reference into the list, so the same name supplies the old value for a refused entry and
    // receives the new one.
    qint16 &field = column == ColErrorN ? d.errorN : d.designThick;
    if (!ok || value < low || value > high) {
        // A refused entry leaves the segment as it was.
        m_updating = true;
        item->setText(QString::number(field));
        m_updating = false;
        return;
    }
    field = qint16(value);
    // The matching report segment gets the same value, which saves rebuilding the table while the
    // user is editing it.
    for (LayerSegment &r : m_reportSegs)
        if (r.beginScan == key)
            (column == ColErrorN ? r.errorN : r.designThick) = qint16(value);
    if (m_layer) {
        m_layer->setDesignSegments(m_designSegs);
        m_layer->setReportSegments(m_reportSegs);
        markLayerChange();
    }
}

void LayerReportDialog::onErrorNItemChanged(QTableWidgetItem *item)
{
    segCellChanged(item, ColErrorN, 0, 1000);
}

void LayerReportDialog::onDesignItemChanged(QTableWidgetItem *item)
{
    segCellChanged(item, ColDesign, 1, 10000);
}

// Deleting needs a ticked design segment, whereas a segment report accepts any ticked row. Only
// the return values are used here.
void LayerReportDialog::onSegSelected(int)
{
    QList<bool> flags;
    ui->pushButton_delete->setEnabled(checkedRows(flags, true));
    ui->pushButton_segreport->setEnabled(checkedRows(flags, false));
}

// Alternates between ticking and clearing all rows. Each box that changes runs onSegSelected,
// which updates the two buttons.
void LayerReportDialog::on_pushButton_selectall_clicked()
{
    QTableWidget *t = ui->tableWidget_segdesignthick;
    for (int row = 0; row < t->rowCount(); ++row)
        if (QWidget *box = t->cellWidget(row, ColSelect))
            if (auto *check = box->findChild<QCheckBox *>())
                check->setChecked(!m_selectAll);
    m_selectAll = !m_selectAll;
}

void LayerReportDialog::onHeaderClicked(int section)
{
    if (section == ColSelect)
        on_pushButton_selectall_clicked();
}

void LayerReportDialog::on_pushButton_insert_clicked()
{
    if (!m_grdView)
        return;
    if (std::fabs(mainBegin() - mainEnd()) < 1e-6) {
        notice(tr("请先输入合理的桩号范围！- 003"));
        return;
    }
    Layer *layer = currentLayer();
    if (!layer)
        return;
    const PegRange r = enteredPegRange(nullptr);
    // The layer needs the entered range first, because the two chainages below are turned into
    // point indexes by the layer.
    layer->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
    const int ek = ui->spinBox_endpeg2->value();
    const double em = ui->doubleSpinBox_endpegadd2->value();
    LayerSegment seg;
    // Chainages are looked up in metres: 2 km and 150.25 m become 2150.25.
    seg.beginScan = layer->indexAtPeg(ui->spinBox_beginpeg2->value() * 1000.0 + ui->doubleSpinBox_beginpegadd2->value());
    seg.endScan = layer->indexAtPeg(ek * 1000.0 + em);
    seg.designThick = qint16(ui->spinBox_designthick2->value());
    seg.errorP = qint16(ui->spinBox_errorp2->value());
    seg.errorN = qint16(ui->spinBox_errorn2->value());
    seg.velocity = 0;
    if (!insertSeg(seg))
        return;
    fillSegTable();
    // The next segment is set to start where this one ended, so adjoining segments need only a new
    // end. Sharing that point is allowed by insertSeg.
    ui->spinBox_beginpeg2->setValue(ek);
    ui->doubleSpinBox_beginpegadd2->setValue(em);
}

void LayerReportDialog::on_pushButton_delete_clicked()
{
    if (prompt::question(this, tr("删除"), tr("确认删除分段?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    deleteCheckedSegs();
    // The rows still show the removed segments until this rebuild, which also stores the shorter
    // list in the layer.
    fillSegTable();
}

// --- segment files -------------------------------------------------------------------

void LayerReportDialog::on_pushButton_export_clicked()
{
    if (!m_grdView)
        return;
    if (m_designSegs.isEmpty()) {
        notice(tr("请先插入分段设计值！"));
        return;
    }
    const QString filter = tr("文本文件(*%1);;CSV文件(*%2)").arg(QStringLiteral(".txt"), QStringLiteral(".csv"));
    const QFileInfo data(m_grdView->filePath(0));
    const QString path = prompt::getSaveFileName(this, tr("保存分段设计值"),
                                                 data.absolutePath() + QLatin1Char('/') + data.baseName(), filter);
    if (path.isEmpty())
        return;
    QByteArray text;
    // One line per segment: first point, last point, negative error, positive error, design
    // thickness, for example 200,500,5,0,180. The ends are point indexes, not chainages, and the
    // velocity is not written. parseSegLine reads the same order.
    for (const LayerSegment &s : qAsConst(m_designSegs))
        text += QString::asprintf("%d,%d,%d,%d,%d\n", s.beginScan, s.endScan, s.errorN, s.errorP, s.designThick)
                    .toLatin1();
    QString why;
    if (writeio::writeFile(path, text, &why) != writeio::CopyResult::Copied) {
        notice(headercheck::withReason(tr("导出分段设计值文件") + path + tr("失败！"), why));
        return;
    }
    notice(tr("导出分段设计值成功！"));
}

// Reads one line as written by the export and adds it through insertSeg, which checks the point
// range, overlap and segment limit. Each refusal shows its own notice, so the caller only has to
// stop. Parts after the fifth are ignored.
bool LayerReportDialog::parseSegLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() < 5) {
        notice(tr("分段设计值文件格式错误！"));
        return false;
    }
    // Field, message, and the range of the field's spin box.
    struct Field {
        int part;
        const char *message;
        int low, high;
    };
    // The table sets the order of checking, and values follows the table, not the line: for
    // 200,500,5,0,180 it holds 180, 200, 500, 5, 0. The two point indexes accept any int here
    // because insertSeg limits them to the layer.
    const Field fields[5] = {{4, QT_TR_NOOP("分段设计值文件设计值格式错误！"), 1, 10000},
                             {0, QT_TR_NOOP("分段设计值文件开始桩号格式错误！"), INT_MIN, INT_MAX},
                             {1, QT_TR_NOOP("分段设计值文件结束桩号格式错误！"), INT_MIN, INT_MAX},
                             {2, QT_TR_NOOP("分段设计值文件允许误差格式错误！- 001"), 0, 1000},
                             {3, QT_TR_NOOP("分段设计值文件允许误差格式错误！- 002"), 0, 1000}};
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        const int v = parts.at(fields[i].part).trimmed().toInt(&ok, 10);
        if (!ok || v < fields[i].low || v > fields[i].high) {
            notice(tr(fields[i].message));
            return false;
        }
        values[i] = v;
    }
    LayerSegment seg;
    seg.designThick = qint16(values[0]);
    seg.beginScan = values[1];
    seg.endScan = values[2];
    seg.errorN = qint16(values[3]);
    seg.errorP = qint16(values[4]);
    seg.velocity = 0;
    return insertSeg(seg);
}

void LayerReportDialog::on_pushButton_import_clicked()
{
    if (!m_grdView)
        return;
    if (std::fabs(mainBegin() - mainEnd()) < 0.01) {
        notice(tr("请先输入合理的桩号范围！- 002"));
        return;
    }
    const QString filter = tr("文本文件(*%1);;CSV文件(*%2)").arg(QStringLiteral(".txt"), QStringLiteral(".csv"));
    const QString path = prompt::getOpenFileName(this, tr("选择分段设计值"), m_grdView->fileDir(), filter);
    if (path.isEmpty())
        return;
    readfile::File f(path);
    if (!readfile::open(f)) {
        notice(tr("打开分段设计值文件") + path + tr("失败！"));
        return;
    }
    QByteArray bytes = f.readAll();
    f.close();
    // A UTF-8 byte order mark would stay attached to the first number and make its conversion
    // fail.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // All or nothing: a refused line leaves the old list as it was.
    const QList<LayerSegment> old = m_designSegs;
    // insertSeg compares with the current list, so it must be empty for the file's segments to be
    // checked against one another only. The import replaces the old segments and does not add to
    // them.
    m_designSegs.clear();
    for (const QByteArray &raw : bytes.split('\n')) {
        // Trimming also removes the carriage return of Windows line ends, and blank lines are
        // passed over.
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (!parseSegLine(line)) {
            // Neither the table nor the layer has been touched yet, so putting the list back
            // undoes the whole import.
            m_designSegs = old;
            return;
        }
    }
    fillSegTable();
}
