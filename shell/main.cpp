#include "writeio/WriteIO.h"
#include "platform/FileSizeLimit.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A write past a file-size limit fails instead of ending the program.
    filesizelimit::survive();
    QApplication app(argc, argv);
    if (!acquireSingleInstance(instanceKey(QStringLiteral("Mirdale")))) {
        QCoreApplication::quit();
        return -1;
    }
    QApplication::setApplicationName(QStringLiteral("Mirdale"));
    QApplication::setOrganizationName(QStringLiteral("Vesk"));
    // Working files and folders that writers killed in an earlier run left.
    writeio::removeLeftoversAtStartup();
    int rc = 0;
    {
        MainWindow window;
        window.show();
        rc = app.exec();
    }
    // Working files whose folder refused their removal while the program ran.
    writeio::removePutOff();
    return rc;
}
