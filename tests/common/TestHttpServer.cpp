/*
 * Answers HTTP requests from an in-memory table, driven wholly by Qt signals, so nothing is
 * accepted or sent unless the test processes events. A new connection is counted and its incoming
 * bytes go to Serve, which cuts them into request heads, logs each path and replies in the mode
 * stored with the file. Bytes not yet parsed stay with their socket as a property, which keeps
 * parallel connections apart.
 */
#include "common/TestHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

THttpTestServer::THttpTestServer()
{
    // No port is given, so the system picks a free one; BaseAddress reads it back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++open_;
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --open_;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QString THttpTestServer::BaseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void THttpTestServer::SetFile(const QString& path, const QByteArray& body, TMode mode)
{
    // A path set before is replaced; a slow transfer under way goes on with its own copy of the
    // old body.
    files_.insert(path, TFile{body, mode});
}

void THttpTestServer::RemoveFile(const QString& path)
{
    files_.remove(path);
}

void THttpTestServer::Serve(QTcpSocket* socket)
{
    // A head may arrive in pieces, or several at once, so new bytes join what the last call left
    // over.
    QByteArray pending = socket->property("pending").toByteArray();
    pending += socket->readAll();
    while (pending.contains("\r\n\r\n")) {
        const qsizetype end = pending.indexOf("\r\n\r\n");
        const QByteArray head = pending.left(end);
        pending.remove(0, end + 4);
        const QList<QByteArray> words = head.split('\n').value(0).trimmed().split(' ');
        // "GET /a%20b?x=1 HTTP/1.1" gives "/a b": decoded and without its query, as the keys of
        // files_ must be.
        const QString path = QUrl(QString::fromLatin1(words.value(1))).path();
        requests_ << path;
        const auto it = files_.constFind(path);
        if (it == files_.constEnd()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
            continue;
        }
        // Saved here because the modes that return below never reach the last line.
        socket->setProperty("pending", pending);
        const TFile file = *it;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                      + QByteArray::number(file.Body.size()) + "\r\n\r\n");
        const QByteArray half = file.Body.left(file.Body.size() / 2);
        switch (file.Mode) {
        case TMode::Whole:
            socket->write(file.Body);
            break;
        case TMode::Truncated:
            socket->write(half);
            socket->flush();
            socket->disconnectFromHost();
            return;
        case TMode::Stalled:
            socket->write(half);
            return;
        case TMode::Slow: {
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QPointer<QTcpSocket> guard(socket);
            ++slow_;
            // Ends the transfer once: when the body is out or the connection is gone.
            auto finish = [this, timer] {
                if (timer->isActive()) {
                    timer->stop();
                    --slow_;
                }
            };
            connect(socket, &QTcpSocket::disconnected, timer, finish);
            // With chunks of 1024, a body of 2500 bytes goes out as 1024, 1024 and 452; an empty
            // one ends at the first tick.
            connect(timer, &QTimer::timeout, socket, [this, guard, sent, finish, body = file.Body] {
                if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                    finish();
                    return;
                }
                guard->write(body.mid(*sent, ChunkBytes));
                *sent += ChunkBytes;
                if (*sent >= body.size())
                    finish();
            });
            timer->start(ChunkIntervalMs);
            return;
        }
        }
    }
    socket->setProperty("pending", pending);
}
