/*
 * Lists the step kinds that have a page in the flow dialog but are not in the channel's flow, and
 * passes a double-clicked one back through addMethod. The kind travels in the item's data under
 * UserRole + 1, so the shown name is never parsed. setMethods fills the list and has to run before
 * the dialog is shown.
 */
#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "batch/StepNameTable.h"
#include "ui_BatchMethodDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>

BatchMethodDialog::BatchMethodDialog(EasyProcessDialog *parent)
    : QDialog(parent), m_flow(parent), ui(new Ui::BatchMethodDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("处理方法"));
    // Wide enough for the whole title on the desktop's title bar: its text in
    // a bold font, beside the window icon and up to three buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    resize(qMax(width(), QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 5 * titleBar), height());
}

BatchMethodDialog::~BatchMethodDialog()
{
    delete ui;
}

void BatchMethodDialog::setMethods(const QList<qint32> &present)
{
    ui->listWidget_method->clear();
    const QList<qint32> kinds = m_flow ? m_flow->pageKinds() : QList<qint32>();
    for (qint32 k : kinds) {
        if (present.contains(k))
            continue;
        auto *item = new QListWidgetItem(StepNameTable.value(k), ui->listWidget_method);
        item->setData(Qt::UserRole + 1, k);
    }
    // Every name whole, without a sideways scroll bar.
    const QListWidget *list = ui->listWidget_method;
    // Longest name, both frame edges, scroll bar and 4 spare pixels: 200 + 2 * 1 + 17 + 4 = 223.
    // The dialog only ever grows to fit.
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                       + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    const QMargins m = layout()->contentsMargins();
    resize(qMax(width(), needed + m.left() + m.right()), height());
}

void BatchMethodDialog::on_listWidget_method_itemDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // The kind is read before the item is deleted below. takeItem only detaches an item, so the
    // delete frees it, and the same kind cannot be picked twice.
    if (m_flow)
        m_flow->addMethod(item->data(Qt::UserRole + 1).toInt(), m_flow->currentChan());
    delete ui->listWidget_method->takeItem(ui->listWidget_method->row(item));
}
