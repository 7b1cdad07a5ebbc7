/*
 * Builds a combo box whose rows and edit field are QPenWidget objects, each a number beside a
 * painted sample. addWidth lays such a widget over an empty list item, so the width lives in the
 * widget and not in the model. A press on a row emits click with its width; onClickPenWidget then
 * updates the edit field, closes the popup and emits selectedItemChanged.
 */
#include "QLineWidthCombobox.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

QPenWidth::QPenWidth(QWidget *parent) : QLabel(parent, Qt::WindowFlags()) {}

void QPenWidth::setPenWidth(int width, int line)
{
    m_penWidth = width;
    m_drawLine = line;
    // Only schedules the repaint; paintEvent reads the two fields later.
    update();
}

void QPenWidth::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, m_penWidth));
    const int y = height() / 2;
    if (m_drawLine != 0)
        p.drawLine(0, y, width(), y);
    else
        p.drawPoint(width() / 2, y);
}

QPenWidget::QPenWidget(QWidget *parent) : QLineEdit(parent)
{
    m_numberLabel = new QLabel;
    m_penView = new QPenWidth;
    m_numberLabel->setFixedSize(12, 12);
    auto *lay = new QHBoxLayout;
    lay->setContentsMargins(5, 0, 5, 0);
    lay->addWidget(m_numberLabel);
    lay->addWidget(m_penView);
    // Setting the layout makes this widget the parent, and so the owner, of both labels.
    setLayout(lay);
    setReadOnly(true);
    setStyleSheet(QStringLiteral("QLineEdit{border: none;}QLineEdit:hover{background-color:rgb(0,125,255);}"));
}

void QPenWidget::setPenWidth(const int &width, const int &line)
{
    m_penWidth = width;
    m_drawLine = line;
    // Width 3 reads "3 )".
    m_numberLabel->setText(QStringLiteral("%1 )").arg(width));
    m_penView->setPenWidth(width, line);
}

void QPenWidget::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, as the slot behind click hides the popup holding this row.
    QLineEdit::mousePressEvent(event);
    emit click(m_penWidth);
}

QLineWidthCombobox::QLineWidthCombobox(QWidget *parent) : QComboBox(parent)
{
    m_penEdit = new QPenWidget;
    // Drops the border and hover style the constructor gives to rows.
    m_penEdit->setStyleSheet(QString());
    m_listWidget = new QListWidget;
    setContextMenuPolicy(Qt::NoContextMenu);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setStyleSheet(QStringLiteral("QListWidget::Item:hover{background-color:rgb(0,125,255);}"));
    setLineEdit(m_penEdit);
    // QComboBox needs the list widget's own model set before setView, so that popup and combo box
    // share the items.
    setModel(m_listWidget->model());
    setView(m_listWidget);
}

void QLineWidthCombobox::addWidth(const int &width)
{
    auto *w = new QPenWidget(this);
    w->setPenWidth(width, m_drawLine);
    connect(w, &QPenWidget::click, this, &QLineWidthCombobox::onClickPenWidget);
    auto *item = new QListWidgetItem;
    m_listWidget->insertItem(m_listWidget->count(), item);
    m_listWidget->setItemWidget(item, w);
}

void QLineWidthCombobox::setCurrentWidth(int width)
{
    m_currentWidth = width;
    m_penEdit->setPenWidth(width, m_drawLine);
}

void QLineWidthCombobox::onClickPenWidget(int index)
{
    m_currentWidth = index;
    m_penEdit->setPenWidth(index, m_drawLine);
    hidePopup();
    emit selectedItemChanged(m_currentWidth);
}

MyRibbonComboBoxControl::MyRibbonComboBoxControl(Qtitan::RibbonGroup *parentGroup)
    : Qtitan::RibbonComboBoxControl(parentGroup)
{
}
