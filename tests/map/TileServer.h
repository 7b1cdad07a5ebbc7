/*
 * Collects the bytes of each connection until a request head is complete, notes its path and
 * replies with a one-colour PNG, an HTML page or nothing. onConnection wires up the sockets,
 * answer chooses the reply by mode and send writes it. Everything runs from the event loop of the
 * server's thread, so that loop has to turn while a client waits. The public settings are read
 * when a request is answered and may change between requests; start() must come before url().
 */
#pragma once
// A tile server on 127.0.0.1 for the map tests: answers every GET in the
// chosen way and records the request paths.
#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TileServer : public QObject {
    Q_OBJECT
public:
    enum Mode {
        Tile,        // 200 with a PNG and its length
        Bursts,      // 200, the PNG in three parts burstGap ms apart
        Silent,      // accepts and never answers
        NotFound,    // 404 with an HTML page
        ServerError, // 500 whose body is a valid PNG
        CutOff,      // announces the PNG's length, sends half, closes
        Html,        // 200 with an HTML page
    };
    Mode mode = Tile;
    int burstGap = 300;
    QColor color = QColor(200, 40, 40);
    QStringList requests;

    TileServer() { connect(&m_server, &QTcpServer::newConnection, this, &TileServer::onConnection); }
    // Port 0 lets the system pick a free one, which url() then reads back.
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Static, so that tests can also write the same bytes to disk as cached tiles.
    static QByteArray png(const QColor &c)
    {
        QImage img(256, 256, QImage::Format_RGB32);
        img.fill(c);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return out;
    }

private:
    void onConnection()
    {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                QByteArray &pending = m_pending[s];
                pending += s->readAll();
                // A head may arrive in several reads; the blank line ends it. Until then the bytes
                // stay in m_pending.
                if (pending.indexOf("\r\n\r\n") < 0)
                    return;
                // "GET /a HTTP/1.1" splits into three words and the second is the path. value(1)
                // gives an empty array if there is no second word.
                const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
                pending.clear();
                requests << QString::fromLatin1(line.value(1));
                answer(s);
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_pending.remove(s);
                // The socket is still emitting this signal, so it is deleted later from the event
                // loop. Its buffer goes first, as a new socket could get the same address.
                s->deleteLater();
            });
        }
    }

    // The length is passed apart from the body so that CutOff can announce more than it sends.
    static QByteArray head(int status, const char *reason, const char *type, qint64 length)
    {
        return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    }

    void answer(QTcpSocket *s)
    {
        const QByteArray body = png(color);
        const QByteArray page("<html><body>no tile here</body></html>");
        switch (mode) {
        case Tile:
            send(s, head(200, "OK", "image/png", body.size()) + body, true);
            break;
        case Bursts: {
            // The last part runs to the end and takes the remainder: 1000 bytes go out as 333, 333
            // and 334.
            const int third = body.size() / 3;
            const QByteArray parts[3] = {head(200, "OK", "image/png", body.size()) + body.left(third),
                                         body.mid(third, third), body.mid(2 * third)};
            // The client may leave between two bursts; the guard is then null and the remaining
            // parts are dropped.
            QPointer<QTcpSocket> guard(s);
            for (int i = 0; i < 3; ++i)
                QTimer::singleShot(i * burstGap, this, [this, guard, part = parts[i], last = i == 2] {
                    if (guard)
                        send(guard, part, last);
                });
            break;
        }
        case Silent:
            break;
        case NotFound:
            send(s, head(404, "Not Found", "text/html", page.size()) + page, true);
            break;
        case ServerError:
            send(s, head(500, "Internal Server Error", "image/png", body.size()) + body, true);
            break;
        case CutOff:
            send(s, head(200, "OK", "image/png", body.size()) + body.left(body.size() / 2), true);
            break;
        case Html:
            send(s, head(200, "OK", "text/html", page.size()) + page, true);
            break;
        }
    }

    // disconnectFromHost waits until the written bytes are out, so closing does not cut the reply
    // short.
    static void send(QTcpSocket *s, const QByteArray &bytes, bool close)
    {
        s->write(bytes);
        s->flush();
        if (close)
            s->disconnectFromHost();
    }

    // Declared before m_server and so destroyed after it: closing the server's sockets can still
    // run the disconnected handler, which uses this hash.
    QHash<QTcpSocket *, QByteArray> m_pending;
    QTcpServer m_server;
};
