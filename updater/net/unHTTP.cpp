// updater/net/unHTTP.cpp
#include "net/unHTTP.h"

#include "files/unSaveFile.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

// Runs blocking HTTP requests through libcurl and turns their failures into exceptions. A GET or
// HEAD makes its own curl handle and its own TTransfer, Setup hands both to libcurl, and Perform
// runs the transfer. Meanwhile libcurl calls WriteHeader, WriteBody and Progress, which stop it by
// their return value and leave the reason in TTransfer, where Perform finds it for the message.
// Options, proxy texts and the error buffer stay in TImpl between requests, so one client carries
// one request at a time. GlobalInit has to run before the first handle is made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The handle of one request; freed however the request ends.
struct TCurl {
    CURL* H = curl_easy_init();
    TCurl() {
        if (!H)
            throw EHTTPError(QStringLiteral("Der HTTP-Client kann nicht angelegt werden."));
    }
    ~TCurl() { curl_easy_cleanup(H); }
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;
};

using TClock = std::chrono::steady_clock;

// State of one request, shared by the callbacks and Perform. Client and MaxBody must be set before
// Setup, which reads MaxBody and fills in the time limits.
struct TTransfer {
    THTTPClient* Client = nullptr;
    TClock::time_point Start = TClock::now();
    std::chrono::milliseconds Grace{0};
    // 0 switches the average-rate limit off and keeps Progress from dividing by zero.
    qint64 MinAverageRate = 0;
    std::chrono::milliseconds Allowed{0};
    bool TooLate = false; // beyond the time its length allows
    bool RunOver = false; // beyond the client's deadline
    std::chrono::milliseconds ReadTimeout{0};
    TClock::time_point LastMove = TClock::now();
    // No byte count equals -1, so the first Progress call restarts the silence clock.
    curl_off_t LastMoved = -1;
    bool TimedOut = false;
    std::chrono::milliseconds RateWindow{0};
    curl_off_t RateBytes = 0;
    TClock::time_point WindowStart = TClock::now();
    curl_off_t WindowMoved = 0;
    bool TooSlow = false;
    QByteArray Body;
    QIODevice* Out = nullptr; // the body goes here instead of into Body
    QString OutName;
    qint64 Received = 0;
    qint64 MaxBody = 0;
    bool TooLong = false;
    // -1 means that no write failed; 0 is a failed write for which errno gave no reason. Perform
    // therefore tests for >= 0.
    int WriteError = -1;   // errno of a write to Out that failed
    QByteArray StatusLine; // of the last answer
    // -1 lets the first Progress call report 0 bytes too.
    qint64 LastReported = -1;
};

// Takes the next piece of the body. libcurl ends the transfer with an error when the result
// differs from the size of the piece, so 0 stops it here.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<TTransfer*>(user);
    const size_t n = size * count;
    // Tested before the piece is stored, so neither Body nor Out grows beyond MaxBody, even when
    // the answer announces no length. With a limit of 100 and 90 bytes received, 10 more pass and
    // 11 do not.
    if (t.Received + qint64(n) > t.MaxBody) {
        t.TooLong = true;
        return 0;
    }
    t.Received += qint64(n);
    if (!t.Out) {
        t.Body.append(data, qsizetype(n));
        return n;
    }
    // Cleared first, because a device that fails without setting errno would otherwise report the
    // code of some older error.
    errno = 0;
    if (t.Out->write(data, qint64(n)) != qint64(n)) {
        t.WriteError = errno;
        return 0;
    }
    return n;
}

// Gets the header lines one at a time and keeps the latest status line, which Perform shows when
// the status is not 2xx.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<TTransfer*>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    // A proxy's or a server's interim answer is followed by the real one.
    if (line.startsWith("HTTP/"))
        t.StatusLine = line;
    return n;
}

// Called while a request runs, at least once a second also when nothing arrives.
int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto& t = *static_cast<TTransfer*>(user);
    // A result other than 0 makes libcurl abort. Cancel needs no flag in t, because Perform reads
    // it from the client again.
    if (t.Client->Cancel)
        return 1;
    if (t.Client->Deadline.hasExpired()) {
        t.RunOver = true;
        return 1;
    }
    const TClock::time_point now = TClock::now();
    if (t.MinAverageRate > 0) {
        // No body is longer than its limit, whatever the answer announces.
        const qint64 length = dltotal > 0 ? std::min(qint64(dltotal), t.MaxBody) : t.MaxBody;
        // Worked out anew on each call, since the length is unknown until the headers are in. With
        // the default 4096 bytes a second and 60000 ms of grace, a body of 4 MB gets 1024000 +
        // 60000 ms, that is 1084 s.
        t.Allowed = t.Grace + std::chrono::milliseconds(length * 1000 / t.MinAverageRate);
        if (now - t.Start > t.Allowed) {
            t.TooLate = true;
            return 1;
        }
    }
    // Bytes in either direction count as a sign of life. The clock runs from the last change, so
    // waiting for the answer is limited in the same way as a gap within the body.
    if (dlnow + ulnow != t.LastMoved) {
        t.LastMoved = dlnow + ulnow;
        t.LastMove = now;
    } else if (now - t.LastMove > t.ReadTimeout) {
        t.TimedOut = true;
        return 1;
    }
    // The windows follow one another, and each is judged once, when it is over. With 16384 bytes
    // required and 100000 moved at its start, a window passes at 116384 and fails at 116383.
    if (now - t.WindowStart >= t.RateWindow) {
        if (dlnow + ulnow - t.WindowMoved < t.RateBytes) {
            t.TooSlow = true;
            return 1;
        }
        t.WindowStart = now;
        t.WindowMoved = dlnow + ulnow;
    }
    // Calls without new bytes are not passed on, so OnWork hears of changes alone. It runs on the
    // thread that makes the request.
    if (dlnow != t.LastReported && t.Client->OnWork) {
        t.LastReported = dlnow;
        t.Client->OnWork(dlnow);
    }
    return 0;
}

} // namespace

struct THTTPClient::TImpl {
    THTTPOptions Options;
    QByteArray ProxyServer, ProxyUser, ProxyPass;
    // libcurl keeps the pointer to this buffer, so it must outlive the handle. Setup empties it,
    // or a failure without a text of its own would show that of an earlier request.
    char ErrorText[CURL_ERROR_SIZE] = {};

    // Sets what GET and HEAD have in common. libcurl keeps the address of t for the callbacks, so
    // t has to stay in place until Perform returns.
    void Setup(CURL* h, const QByteArray& url, TTransfer& t) {
        t.Start = TClock::now();
        t.Grace = std::chrono::milliseconds(Options.GraceMS);
        t.MinAverageRate = Options.MinAverageRate;
        t.ReadTimeout = std::chrono::milliseconds(Options.ReadTimeoutMS);
        t.RateWindow = std::chrono::milliseconds(Options.MinRateMS);
        t.RateBytes = curl_off_t(Options.MinRateBytes);
        ErrorText[0] = 0;
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect thus comes back as its own 3xx status, which Perform raises as an error.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for its time-outs, which would disturb a program with
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(Options.ConnectTimeoutMS));
        // Refuses an answer by its announced length before the body is read; WriteBody stops the
        // bodies that announce none.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.MaxBody));
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, ErrorText);
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Orv-Updater");
        // An empty proxy switches off every proxy, also those of the environment.
        curl_easy_setopt(h, CURLOPT_PROXY, ProxyServer.constData());
        if (!ProxyServer.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYPORT, long(Options.ProxyPort));
            if (!ProxyUser.isEmpty()) {
                // Basic alone: sent with the first request, without waiting for the proxy to ask.
                curl_easy_setopt(h, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, ProxyUser.constData());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, ProxyPass.constData());
            }
        }
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, WriteHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    }

    // Runs the request; raises for every failure and every answer that is not 2xx.
    void Perform(THTTPClient& client, CURL* h, const QString& method, const QString& url, TTransfer& t) {
        // Spares the connection when the run's time is already used up. Progress makes the same
        // test during the transfer.
        if (client.Deadline.hasExpired())
            throw EHTTPError(client.DeadlineText);
        const CURLcode rc = curl_easy_perform(h);
        // Stays 0 when no answer arrived.
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // Logged before the errors are raised, so failed requests appear too, with libcurl's error
        // text in place of the status.
        if (client.OnLog)
            client.OnLog(QStringLiteral("%1 %2 -> %3, %4 bytes")
                             .arg(method, ShownUrl(url))
                             .arg(rc == CURLE_OK ? QString::number(status) : QString::fromUtf8(curl_easy_strerror(rc)))
                             .arg(t.Received));
        // Comes first because libcurl itself knows just that a callback refused the data; the
        // device and errno tell the real reason.
        if (rc != CURLE_OK && t.WriteError >= 0)
            throw EError(FileErrorText(QStringLiteral("\"%1\" kann nicht geschrieben werden.").arg(t.OutName), *t.Out,
                                       t.WriteError));
        // For a stop by a callback, rc says no more than that it happened, so the flags choose the
        // message. libcurl's own text is used when none of them is set. The allowed time is
        // rounded up to whole seconds: 1500 ms shows as 2 s.
        if (rc != CURLE_OK) {
            QString text;
            if (t.TooLong || rc == CURLE_FILESIZE_EXCEEDED)
                text = QStringLiteral("Die Antwort ist länger als %1 MB").arg(t.MaxBody >> 20);
            else if (t.TimedOut)
                text = QStringLiteral("Zeitüberschreitung: %1 ms ohne Daten").arg(Options.ReadTimeoutMS);
            else if (t.RunOver)
                throw EHTTPError(client.DeadlineText);
            else if (t.TooLate)
                text = QStringLiteral("Zeitüberschreitung: nicht in %1 s übertragen (weniger als %2 Bytes/s im Mittel)")
                           .arg((t.Allowed.count() + 999) / 1000)
                           .arg(Options.MinAverageRate);
            else if (t.TooSlow)
                text = QStringLiteral("Zeitüberschreitung: weniger als %1 Bytes in %2 s")
                           .arg(Options.MinRateBytes)
                           .arg(Options.MinRateMS / 1000);
            else if (client.Cancel)
                text = QStringLiteral("Abgebrochen");
            else
                text = QString::fromUtf8(ErrorText[0] ? ErrorText : curl_easy_strerror(rc));
            throw EHTTPError(QStringLiteral("%1 (%2)").arg(text, ShownUrl(url)));
        }
        // The body of such an answer has already gone through WriteBody, so out may hold an error
        // page when this raises.
        if (status < 200 || status > 299) {
            const QString line =
                t.StatusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QString::fromLatin1(t.StatusLine);
            throw EHTTPError(QStringLiteral("%1 (%2)").arg(line, ShownUrl(url)), int(status));
        }
    }
};

// The proxy texts are converted to UTF-8 once here, as Setup needs them as plain C strings.
THTTPClient::THTTPClient(const THTTPOptions& options) : Impl(std::make_unique<TImpl>()) {
    GlobalInit();
    Impl->Options = options;
    Impl->ProxyServer = options.ProxyServer.toUtf8();
    Impl->ProxyUser = options.ProxyUser.toUtf8();
    Impl->ProxyPass = options.ProxyPass.toUtf8();
}

// Defined here because unique_ptr can delete TImpl only where the type is complete.
THTTPClient::~THTTPClient() = default;

QByteArray THTTPClient::Get(const QString& url) {
    TCurl c;
    TTransfer t;
    t.Client = this;
    t.MaxBody = Impl->Options.MaxBody;
    const QByteArray u = url.toUtf8();
    Impl->Setup(c.H, u, t);
    curl_easy_setopt(c.H, CURLOPT_HTTPGET, 1L);
    Impl->Perform(*this, c.H, QStringLiteral("GET"), url, t);
    return std::move(t.Body);
}

// Writes straight to out, which must be open for writing. After an exception out may hold part of
// a body; removing it is left to the caller.
void THTTPClient::Get(const QString& url, QIODevice& out, qint64 maxBody, const QString& outName) {
    TCurl c;
    TTransfer t;
    t.Client = this;
    t.MaxBody = maxBody;
    t.Out = &out;
    t.OutName = outName;
    const QByteArray u = url.toUtf8();
    Impl->Setup(c.H, u, t);
    curl_easy_setopt(c.H, CURLOPT_HTTPGET, 1L);
    Impl->Perform(*this, c.H, QStringLiteral("GET"), url, t);
}

// Asks for the headers alone. An answer without a content length is no error and gives -1.
qint64 THTTPClient::Head(const QString& url) {
    TCurl c;
    TTransfer t;
    t.Client = this;
    t.MaxBody = Impl->Options.MaxBody;
    const QByteArray u = url.toUtf8();
    Impl->Setup(c.H, u, t);
    curl_easy_setopt(c.H, CURLOPT_NOBODY, 1L);
    Impl->Perform(*this, c.H, QStringLiteral("HEAD"), url, t);
    curl_off_t length = -1;
    if (curl_easy_getinfo(c.H, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    return length < 0 ? -1 : qint64(length);
}

// Works without Setup and TTransfer: the connection time-out and Cancel are what limit the
// attempt.
QString THTTPClient::ConnectPeer(const QString& url) {
    TCurl c;
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c.H, CURLOPT_URL, u.constData());
    curl_easy_setopt(c.H, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl stops once the connection stands and sends no request.
    curl_easy_setopt(c.H, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c.H, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.H, CURLOPT_PROXY, "");
    curl_easy_setopt(c.H, CURLOPT_CONNECTTIMEOUT_MS, long(Impl->Options.ConnectTimeoutMS));
    // Cancel ends a connection attempt too.
    curl_easy_setopt(c.H, CURLOPT_NOPROGRESS, 0L);
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs.
    curl_easy_setopt(
        c.H, CURLOPT_XFERINFOFUNCTION, +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            return static_cast<THTTPClient*>(user)->Cancel ? 1 : 0;
        });
    curl_easy_setopt(c.H, CURLOPT_XFERINFODATA, this);
    const CURLcode rc = curl_easy_perform(c.H);
    if (rc != CURLE_OK)
        throw EHTTPError(QString::fromUtf8(curl_easy_strerror(rc)));
    // The text belongs to the handle, so it is copied into the result before c is freed.
    char* ip = nullptr;
    long port = 0;
    curl_easy_getinfo(c.H, CURLINFO_PRIMARY_IP, &ip);
    curl_easy_getinfo(c.H, CURLINFO_PRIMARY_PORT, &port);
    if (!ip || !*ip)
        throw EHTTPError(QStringLiteral("Keine Gegenstelle"));
    return QStringLiteral("%1 : %2").arg(QString::fromLatin1(ip)).arg(port);
}

// Keeps scheme, host, port and path. An address that cannot be parsed becomes "?", since its
// secret parts could not be told from the rest.
QString ShownUrl(const QString& url) {
    const QUrl u(url);
    return u.isValid() ? u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery) : QStringLiteral("?");
}
