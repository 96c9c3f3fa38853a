#pragma once
// Test support: a small HTTP/1.1 server on 127.0.0.1 that serves files from memory, answers
// 404 for the rest, and can send a file slowly, cut it short or stall in the middle.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class THttpTestServer : public QObject {
    Q_OBJECT
public:
    enum class TMode {
        Whole,      // the whole body at once
        Slow,       // chunks of ChunkBytes every ChunkIntervalMs, connection kept
        Truncated,  // announces the whole size, sends half and closes
        Stalled,    // announces the whole size, sends half and then nothing
    };

    THttpTestServer();
    // http://127.0.0.1:<port>
    QString BaseAddress() const;
    void SetFile(const QString& path, const QByteArray& body, TMode mode = TMode::Whole);
    void RemoveFile(const QString& path);
    int ChunkBytes = 1024;
    int ChunkIntervalMs = 20;

    // Paths asked for, in order; connections open now (idle kept-alive ones included); slow
    // transfers still sending on an open connection.
    const QStringList& Requests() const { return requests_; }
    int OpenConnections() const { return open_; }
    int SlowTransfers() const { return slow_; }

private:
    struct TFile {
        QByteArray Body;
        TMode Mode = TMode::Whole;
    };
    void Serve(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, TFile> files_;
    QStringList requests_;
    int open_ = 0;
    int slow_ = 0;
};
