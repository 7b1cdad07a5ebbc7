#include "MainWindowLink.h"

// The main window belongs to the shell; a build without it (the views on
// their own, as in their tests) runs as if no main window were open.
#if __has_include("shell/MainWindow.h")
#include "shell/MainWindow.h"

namespace mainlink {

QWidget *mainWindow() { return findMainWindow(); }

GRDView *activeGrdView(QWidget *mainWindow)
{
    // qobject_cast gives null both for a null pointer and for a widget of another class, so one
    // test covers both.
    auto *m = qobject_cast<MainWindow *>(mainWindow);
    return m ? m->activeGrdView() : nullptr;
}

void previewLastColorPalette(QWidget *mainWindow)
{
    if (auto *m = qobject_cast<MainWindow *>(mainWindow))
        m->previewLastColorPalette();
}

void applyColorPalette(QWidget *mainWindow)
{
    if (auto *m = qobject_cast<MainWindow *>(mainWindow))
        m->applyColorPalette();
}

VelocityEstDialog *velocityEstDialog()
{
    MainWindow *m = findMainWindow();
    return m ? m->velocityEstDialog() : nullptr;
}

KirchhoffMigrationDialog *kirchhoffMigrationDialog()
{
    MainWindow *m = findMainWindow();
    return m ? m->kirchhoffMigrationDialog() : nullptr;
}

CutProfileDialog *cutProfileDialog()
{
    MainWindow *m = findMainWindow();
    return m ? m->cutProfileDialog() : nullptr;
}

MarkEditDialog *markEditDialog()
{
    MainWindow *m = findMainWindow();
    return m ? m->markEditDialog() : nullptr;
}

SegStdDialog *segStdDialog()
{
    MainWindow *m = findMainWindow();
    return m ? m->segStdDialog() : nullptr;
}

} // namespace mainlink

#else

namespace mainlink {

// These signatures must match the header exactly, or callers fail to link in such a build.
QWidget *mainWindow() { return nullptr; }
GRDView *activeGrdView(QWidget *) { return nullptr; }
void previewLastColorPalette(QWidget *) {}
void applyColorPalette(QWidget *) {}
VelocityEstDialog *velocityEstDialog() { return nullptr; }
KirchhoffMigrationDialog *kirchhoffMigrationDialog() { return nullptr; }
CutProfileDialog *cutProfileDialog() { return nullptr; }
MarkEditDialog *markEditDialog() { return nullptr; }
SegStdDialog *segStdDialog() { return nullptr; }

} // namespace mainlink

#endif
