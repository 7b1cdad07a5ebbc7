#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "batch/StepNameTable.h"
#include "ui_BatchMethodDialog.h"

BatchMethodDialog::BatchMethodDialog(EasyProcessDialog *parent)
    : QDialog(parent), m_flow(parent), ui(new Ui::BatchMethodDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("处理方法"));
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
}

void BatchMethodDialog::on_listWidget_method_itemDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    if (m_flow)
        m_flow->addMethod(item->data(Qt::UserRole + 1).toInt(), m_flow->currentChan());
    delete ui->listWidget_method->takeItem(ui->listWidget_method->row(item));
}
