/*
 * Performs one blocking GET for a map tile by running a local event loop until the reply finishes,
 * data stops arriving, the body grows too large or the cancel flag is seen. Signal handlers
 * collect the bytes in memory. The body is checked after the loop and written to disk only if
 * every check passes, so a failed download leaves an existing tile alone.
 */
#include "FileDownloader.h"

#include "writeio/WriteIO.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// How often a running transfer looks at the cancel flag.
constexpr int CancelPollMs = 20;

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is not an IP literal gives a null address, so it counts as remote; no DNS
    // lookup is made.
    const QHostAddress addr(host);
    return !addr.isNull() && addr.isLoopback();
}
} // namespace

FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {}

FileDownloader::~FileDownloader() = default;

bool FileDownloader::download(const QString &url, const QString &path)
{
    // The answer goes to a working file beside the tile and takes the
    // tile's place only when it is whole.
    // A tile with no folder to go to is not asked for.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir() || (m_cancel && m_cancel->load()))
        return false;

    const QUrl address(url, QUrl::TolerantMode);
    QNetworkAccessManager manager;
    if (isLoopback(address))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(address);
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    QTimer poll;
    QByteArray body;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // The limit is checked while data arrives, so an oversized answer is cut off early instead
        // of being held in memory to its end.
        if (body.size() > MaxTileBytes) {
            tooLarge = true;
            loop.quit();
        }
        idle.start(m_timeout);
    }, Qt::DirectConnection);
    if (m_cancel) {
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_cancel->load())
                loop.quit();
        });
        poll.start(CancelPollMs);
    }
    // Started before any data, so a server that never answers also runs into the time-out.
    idle.start(m_timeout);
    // A reply that has already finished will not emit finished() again, and the loop would then
    // wait for the time-out.
    if (!reply->isFinished())
        loop.exec();

    bool ok = false;
    if (reply->isFinished() && !tooLarge && reply->error() == QNetworkReply::NoError
        && !(m_cancel && m_cancel->load())) {
        body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An answer without a Content-Length is accepted. With one, the sizes must match: 5000
        // announced and 4096 received is refused.
        const bool whole = !length.isValid() || length.toLongLong() == body.size();
        QImage probe;
        ok = status == 200 && whole && !body.isEmpty() && probe.loadFromData(body);
    }
    if (!reply->isFinished())
        reply->abort();
    delete reply;

    return ok && writeio::writeFile(path, body) == writeio::CopyResult::Copied;
}
