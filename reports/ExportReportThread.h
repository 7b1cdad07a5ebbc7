#pragma once
// Background writer of the layer-thickness workbooks.
//   mode 0: the road or tunnel detail table, or the single-point tables;
//   mode 1: one row per line point (trace, chainage, amplitude, time, thickness).
// Progress goes to a ProgressDialog (codes 51-55); onStop ends the run at the
// next point or row. A finished workbook is saved (the caller shows it, see
// saved()); a stopped run saves nothing and a failed save is reported
// through showAlarm.
#include "reports/LayerReportOpt.h"
#include "reports/ThickStats.h"

#include <QThread>
#include <QVariant>
#include <atomic>
#include <memory>

namespace QXlsx {
class Document;
}

class ExportReportThread : public QThread {
    Q_OBJECT
public:
    explicit ExportReportThread(QObject *parent = nullptr);
    ~ExportReportThread() override;

    void setMode(int mode);
    // Copies the options and takes a copy of the two layers, so the run does
    // not read the document's objects.
    void setReportOpt(const LayerReportOpt &opt);

    // Statistics over the copied layers (see thickstats).
    double thickAt(int index) const;
    double meanThick(int start, int end) const;
    double thickStdDev(int start, int end, double mean) const;
    double representThick(int start, int end, double mean, double stdDev) const;
    int qualifiedCount(int start, int end, double design, int errorN) const;
    void calcUnitStats();
    void calcPointStats();
    const thickstats::Results &results() const { return m_results; }

    // True when the last run saved its workbook.
    bool saved() const { return m_saved; }
    bool stopRequested() const { return stopped(); }
    // Rows a sheet can hold (Excel's limit unless lowered, e.g. by tests);
    // line points beyond it are not written and reported through showAlarm.
    void setRowLimit(int rows) { m_rowLimit = rows; }

signals:
    // Codes: 51 statistics; 52 report workbook begins (size 1, value = path);
    // 53 report row (size = rows, chanIndex = row index); 54 thickness
    // workbook begins (size 1, value = path); 55 thickness row (as 53).
    void progressChanged(int step, int size = 0, int chanIndex = 0, QVariant value = QVariant(0));
    void showAlarm(QString text);

public slots:
    void onStop();

protected:
    void run() override;

private:
    void exportThickReport();
    void exportSegReport();
    void exportPointReport();
    void exportScanThick();
    void finish(QXlsx::Document &xlsx);
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    int m_mode = 0;
    std::atomic<bool> m_stop{false};
    thickstats::Results m_results;
    LayerReportOpt m_opt;
    std::unique_ptr<Layer> m_layer;
    std::unique_ptr<Layer> m_refLayer;
    thickstats::Input m_input;
    bool m_saved = false;
    int m_rowLimit = 1048576;
};
