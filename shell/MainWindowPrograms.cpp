// The options menu's program paths: where the paint, text-editor and
// calculator commands find their programs.
#include "MainWindow.h"
#include "ProgramPathDialog.h"

#include <QAction>
#include <QMenu>

void MainWindow::setupProgramPaths()
{
    QMenu *menu = optionMenu();
    if (!menu)
        return;
    menu->addSeparator();
    m_actProgramPaths = menu->addAction(tr("程序路径..."));
    m_actProgramPaths->setObjectName(QStringLiteral("actionProgramPaths"));
    m_actProgramPaths->setToolTip(tr("指定画图、记事本和计算器程序"));
    connect(m_actProgramPaths, &QAction::triggered, this, &MainWindow::editProgramPaths);
}

void MainWindow::editProgramPaths()
{
    ProgramPathDialog dialog(this);
    dialog.exec();
}
