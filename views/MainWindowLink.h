#pragma once
// What the radargram views and the palette editor ask of the main window.
// Every call gives null or does nothing when there is no main window.
class CutProfileDialog;
class GRDView;
class KirchhoffMigrationDialog;
class MarkEditDialog;
class QWidget;
class SegStdDialog;
class VelocityEstDialog;

namespace mainlink {

// The running main window.
QWidget *mainWindow();
// The profile document of mainWindow's active sub-window.
GRDView *activeGrdView(QWidget *mainWindow);
// Lists the palette folder anew and shows its last palette on the active
// document, without changing the main window's palette.
void previewLastColorPalette(QWidget *mainWindow);
// Shows the main window's own palette on the active document again.
void applyColorPalette(QWidget *mainWindow);

// The main window's long-lived dialogs.
VelocityEstDialog *velocityEstDialog();
KirchhoffMigrationDialog *kirchhoffMigrationDialog();
CutProfileDialog *cutProfileDialog();
MarkEditDialog *markEditDialog();
SegStdDialog *segStdDialog();

} // namespace mainlink
