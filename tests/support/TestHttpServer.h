// tests/support/TestHttpServer.h
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on the loopback interface for tests of downloads: it serves bodies,
// cuts them short, stalls, leaves out lengths, answers with a status, and records every
// request. A request in absolute form ("GET http://host/path") is served as the path, so that
// the server also stands in for a proxy whose headers a test reads.
class TTestHttpServer {
public:
    enum TMode {
        Serve,        // the whole body with its length
        Truncate,     // announces the whole length, sends CutAt bytes and closes
        Stall,        // sends the headers and CutAt bytes, then nothing until the client goes
        StallAtStart, // accepts the request and never answers
        NoLength,     // the body without a length, ended by closing the connection
        Trickle,      // announces the whole length, then sends one byte of it every CutAt milliseconds
        Endless,      // no length, the body over and over until the client goes
    };
    struct TRoute {
        TRoute(QByteArray body = {}, int status = 200, TMode mode = Serve, qsizetype cutAt = 0)
            : Body(std::move(body)), Status(status), Mode(mode), CutAt(cutAt) {}
        QByteArray Body;
        int Status = 200;
        TMode Mode = Serve;
        qsizetype CutAt = 0;
        bool HeadWithoutLength = false; // a HEAD answer names no length
        QByteArray Location;            // sent with the status, for redirects
    };
    struct TRequest {
        QByteArray Method;
        QByteArray Target;                    // as sent: a path, or an absolute address through a proxy
        QByteArray Path;                      // without query
        QByteArray Query;                     // without "?"
        QMap<QByteArray, QByteArray> Headers; // names in lower case
    };

    TTestHttpServer();
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port>/"
    QString BaseUrl() const;

    // Paths start with "/"; an unknown path answers 404.
    void Set(const QByteArray& path, const TRoute& route);
    void Set(const QByteArray& path, const QByteArray& body) { Set(path, TRoute{body}); }
    void Remove(const QByteArray& path);

    std::vector<TRequest> Requests() const;
    void ClearRequests();

private:
    void AcceptLoop();
    void Handle(int fd);
    bool WaitWhileOpen(int fd, int maxMS) const;

    int Listener = -1;
    quint16 FPort = 0;
    std::atomic<bool> Stopping = false;
    std::thread Acceptor;
    mutable std::mutex Lock;
    std::vector<std::thread> Connections;
    QMap<QByteArray, TRoute> Routes;
    std::vector<TRequest> Log;
};
