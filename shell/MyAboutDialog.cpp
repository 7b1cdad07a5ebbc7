/*
 * Fills the about box's form with the product name, version, rights notice and a clickable site
 * link, and hands out the labels that show them.
 */
#include "MyAboutDialog.h"
#include "ui_MyAboutDialog.h"

MyAboutDialog::MyAboutDialog(QWidget *parent) : QDialog(parent), ui(new Ui::MyAboutDialog)
{
    ui->setupUi(this);
    // Replaces the whole set of window flags, so the buttons wanted must all be named here.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->label_name->setText(tr("探地雷达数据处理与解释软件（%1）").arg(QStringLiteral("Mirdale")));
    ui->label_version->setText(version());
    ui->label_rights->setText(tr("版权所有 © Vesk。保留所有权利。"));
    ui->label_link->setTextFormat(Qt::RichText);
    ui->label_link->setText(
        QStringLiteral("<a href=\"https://www.example.com/mirdale\">https://www.example.com/mirdale</a>"));
    ui->label_link->setOpenExternalLinks(true);
    // Replaces the label's flags too: link access has to be listed beside text selection, or the
    // link could not be clicked.
    ui->label_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                            Qt::LinksAccessibleByKeyboard);
    setWindowTitle(tr("关于%1").arg(QStringLiteral("Mirdale")));
}

MyAboutDialog::~MyAboutDialog() { delete ui; }

QLabel *MyAboutDialog::nameLabel() const { return ui->label_name; }
QLabel *MyAboutDialog::versionLabel() const { return ui->label_version; }
QLabel *MyAboutDialog::rightsLabel() const { return ui->label_rights; }
QLabel *MyAboutDialog::linkLabel() const { return ui->label_link; }
