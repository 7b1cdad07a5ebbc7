#pragma once
// Wave velocity of the selected layer of a profile: one velocity for the
// whole profile, velocity segments by chainage, and the profile's chainage
// range. Works on copies; the layer changes only when the dialog is confirmed.
#include "core/LayerSegment.h"
#include "core/RadarHeader.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class GRDView;
class Layer;
class QTableWidgetItem;
namespace Ui {
class WaveVelocityDialog;
}

// True when text is a plain number (no exponent) within [bottom, top] with
// at most `decimals` decimals; the number goes to *value.
bool parseDoubleInRange(const QString &text, double bottom, double top, double *value, int decimals);

class WaveVelocityDialog : public QDialog {
    Q_OBJECT
public:
    // parent is the profile document the dialog edits.
    explicit WaveVelocityDialog(QWidget *parent = nullptr);
    ~WaveVelocityDialog() override;

    // Loads the whole velocity, the chainage range and the selected layer's
    // velocity segments; called once before the dialog runs.
    void setWaveVelocity(double velocity);
    // Refills the table from the edited segment list.
    void fillSegTable();
    // Checks a segment against the list and inserts it in order; refusals
    // are reported and leave the list unchanged.
    bool insertSeg(LayerSegment seg);
    bool checkedRows(QList<bool> &rows) const;
    void deleteCheckedSegs();
    void setSegPanelVisible(bool visible);
    bool isSegPanelVisible() const { return m_segPanelVisible; }
    QList<LayerSegment> velocitySegs() const { return m_velocitySegs; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_insert_clicked();
    void onSegSelected(int state);
    void on_pushButton_delete_clicked();
    void on_spinBox_beginpeg_valueChanged(int value);
    void on_doubleSpinBox_beginpegadd_valueChanged(double value);
    void on_spinBox_endpeg_valueChanged(int value);
    void on_doubleSpinBox_endpegadd_valueChanged(double value);
    void on_pushButton_setpeg_clicked();
    void on_pushButton_clicked();
    void on_pushButton_seg_clicked();
    void onItemChanged(QTableWidgetItem *item);
    void onHeaderClicked(int section);

private:
    Layer *layer() const;
    int chan() const;
    // Profile begin and end in metres from the whole-profile boxes.
    double profileBegin() const;
    double profileEnd() const;
    // A whole-profile chainage box was edited by the user.
    void pegEdited();
    // The range of the whole-profile boxes; the document's own, exact range
    // while they show it unchanged (*changed false).
    PegRange enteredPegRange(bool *changed) const;

    Ui::WaveVelocityDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_selectAll = false;
    bool m_updating = false;
    // The whole-profile chainage was edited since it was loaded or set.
    bool m_pegEdited = false;
    QList<LayerSegment> m_velocitySegs;
    bool m_segPanelVisible = false;
    QSize m_fullSize{-1, -1};
    QRect m_lineRect;
    // Cell texts of the last refill, by row: an invalid edit restores them.
    QStringList m_cellTexts;
};
