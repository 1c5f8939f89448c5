// app/start/unSignals.cpp
#include "start/unSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalFds[2] = {-1, -1};

// Only writes a byte: nothing else is safe inside a signal handler. The notifier below reads
// it on the user-interface thread.
extern "C" void SignalHandler(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalFds[0], &b, 1);
}

} // namespace

void OnTerminateSignal(std::function<void()> handler) {
    if (SignalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char b;
        [[maybe_unused]] const ssize_t n = ::read(SignalFds[1], &b, 1);
        handler();
    });
    struct sigaction sa {};
    sa.sa_handler = SignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    // A hang-up (the terminal or the remote session closed) ends the program as the others do,
    // not at once by the default action, which would lose the changes; unless the program was
    // started to outlive its terminal (nohup), which leaves the signal ignored.
    struct sigaction hup {};
    if (::sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN)
        ::sigaction(SIGHUP, &sa, nullptr);
}
