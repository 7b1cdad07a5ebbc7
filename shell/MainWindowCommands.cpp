// Command dispatch of the ribbon and the application menu.
//
// Every command is one row of the table in MainWindow::commands():
//
//     {&MainWindow::m_actSomething, handler, Needs::Document, resetTools},
//
//   action      the QAction member the command is triggered by (every ribbon
//               button and menu entry is connected to ribbonButtonClicked);
//   handler     a captureless lambda (MainWindow &w, GRDView *view), or
//               nullptr while the command's target is not built: the action
//               then stays disabled;
//   needs       Needs::Nothing, Needs::Document (the handler gets the active
//               document, never null) or Needs::Project (enabled while
//               m_projectOpen is set; call updateCommandStates() after
//               changing it);
//   resetTools  end the document's interpretation tools before the handler.
//
// Wiring a command is a change of its row and nothing else: give it a
// handler. bindAndShow() binds one of the window's modeless dialogs to the
// document and shows it; execModal() runs a dialog made for one use.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "document/GRDView.h"
#include "interpretation/MarkEditDialog.h"
#include "processing/CutProfileDialog.h"
#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/MoveAveDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/ZeroOffDialog.h"
#include "reports/ScreenCapture.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/ZeroPointDialog.h"
#include "platform/Prompt.h"
#include "views/ColorBarDialog.h"

#include <QAction>

namespace {

// Binds a modeless dialog of the window to the document and shows it.
template <typename Dialog>
void bindAndShow(Dialog *dialog, GRDView *view)
{
    if (!dialog || !view)
        return;
    dialog->setGrdView(view);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Runs a dialog made for one use without parent and destroys it on return;
// the second form binds it to the document first.
template <typename Dialog>
int execModal()
{
    Dialog dialog;
    return dialog.exec();
}
template <typename Dialog>
int execModal(GRDView *view)
{
    Dialog dialog;
    dialog.setGrdView(view);
    return docbinding::execWhileOpen(&dialog, view);
}

} // namespace

const QVector<MainWindow::Command> &MainWindow::commands()
{
    using W = MainWindow;
    using V = GRDView;
    const Needs none = Needs::Nothing, doc = Needs::Document, project = Needs::Project;
    static const QVector<Command> table = {
        // application menu
        {&W::m_menuNewProject, [](W &w, V *) { w.projectNew(); }, none, false},
        {&W::m_menuOpenProject, [](W &w, V *) { w.projectOpen(); }, none, false},
        {&W::m_menuCloseProject, [](W &w, V *) { w.projectClose(); }, project, false},
        {&W::m_menuOpenFile, [](W &w, V *) { w.fileOpen(); }, none, false},
        {&W::m_menuExportProfile, [](W &w, V *) { w.exportProfile2Image(); }, doc, false},
        {&W::m_menuExportAmp, [](W &w, V *) { w.exportAmplitude2CSV(); }, doc, false},
        {&W::m_menuSplitFile, [](W &w, V *) { w.splitFile(); }, none, false},
        {&W::m_menuMergeFiles, [](W &w, V *) { w.mergeFiles(); }, none, false},
        {&W::m_menuProcessedFiles, [](W &w, V *) { w.createProcessedFiles(); }, none, false},
        // home page
        {&W::m_actNewProject, [](W &w, V *) { w.projectNew(); }, none, false},
        {&W::m_actOpenProject, [](W &w, V *) { w.projectOpen(); }, none, false},
        {&W::m_actCloseProject, [](W &w, V *) { w.projectClose(); }, project, false},
        {&W::m_actOpenFile, [](W &w, V *) { w.fileOpen(); }, none, false},
        {&W::m_actFileHead, [](W &w, V *v) { w.execFileHeadDialog(v); }, doc, false},
        {&W::m_actProcessMethod, [](W &w, V *v) { w.execProcessMethodDialog(v); }, doc, false},
        {&W::m_actWiggle, [](W &w, V *v) { w.setViewTypeFromRibbon(v); }, none, false},
        {&W::m_actCustomColor, [](W &w, V *) { w.execColorBarDialog(); }, none, false},
        {&W::m_actSaveImage, [](W &, V *v) { v->saveProfileImage(); }, doc, false},
        {&W::m_actSaveMap, [](W &, V *v) { v->saveMapImage(); }, doc, false},
        {&W::m_actSaveMapProfile, [](W &, V *v) { v->saveMapProfileImage(); }, doc, false},
        {&W::m_actCapScreen, [](W &w, V *) { w.startScreenCapture(); }, none, false},
        {&W::m_actCapWindow, [](W &w, V *) { w.captureMainWindow(); }, none, false},
        {&W::m_actPaint, [](W &w, V *) { w.startProgram(0); }, none, false},
        {&W::m_actNotepad, [](W &w, V *) { w.startProgram(1); }, none, false},
        {&W::m_actCalc, [](W &w, V *) { w.startProgram(2); }, none, false},
        // data editing page
        {&W::m_actMarkInfo, [](W &w, V *v) { bindAndShow(w.m_markEditDialog, v); }, doc, true},
        {&W::m_actManualMark,
         [](W &w, V *v) { w.m_actManualMark->isChecked() ? v->startManualMark() : v->endManualMark(); }, doc,
         false},
        {&W::m_actProfileCut, [](W &w, V *v) { bindAndShow(w.m_cutProfileDialog, v); }, doc, true},
        {&W::m_actProfileRev, [](W &w, V *v) { bindAndShow(w.m_profileRevDialog, v); }, doc, true},
        {&W::m_actVerResample, [](W &w, V *v) { bindAndShow(w.m_verResampleDialog, v); }, doc, true},
        {&W::m_actHorResample, [](W &w, V *v) { bindAndShow(w.m_horResampleDialog, v); }, doc, true},
        {&W::m_actScansStd, [](W &w, V *v) { bindAndShow(w.m_scansStdDialog, v); }, doc, true},
        {&W::m_actSegStd, [](W &w, V *v) { w.showSegStdDialog(v); }, doc, true},
        // data processing page
        {&W::m_actEasyProcess, [](W &w, V *v) { w.runOneClickProcessing(v); }, doc, true},
        {&W::m_actZeroPoint, [](W &w, V *v) { bindAndShow(w.m_zeroPointDialog, v); }, doc, true},
        {&W::m_actZeroOff, [](W &w, V *v) { bindAndShow(w.m_zeroOffDialog, v); }, doc, true},
        {&W::m_actFilter, [](W &w, V *v) { bindAndShow(w.m_filterDialog, v); }, doc, true},
        {&W::m_actPlus, [](W &w, V *v) { bindAndShow(w.m_plusDialog, v); }, doc, true},
        {&W::m_actMoveAve, [](W &w, V *v) { bindAndShow(w.m_moveAveDialog, v); }, doc, true},
        {&W::m_actSubBk, [](W &w, V *v) { bindAndShow(w.m_subBkDialog, v); }, doc, true},
        {&W::m_actMathOpn, [](W &w, V *v) { bindAndShow(w.m_mathOpnDialog, v); }, doc, true},
        {&W::m_actDeconvolution, [](W &w, V *v) { bindAndShow(w.m_deconvolutionDialog, v); }, doc, true},
        {&W::m_actHilbert, [](W &w, V *v) { bindAndShow(w.m_hilbertTransformDialog, v); }, doc, true},
        {&W::m_actKirchhoff, [](W &w, V *v) { bindAndShow(w.m_kirchhoffMigrationDialog, v); }, doc, true},
        {&W::m_actVelocityEst, [](W &w, V *v) { bindAndShow(w.m_velocityEstDialog, v); }, doc, true},
        // system page
        {&W::m_actExcType, [](W &w, V *) { w.editExcTypes(); }, none, false},
        {&W::m_actExcStyle, [](W &w, V *) { w.editExceptionStyle(); }, none, false},
        {&W::m_actTargetType, [](W &w, V *) { w.editTargetTypes(); }, none, false},
        {&W::m_actExplainStyle, [](W &w, V *) { w.editExplainStyle(); }, none, false},
    };
    return table;
}

void MainWindow::ribbonButtonClicked()
{
    const Command *c = findCommand(sender());
    GRDView *view = activeGrdView();
    if (!c || !c->run || (c->needs == Needs::Document && !view))
        return;
    if (c->resetTools && view)
        view->resetTools();
    c->run(*this, view);
}

void MainWindow::updateCommandStates() { applyCommandStates(activeGrdView() != nullptr); }

void MainWindow::applyCommandStates(bool hasDocument)
{
    for (const Command &c : commands()) {
        QAction *action = this->*c.action;
        if (!action)
            continue;
        bool on = c.run != nullptr;
        if (c.needs == Needs::Document)
            on = on && hasDocument;
        else if (c.needs == Needs::Project)
            on = on && m_projectOpen;
        action->setEnabled(on);
    }
}

const MainWindow::Command *MainWindow::findCommand(const QObject *source) const
{
    if (!source)
        return nullptr;
    for (const Command &c : commands())
        if (this->*c.action == source)
            return &c;
    return nullptr;
}

bool MainWindow::isCommand(const QAction *action) const { return findCommand(action) != nullptr; }

bool MainWindow::isCommandBuilt(const QAction *action) const
{
    const Command *c = findCommand(action);
    return c && c->run;
}

void MainWindow::showSegStdDialog(GRDView *view)
{
    if (!view)
        return;
    if (view->markList(0).size() < 2) {
        prompt::information(nullptr, tr("提示"), tr("标记个数不满足分段规范要求！"));
        return;
    }
    bindAndShow(m_segStdDialog, view);
}

void MainWindow::setViewTypeFromRibbon(GRDView *view)
{
    m_viewType = m_actWiggle->isChecked() ? 2 : 1;
    if (view)
        view->setViewType(m_viewType, true);
}

void MainWindow::execColorBarDialog()
{
    auto *dialog = new ColorBarDialog(this);
    dialog->setModal(true);
    const int result = dialog->exec();
    delete dialog;
    if (result == QDialog::Accepted)
        refreshPaletteCombo();
}

void MainWindow::startScreenCapture()
{
    auto *capture = new ScreenCapture;
    connect(capture, &ScreenCapture::completeCature, this, &MainWindow::onCompleteCature);
    capture->show();
}
