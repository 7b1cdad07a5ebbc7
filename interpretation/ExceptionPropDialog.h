#pragma once
// Outline colour and width and title colour and font of one anomaly
// (setException), or the default style of new anomalies
// (setExceptionStyle). Works on its own copies; an anomaly is written only
// on confirm.
#include "core/DisplayStyles.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class Exception;
namespace Ui {
class ExceptionPropDialog;
}

class ExceptionPropDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExceptionPropDialog(QWidget *parent = nullptr);
    ~ExceptionPropDialog() override;

    // Style mode; read exceptionStyle after Accepted.
    void setExceptionStyle(const ExceptionStyle &style);
    // Always shape 1 (rectangle).
    ExceptionStyle exceptionStyle() const;
    // Anomaly mode: the anomaly (not owned) receives the style on confirm.
    void setException(Exception *exc);

private slots:
    void on_pushButton_framecolor_clicked();
    void on_pushButton_titlecolor_clicked();
    void on_pushButton_titlefont_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    void showStyle(int frameWidth);

    Ui::ExceptionPropDialog *ui;
    Exception *m_exc = nullptr;
    QFont m_titleFont;
    QColor m_frameColor;
    QColor m_titleColor;
};
