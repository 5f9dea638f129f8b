/*
 * An SMTP-like test peer runs here. The constructor binds a listener on a free loopback port and
 * starts a thread in Run, which polls for clients and hands each one to Serve until the destructor
 * sets FStop and joins. Serve waits out the greeting delay, greets, splits input at LF and records
 * commands (or data lines until a lone ".") under FMutex. It answers each command through
 * ReplyFor. Commands and Data hand copies to the test thread under the same mutex, and the atomics
 * report the greeting and the hang-up.
 */
#include "net/ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <stdexcept>

namespace {

// Port 0 asks the system for any free port. Port and address are both stored in network byte
// order.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Reads back the port the system chose, which is the only way a caller learns it after binding to
// 0.
uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

// send may write only part of the buffer, so the loop resumes at the first unsent byte.
// MSG_NOSIGNAL turns a vanished peer into a failed send rather than a SIGPIPE, and a result of 0
// or an error returns false.
bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

TScriptedPeer::TScriptedPeer(TPeerScript script) : FScript(std::move(script)) {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(0);
    // If any of socket, bind or listen fails, the constructor throws, so a constructed peer is
    // listening. The thread starts last, once FPort is known.
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FListener, 4) != 0)
        throw std::runtime_error("scripted peer cannot listen");
    FPort = BoundPort(FListener);
    FThread = std::thread([this] { Run(); });
}

TScriptedPeer::~TScriptedPeer() {
    // Every wait loop in Run and Serve checks FStop between 10 ms polls or 2 ms sleeps, and the
    // join waits for the thread to notice it.
    FStop = true;
    FThread.join();
    ::close(FListener);
}

std::vector<std::string> TScriptedPeer::Commands() const {
    // A copy is returned under the lock, so the test thread never reads the vector while Serve is
    // appending to it.
    std::lock_guard lock(FMutex);
    return FCommands;
}

QByteArray TScriptedPeer::Data() const {
    std::lock_guard lock(FMutex);
    return FData;
}

// FHungUp is checked every 2 ms until it is set or the deadline passes, and its final value is
// returned.
bool TScriptedPeer::WaitForHangUp(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!FHungUp && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return FHungUp;
}

TPeerReply TScriptedPeer::ReplyFor(const std::string& command) const {
    const TPeerReply* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [start, reply] : FScript.Replies) {
        // rfind(start, 0) returns 0 only when start is a prefix of the command.
        if (command.rfind(start, 0) == 0 && start.size() >= bestLength) {
            best = &reply;
            bestLength = start.size();
        }
    }
    if (best) return *best;
    if (command.rfind("DATA", 0) == 0) return {"354 go ahead\r\n"};
    if (command.rfind("QUIT", 0) == 0) return {"221 bye\r\n", true};
    return {"250 ok\r\n"};
}

void TScriptedPeer::Run() {
    // Clients are served one at a time on this thread. Another client waits in the backlog of 4
    // until the current one ends.
    while (!FStop) {
        pollfd p{FListener, POLLIN, 0};
        // The 10 ms poll limit keeps FStop checked even when no client arrives.
        if (::poll(&p, 1, 10) <= 0) continue;
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Serve(client);
        ::close(client);
    }
}

void TScriptedPeer::Serve(int client) {
    // Answers one reply; false when the connection is to end.
    const auto answer = [&](const TPeerReply& reply) {
        if (reply.Silent) return true;
        if (!SendAll(client, reply.Bytes)) return false;
        while (reply.Flood && !FStop) {
            pollfd p{client, POLLOUT, 0};
            if (::poll(&p, 1, 10) > 0 && !SendAll(client, QByteArray(4096, 'x'))) return false;
        }
        return !reply.Close && !reply.Flood;
    };

    const auto start = std::chrono::steady_clock::now();
    // The greeting delay is waited out in 2 ms steps so that a stop request still ends it.
    while (!FStop &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(FScript.GreetingDelayMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The flag is raised once the delay is over, just before the greeting is written.
    FGreetingSent = true;
    if (!answer(FScript.Greeting)) return;

    QByteArray input;
    bool inData = false;
    while (!FStop) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        // recv returning 0 means the client closed the connection, and an error counts the same
        // way. Both mark FHungUp and end this connection.
        if (got <= 0) {
            FHungUp = true;
            return;
        }
        input.append(chunk, got);
        // Bytes are buffered until an LF arrives, so a command split over several recv calls is
        // handled whole. Each complete line, LF included, is cut off the front.
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            const QByteArray line = input.left(end + 1);
            input.remove(0, end + 1);
            std::string command;
            if (inData) {
                // Inside the data, only an exact ".\r\n" ends it. Every other line, including a
                // stuffed "..", is kept as received when KeepData is set and gets no reply.
                if (line != ".\r\n") {
                    std::lock_guard lock(FMutex);
                    if (FScript.KeepData) FData += line;
                    continue;
                }
                inData = false;
                command.push_back('.');
            } else {
                // Commands are stored trimmed, so "HELO author\r\n" is recorded as "HELO author".
                command = line.trimmed().toStdString();
            }
            {
                std::lock_guard lock(FMutex);
                FCommands.push_back(command);
            }
            const TPeerReply reply = ReplyFor(command);
            // Data mode starts only when the reply to DATA begins with 354, so a script that
            // refuses DATA keeps reading commands.
            if (command.rfind("DATA", 0) == 0 && reply.Bytes.startsWith("354")) inData = true;
            if (!answer(reply)) return;
        }
    }
}

QByteArray RandomBytes(int size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    // Each 32-bit draw keeps only its low 8 bits through the char cast, so the same seed and size
    // always give the same bytes.
    for (char& b : bytes) b = char(random());
    return bytes;
}

uint16_t ClosedLoopbackPort() {
    // The socket is bound to a free port and closed without ever listening, so the returned port
    // has no listener behind it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const uint16_t port = BoundPort(fd);
    ::close(fd);
    return port;
}

TStalledListener::TStalledListener() {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FListener, 0) != 0)
        throw std::runtime_error("stalled listener cannot listen");
    // The port is read before the filler connects to it, and the listener never accepts anything.
    FPort = BoundPort(FListener);
    // One connection that is never accepted fills the queue.
    FFiller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    a = Loopback(FPort);
    if (::connect(FFiller, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("stalled listener cannot fill its queue");
}

TStalledListener::~TStalledListener() {
    ::close(FFiller);
    ::close(FListener);
}
