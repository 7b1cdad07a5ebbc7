#pragma once
// Up to three horizontal reference lines on the current channel's radargram,
// each given as a depth in cm or a two-way time in ns (kept in step through
// the channel's depth scale).
#include <QDialog>
#include <QPointer>

class AltDoubleSpinBox;
class GRDView;
class QCheckBox;
namespace Ui {
class RefLineDialog;
}

class RefLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit RefLineDialog(QWidget *parent = nullptr);
    ~RefLineDialog() override;

    // Binds the dialog to view and shows its current channel's lines. The
    // dialog is hidden, and holds no document, once view closes.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;

private slots:
    void on_doubleSpinBox_deep1_valueChanged(double value);
    void on_doubleSpinBox_timewnd1_valueChanged(double value);
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_doubleSpinBox_deep2_valueChanged(double value);
    void on_doubleSpinBox_timewnd2_valueChanged(double value);
    void on_doubleSpinBox_deep3_valueChanged(double value);
    void on_doubleSpinBox_timewnd3_valueChanged(double value);

private:
    void depthChanged(int line, double cm);
    void timeChanged(int line, double ns);
    double maxDepthCm() const;
    double timeWnd() const;
    int scanLen() const;

    Ui::RefLineDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_updating = false;
    AltDoubleSpinBox *m_depthBoxes[3];
    AltDoubleSpinBox *m_timeBoxes[3];
    QCheckBox *m_lineChecks[3];
    // The lines as shown on binding: a line whose time is left as shown
    // keeps its sample (the shown time is rounded to 0.01 ns).
    int m_shownLines[3] = {0, 0, 0};
    double m_shownTimes[3] = {0, 0, 0};
};
