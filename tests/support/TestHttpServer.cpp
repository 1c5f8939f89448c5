// tests/support/TestHttpServer.cpp
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Answers HTTP requests on a loopback port with prepared routes, including deliberately broken or
// slow ones. The constructor opens the listener and starts AcceptLoop, which gives each connection
// a thread running Handle. Handle reads one request, logs it, copies its route and plays the
// route's mode. Lock guards the routes, the log and the thread list, which the test and the server
// threads share. Waiting loops poll in steps of PollMS so that they notice Stopping soon after the
// destructor sets it.
constexpr int PollMS = 20;
constexpr int MaxStallMS = 30000;
constexpr qsizetype MaxRequestHead = 64 * 1024;

bool SendAll(int fd, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
        // that has gone into an error result; a SIGPIPE would end the test process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

TTestHttpServer::TTestHttpServer() {
    Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so servers can
    // run side by side.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(Listener, 64) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("test server: no socket on the loopback interface");
    FPort = ntohs(addr.sin_port);
    Acceptor = std::thread([this] { AcceptLoop(); });
}

TTestHttpServer::~TTestHttpServer() {
    // The acceptor is joined first, so no connection is added after the list is taken.
    Stopping = true;
    Acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard g(Lock);
        // The threads are joined outside the lock, because Handle takes it too and a join under it
        // could wait forever.
        connections.swap(Connections);
    }
    for (std::thread& t : connections)
        t.join();
    ::close(Listener);
}

QString TTestHttpServer::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FPort); }

void TTestHttpServer::Set(const QByteArray& path, const TRoute& route) {
    std::lock_guard g(Lock);
    Routes.insert(path, route);
}

void TTestHttpServer::Remove(const QByteArray& path) {
    std::lock_guard g(Lock);
    Routes.remove(path);
}

std::vector<TTestHttpServer::TRequest> TTestHttpServer::Requests() const {
    std::lock_guard g(Lock);
    return Log;
}

void TTestHttpServer::ClearRequests() {
    std::lock_guard g(Lock);
    Log.clear();
}

void TTestHttpServer::AcceptLoop() {
    while (!Stopping) {
        pollfd p{Listener, POLLIN, 0};
        if (::poll(&p, 1, PollMS) <= 0)
            continue;
        const int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard g(Lock);
        // The thread owns fd and closes it however Handle returns. Finished threads stay in the
        // list until the destructor joins them.
        Connections.emplace_back([this, fd] {
            Handle(fd);
            ::close(fd);
        });
    }
}

// Waits until the client closes the connection, the server stops or the time is up; true
// when the client went.
bool TTestHttpServer::WaitWhileOpen(int fd, int maxMS) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMS);
    while (!Stopping && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, PollMS) > 0) {
            char c;
            // Zero means the client closed, a negative result that the connection broke. Bytes
            // that still arrive are dropped and the wait goes on.
            if (::recv(fd, &c, 1, 0) <= 0)
                return true;
        }
    }
    return false;
}

void TTestHttpServer::Handle(int fd) {
    QByteArray head;
    // The blank line may arrive split over two reads, so the whole head is searched each time. A
    // client that leaves before it gets no answer and no log entry.
    while (!head.contains("\r\n\r\n")) {
        if (Stopping || head.size() > MaxRequestHead)
            return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, PollMS) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        head.append(buf, n);
    }
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    TRequest r;
    r.Method = requestLine.value(0);
    r.Target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped; of a repeated header the last value
        // stays.
        if (colon > 0)
            r.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    QByteArray target = r.Target;
    if (target.startsWith("http://")) {
        const qsizetype slash = target.indexOf('/', 7);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype q = target.indexOf('?');
    r.Path = q < 0 ? target : target.left(q);
    r.Query = q < 0 ? QByteArray() : target.mid(q + 1);

    TRoute route;
    bool found = false;
    {
        // Logged before anything is sent, so a client that has its answer finds the request in
        // Requests. The route is copied so that slow sending doesn't hold the lock.
        std::lock_guard g(Lock);
        Log.push_back(r);
        found = Routes.contains(r.Path);
        if (found)
            route = Routes.value(r.Path);
    }
    if (!found) {
        route.Status = 404;
        route.Body = "not found";
    }
    if (route.Mode == StallAtStart) {
        WaitWhileOpen(fd, MaxStallMS);
        return;
    }
    const bool isHead = r.Method == "HEAD";
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + Reason(route.Status) + "\r\n";
    answer += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
    if (!route.Location.isEmpty())
        answer += "Location: " + route.Location + "\r\n";
    // The length is that of the whole body even when less is sent: Truncate with 1000 bytes and
    // CutAt 300 announces 1000 and sends 300.
    const bool withLength = route.Mode != NoLength && route.Mode != Endless && !(isHead && route.HeadWithoutLength);
    if (withLength)
        answer += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\n";
    answer += "\r\n";
    // HEAD gets the headers at once in every mode except StallAtStart, which has returned above.
    if (isHead) {
        SendAll(fd, answer);
        return;
    }
    switch (route.Mode) {
    case Truncate: SendAll(fd, answer + route.Body.left(route.CutAt)); break;
    case Stall:
        if (SendAll(fd, answer + route.Body.left(route.CutAt)))
            WaitWhileOpen(fd, MaxStallMS);
        break;
    case Trickle:
        if (!SendAll(fd, answer))
            break;
        for (qsizetype i = 0; i < route.Body.size() && !Stopping; ++i) {
            // The pause comes before each byte, so 10 bytes with CutAt 50 take about half a
            // second.
            std::this_thread::sleep_for(std::chrono::milliseconds(route.CutAt));
            if (!SendAll(fd, route.Body.mid(i, 1)))
                break;
        }
        break;
    case Endless:
        // An empty body would make SendAll succeed without sending, and the loop would never
        // notice that the client went.
        if (!SendAll(fd, answer) || route.Body.isEmpty())
            break;
        while (!Stopping && SendAll(fd, route.Body)) {
        }
        break;
    // Serve and NoLength send the same bytes; without a length, the client knows the end only by
    // the connection closing.
    default: SendAll(fd, answer + route.Body); break;
    }
    ::shutdown(fd, SHUT_WR);
}
