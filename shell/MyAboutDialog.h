#pragma once
// The application's about box: name, version, rights and the maker's site.
#include <QDialog>

namespace Ui {
class MyAboutDialog;
}
class QLabel;

class MyAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit MyAboutDialog(QWidget *parent = nullptr);
    ~MyAboutDialog() override;

    static QString version() { return QStringLiteral("V1.2.2"); }
    QLabel *nameLabel() const;
    QLabel *versionLabel() const;
    QLabel *rightsLabel() const;
    QLabel *linkLabel() const;

private:
    Ui::MyAboutDialog *ui;
};
