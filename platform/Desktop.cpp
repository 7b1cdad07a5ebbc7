#include "platform/Desktop.h"

#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMutex>
#include <QThread>
#include <QUrl>

namespace desktop {

namespace {
QMutex mutex;
CheckedOpener &checkedOpener()
{
    static CheckedOpener o;
    return o;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void tell(QWidget *parent, const QString &detail)
{
    // Worker threads never open a window.
    if (!onGuiThread()) {
        qWarning("desktop: a file was handed over off the GUI thread");
        return;
    }
    prompt::information(parent, QCoreApplication::translate("Desktop", "提示"),
                        QCoreApplication::translate("Desktop", "未能启动打开报告的程序！- 111") + QLatin1Char('\n')
                            + detail);
}
} // namespace

CheckedOpener setCheckedOpener(CheckedOpener o)
{
    QMutexLocker lock(&mutex);
    CheckedOpener previous = std::move(checkedOpener());
    checkedOpener() = std::move(o);
    return previous;
}

bool openLocalFileChecked(const QString &path)
{
    // A worker never starts a program nor opens a window.
    Q_ASSERT(onGuiThread());
    if (!onGuiThread())
        return false;
    CheckedOpener checked;
    {
        QMutexLocker lock(&mutex);
        checked = checkedOpener();
    }
    if (checked)
        return checked(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool showWrittenFiles(const QStringList &paths, QWidget *parent)
{
    QStringList unshown;
    for (const QString &path : paths)
        if (!openLocalFileChecked(path))
            unshown << QDir::toNativeSeparators(path);
    if (unshown.isEmpty())
        return true;
    tell(parent, QCoreApplication::translate("Desktop", "已写入的报告: ") + unshown.join(QStringLiteral(", ")));
    return false;
}

bool showFile(const QString &path, QWidget *parent)
{
    if (openLocalFileChecked(path))
        return true;
    tell(parent, QDir::toNativeSeparators(path));
    return false;
}

} // namespace desktop
