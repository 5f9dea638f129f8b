/*
 * Implements the client's connection steps. Lookup takes a dotted address as it is or resolves the
 * name on a detached worker thread. Open starts a non-blocking connect. Send and ReadLine retry
 * their non-blocking calls. All of them wait through WaitFor, which on the application's thread
 * runs short nested event-loop steps and elsewhere polls or sleeps. FCanceled is set by Cancel or
 * by the application quitting and cleared by Lookup and Open. FInput holds received bytes between
 * ReadLine calls until Close clears it.
 */
#include "net/SocketClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// Guards CustomResolver, since SetResolver may run on any thread while Lookup copies it.
std::mutex ResolverMutex;
TSocketClient::TResolver CustomResolver;

// Takes the first IPv4 address getaddrinfo lists, already in network order; nothing for an empty
// host or a failed lookup.
std::optional<uint32_t> SystemLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<uint32_t> address;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    freeaddrinfo(found);
    return address;
}

// What the lookup thread hands back; shared so an abandoned lookup may finish on its own.
struct TLookupState {
    // Guards Done and Address: the worker writes them while the waiting thread reads them.
    std::mutex Mutex;
    bool Done = false;
    std::optional<uint32_t> Address;
};

// A zero-timeout poll; POLLERR and POLLHUP also set revents, so a failed socket counts as ready
// and the caller's next call reports the error.
bool PollFor(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 0) > 0 && p.revents != 0;
}

// What a wait step's event loop returns when it ended by itself; Qt gives 0 or
// -1 to the loops it ends because the application quits.
constexpr int StepDone = 1;

bool IsTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

// Falls back to the number when the C library has no description, e.g. 9999 gives "Unknown Error
// No. 9999".
std::string SockErrorText(int error) {
    if (const char* text = strerrordesc_np(error)) return text;
    return "Unknown Error No. " + std::to_string(error);
}

void TSocketClient::SetResolver(TResolver resolver) {
    std::lock_guard lock(ResolverMutex);
    CustomResolver = std::move(resolver);
}

TSocketClient::~TSocketClient() { Close(); }

// Checks in the order ready, cancelled, timed out, so a condition that already holds returns Done
// even after Cancel; TimeOut is counted from the start of this call.
TSocketClient::TWaitResult TSocketClient::WaitFor(const std::function<bool()>& ready, int fd, short events) {
    const auto start = TClock::now();
    QCoreApplication* app = QCoreApplication::instance();
    // Nested event loops run only on the application's own thread; other threads, or a process
    // without an application object, poll or sleep instead.
    const bool withEvents = app && app->thread() == QThread::currentThread();
    QEventLoop* step = nullptr;  // the step under way
    // Wakes the step below as soon as the socket is ready, not only after 2 ms.
    std::unique_ptr<QSocketNotifier> notifier;
    if (withEvents && fd >= 0) {
        notifier = std::make_unique<QSocketNotifier>(
            qintptr(fd), (events & POLLOUT) ? QSocketNotifier::Write : QSocketNotifier::Read);
        // step is nullptr between steps, so an activation then is ignored; the next ready() check
        // finds the socket anyway.
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&step] {
            if (step) step->exit(StepDone);
        });
    }
    for (;;) {
        if (ready()) return TWaitResult::Done;
        if (FCanceled) return TWaitResult::Canceled;
        if (TimeOut > 0 && TClock::now() - start >= std::chrono::milliseconds(TimeOut))
            return TWaitResult::TimedOut;
        if (!withEvents) {
            if (fd >= 0) {
                pollfd p{fd, events, 0};
                ::poll(&p, 1, 2);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            continue;
        }
        // One step of at most 2 ms in an event loop of its own: the windows stay
        // alive, and when the application is told to quit, Qt ends this loop
        // (and refuses to start new ones), so the wait ends instead of keeping
        // a process without windows alive.
        QEventLoop loop;
        QTimer::singleShot(2, Qt::PreciseTimer, &loop, [&loop] { loop.exit(StepDone); });
        step = &loop;
        const int how = loop.exec();
        step = nullptr;
        // The loop ended through the quitting application, not by itself; FCanceled is set so
        // every later wait ends at once too.
        if (how != StepDone) {
            FCanceled = true;
            return TWaitResult::Canceled;
        }
    }
}

TSocketClient::TWaitResult TSocketClient::Lookup(const QString& host, uint32_t& address) {
    FCanceled = false;
    in_addr dotted{};
    const std::string name = host.toStdString();
    if (inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
        address = dotted.s_addr;
        return TWaitResult::Done;
    }
    TResolver resolver;
    {
        std::lock_guard lock(ResolverMutex);
        // A copy, so a SetResolver call during the lookup does not affect the worker.
        resolver = CustomResolver;
    }
    auto state = std::make_shared<TLookupState>();
    try {
        // The worker holds its own reference to state, so after a time-out or cancel Lookup can
        // return and the worker writes its result into state only it still holds.
        std::thread([state, name, resolver] {
            std::optional<uint32_t> found = resolver ? resolver(name) : SystemLookup(name);
            std::lock_guard lock(state->Mutex);
            state->Address = found;
            state->Done = true;
        }).detach();
    } catch (const std::system_error&) {
        return TWaitResult::Failed;
    }
    FOpening = true;
    const TWaitResult result = WaitFor(
        [&] {
            std::lock_guard lock(state->Mutex);
            return state->Done;
        },
        -1, 0);
    FOpening = false;
    if (result != TWaitResult::Done) return result;
    std::lock_guard lock(state->Mutex);
    // The worker finished but found no address.
    if (!state->Address) return TWaitResult::Failed;
    address = *state->Address;
    return TWaitResult::Done;
}

TSocketClient::TWaitResult TSocketClient::Open(uint32_t address, uint16_t port) {
    FCanceled = false;
    // Drops any earlier connection and its unread input first.
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw ESockError(SockErrorText(errno));
    // Lingering on with zero time: closing resets the connection at once.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    // Each command waits for its reply; holding back small writes only adds delay.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    TWaitResult result = TWaitResult::Done;
    // A non-blocking connect normally fails with EINPROGRESS; an immediate success skips the wait.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) {
            result = TWaitResult::Failed;
        } else {
            FOpening = true;
            result = WaitFor([fd] { return PollFor(fd, POLLOUT); }, fd, POLLOUT);
            FOpening = false;
            int error = 0;
            socklen_t size = sizeof error;
            // Writability shows only that the connect finished; SO_ERROR tells whether it
            // succeeded.
            if (result == TWaitResult::Done &&
                (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0))
                result = TWaitResult::Failed;
        }
    }
    // Close already set FSocket to -1, so on failure it stays unconnected.
    if (result != TWaitResult::Done) {
        ::close(fd);
        return result;
    }
    FSocket = fd;
    return result;
}

void TSocketClient::Send(const QByteArray& data) {
    if (FSocket < 0) throw ESockError(SockErrorText(ENOTCONN));
    qsizetype done = 0;
    while (done < data.size()) {
        // Checked before each partial write, so Cancel stops a long send between chunks.
        if (FCanceled) throw ESockError("Socket send aborted");
        const ssize_t sent =
            ::send(FSocket, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        const int error = errno;
        if (!IsTransient(error))
            throw ESockError(SockErrorText(error), error == EPIPE || error == ECONNRESET);
        const int fd = FSocket;
        // Each stall gets the full TimeOut afresh; the limit does not bound the whole send.
        if (WaitFor([fd] { return PollFor(fd, POLLOUT); }, fd, POLLOUT) != TWaitResult::Done)
            throw ESockError("Socket send aborted");
    }
}

bool TSocketClient::ReceiveSome() {
    if (FPeerClosed) return true;
    char chunk[4096];
    // Caps FInput at MaxLineLength, e.g. with 65000 bytes held only 536 are read.
    const size_t room = size_t(std::min<qsizetype>(sizeof chunk, MaxLineLength - FInput.size()));
    if (room == 0) return false;
    const ssize_t got = ::recv(FSocket, chunk, room, 0);
    if (got > 0) {
        FInput.append(chunk, got);
        return true;
    }
    const int error = errno;
    // A reset is handled like an orderly close, so ReadLine returns an empty line rather than
    // throwing.
    if (got == 0 || error == ECONNRESET) {
        FPeerClosed = true;
        return true;
    }
    // Nothing has arrived yet.
    if (IsTransient(error)) return false;
    throw ESockError(SockErrorText(error));
}

QByteArray TSocketClient::ReadLine() {
    if (FSocket < 0) throw ESockError(SockErrorText(ENOTCONN));
    for (;;) {
        const qsizetype end = FInput.indexOf('\n');
        // The line with its line feed may be MaxLineLength bytes, e.g. a line feed at index 65535
        // gives a 65536-byte line.
        if (end >= 0 && end < MaxLineLength) {
            QByteArray line = FInput.left(end + 1);
            FInput.remove(0, end + 1);
            return line;
        }
        // Holding more would let a peer that never sends a line feed fill memory.
        if (end >= 0 || FInput.size() >= MaxLineLength) throw ESockError("Reply line too long");
        if (FPeerClosed) {
            // A partial line without a line feed is dropped when the peer has closed.
            FInput.clear();
            return {};
        }
        // One wait for the whole line, so the time-out bounds a peer that trickles bytes.
        const auto ready = [this] {
            // Reading inside ready() makes every wait step take in new bytes; the result is judged
            // from the buffer, not from ReceiveSome's return.
            ReceiveSome();
            return FPeerClosed || FInput.contains('\n') || FInput.size() >= MaxLineLength;
        };
        if (WaitFor(ready, FSocket, POLLIN) != TWaitResult::Done) throw ESockError("Socket readln aborted");
    }
}

// Reads only when the buffer is empty; a receive error still throws ESockError.
bool TSocketClient::InputWaiting() {
    if (FSocket >= 0 && FInput.isEmpty()) ReceiveSome();
    return !FInput.isEmpty();
}

// FCanceled is left unchanged; Open and Lookup clear it.
void TSocketClient::Close() {
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
    FPeerClosed = false;
    FInput.clear();
}
