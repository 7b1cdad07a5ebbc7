// The interpretation vocabulary and styles edited from the "自定义" group and
// the modal anomaly list.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "document/GRDView.h"
#include "interpretation/ExceptioListDialog.h"
#include "interpretation/ExceptionPropDialog.h"
#include "interpretation/ExceptionTypeDialog.h"
#include "interpretation/ExplainPropDialog.h"
#include "interpretation/TargetTypeDialog.h"

// The dialog works on values handed to it; the members change only after acceptance.
void MainWindow::editExcTypes()
{
    ExceptionTypeDialog dialog;
    dialog.setExcTypes(m_excTypes, m_excTypeChecks);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVariantList checks;
    // The call returns the types and fills checks alongside, so both members are replaced together
    // and stay matched.
    const QStringList types = dialog.excTypes(checks);
    m_excTypes = types;
    m_excTypeChecks = checks;
}

// Cancelling keeps the current style; accepting replaces it as a whole.
void MainWindow::editExceptionStyle()
{
    ExceptionPropDialog dialog;
    dialog.setExceptionStyle(m_exceptionStyle);
    if (dialog.exec() == QDialog::Accepted)
        m_exceptionStyle = dialog.exceptionStyle();
}

// Unlike the anomaly types, target types have no list of checks to keep in step.
void MainWindow::editTargetTypes()
{
    TargetTypeDialog dialog;
    dialog.setTargetTypes(m_targetTypes);
    if (dialog.exec() == QDialog::Accepted)
        m_targetTypes = dialog.targetTypes();
}

void MainWindow::editExplainStyle()
{
    ExplainPropDialog dialog;
    dialog.setExplainStyle(m_explainStyle);
    if (dialog.exec() == QDialog::Accepted)
        m_explainStyle = dialog.explainStyle();
}

// Run by anomaly command 4, which passes the channel keys of the clicked item: one for a file
// item, all listed ones for a profile.
void MainWindow::execExceptioListDialog(GRDView *view, const QStringList &fileBaseNames)
{
    if (!view)
        return;
    ExceptioListDialog dialog;
    dialog.setGrdView(view, fileBaseNames);
    docbinding::execWhileOpen(&dialog, view);
}
