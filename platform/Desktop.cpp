#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMutex>
#include <QThread>
#include <QUrl>

namespace desktop {

namespace {
QMutex mutex;
Opener &opener()
{
    static Opener o;
    return o;
}

CheckedOpener &checkedOpener()
{
    static CheckedOpener o;
    return o;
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
    CheckedOpener checked;
    Opener o;
    {
        QMutexLocker lock(&mutex);
        checked = checkedOpener();
        o = opener();
    }
    if (checked)
        return checked(path);
    if (o) {
        o(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

Opener setOpener(Opener o)
{
    QMutexLocker lock(&mutex);
    Opener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

void openLocalFile(const QString &path)
{
    Opener o;
    CheckedOpener checked;
    {
        QMutexLocker lock(&mutex);
        o = opener();
        checked = checkedOpener();
    }
    if (checked) {
        checked(path);
        return;
    }
    if (o) {
        o(path);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        QDesktopServices::openUrl(url);
    else
        QMetaObject::invokeMethod(app, [url] { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
}

} // namespace desktop
