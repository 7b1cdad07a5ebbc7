#pragma once
// What the target-list and rebar option dialogs share: unit and decimals,
// distance or chainage positions, and the chainage range of the profile,
// which a confirm in chainage mode writes back when it was changed.
#include <QDialog>
#include <QPointer>

class GRDView;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class TargetOptDialog : public QDialog {
    Q_OBJECT
public:
    // The shared widgets of the two forms, by their object names.
    struct Widgets {
        QComboBox *unit = nullptr;
        QComboBox *decimal = nullptr;
        QRadioButton *dis = nullptr;
        QRadioButton *peg = nullptr;
        QDoubleSpinBox *scanInter = nullptr;
        QLabel *beginPegLabel = nullptr;
        QLabel *endPegLabel = nullptr;
        QSpinBox *beginPeg = nullptr;
        QDoubleSpinBox *beginPegAdd = nullptr;
        QSpinBox *endPeg = nullptr;
        QDoubleSpinBox *endPegAdd = nullptr;
    };

    GRDView *grdView() const;

protected:
    explicit TargetOptDialog(QWidget *parent);
    // After the form is built: items, ranges, styles and the mode group.
    void setupShared(const Widgets &w);
    // Binds the view and sets the title; on another view (or one closed
    // since) the shared widgets are reset and true is returned.
    bool bindView(GRDView *view, const QString &titlePrefix);
    quint8 unitIndex() const;
    quint8 decimalIndex() const;
    quint8 byPeg() const;

private slots:
    void onTypeChanged(int type);
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    Widgets m_w;
    QButtonGroup *m_typeGroup = nullptr;
    QPointer<GRDView> m_view;
};
