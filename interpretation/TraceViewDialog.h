#pragma once
// Base of the long-lived dialogs that follow the clicked trace of one
// profile: the binding is guarded, and closing the bound profile hides the
// dialog and drops the binding.
#include <QDialog>
#include <QPointer>

class GRDView;

class TraceViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TraceViewDialog(QWidget *parent = nullptr);
    GRDView *grdView() const;

protected:
    // Binds the dialog to view and titles it titleStem + the profile name.
    void bindView(GRDView *view, const QString &titleStem);

private slots:
    void onViewClosed();

private:
    QPointer<GRDView> m_grdView;
};
