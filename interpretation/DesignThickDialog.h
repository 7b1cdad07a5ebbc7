#pragma once
// The design-thickness line of a profile's output views: its value in mm and
// its colour, written to every channel when confirmed.
#include <QColor>
#include <QDialog>
#include <QPointer>

class GRDView;
namespace Ui {
class DesignThickDialog;
}

class DesignThickDialog : public QDialog {
    Q_OBJECT
public:
    explicit DesignThickDialog(QWidget *parent = nullptr);
    ~DesignThickDialog() override;

    // Binds the dialog before each run; the controls are reloaded only for
    // another document.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;
    QColor lineColor() const { return m_lineColor; }

private slots:
    void on_pushButton_linecolor_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::DesignThickDialog *ui;
    QPointer<GRDView> m_grdView;
    QColor m_lineColor;
};
