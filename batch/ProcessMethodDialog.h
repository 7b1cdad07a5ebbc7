#pragma once
// The processing history of the open profile, per channel: one entry per step
// with its parameters spelt out in words. Reads only.
#include <QDialog>
#include <QPointer>

class GRDView;
class QProcessParam;
class QTreeWidgetItem;
namespace Ui {
class ProcessMethodDialog;
}

class ProcessMethodDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProcessMethodDialog(QWidget *parent = nullptr);
    ~ProcessMethodDialog() override;

    void setGrdView(GRDView *view);
    // The entry of one step, or null for a type the history does not show.
    static QTreeWidgetItem *stepItem(const QProcessParam &step);
    // The name of a step as the history shows it; its type number for a type
    // the history does not show.
    static QString stepName(const QProcessParam &step);
    Ui::ProcessMethodDialog *form() const { return ui; }

public slots:
    void on_comboBox_chan_currentIndexChanged(int index);

private:
    void showHistory(int chan);
    void addStepItem(const QProcessParam &step);

    Ui::ProcessMethodDialog *ui;
    QPointer<GRDView> m_view;
    bool m_loading = false;
};
