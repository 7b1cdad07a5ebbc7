#pragma once
// Scale of the left or right vertical ruler of a profile's radargrams: the
// main-scale interval and the short divisions per main scale, for one channel
// or all. Every change goes into the channel file headers at once.
#include <QDialog>
#include <QPointer>

class GRDView;
namespace Ui {
class RulerPropDialog;
}

class RulerPropDialog : public QDialog {
    Q_OBJECT
public:
    // view is also the parent; the dialog closes with it.
    explicit RulerPropDialog(GRDView *view);
    ~RulerPropDialog() override;

    // 1 left ruler, 2 right ruler; shows channel 0's values.
    void setRulerSide(int side);
    int rulerSide() const { return m_rulerSide; }
    GRDView *grdView() const;
    void showRulerValues(int chan);

private slots:
    void on_doubleSpinBox_longscaleinter_valueChanged(double value);
    void on_spinBox_shortsinlong_valueChanged(int value);
    void on_pushButton_restore_clicked();
    void on_pushButton_cancel_clicked();
    void on_comboBox_chan_currentIndexChanged(int index);
    void on_doubleSpinBox_longscaleinter_editingFinished();
    void on_spinBox_shortsinlong_editingFinished();

private:
    // The channels an edit applies to.
    QList<int> targetChans() const;
    void rulerRange(double *begin, double *end, int chan) const;
    void writeInterval(float value);
    void writeShorts(int count);

    Ui::RulerPropDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_updating = true;
    int m_rulerSide = 1;
};
