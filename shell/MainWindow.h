#pragma once
// The main window: ribbon, application menu, tabbed document area, the pens,
// styles and vocabularies every document shares, and the display defaults
// each new document receives.
#include "DemoRibbonWindow.h"

#include "core/DisplayStyles.h"
#include "core/TargetType.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

class GRDView;
class MdiArea;
class RefLineDialog;
class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QMyDockWidget;
class ProgressDialog;
class FileProcessThread;
class FileExplorerDock;
class ProjectDock;
class ExceptionDock;
class TargetDock;
class QTreeWidgetItem;
class Exception;
class Target;
class QLabel;
class QLineWidthCombobox;
class QMdiSubWindow;
class QMenu;
class QSpinBox;
class QTabBar;
namespace Qtitan {
class PopupColorButton;
class RibbonGroup;
class RibbonPage;
class RibbonSliderPane;
} // namespace Qtitan

class AmplitudeDialog;
class DesignThickDialog;
class CutProfileDialog;
class EasyProcessDialog;
class FilterDialog;
class KirchhoffMigrationDialog;
class MarkEditDialog;
class ExportImageDialog;
class ExportAmplitudeDialog;
class FileProcessThread;
class QProcessParam;
class PlusDialog;
class SegStdDialog;
class SpectrumDialog;
class VelocityEstDialog;
class ZeroPointDialog;
class ZeroOffDialog;
class VerResampleDialog;
class HorResampleDialog;
class ProfileRevDialog;
class ScansStdDialog;
class SubBkDialog;
class MoveAveDialog;
class LayerReportDialog;
class TargetListOptDialog;
class RPLOptDialog;
class AutoDetectDialog;
class MathOpnDialog;
class DeconvolutionDialog;
class HilbertTransformDialog;
class QDragEnterEvent;
class QDropEvent;

class MainWindow;
// Makes the window the views' host (null removes it).
void installMainWindowViewHost(MainWindow *window);

class MainWindow : public DemoRibbonWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- document area
    MdiArea *mdiArea() const { return m_mdiArea; }
    // The document in front: its tab is the current one. Commands act on it.
    GRDView *activeGrdView() const;
    QMdiSubWindow *frontSubWindow() const;
    QMdiSubWindow *findSubWindow(const QString &title) const;
    // The sub-window of the document opened on these data files (the same
    // files in the same order, whatever the path spelling), if any.
    QMdiSubWindow *findDocumentWindow(const QList<QFileInfo> &files) const;
    // profileName when no sub-window has that title, else the first free
    // "profileName (n)" from n = 2.
    QString freeDocName(const QString &profileName) const;
    void updateRibbonForView();

    // --- settings
    void readSettings();
    void writeSettings();
    void addRecentFile(const QString &path);

    // --- palettes
    void renderPalettePreviews();
    void repaintAllViews();
    void applyColorPalette();
    void previewLastColorPalette();
    void refreshPaletteCombo();

    // --- services for documents, views and dialogs
    VelocityEstDialog *velocityEstDialog() const { return m_velocityEstDialog; }
    KirchhoffMigrationDialog *kirchhoffMigrationDialog() const { return m_kirchhoffMigrationDialog; }
    MarkEditDialog *markEditDialog() const { return m_markEditDialog; }
    ZeroPointDialog *zeroPointDialog() const { return m_zeroPointDialog; }
    PlusDialog *plusDialog() const { return m_plusDialog; }
    FilterDialog *filterDialog() const { return m_filterDialog; }
    SpectrumDialog *spectrumDialog() const { return m_spectrumDialog; }
    AmplitudeDialog *amplitudeDialog() const { return m_amplitudeDialog; }
    CutProfileDialog *cutProfileDialog() const { return m_cutProfileDialog; }
    EasyProcessDialog *easyProcessDialog() const { return m_easyProcessDialog; }
    SegStdDialog *segStdDialog() const { return m_segStdDialog; }

    double waveVelocity() const { return m_waveVelocity; }
    void setWaveVelocity(double velocity) { m_waveVelocity = velocity; }
    ExceptionStyle exceptionStyle() const { return m_exceptionStyle; }
    ExplainStyle explainStyle() const { return m_explainStyle; }
    TargetType targetType(int index) const { return m_targetTypes.at(index); }
    QList<TargetType> targetTypes() const { return m_targetTypes; }
    QStringList excTypes(QVariantList &checkStates) const;
    QStringList *pegTypes() { return &m_pegTypes; }
    void setManualMarkChecked(bool checked);
    // Enables each command that has a handler and, where it needs one, a
    // document (or an open project).
    void updateCommandStates();
    // True when the action is a command whose target is built.
    bool isCommandBuilt(const QAction *action) const;
    bool isCommand(const QAction *action) const;

    // --- interpretation vocabulary and styles: each runs its editor on a
    // copy and keeps the result only when the editor is accepted.
    void editExcTypes();
    void editExceptionStyle();
    void editTargetTypes();
    void editExplainStyle();
    // Modal anomaly list of the document for the given channel-file keys.
    void execExceptioListDialog(GRDView *view, const QStringList &fileBaseNames);

    // Pens shared with every document's views.
    QPen *crosshairPen() { return &m_pens[0]; }
    QPen *dibGridPen() { return &m_pens[1]; }
    QPen *refLinePen() { return &m_pens[2]; }
    QPen *layerRangePen() { return &m_pens[3]; }

    // Display defaults handed to new documents.
    int viewOrientation() const { return m_viewOrientation; }
    int colorPaletteIndex() const { return clrPltIndex; }
    int viewType() const { return m_viewType; }
    int fillType() const { return m_fillType; }
    int fillRange() const { return m_fillRange; }
    int showInter() const { return m_showInter; }
    bool isColorAbs() const { return m_colorAbs; }
    bool isColorReverse() const { return m_colorReverse; }

    QString recentPath() const { return m_recentPath; }
    QTabBar *tabBar() const { return m_tabBar; }
    QMenu *tabMenu() const { return m_tabMenu; }
    Qtitan::RibbonPage *editDataPage() const { return m_pageEdit; }
    Qtitan::RibbonPage *processDataPage() const { return m_pageProcess; }
    QComboBox *paletteSelector() const { return m_paletteCombo; }
    QComboBox *languageSelector() const { return m_languageCombo; }

    // Set during construction and while the ribbon follows a document; the
    // ribbon's value handlers do nothing while it is set.
    bool startupFlag = true;
    QMdiSubWindow *currentSubWindow = nullptr;
    QList<QFileInfo> pendingFiles;
    QString pendingProfileName;
    bool fromProject = false;

signals:
    void updateRecentFileActions(const QStringList &files);

public slots:
    void showRibbonContextMenu(QMenu *menu, QContextMenuEvent *event) override;
    void subWindowActivated(QMdiSubWindow *subWindow);
    void ribbonPageChanged(Qtitan::RibbonPage *page);
    void ribbonButtonClicked();
    void onComboxCurrentIndexChange(int index);
    void onChangeColor(bool flag);
    void onSpinBoxValueChanged(int value);
    void onSetLineProp(int value);
    void subWindowClosed();
    void onCheckBoxClicked(bool checked);
    void newColor(const QColor &color);
    void setColorNew();
    void sliderValueChanged(int value);
    void menuActionClicked();
    void showTabBarMenu(QPoint pt);
    void showSubwindowMenu(QPoint pt);
    void onCompleteCature(QPixmap captureImage);
    void about() override;

public:
    // Saves a grab of the whole window under a name the user picks.
    void captureMainWindow();
    // Opens a capture window over the screen; its selection is saved by onCompleteCature.
    void startScreenCapture();
    // Starts the paint, text-editor or calculator program (0, 1, 2) detached:
    // the setting of the kind, else the first known program on the PATH.
    void startProgram(int kind);
    // The program the kind would start; empty when none is found.
    static QString programPath(int kind);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QAction *addRibbonButton(Qtitan::RibbonGroup *group, const QIcon &icon, const QString &text, bool large,
                             const QString &toolTip = QString(), QMenu *menu = nullptr);
    void createApplicationMenu();
    void createRibbonPages();
    void createHomePage();
    void createEditPage();
    void createProcessPage();
    void createSystemPage();
    void createTabMenu();
    // The ribbon draws the window's title row unless the settings ask for the
    // desktop's frame; its caption names the active document.
    void switchFrameTheme();
    void fillPaletteCombo(bool twoDigits);
    void showLineProperties(const QPen &pen);
    QPen *currentLinePen();
    void setDataPagesShown(bool shown);
    // Open tool dialogs that work on the shown document move to a newly
    // activated one.
    void followActiveDocument(GRDView *view);
    // Prepares the tab menu's entries for the document and the area.
    void prepareTabMenu(GRDView *view);
    // Runs the tab menu for the document of a sub-window.
    void execTabMenu(QMdiSubWindow *sub, const QPoint &globalPos);
    // The document the tab menu was opened for, while it runs.
    QPointer<GRDView> m_tabMenuView;
    void saveCapture(const QPixmap &image, const QString &defaultName);

    // --- command table (MainWindowCommands.cpp)
    enum class Needs { Nothing, Document, Project };
    struct Command {
        QAction *MainWindow::*action;
        // Null while the command's target is not built: the action stays disabled.
        void (*run)(MainWindow &window, GRDView *view);
        Needs needs;
        bool resetTools; // end the document's interpretation tools first
    };
    static const QVector<Command> &commands();
    void applyCommandStates(bool hasDocument);
    const Command *findCommand(const QObject *source) const;
    void setViewTypeFromRibbon(GRDView *view);
    void execColorBarDialog();
    bool m_projectOpen = false;

    MdiArea *m_mdiArea = nullptr;
    QMyDockWidget *explorerDockWidget = nullptr;
    QMyDockWidget *projectDockWidget = nullptr;
    QMyDockWidget *excDockWidget = nullptr;
    QMyDockWidget *targetDockWidget = nullptr;
    FileExplorerDock *fileExplorerDock = nullptr;
    ProjectDock *projectDock = nullptr;
    ExceptionDock *exceptionDock = nullptr;
    TargetDock *targetDock = nullptr;
    Qtitan::RibbonPage *m_pageEdit = nullptr;
    Qtitan::RibbonPage *m_pageProcess = nullptr;

    // application menu
    QAction *m_menuNewProject = nullptr;
    QAction *m_menuOpenProject = nullptr;
    QAction *m_menuCloseProject = nullptr;
    QAction *m_menuOpenFile = nullptr;
    QAction *m_menuExportProfile = nullptr;
    QAction *m_menuExportAmp = nullptr;
    QAction *m_menuSplitFile = nullptr;
    QAction *m_menuMergeFiles = nullptr;
    QAction *m_menuProcessedFiles = nullptr;
    // home page
    QAction *m_actNewProject = nullptr;
    QAction *m_actOpenProject = nullptr;
    QAction *m_actCloseProject = nullptr;
    QAction *m_actOpenFile = nullptr;
    QAction *m_actFileHead = nullptr;
    QAction *m_actProcessMethod = nullptr;
    QAction *m_actReverseColor = nullptr;
    QAction *m_actAbsColor = nullptr;
    QAction *m_actCustomColor = nullptr;
    QAction *m_actWiggle = nullptr;
    QAction *m_actSaveImage = nullptr;
    QAction *m_actSaveMap = nullptr;
    QAction *m_actSaveMapProfile = nullptr;
    QAction *m_actCapScreen = nullptr;
    QAction *m_actCapWindow = nullptr;
    QAction *m_actPaint = nullptr;
    QAction *m_actNotepad = nullptr;
    QAction *m_actCalc = nullptr;
    QMenu *m_saveImageMenu = nullptr;
    QComboBox *m_paletteCombo = nullptr;
    QComboBox *m_fillTypeCombo = nullptr;
    QSpinBox *m_fillRangeSpin = nullptr;
    QSpinBox *m_showInterSpin = nullptr;
    // edit and process pages
    QAction *m_actMarkInfo = nullptr;
    QAction *m_actManualMark = nullptr;
    QAction *m_actProfileCut = nullptr;
    QAction *m_actProfileRev = nullptr;
    QAction *m_actVerResample = nullptr;
    QAction *m_actHorResample = nullptr;
    QAction *m_actScansStd = nullptr;
    QAction *m_actSegStd = nullptr;
    QAction *m_actEasyProcess = nullptr;
    QAction *m_actZeroPoint = nullptr;
    QAction *m_actZeroOff = nullptr;
    QAction *m_actFilter = nullptr;
    QAction *m_actPlus = nullptr;
    QAction *m_actMoveAve = nullptr;
    QAction *m_actSubBk = nullptr;
    QAction *m_actMathOpn = nullptr;
    QAction *m_actDeconvolution = nullptr;
    QAction *m_actHilbert = nullptr;
    QAction *m_actKirchhoff = nullptr;
    QAction *m_actVelocityEst = nullptr;
    QList<QAction *> m_dataActions; // the buttons of the two data pages but the mark group's
    // system page
    QCheckBox *m_dockChecks[4] = {};
    QAction *m_actExcType = nullptr;
    QAction *m_actExcStyle = nullptr;
    QAction *m_actTargetType = nullptr;
    QAction *m_actExplainStyle = nullptr;
    QComboBox *m_lineTypeCombo = nullptr;
    QComboBox *m_lineStyleCombo = nullptr;
    QLineWidthCombobox *m_lineWidthCombo = nullptr;
    Qtitan::PopupColorButton *m_colorButton = nullptr;
    QAction *m_colorAction = nullptr;
    QLabel *m_alphaLabel = nullptr;
    Qtitan::RibbonSliderPane *m_alphaSlider = nullptr;
    QComboBox *m_languageCombo = nullptr;
    // tab menu
    QMenu *m_tabMenu = nullptr;
    QAction *m_tabClose = nullptr;
    QAction *m_tabCloseOthers = nullptr;
    QAction *m_tabCloseAll = nullptr;
    QAction *m_tabProfile = nullptr;
    QAction *m_tabMap = nullptr;
    QTabBar *m_tabBar = nullptr;

    QPen m_pens[4];
    int m_penStyles[4] = {1, 2, 1, 1};
    int m_viewOrientation = 2;
    int clrPltIndex = 0;
    int m_viewType = 1;
    int m_fillType = 0;
    int m_fillRange = 30;
    int m_showInter = 2;
    bool m_colorAbs = false;
    bool m_colorReverse = false;
    double m_waveVelocity = 0.1;
    ExceptionStyle m_exceptionStyle;
    QStringList m_excTypes;
    QStringList m_pegTypes;
    QList<QVariant> m_excTypeChecks;
    QList<TargetType> m_targetTypes;
    QList<TargetType> m_defaultTargetTypes;
    QStringList m_anomalyKinds;
    QStringList m_confidence;
    QStringList m_severity;
    ExplainStyle m_explainStyle;
    QString m_recentPath;
    int m_saveTimerId = 0;

    VelocityEstDialog *m_velocityEstDialog = nullptr;
    KirchhoffMigrationDialog *m_kirchhoffMigrationDialog = nullptr;
    MarkEditDialog *m_markEditDialog = nullptr;
    ZeroPointDialog *m_zeroPointDialog = nullptr;
    PlusDialog *m_plusDialog = nullptr;
    FilterDialog *m_filterDialog = nullptr;
    SpectrumDialog *m_spectrumDialog = nullptr;
    AmplitudeDialog *m_amplitudeDialog = nullptr;
    CutProfileDialog *m_cutProfileDialog = nullptr;
    EasyProcessDialog *m_easyProcessDialog = nullptr;
    SegStdDialog *m_segStdDialog = nullptr;

    // --- opening data files ---
public:
    // Opens one to six channel files as one document; field files first get
    // processed copies, which open as a second document afterwards.
    void openDataFiles(const QList<QFileInfo> &files, bool fromProject);
    bool checkFileCount(const QList<QFileInfo> &files);
    // Creates and shows one document; null when the list is empty or a
    // document of that name is open already (it is activated instead).
    GRDView *openGrdView(const QList<QFileInfo> &fileList, const QString &profileName, bool fromProject);
    ZeroOffDialog *zeroOffDialog() const { return m_zeroOffDialog; }
    SubBkDialog *subBkDialog() const { return m_subBkDialog; }
    MoveAveDialog *moveAveDialog() const { return m_moveAveDialog; }
    MathOpnDialog *mathOpnDialog() const { return m_mathOpnDialog; }
    DeconvolutionDialog *deconvolutionDialog() const { return m_deconvolutionDialog; }
    HilbertTransformDialog *hilbertTransformDialog() const { return m_hilbertTransformDialog; }
    VerResampleDialog *verResampleDialog() const { return m_verResampleDialog; }
    HorResampleDialog *horResampleDialog() const { return m_horResampleDialog; }
    ProfileRevDialog *profileRevDialog() const { return m_profileRevDialog; }
    ScansStdDialog *scansStdDialog() const { return m_scansStdDialog; }
    // The segment dialog bound to view and shown, when its first channel
    // has two marks or more.
    void showSegStdDialog(GRDView *view);

public slots:
    void onOpenFileFinished();
    void openGrdViewDelay();
    void onShowProcessAlarm(QString msg);
    void fileOpen();
    void openRecentFile(const QString &file);
    void onOpenProjectFile(QList<QFileInfo> fileList);
    void onOpenExplorerFile(QList<QFileInfo> fileList);
    void fileClose(QString profileName);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A progress window (parent: this window) for a job about to start: the
    // job's progress, end and alarms reach it, and the job is freed when done.
    ProgressDialog *newJobProgress(FileProcessThread *thread, int progressKind, const QString &path);
    // Connects the recent-file page and builds the processing dialogs.
    void setupOpening();
    ZeroOffDialog *m_zeroOffDialog = nullptr;
    SubBkDialog *m_subBkDialog = nullptr;
    MoveAveDialog *m_moveAveDialog = nullptr;

    // --- docks (MainWindowDocks.cpp) ---
public:
    QMyDockWidget *dockFrame(int index) const; // 0 explorer, 1 project, 2 anomalies, 3 targets
    FileExplorerDock *fileExplorer() const { return fileExplorerDock; }
    ProjectDock *projectBrowser() const { return projectDock; }
    ExceptionDock *anomalyDock() const { return exceptionDock; }
    TargetDock *targetListDock() const { return targetDock; }

public slots:
    void onHideDock();
    void onGrdViewClosed(QString profileName);
    void onFillExceptionDock(QString profileName, QMap<QString, QList<Exception *> > excMap);
    void onAddException2Dock(QString profileName, QString fileBaseName, Exception *pExc, int chanNum);
    void onFillTargetDock(QString profileName, QMap<QString, QList<Target *> > targetMap);
    void onAddTarget2Dock(QString profileName, QString fileBaseName, Target *pTarget, int chanNum);
    void exceptionTreeItemDoubleClicked(QTreeWidgetItem *item, int column);
    void targetTreeItemDoubleClicked(QTreeWidgetItem *item, int column);
    void onClickExceptionMenu(QTreeWidgetItem *item, int action);
    void onClickTargetMenu(QTreeWidgetItem *item, int action);

private:
    void createDockWindows();
    // Enables the docks' menu entries whose effect is built.
    void enableDockActions();

    // --- projects (MainWindowProject.cpp) ---
public slots:
    void projectNew();
    void projectOpen();
    bool openProject(QString prjPath);
    void projectClose();
    void onCloseProject(QString prjName);
    void onImportProjectFile(QString prjPath);

private:
    // Runs a create-project (19) or import (20) job with its progress window;
    // true when the job ran to its end. failed, when given, tells whether
    // the job reported a failure.
    bool runProjectJob(int jobKind, int progressKind, const QString &prjPath, const QList<QFileInfo> &files,
                       const QString &description = QString(), bool *failed = nullptr);
    void setProjectCommandsEnabled(bool on);
    MathOpnDialog *m_mathOpnDialog = nullptr;
    DeconvolutionDialog *m_deconvolutionDialog = nullptr;
    HilbertTransformDialog *m_hilbertTransformDialog = nullptr;
    VerResampleDialog *m_verResampleDialog = nullptr;
    HorResampleDialog *m_horResampleDialog = nullptr;
    ProfileRevDialog *m_profileRevDialog = nullptr;
    ScansStdDialog *m_scansStdDialog = nullptr;

    // --- reports ---
public:
    LayerReportDialog *layerReportDialog() const { return m_layerReportDialog; }
    TargetListOptDialog *targetListOptDialog() const { return m_targetListOptDialog; }
    RPLOptDialog *rplOptDialog() const { return m_rplOptDialog; }
    // The thickness report dialog bound to view, shown modeless.
    void showLayerReportDialog(GRDView *view);
    // Option dialog, then the export of the named channel files of view.
    void exportTargetListReport(GRDView *view, const QStringList &fileBaseNames);
    void exportRPLReport(GRDView *view, const QStringList &fileBaseNames);

private:
    void setupReports();
    LayerReportDialog *m_layerReportDialog = nullptr;
    TargetListOptDialog *m_targetListOptDialog = nullptr;
    RPLOptDialog *m_rplOptDialog = nullptr;

    // --- file tools (MainWindowFileTools.cpp) ---
public:
    // The file-parameter editor on a document, run modally and destroyed.
    void execFileHeadDialog(GRDView *view);

public slots:
    // Split, merge and field-file dialogs, each run modally and destroyed.
    void splitFile();
    void mergeFiles();
    void createProcessedFiles();

    // --- interpretation tools (MainWindowInterpTools.cpp) ---
public:
    DesignThickDialog *designThickDialog() const { return m_designThickDialog; }
    // The long-lived spectrum and amplitude views bound to view, shown modeless.
    void showSpectrumDialog(GRDView *view);
    void showAmplitudeDialog(GRDView *view);
    // The design-thickness dialog bound to view, run modally; its result.
    int execDesignThickDialog(GRDView *view);
    // Calibration from files, run modally; an accepted velocity becomes the
    // window's wave velocity and, with a document, its permittivity.
    void calibrateWaveVelocity(GRDView *view);
    // The wave velocity of view's selected layer, run modally; its result
    // (rejected, after a notice, without a selected layer).
    int execWaveVelocityDialog(GRDView *view);
    // The start velocity of the wave-velocity dialog: the window's velocity
    // when it is usable, else the profile's header velocity.
    double startVelocity(GRDView *view) const;

private:
    void setupInterpTools();
    DesignThickDialog *m_designThickDialog = nullptr;

    // --- export and detection launches ---
public:
    ExportImageDialog *exportImageDialog() const { return m_exportImageDialog; }
    ExportAmplitudeDialog *exportAmplitudeDialog() const { return m_exportAmplitudeDialog; }
    // Run their dialog on the active document and, when it is confirmed,
    // start the export job, which reports to the document.
    void exportImages();
    void exportAmplitudes();
    // Automatic detection: the detection dialog on the active document, then
    // its job (refused while one runs there).
    void autoDetect();
    // Starts a job of the given kind over the steps, reporting to the
    // document; the thread deletes itself when done. Null (the steps freed)
    // when the document refuses a second detection job.
    FileProcessThread *startDocumentJob(GRDView *view, int kind, const QList<QProcessParam *> &steps);

public slots:
    void exportProfile2Image() { exportImages(); }
    void exportAmplitude2CSV() { exportAmplitudes(); }

private:
    void createExportDialogs();
    ExportImageDialog *m_exportImageDialog = nullptr;
    ExportAmplitudeDialog *m_exportAmplitudeDialog = nullptr;

    // --- tools of the profile documents (MainWindowDocTools.cpp) ---
public:
    // The reference-line dialog (made once) bound to view and run modally.
    int execRefLineDialog(GRDView *view);

private:
    RefLineDialog *m_refLineDialog = nullptr;

    // --- automatic detection (MainWindowDetect.cpp) ---
public:
    AutoDetectDialog *autoDetectDialog() const { return m_autoDetectDialog; }

private:
    void setupDetection();
    AutoDetectDialog *m_autoDetectDialog = nullptr;

    // --- one-click processing and history (MainWindowOneClick.cpp) ---
public:
    // The one-click dialog on the document, then its flow as one batch job
    // under a progress window; the document's own outputs open as a new tab.
    void runOneClickProcessing(GRDView *view);
    // The processing history of the document, run modally and destroyed.
    void execProcessMethodDialog(GRDView *view);

private:
    void setupOneClick();

    // --- program paths (MainWindowPrograms.cpp) ---
public:
    // The options menu's entry that opens the program-path dialog.
    QAction *programPathsAction() const { return m_actProgramPaths; }

public slots:
    // The program-path dialog, run modally and destroyed.
    void editProgramPaths();

private:
    void setupProgramPaths();
    QAction *m_actProgramPaths = nullptr;
};

// The running main window, found among the top-level widgets; null when none.
MainWindow *findMainWindow();

// Transparency percentage (0 opaque .. 100 clear) of a pen colour's alpha and
// back, both rounded half up.
int alphaToPercent(int alpha);
int percentToAlpha(int percent);
