/*
 * Works out a wave velocity from reflections picked on calibration files. Choosing a file in the
 * combo loads its traces and resets the picks; a press on the wave view then sets the ground
 * position, the next one the layer position, and focus moves on to the thickness. Each change of a
 * position or of the thickness runs calcVelocity, which writes the file's row in the table and
 * refreshes the average that waveVelocity returns. m_pickTarget says which box a press fills, and
 * m_updating keeps programmatic box changes from counting as edits.
 */
#include "VelocityCalDialog.h"
#include "ui_VelocityCalDialog.h"
#include "core/ReadFile.h"

#include "CheckCell.h"
#include "core/Constants.h"
#include "core/dsp/Tracking.h"
#include "engine/FileProcessThread.h"
#include "platform/Prompt.h"
#include "views/QWaveView.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>

VelocityCalDialog::VelocityCalDialog(QWidget *parent) : QDialog(parent), ui(new Ui::VelocityCalDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("波速标定"));

    QWaveView *view = ui->widget_waveview;
    view->setDisplayKind(1);
    view->setShowLeftRuler(true);
    view->setShowRightRuler(true);
    view->setShowHorRuler(false);
    view->setShowScanWave(false);
    view->setShowTitle(true);
    view->setTitle(tr("标定数据"));
    view->setTitleAlignment(Qt::AlignCenter);
    view->setToolMode(ToolVelocityCalibration);
    view->initImage(500, 512);
    // Pressing the view must not take the focus, since m_pickTarget follows the focused box.
    view->setFocusPolicy(Qt::NoFocus);
    view->resetView();
    connect(view, SIGNAL(pressScanViewDib(float, long, int)), this, SLOT(onPressWaveView(float, long, int)));

    MIRDALE_STYLE_COMBO(ui->comboBox_file);

    QTableWidget *t = ui->tableWidget_wavevelocity;
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({tr("文件"), tr("波速"), tr("选择")});
    // The cells stay read-only because updateAverage parses the velocities back out of their text.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->hide();
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    ui->doubleSpinBox_thk->setRange(0, 1000);
    ui->lineEdit_wavevelocity->setStyleSheet(QStringLiteral("color:red;"));
    ui->lineEdit_avevelocity->setStyleSheet(QStringLiteral("color:green;"));
    // Nothing to pick on and nothing to hand back until a file loads and a
    // velocity is averaged.
    setPositionsEnabled(false);
    ui->pushButton_confirm->setEnabled(false);

    ui->spinBox_grdpos->installEventFilter(this);
    ui->spinBox_layerpos->installEventFilter(this);
    ui->doubleSpinBox_thk->installEventFilter(this);
}

VelocityCalDialog::~VelocityCalDialog()
{
    delete ui;
}

void VelocityCalDialog::setPositionsEnabled(bool on)
{
    ui->spinBox_grdpos->setEnabled(on);
    ui->spinBox_layerpos->setEnabled(on);
    ui->doubleSpinBox_thk->setEnabled(on);
}

// Makes the box that gains focus the target of the next press. With the thickness box as target,
// presses on the view pick nothing. The event is passed on, so the boxes still handle their focus
// normally.
bool VelocityCalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->spinBox_grdpos || watched == ui->spinBox_layerpos) {
            m_pickTarget = static_cast<QWidget *>(watched);
        } else if (watched == ui->doubleSpinBox_thk) {
            m_pickTarget = ui->doubleSpinBox_thk;
            ui->doubleSpinBox_thk->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void VelocityCalDialog::on_pushButton_calfile_clicked()
{
    const QStringList paths = prompt::getOpenFileNames(nullptr, tr("选择标定文件"), QString(),
                                                       tr("数据文件(*%1)").arg(QStringLiteral(".grd")));
    // The first item added to an empty combo becomes current by itself, which already loads that
    // file.
    for (const QString &p : paths)
        ui->comboBox_file->addItem(QFileInfo(p).completeBaseName(), p);
    if (!paths.isEmpty())
        ui->comboBox_file->setCurrentIndex(0);
}

void VelocityCalDialog::on_pushButton_confirm_clicked()
{
    accept();
}

void VelocityCalDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void VelocityCalDialog::on_comboBox_file_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    const QString path = ui->comboBox_file->itemData(index).toString();
    if (!loadCalFile(path)) {
        // The combo goes back to the file whose traces are shown.
        if (m_loadedIndex >= 0) {
            // Without the blocker, going back would load the file again and clear its picks.
            const QSignalBlocker block(ui->comboBox_file);
            ui->comboBox_file->setCurrentIndex(m_loadedIndex);
        }
        return;
    }
    m_loadedIndex = index;

    // setRange and setValue emit valueChanged, and the guard keeps the position slots from taking
    // these values as picks. The thickness slot has no such guard, but a thickness of 0 stops
    // calcVelocity at its first test.
    m_updating = true;
    const int samples = m_header.scanLen();
    ui->spinBox_grdpos->setRange(1, samples);
    ui->spinBox_grdpos->setValue(1);
    ui->spinBox_layerpos->setRange(1, samples);
    ui->spinBox_layerpos->setValue(1);
    ui->doubleSpinBox_thk->setValue(0);
    ui->lineEdit_wavevelocity->clear();
    setPositionsEnabled(true);
    ui->spinBox_grdpos->setFocus();
    // Set explicitly as well, because setFocus sends no focus event while the window is inactive.
    m_pickTarget = ui->spinBox_grdpos;
    m_updating = false;

    // The boxes cannot go below 1, so they show 1 while the fields hold 0 for "not picked".
    m_grdPos = 0;
    m_layerPos = 0;
    ui->widget_waveview->setGrdPos(0);
    ui->widget_waveview->setLayerPos(0);
}

bool VelocityCalDialog::loadCalFile(const QString &path)
{
    readfile::File file(path);
    RadarHeader header;
    // The tests run in this order because each needs the one before, and a valid header is
    // required before scanLen serves as a divisor below.
    bool ok = readfile::open(file) && header.read(&file) && header.isValid(file.size());
    if (!ok) {
        prompt::information(nullptr, tr("提示"), tr("打开数据文件") + path + tr("失败！- 017"));
        return false;
    }
    const int samples = header.scanLen();
    // Two bytes per sample; the integer division drops an incomplete trace at the end. A file
    // holding a header alone gives 0 traces, and presses are then ignored.
    const qint64 fileScans = (file.size() - RadarHeader::Size) / samples / 2;
    const int loaded = int(qMin<qint64>(fileScans, MaxScans));

    // A short read leaves zeros behind the bytes actually read.
    QVector<qint16> data(loaded * samples, 0);
    file.seek(RadarHeader::Size);
    const qint64 want = qint64(data.size()) * 2;
    qint64 got = want > 0 ? file.read(reinterpret_cast<char *>(data.data()), want) : 0;
    if (got < 0)
        got = 0;

    if (!(header.tag() & 1)) {
        // Field data: the realtime processing of its own header, with state
        // that starts cleared for each file.
        FileProcessThread worker;
        for (int s = 0; s < loaded; ++s)
            worker.processRealtimeScan(data.data() + qint64(s) * samples, header);
    }
    file.close();

    // The members change only from here on, after the failure return, so a refused file leaves the
    // earlier traces and header in place.
    m_header = header;
    m_scanData = data;
    m_scanCount = loaded;
    m_loadedPath = path;

    QWaveView *view = ui->widget_waveview;
    view->resetView();
    view->setTimeWnd(header.timeWnd());
    view->setScanLen(samples);
    view->setDielConst(header.dielConst());
    // The samples come from m_scanData, which outlives this call, and the size is given in bytes.
    view->loadScans(m_scanData.constData(), uint(m_scanData.size()) * 2, samples, 0);
    // The window is told the number of traces in the file, which can exceed the number loaded.
    view->setScanWindow(int(qMin<qint64>(fileScans, INT_MAX)), 0);
    view->update();
    return true;
}

// Turns a press into a reflection position: the press gives a rough depth and a sign, and the peak
// search refines it over the loaded traces. The target then advances from ground to layer to
// thickness, so two presses and a number complete a file.
void VelocityCalDialog::onPressWaveView(float chanWidth, long scanIndex, int zPos)
{
    Q_UNUSED(chanWidth)
    if (m_scanCount <= 0)
        return;
    if (m_pickTarget != ui->spinBox_grdpos && m_pickTarget != ui->spinBox_layerpos)
        return;
    const int samples = m_header.scanLen();
    // Only a press on a loaded trace and sample picks.
    if (scanIndex < 0 || scanIndex >= m_scanCount || zPos < 0 || zPos >= samples)
        return;
    // Searches 15 samples either side, cut off at the trace ends: with 512 samples, a press at 5
    // searches 0 to 20 and a press at 505 searches 490 to 511.
    const int start = qMax(0, zPos - 15);
    const int end = qMin(samples - 1, zPos + 15);
    // The sign of the pressed sample decides which kind of peak is sought; a sample of exactly 0
    // counts as negative.
    const int polarity = m_scanData.at(int(scanIndex) * samples + zPos) > 0 ? 1 : -1;
    const int p = dsp::findAveragePeakPos(m_scanData.constData(), m_scanCount, samples, polarity, start, end);

    m_updating = true;
    if (m_pickTarget == ui->spinBox_grdpos) {
        // The field and the box count samples from 1 while the wave view counts from 0, so p goes
        // to the view and p + 1 to the others.
        m_grdPos = p + 1;
        ui->spinBox_grdpos->setValue(p + 1);
        m_updating = false;
        ui->widget_waveview->setGrdPos(p);
        m_pickTarget = ui->spinBox_layerpos;
        ui->spinBox_layerpos->setFocus();
    } else {
        m_layerPos = p + 1;
        ui->spinBox_layerpos->setValue(p + 1);
        m_updating = false;
        ui->widget_waveview->setLayerPos(p);
        m_pickTarget = ui->doubleSpinBox_thk;
        ui->doubleSpinBox_thk->setFocus();
        ui->doubleSpinBox_thk->selectAll();
    }
    m_updating = false;
    calcVelocity();
}

void VelocityCalDialog::on_spinBox_grdpos_valueChanged(int value)
{
    if (m_updating)
        return;
    m_grdPos = value;
    ui->widget_waveview->setGrdPos(value - 1);
    calcVelocity();
}

void VelocityCalDialog::on_spinBox_layerpos_valueChanged(int value)
{
    if (m_updating)
        return;
    m_layerPos = value;
    ui->widget_waveview->setLayerPos(value - 1);
    calcVelocity();
}

void VelocityCalDialog::on_doubleSpinBox_thk_valueChanged(double)
{
    calcVelocity();
}

// Does nothing until traces are loaded, the layer lies below the ground and the thickness exceeds
// 0.1; the position test also keeps the time from being zero. The last result stays on display
// meanwhile.
void VelocityCalDialog::calcVelocity()
{
    const double thk = ui->doubleSpinBox_thk->value();
    if (m_scanCount <= 0 || !(m_layerPos > m_grdPos) || !(thk > 0.1))
        return;
    // The share of the time window between the picks, halved because the wave travels down and
    // back. With a window of 20, 512 samples and picks 128 apart, t is 20 * 0.25 * 0.5 = 2.5; a
    // thickness of 25 then gives 25 / 2.5 / 100 = 0.1.
    const double t = m_header.timeWnd() * (double(m_layerPos - m_grdPos) / m_header.scanLen()) * 0.5;
    const float v = float(thk / t / 100);
    const QString text = QString::asprintf("%.6f", double(v));
    ui->lineEdit_wavevelocity->setText(text);
    addVelocityRow(text);
}

void VelocityCalDialog::addVelocityRow(const QString &velocity)
{
    QTableWidget *t = ui->tableWidget_wavevelocity;
    // Rows are keyed by the full path, so files of one name from two folders
    // keep their own velocities.
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->item(r, 0)->data(Qt::UserRole).toString() == m_loadedPath) {
            // An existing row keeps its check mark, so a file the user left out of the average
            // stays out when its velocity is recalculated.
            t->item(r, 1)->setText(velocity);
            updateAverage();
            return;
        }
    }
    const int row = t->rowCount();
    t->insertRow(row);
    auto *name = new QTableWidgetItem(QFileInfo(m_loadedPath).completeBaseName());
    name->setData(Qt::UserRole, m_loadedPath);
    name->setToolTip(m_loadedPath);
    t->setItem(row, 0, name);
    auto *value = new QTableWidgetItem(velocity);
    value->setTextAlignment(Qt::AlignCenter);
    t->setItem(row, 1, value);

    QCheckBox *check = setCheckCell(t, row, 2, true);
    // Connected after the box has been created checked, so the average is refreshed explicitly
    // below.
    connect(check, SIGNAL(stateChanged(int)), this, SLOT(onVelocitySelected(int)));
    updateAverage();
}

void VelocityCalDialog::onVelocitySelected(int)
{
    updateAverage();
}

// Averages the six-decimal texts of the checked rows: 0.100000 and 0.120000 give 0.110000. With no
// row checked, m_waveVelocity keeps its last value, but the field is cleared and confirming is
// disabled.
void VelocityCalDialog::updateAverage()
{
    QTableWidget *t = ui->tableWidget_wavevelocity;
    double sum = 0;
    int count = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        QCheckBox *check = checkCell(t, r, 2);
        if (check && check->isChecked()) {
            sum += t->item(r, 1)->text().toDouble();
            ++count;
        }
    }
    if (count > 0) {
        m_waveVelocity = sum / count;
        ui->lineEdit_avevelocity->setText(QString::asprintf("%.6f", m_waveVelocity));
    } else {
        ui->lineEdit_avevelocity->clear();
    }
    // Confirm hands on the average shown, never the placeholder.
    ui->pushButton_confirm->setEnabled(count > 0);
}
