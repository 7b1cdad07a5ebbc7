#pragma once
// Wave-velocity calibration: the first traces of calibration files over a
// layer of known thickness, the ground and layer reflections picked on them,
// one velocity per file and the average over the checked files.
#include "core/RadarHeader.h"

#include <QDialog>
#include <QVector>

class QTableWidgetItem;
namespace Ui {
class VelocityCalDialog;
}

class VelocityCalDialog : public QDialog {
    Q_OBJECT
public:
    // Traces of a calibration file loaded at most.
    static constexpr int MaxScans = 500;

    explicit VelocityCalDialog(QWidget *parent = nullptr);
    ~VelocityCalDialog() override;

    // The average of the checked rows, m/ns; 0.001 until one exists.
    double waveVelocity() const { return m_waveVelocity; }

    // Loads the first traces of a file for picking; false (with the numbered
    // message) when it cannot be opened or its header is not valid, and then
    // the previously loaded traces stay.
    bool loadCalFile(const QString &path);
    int scanCount() const { return m_scanCount; }
    const QVector<qint16> &scanData() const { return m_scanData; }
    const RadarHeader &calHeader() const { return m_header; }
    // Ground and layer positions, 1-based samples (0 = not picked).
    int grdPos() const { return m_grdPos; }
    int layerPos() const { return m_layerPos; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_doubleSpinBox_thk_valueChanged(double value);
    void on_pushButton_calfile_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_comboBox_file_currentIndexChanged(int index);
    void on_spinBox_grdpos_valueChanged(int value);
    void on_spinBox_layerpos_valueChanged(int value);
    void onPressWaveView(float chanWidth, long scanIndex, int zPos);
    void onVelocitySelected(int checkState);

private:
    void calcVelocity();
    void addVelocityRow(const QString &velocity);
    void updateAverage();
    void setPositionsEnabled(bool on);

    Ui::VelocityCalDialog *ui;
    bool m_updating = false;
    RadarHeader m_header;
    int m_grdPos = 0;
    int m_layerPos = 0;
    int m_scanCount = 0;
    QVector<qint16> m_scanData;
    // Full path of the file whose traces are loaded: the key of its row.
    QString m_loadedPath;
    int m_loadedIndex = -1;
    QWidget *m_pickTarget = nullptr;
    double m_waveVelocity = 0.001;
};
