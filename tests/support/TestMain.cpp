// Runs every registered test class. Usage: test_x [ClassName] [qtest args...]
#include "TestRegistry.h"

#include <QApplication>
#include <QStringList>
#include <QStandardPaths>
#include <QTest>
#include <memory>

std::vector<testreg::Entry> &testreg::entries()
{
    static std::vector<Entry> list;
    return list;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("VeskTest");
    QApplication::setApplicationName("MirdaleTest");

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        only = args.at(1);
        args.removeAt(1);
    }
    int failed = 0;
    for (const auto &e : testreg::entries()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        std::unique_ptr<QObject> t(e.make());
        if (QTest::qExec(t.get(), args) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
