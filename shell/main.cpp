#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirdale");
    QApplication::setOrganizationName("Vesk");
    QMainWindow w;
    w.setWindowTitle("Mirdale");
    w.showMaximized();
    return app.exec();
}
