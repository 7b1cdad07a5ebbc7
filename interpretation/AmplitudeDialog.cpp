/*
 * Shows the samples of one trace as a four-column, read-only table. A trace arrives either from
 * setScanData, while the dialog is visible, or from showEvent, which reads the bound view's
 * current channel as the dialog opens. Both paths cap the length at MaxScanLen and end in
 * fillAmplitudeTable, which rebuilds all rows.
 */
#include "AmplitudeDialog.h"

#include "document/GRDView.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QVector>

AmplitudeDialog::AmplitudeDialog(QWidget *parent) : TraceViewDialog(parent)
{
    setObjectName(QStringLiteral("AmplitudeDialog"));
    setFont(QFont(QStringLiteral("Times New Roman"), 12));
    resize(400, 660);
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto *box = new QVBoxLayout(this);
    box->setSpacing(10);
    box->setContentsMargins(10, 10, 10, 10);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget_amplitude"));
    box->addWidget(m_table);

    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({tr("点数"), tr("振幅"), tr("时间(ns)"), tr("电压(V)")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would otherwise set column 0 back to Stretch.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AmplitudeDialog::setGrdView(GRDView *view)
{
    bindView(view, tr("振幅查看 - "));
}

void AmplitudeDialog::setScanData(const short *scanData, int chan)
{
    GRDView *view = grdView();
    // A trace dropped here while hidden is not missed: showEvent loads the current one on opening.
    if (!isVisible() || !view || !scanData)
        return;
    fillAmplitudeTable(scanData, qMin(view->scanLen(chan), int(MaxScanLen)), view->timeWnd(chan));
}

void AmplitudeDialog::showEvent(QShowEvent *event)
{
    TraceViewDialog::showEvent(event);
    GRDView *view = grdView();
    if (!view)
        return;
    const int chan = view->curChan();
    // Zero-filled, so samples that the read leaves untouched show as 0. Its size matches the cap
    // on the row count below.
    QVector<qint16> buffer(MaxScanLen, 0);
    view->readPressScan(reinterpret_cast<char *>(buffer.data()), chan);
    fillAmplitudeTable(buffer.constData(), qMin(view->scanLen(chan), int(MaxScanLen)), view->timeWnd(chan));
}

void AmplitudeDialog::fillAmplitudeTable(const short *scanData, int n, float timeWnd)
{
    m_table->clearContents();
    m_table->setRowCount(0);
    if (n <= 0)
        return;
    // One sample spans no time: its time is 0.
    const double dt = n > 1 ? double(timeWnd) / (n - 1) : 0.0;
    // Repainting is held back while up to 8192 rows of four items are created.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const short v = scanData[i];
        auto *number = new QTableWidgetItem(QStringLiteral(" %1 ").arg(i + 1));
        number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setItem(i, 0, number);
        // With 501 samples over 50 ns, dt is 0.1, so index 10 (shown as 11) reads 1.0000 ns. A raw
        // value of 32767 reads 10.0000 V.
        const QString cells[3] = {QString::number(v), QString::asprintf("%.4f", i * dt),
                                  QString::asprintf("%.4f", v / 3276.7)};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(i, c + 1, item);
        }
    }
    m_table->setUpdatesEnabled(true);
    // Row 0 exists here, because n <= 0 returned earlier.
    m_table->selectRow(0);
}
