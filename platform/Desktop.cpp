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
} // namespace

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
    {
        QMutexLocker lock(&mutex);
        o = opener();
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
