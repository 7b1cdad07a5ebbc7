#pragma once
// The pen-width picker of the ribbon: each row shows the width as a number and
// as a drawn sample line.
#include "platform/ribbon/RibbonControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class QListWidget;

// Paints one sample of a pen width: a line, or a single point when drawLine is 0.
class QPenWidth : public QLabel {
    Q_OBJECT
public:
    explicit QPenWidth(QWidget *parent = nullptr);
    void setPenWidth(int width, int line);
    int penWidth() const { return m_penWidth; }
    int drawLine() const { return m_drawLine; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_drawLine = 0;
    int m_penWidth = 1;
};

// A read-only field showing a width as number and sample; reports a click.
class QPenWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit QPenWidget(QWidget *parent = nullptr);
    void setPenWidth(const int &width, const int &line);
    int penWidth() const { return m_penWidth; }
    QLabel *numberLabel() const { return m_numberLabel; }
    QPenWidth *penView() const { return m_penView; }

signals:
    void click(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_numberLabel;
    QPenWidth *m_penView;
    int m_penWidth = 0;
    int m_drawLine = 0;
};

class QLineWidthCombobox : public QComboBox {
    Q_OBJECT
public:
    explicit QLineWidthCombobox(QWidget *parent = nullptr);
    void addWidth(const int &width);
    // Shows the width in the edit field; emits nothing.
    void setCurrentWidth(int width);
    int currentWidth() const { return m_currentWidth; }
    QPenWidget *penEdit() const { return m_penEdit; }
    QListWidget *listWidget() const { return m_listWidget; }

signals:
    void selectedItemChanged(int width);

public slots:
    // The argument is the width a row's click carries.
    void onClickPenWidget(int index);

private:
    QPenWidget *m_penEdit;
    QListWidget *m_listWidget;
    int m_drawLine = 1;
    int m_currentWidth = 0;
};

// The ribbon control that hosts the picker.
class MyRibbonComboBoxControl : public Qtitan::RibbonComboBoxControl {
    Q_OBJECT
public:
    explicit MyRibbonComboBoxControl(Qtitan::RibbonGroup *parentGroup = nullptr);
};
