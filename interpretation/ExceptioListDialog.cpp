/*
 * Lists the anomalies of the bound document, one table per channel file, and passes export
 * requests on to that document. setGrdView builds the tabs in the order of the file keys, so a
 * tab, its entry in the channel combo and its key in m_fileBaseNames share one index. The combo
 * selects the visible tab and also decides, through exportFileList, which files an export covers.
 */
#include "ExceptioListDialog.h"
#include "ui_ExceptioListDialog.h"

#include "ExcInfoDialog.h"
#include "core/Constants.h"
#include "core/Exception.h"
#include "document/ChannelFileKeys.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <cmath>

namespace {
// The macro only marks the texts for translation; buildTable translates them with tr. The context
// has to equal the class name, or tr would not find them.
const char *const kColumns[9] = {
    QT_TRANSLATE_NOOP("ExceptioListDialog", "序号"),        QT_TRANSLATE_NOOP("ExceptioListDialog", "类型"),
    QT_TRANSLATE_NOOP("ExceptioListDialog", "长度(m)"),     QT_TRANSLATE_NOOP("ExceptioListDialog", "起始深度(m)"),
    QT_TRANSLATE_NOOP("ExceptioListDialog", "终止深度(m)"), QT_TRANSLATE_NOOP("ExceptioListDialog", "起始位置"),
    QT_TRANSLATE_NOOP("ExceptioListDialog", "终止位置"),    QT_TRANSLATE_NOOP("ExceptioListDialog", "经度(°)"),
    QT_TRANSLATE_NOOP("ExceptioListDialog", "纬度(°)")};
} // namespace

ExceptioListDialog::ExceptioListDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExceptioListDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("异常列表"));
    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
}

ExceptioListDialog::~ExceptioListDialog()
{
    delete ui;
}

// Builds the table for one channel file from the bound document, so m_grdView must be set before.
// The caller puts the table into a tab, which takes over ownership.
QTableWidget *ExceptioListDialog::buildTable(const QString &key)
{
    auto *table = new QTableWidget(this);
    table->setColumnCount(9);
    QStringList headers;
    for (const char *c : kColumns)
        headers << tr(c);
    table->setHorizontalHeaderLabels(headers);
    table->setShowGrid(true);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    // Rows get the height of the header line.
    table->verticalHeader()->setDefaultSectionSize(table->horizontalHeader()->sizeHint().height());

    const QList<QFileInfo> files = m_grdView->fileList();
    const int c = channelOfFileKey(files, key);
    // A key whose channel lies past the file list or the channel count gives a table with headers
    // only.
    if (c >= files.size() || c >= m_grdView->chanCount())
        return table;
    const QString prefix = m_grdView->pegType();
    for (int j = 0; j < m_grdView->excCount(c); ++j) {
        Exception *exc = m_grdView->exc(j, c);
        if (!exc)
            continue;
        // Has to run before the depths, chainage and coordinates are read, so that the cells show
        // the updated anomaly.
        m_grdView->updateExcPos(exc, c);
        float beginDepth = 0, endDepth = 0;
        exc->depthRange(&beginDepth, &endDepth);
        int beginKm = 0, endKm = 0;
        float beginM = 0, endM = 0;
        exc->beginPeg(&beginKm, &beginM);
        exc->endPeg(&endKm, &endM);
        // The number comes from the anomaly's index, not from the table row. If the entry at index
        // 1 is null, the rows read 1 and 3.
        const QString cells[9] = {QString::number(j + 1),
                                  exc->typeName(),
                                  ExcInfoDialog::lengthText(beginKm, beginM, endKm, endM),
                                  QString::asprintf("%.2f", double(beginDepth)),
                                  QString::asprintf("%.2f", double(endDepth)),
                                  ExcInfoDialog::pegText(prefix, beginKm, beginM),
                                  ExcInfoDialog::pegText(prefix, endKm, endM),
                                  std::fabs(exc->lon()) < 1e-6 ? tr("无") : QString::asprintf("%.8f", exc->lon()),
                                  std::fabs(exc->lat()) < 1e-6 ? tr("无") : QString::asprintf("%.8f", exc->lat())};
        const int row = table->rowCount();
        table->insertRow(row);
        for (int k = 0; k < 9; ++k) {
            auto *item = new QTableWidgetItem(cells[k]);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, k, item);
        }
    }
    return table;
}

void ExceptioListDialog::setGrdView(GRDView *view, const QStringList &fileBaseNames)
{
    // Binding comes first because buildTable works on m_grdView. The callback closes an open
    // dialog when the document goes away.
    docbinding::rebind(m_grdView, view, this, [this] {
        if (isVisible())
            reject();
    });
    m_fileBaseNames = fileBaseNames;
    while (ui->tabWidget->count() > 0) {
        QWidget *w = ui->tabWidget->widget(0);
        // removeTab only detaches the page, so the table is deleted separately. Fetching it first
        // is necessary, as index 0 then belongs to the next tab.
        ui->tabWidget->removeTab(0);
        delete w;
    }
    if (!view)
        return;
    for (const QString &key : fileBaseNames)
        ui->tabWidget->addTab(buildTable(key), key);
    ui->tabWidget->setCurrentIndex(0);

    const int n = fileBaseNames.size();
    // Clearing and filling the combo changes its index, which would otherwise call the slot that
    // switches tabs.
    ui->comboBox_chan->blockSignals(true);
    ui->comboBox_chan->clear();
    // With a single file there is nothing to choose. The combo stays empty at index -1, which
    // exportFileList reads as the first file.
    if (n < 2) {
        ui->widget->hide();
        ui->tabWidget->tabBar()->hide();
    } else {
        for (int i = 1; i <= n; ++i)
            ui->comboBox_chan->addItem(tr("通道%1").arg(i));
        // This entry gets index n, one past the last channel. With three files, indexes 0 to 2 are
        // channels and 3 means all of them.
        ui->comboBox_chan->addItem(tr("所有通道"));
        ui->comboBox_chan->setCurrentIndex(0);
    }
    ui->comboBox_chan->blockSignals(false);
    setWindowTitle(tr("异常列表 - ") + view->profileName());
    // Without position files the coordinate exports stay off for good.
    if (!view->hasIdxFile()) {
        ui->pushButton_coor->setEnabled(false);
        ui->pushButton_kml->setEnabled(false);
    }
}

void ExceptioListDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    // The entry for all channels has no tab of its own, so choosing it leaves the visible tab as
    // it is.
    if (index >= 0 && index < ui->tabWidget->count())
        ui->tabWidget->setCurrentIndex(index);
}

QStringList ExceptioListDialog::exportFileList() const
{
    const int n = m_fileBaseNames.size();
    const int k = qMax(0, ui->comboBox_chan->currentIndex());
    // Index n stands for all files. An empty list also ends here, with k and n both 0, and returns
    // no files.
    if (k == n)
        return m_fileBaseNames;
    return k < n ? QStringList{m_fileBaseNames.at(k)} : QStringList();
}

void ExceptioListDialog::on_pushButton_report_clicked()
{
    // As in the other export slots, nothing happens once the document is gone.
    if (m_grdView)
        m_grdView->exportExcReport(exportFileList());
}

void ExceptioListDialog::on_pushButton_reportforms_clicked()
{
    if (m_grdView)
        m_grdView->exportExcReportForms(exportFileList());
}

void ExceptioListDialog::on_pushButton_coor_clicked()
{
    if (m_grdView)
        m_grdView->exportExcCoor(exportFileList());
}

void ExceptioListDialog::on_pushButton_kml_clicked()
{
    if (m_grdView)
        m_grdView->exportExcKml(exportFileList());
}

void ExceptioListDialog::on_pushButton_close_clicked()
{
    reject();
}

GRDView *ExceptioListDialog::grdView() const { return m_grdView.data(); }
