// updater/net/unHTTP.h
#pragma once
#include "base/unError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// A failed request: no connection, a time-out, a transfer cut short, or an answer that is not
// a success. The message never holds a password.
class EHTTPError : public EError {
public:
    explicit EHTTPError(const QString& message, int status = 0) : EError(message), Status(status) {}
    const int Status; // the HTTP status of an answer that is no success, else 0
};

// What the client of the updater is set to.
struct THTTPOptions {
    // Proxy host, empty for none; with a user, basic authentication goes with the first request.
    QString ProxyServer;
    qint32 ProxyPort = 80;
    QString ProxyUser;
    QString ProxyPass;
    // A connection not made within this time fails.
    int ConnectTimeoutMS = 15000;
    // A request that receives nothing for this long fails, whether it waits for the answer or
    // for the rest of the body.
    int ReadTimeoutMS = 15000;
    // A request that moves fewer than MinRateBytes within any MinRateMS fails: a server that
    // trickles a byte now and then never keeps a run going for days. 16 KB a minute lets the
    // slowest line through.
    qint64 MinRateBytes = 16384;
    int MinRateMS = 60000;
    // A request that keeps just above that rate still ends: it may take GraceMS and then as long
    // as its body needs at MinAverageRate bytes a second, the body being as long as the answer
    // announces, or, without a length, as long as it may be. 4 KB a second is slower than any line
    // a planner works on; a packed data file of 20 MB gets almost an hour and a half.
    qint64 MinAverageRate = 4096;
    int GraceMS = 60000;
    // A body held in memory (the update list, some hundred bytes a file) longer than this fails
    // before it fills the memory.
    qint64 MaxBody = qint64(4) << 20;
};

// The one HTTP client of a downloader, over libcurl: certificates are checked, redirects are
// not followed, only http and https are spoken, and every answer other than 2xx is an error.
// Blocks the calling thread; Cancel may be set from any thread and ends a running transfer.
class THTTPClient {
public:
    explicit THTTPClient(const THTTPOptions& options);
    ~THTTPClient();
    THTTPClient(const THTTPClient&) = delete;
    THTTPClient& operator=(const THTTPClient&) = delete;

    // The body of the address, held in memory.
    QByteArray Get(const QString& url);
    // The body of the address written to out, for bodies too large to hold: fails beyond
    // maxBody bytes, and with EError "\"<outName>\" kann nicht geschrieben werden: <reason>."
    // when out takes no more.
    void Get(const QString& url, QIODevice& out, qint64 maxBody, const QString& outName);
    // The content length of the answer to a HEAD request, -1 when it names none.
    qint64 Head(const QString& url);
    // Connects to the host of the address, straight and on the address's port, and answers the
    // peer's address as "ip : port"; raises when no connection is made.
    QString ConnectPeer(const QString& url);

    // Bytes of the running transfer so far, for every transfer.
    std::function<void(qint64 bytes)> OnWork;
    // One line per request for a traffic log: method, address, status, bytes.
    std::function<void(const QString& line)> OnLog;
    std::atomic<bool> Cancel = false;
    // Every request fails once this has expired (the run's overall limit), with EHTTPError
    // DeadlineText; set on the thread that makes the requests.
    QDeadlineTimer Deadline{QDeadlineTimer::Forever};
    QString DeadlineText;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

// The address as it may be shown: without user information and query.
QString ShownUrl(const QString& url);
