#pragma once
// The details of one anomaly: type, severity and confidence can be changed;
// length, depths, chainage positions and coordinates are shown read-only.
// Construct, setGrdView, setException, exec, then read isModified.
#include <QDialog>
#include <QPointer>

class Exception;
class GRDView;
namespace Ui {
class ExcInfoDialog;
}

class ExcInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExcInfoDialog(QWidget *parent = nullptr);
    ~ExcInfoDialog() override;

    // The anomaly's document; gives the chainage prefix. Call before
    // setException. When the document closes, the dialog closes and lets go
    // of the document and its anomaly.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;
    // Shows the anomaly (not owned); it is written only on confirm.
    void setException(Exception *exc);
    // True once the type text changed, or confirming changed the anomaly's
    // severity or confidence or confirmed a new anomaly.
    bool isModified() const { return m_modified; }

    // "无" for a coordinate without a position, else "%.8f".
    static QString coordText(double value);
    // prefix + "%d+%.2f" (metres not zero-filled).
    static QString pegText(const QString &prefix, int km, float m);
    // |end - begin| in metres, "%.2f".
    static QString lengthText(int beginKm, float beginM, int endKm, float endM);

private slots:
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_comboBox_exctype_currentTextChanged(const QString &text);

private:
    Ui::ExcInfoDialog *ui;
    QPointer<GRDView> m_grdView;
    Exception *m_exc = nullptr;
    bool m_updating = false;
    bool m_modified = false;
};
