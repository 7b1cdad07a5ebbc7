#pragma once
// Text, font and colour of one annotation (setExplain), or the default font
// and colour of new annotations (setExplainStyle). Works on its own copies;
// an annotation is written only on confirm.
#include "core/DisplayStyles.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class Explain;
namespace Ui {
class ExplainPropDialog;
}

class ExplainPropDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExplainPropDialog(QWidget *parent = nullptr);
    ~ExplainPropDialog() override;

    // Annotation mode: the annotation (not owned) receives text, font and
    // colour when the user confirms.
    void setExplain(Explain *explain);
    // Style mode: the text row is hidden; read explainStyle after Accepted.
    void setExplainStyle(const ExplainStyle &style);
    ExplainStyle explainStyle() const;

private slots:
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_font_clicked();
    void on_pushButton_color_clicked();

private:
    void showSample();

    Ui::ExplainPropDialog *ui;
    Explain *m_explain = nullptr;
    QFont m_font;
    QColor m_color;
};
