#pragma once
// The mark editor with the controls the tests use, found by name.
#include "interpretation/MarkEditDialog.h"

#include <QAbstractButton>
#include <QSpinBox>
#include <QTableWidget>

struct MarkEditorForm {
    MarkEditDialog d;
    QTableWidget *table() { return d.findChild<QTableWidget *>(QStringLiteral("tableWidget_mark")); }
    QSpinBox *spin(const char *name) { return d.findChild<QSpinBox *>(QLatin1String(name)); }
    void click(const char *name) { d.findChild<QAbstractButton *>(QLatin1String(name))->click(); }
    // The traces of the table's rows, 1-based as shown.
    QList<int> rows()
    {
        QList<int> out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << table()->item(r, 1)->text().toInt();
        return out;
    }
    void insert(int trace)
    {
        spin("spinBox_scanindex")->setValue(trace);
        click("pushButton_insert");
    }
};
