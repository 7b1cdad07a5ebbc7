#include "engine/Leftovers.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f) a write past it fails with EFBIG
    // and takes the writer's failure path, instead of ending the program
    // part way through an edit of several files.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    if (!acquireSingleInstance(QStringLiteral("Mirdale"))) {
        QCoreApplication::quit();
        return -1;
    }
    QApplication::setApplicationName(QStringLiteral("Mirdale"));
    QApplication::setOrganizationName(QStringLiteral("Vesk"));
    // Temporary files and folders that writers killed in an earlier run left.
    leftovers::removeAtStartup();
    MainWindow window;
    window.show();
    return app.exec();
}
