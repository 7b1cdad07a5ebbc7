#pragma once
// Sets up and starts the thickness report of the selected layer of a
// profile: report type, reference layer, unit, decimals, road thickness type,
// admissible error, chainage range, design thickness and evaluation length,
// and on a panel that opens beside them the design segments (their table,
// insertion, deletion, files and the report of ticked segments).
#include "core/LayerSegment.h"
#include "core/RadarHeader.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class GRDView;
class Layer;
class QButtonGroup;
class QTableWidgetItem;
namespace Ui {
class LayerReportDialog;
}

class LayerReportDialog : public QDialog {
    Q_OBJECT
public:
    static const double GuaranteeRates[3];

    explicit LayerReportDialog(QWidget *parent = nullptr);
    ~LayerReportDialog() override;

    void setGrdView(GRDView *view);
    void setSegPanelVisible(bool show);

    // Checks seg and inserts it into the design segments (sorted); the
    // reason of a refusal is shown.
    bool insertSeg(LayerSegment seg);
    // One line of a design-segment file, inserted through insertSeg.
    bool parseSegLine(const QString &line);
    // Stores the design segments in the layer, derives and stores the report
    // segments and refills the table.
    void fillSegTable();
    void fillSegRows();
    bool findDesignSeg(int key, LayerSegment *out) const;
    static bool sameSegments(const QList<LayerSegment> &a, const QList<LayerSegment> &b);
    void clearSegments();
    // Tick states of the rows in order (designOnly: rows of design segments
    // only); true when any is ticked.
    bool checkedRows(QList<bool> &flags, bool designOnly) const;
    void deleteCheckedSegs();

    QList<LayerSegment> designSegments() const { return m_designSegs; }
    QList<LayerSegment> reportSegments() const { return m_reportSegs; }
    int reportType() const { return m_reportType; }
    int roadThickType() const { return m_roadThickType; }
    bool isSegPanelVisible() const { return m_segPanelVisible; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onTypeChanged(int type);
    void onRoadThickTypeChanged(int type);
    void on_comboBox_reflayer_currentIndexChanged(int index);
    void on_pushButton_segdesignthick_clicked();
    void on_pushButton_report_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_import_clicked();
    void on_pushButton_export_clicked();
    void on_pushButton_insert_clicked();
    void on_pushButton_delete_clicked();
    void on_spinBox_beginpeg_valueChanged(int value);
    void on_doubleSpinBox_beginpegadd_valueChanged(double value);
    void on_spinBox_endpeg_valueChanged(int value);
    void on_doubleSpinBox_endpegadd_valueChanged(double value);
    void on_spinBox_designthick_valueChanged(int value);
    void onSegSelected(int state);
    void on_pushButton_segreport_clicked();
    void on_spinBox_errorn_valueChanged(int value);
    void on_pushButton_setpeg_clicked();
    void on_pushButton_selectall_clicked();

    void onErrorNItemChanged(QTableWidgetItem *item);
    void onDesignItemChanged(QTableWidgetItem *item);
    void onHeaderClicked(int section);
    void onViewClosed();

private:
    void setupSegTable();
    void hidePositiveError();
    // The report of all report segments, or with segments of the ticked ones.
    void startReport(bool segments);
    // Main chainage range in metres (begin, end).
    double mainBegin() const;
    double mainEnd() const;
    // A main chainage box was edited by the user.
    void pegEdited();
    // The range of the main chainage boxes; the document's own, exact range
    // while they show it unchanged (*changed false).
    PegRange enteredPegRange(bool *changed) const;
    // A design or error cell edit: value within [low, high] goes to both
    // segment lists, anything else brings the cell's old value back.
    void segCellChanged(QTableWidgetItem *item, int column, int low, int high);
    Layer *currentLayer() const;
    // Marks the document changed when the dialog changed the layer.
    void markLayerChange();

    Ui::LayerReportDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_updating = true;
    // The main chainage was edited since the dialog was bound or the range set.
    bool m_pegEdited = false;
    bool m_segPanelVisible = false;
    QSize m_fullSize{-1, -1};
    QRect m_lineRect;
    int m_reportType = 0;
    int m_roadThickType = 0;
    bool m_selectAll = false;
    QList<LayerSegment> m_designSegs;
    QList<LayerSegment> m_reportSegs;
    // The layer the table was last filled for.
    QPointer<Layer> m_layer;
    // That layer as the results file would hold it when the dialog was bound
    // or last marked it changed: only a real change marks its channel.
    QPointer<Layer> m_keptLayer;
    QByteArray m_keptBytes;
    bool m_binding = false;
    QButtonGroup *m_typeGroup = nullptr;
    QButtonGroup *m_roadGroup = nullptr;
};
