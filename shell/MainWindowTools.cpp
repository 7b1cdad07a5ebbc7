// The home page's tools: screen and window captures saved as pictures, the
// system programs, and the about box.
#include "MainWindow.h"
#include "MyAboutDialog.h"
#include "ProgramSettings.h"

#include "core/FolderNames.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString MainWindow::programPath(int kind)
{
    return programs::path(kind);
}

void MainWindow::startProgram(int kind)
{
    if (!programs::settingsKey(kind))
        return;
    // Detached: the program outlives Mirdale.
    const QString path = programPath(kind);
    if (path.isEmpty() || !programs::start(path))
        prompt::information(nullptr, tr("提示"), tr("未找到%1程序，请在设置中指定！").arg(tr(programs::caption(kind))));
}

void MainWindow::onCompleteCature(QPixmap captureImage)
{
    GRDView *view = activeGrdView();
    const QString name = tr("无标题.jpg");
    saveCapture(captureImage, view ? view->fileDir() + QLatin1Char('/') + name : name);
}

void MainWindow::captureMainWindow()
{
    const QPixmap image = grab(rect());
    GRDView *view = activeGrdView();
    QString folder;
    if (view) {
        folder = view->fileDir();
        if (view->isFromProject()) {
            // The project's image folder beside its data folder, as the
            // project was created; the data folder when it is gone.
            const QString images =
                foldernames::in(QDir::cleanPath(folder + QStringLiteral("/..")), foldernames::Images);
            if (QFileInfo(images).isDir())
                folder = images;
        }
    }
    const QString name = tr("无标题.jpg");
    saveCapture(image, folder.isEmpty() ? name : folder + QLatin1Char('/') + name);
}

void MainWindow::saveCapture(const QPixmap &image, const QString &defaultName)
{
    const QString path = prompt::getSaveFileName(this, tr("截图文件保存"), defaultName,
                                                 tr("JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)"));
    if (path.isEmpty())
        return;
    // Written whole or not at all: an earlier picture of that name stays
    // until the new one is complete.
    QString why;
    if (!writeio::saveImage(image.toImage(), path, nullptr, -1, &why))
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr("保存截图%1失败！- 114").arg(path), why));
}

void MainWindow::about()
{
    MyAboutDialog dialog(nullptr);
    dialog.exec();
}
