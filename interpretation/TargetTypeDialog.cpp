/*
 * Edits a list of target types as table rows, with the table itself as the storage. setTargetTypes
 * fills the rows, the user changes them, and targetTypes builds the records back from the cells;
 * what has no column of its own travels in item data roles. Size edits are checked as they happen,
 * so a bad radius is put back before it can be read out. m_updating marks the dialog's own cell
 * changes, which would otherwise enter that check as user edits.
 */
#include "TargetTypeDialog.h"
#include "ui_TargetTypeDialog.h"

#include "platform/Prompt.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {
// The colour cell carries this mark under Qt::UserRole; the other cells have nothing there and
// read as 0, which is how a double click tells them apart.
constexpr int ColorCellMark = 2;       // user-role value of a colour cell
constexpr int WordsRole = Qt::UserRole + 1; // name cell: the row's three style words
// Has the same number as WordsRole without a clash, because one is used in column 0 and the other
// in column 1.
constexpr int RadiusRole = Qt::UserRole + 1; // size cell: the last accepted radius
constexpr int CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Accepts a decimal integer with blanks around it. The upper limit is the largest qint16, the type
// targetTypes narrows the radius to: " 12 " gives 12, while "0", "1.5" and "40000" are refused and
// leave *radius untouched.
bool parseRadius(const QString &text, int *radius)
{
    bool ok = false;
    const int r = text.trimmed().toInt(&ok, 10);
    if (!ok || r < 1 || r > 32767)
        return false;
    *radius = r;
    return true;
}
} // namespace

TargetTypeDialog::TargetTypeDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TargetTypeDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("目标类型"));

    QTableWidget *t = ui->tableWidget_type;
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({tr("名称"), tr("大小"), tr("颜色")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setAlternatingRowColors(true);
    connect(t, &QTableWidget::itemChanged, this, &TargetTypeDialog::onItemChanged);
}

TargetTypeDialog::~TargetTypeDialog()
{
    delete ui;
}

void TargetTypeDialog::addTypeRow(const QString &name, int radius, QRgb color)
{
    m_updating = true;
    QTableWidget *t = ui->tableWidget_type;
    const int row = t->rowCount();
    t->insertRow(row);
    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::TextAlignmentRole, CellAlignment);
    nameItem->setData(WordsRole, QVariantList{0, 0, 0});
    auto *sizeItem = new QTableWidgetItem(QString::number(radius));
    sizeItem->setData(Qt::TextAlignmentRole, CellAlignment);
    sizeItem->setData(RadiusRole, radius);
    auto *colorItem = new QTableWidgetItem(QString());
    colorItem->setBackground(QBrush(QColor::fromRgba(color), Qt::SolidPattern));
    colorItem->setData(Qt::UserRole, ColorCellMark);
    // Without the editable flag a double click opens no text editor in the colour cell, leaving
    // the gesture to the colour picker.
    colorItem->setFlags(colorItem->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
    t->setItem(row, 0, nameItem);
    t->setItem(row, 1, sizeItem);
    t->setItem(row, 2, colorItem);
    m_updating = false;
}

// Appends to the rows already present rather than replacing them. The style words are written
// afterwards because addTypeRow starts each row with zeros.
void TargetTypeDialog::setTargetTypes(const QList<TargetType> &types)
{
    for (const TargetType &type : types) {
        addTypeRow(type.name, type.radius, type.color);
        m_updating = true;
        ui->tableWidget_type->item(ui->tableWidget_type->rowCount() - 1, 0)
            ->setData(WordsRole, QVariantList{type.word1, type.word2, type.word3});
        m_updating = false;
    }
}

QList<TargetType> TargetTypeDialog::targetTypes() const
{
    QList<TargetType> types;
    const QTableWidget *t = ui->tableWidget_type;
    for (int row = 0; row < t->rowCount(); ++row) {
        TargetType type;
        const QTableWidgetItem *nameItem = t->item(row, 0);
        const QTableWidgetItem *sizeItem = t->item(row, 1);
        const QTableWidgetItem *colorItem = t->item(row, 2);
        type.name = nameItem ? nameItem->text() : QString();
        type.radius = sizeItem ? qint16(sizeItem->text().trimmed().toInt()) : 0;
        const QVariant background = colorItem ? colorItem->data(Qt::BackgroundRole) : QVariant();
        QColor color;
        if (background.canConvert<QBrush>())
            color = background.value<QBrush>().color();
        else if (background.canConvert<QColor>())
            color = background.value<QColor>();
        // rgba() keeps the alpha channel, matching fromRgba in addTypeRow, so a translucent colour
        // survives the round trip.
        type.color = color.rgba();
        const QVariantList words = nameItem ? nameItem->data(WordsRole).toList() : QVariantList();
        // value() yields an empty variant for a missing entry, so a short or absent word list
        // reads as zeros.
        type.word1 = qint16(words.value(0).toInt());
        type.word2 = qint16(words.value(1).toInt());
        type.word3 = qint16(words.value(2).toInt());
        types << type;
    }
    return types;
}

void TargetTypeDialog::onItemChanged(QTableWidgetItem *item)
{
    if (m_updating || !item || item->column() != 1)
        return;
    int radius = 0;
    if (parseRadius(item->text(), &radius)) {
        m_updating = true;
        // Storing the radius emits itemChanged again, hence the guard. This value is what a later
        // bad entry falls back to: after 12 is accepted, typing "abc" brings 12 back.
        item->setData(RadiusRole, radius);
        m_updating = false;
        return;
    }
    // Not a marker size: the cell keeps the value it had.
    m_updating = true;
    item->setText(QString::number(item->data(RadiusRole).toInt()));
    m_updating = false;
    prompt::information(this, tr("提示"), tr("大小应为1到32767之间的整数！"));
}

void TargetTypeDialog::on_pushButton_add_clicked()
{
    addTypeRow(tr("自定义"), 10, 0xFFFF0000);
    QTableWidget *t = ui->tableWidget_type;
    QTableWidgetItem *nameItem = t->item(t->rowCount() - 1, 0);
    t->setCurrentItem(nameItem);
    // Opens the editor on the new name at once, so the placeholder can be overtyped.
    t->editItem(nameItem);
}

void TargetTypeDialog::on_pushButton_delete_clicked()
{
    const int row = ui->tableWidget_type->currentRow();
    // currentRow is -1 when no cell is current, and then nothing is removed.
    if (row >= 0)
        ui->tableWidget_type->removeRow(row);
}

void TargetTypeDialog::on_tableWidget_type_itemDoubleClicked(QTableWidgetItem *item)
{
    if (!item || item->data(Qt::UserRole).toInt() != ColorCellMark)
        return;
    const QVariant background = item->data(Qt::BackgroundRole);
    const QColor initial = background.canConvert<QBrush>() ? background.value<QBrush>().color() : QColor();
    const QColor color = prompt::getColor(initial, this, tr("选择目标颜色"));
    // An invalid colour leaves the cell as it was. Setting the background also emits itemChanged,
    // which onItemChanged ignores because it looks at column 1 alone.
    if (color.isValid())
        item->setBackground(QBrush(color, Qt::SolidPattern));
}

void TargetTypeDialog::on_pushButton_confirm_clicked()
{
    accept();
}

void TargetTypeDialog::on_pushButton_cancel_clicked()
{
    reject();
}
