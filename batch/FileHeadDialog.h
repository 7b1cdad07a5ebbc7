#pragma once
// Shows the header parameters of every channel file of a profile and writes
// the edited ones back on Save: time window, trace interval, wave velocity,
// note, chainage range and chainage type. Cancel writes nothing.
#include <QDialog>
#include <QPointer>
#include <QString>

class GRDView;
struct PegRange;
namespace Ui {
class FileHeadDialog;
}

class FileHeadDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;

    explicit FileHeadDialog(QWidget *parent = nullptr);
    ~FileHeadDialog() override;

    // The dialog closes, and holds no document, once view closes.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_comboBox_chan_currentIndexChanged(int index);
    void on_doubleSpinBox_timewnd_valueChanged(double value);
    void on_doubleSpinBox_scaninter_valueChanged(double value);
    void on_doubleSpinBox_velocity_valueChanged(double value);
    void on_spinBox_beginpeg_valueChanged(int value);
    void on_doubleSpinBox_beginpegadd_valueChanged(double value);
    void on_spinBox_endpeg_valueChanged(int value);
    void on_doubleSpinBox_endpegadd_valueChanged(double value);
    void on_spinBox_showinter_valueChanged(int value);
    void on_pushButton_save_clicked();
    void on_pushButton_cancel_clicked();
    void on_textEdit_explain_textChanged();
    void on_comboBox_pegtype_currentIndexChanged(int index);
    void on_pushButton_delpeg_clicked();

private:
    void showChannel(int chan);
    void addPegType(const QString &type);
    void deletePegType(const QString &type);
    // Refills the chainage-type combo from the main window's list and "自定义".
    void fillPegTypes();
    void showPegType(const QString &type);
    // The permittivity of a velocity typed into the velocity box.
    void showTypedPermittivity(double velocity);
    // The chainage in the boxes; a box left as it was filled stands for the
    // stored value with all its digits.
    PegRange typedPegRange(const PegRange &stored) const;
    // Whether the chainage length in the boxes differs from the one they
    // were filled with, to the boxes' precision.
    bool pegLengthEdited(const PegRange &stored) const;

    Ui::FileHeadDialog *ui;
    QPointer<GRDView> view;
    int curChan = 0;
    bool loading = false;
    float timeWnd[MaxChannels] = {};
    double velocity[MaxChannels] = {};
    float scanInter[MaxChannels] = {};
    QString pegTypeText;
    bool pegChanged = false;
    QString explain[MaxChannels];
};
