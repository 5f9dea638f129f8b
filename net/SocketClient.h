#pragma once
// A TCP client socket for one connection at a time: IPv4 name lookup off the
// user-interface thread, non-blocking connect, line reads and sends. Every wait
// is a loop of 2 ms steps that keeps the application's events flowing, so a
// window that sends mail stays alive; a wait ends as cancelled when the
// application quits.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// A socket-level failure: a system error, an aborted wait or a peer that went away.
class ESockError : public std::runtime_error {
public:
    explicit ESockError(const std::string& text, bool peerGone = false)
        : std::runtime_error(text), PeerGone(peerGone) {}
    // The peer closed or reset the connection.
    bool PeerGone;
};

// The text for a system socket error number.
std::string SockErrorText(int error);

class TSocketClient {
public:
    enum class TWaitResult { Done, Failed, TimedOut, Canceled };

    // Name lookup; returns the IPv4 address in network order, or nothing.
    using TResolver = std::function<std::optional<uint32_t>(const std::string& host)>;
    // Replaces the system lookup (getaddrinfo) process-wide; an empty function restores it.
    static void SetResolver(TResolver resolver);

    // The longest line ReadLine accepts, line feed included.
    static constexpr int MaxLineLength = 65536;

    TSocketClient() = default;
    ~TSocketClient();
    TSocketClient(const TSocketClient&) = delete;
    TSocketClient& operator=(const TSocketClient&) = delete;

    // Milliseconds each lookup, connection set-up, read or send may wait; 0 = no limit.
    int TimeOut = 0;

    // Ends the wait under way and every later wait until the next Lookup or Open.
    void Cancel() { FCanceled = true; }
    bool Connected() const { return FSocket >= 0; }
    // True while a lookup or connection set-up of this socket is waiting.
    bool Opening() const { return FOpening; }

    // A dotted IPv4 address is taken as it is; any other name is looked up on a
    // worker thread. Done with the address, or Failed/TimedOut/Canceled.
    TWaitResult Lookup(const QString& host, uint32_t& address);
    // Connects to the address (network order) and port without blocking the
    // application; closing afterwards resets the connection.
    TWaitResult Open(uint32_t address, uint16_t port);
    // Sends every byte; raises ESockError ("Socket send aborted" on time-out or cancel).
    void Send(const QByteArray& data);
    // The next received line with its line feed; empty when the peer closed the
    // connection first. Raises ESockError for a line longer than MaxLineLength,
    // a time-out or cancel ("Socket readln aborted") and system errors.
    QByteArray ReadLine();
    // True when received bytes wait to be read (taking what has arrived, without waiting).
    bool InputWaiting();
    // Closes (resetting the connection) and forgets unread data; safe to repeat.
    void Close();

private:
    // Waits in 2 ms steps until ready() holds (polling `fd` for `events` when it
    // is not -1), the time-out passes or the wait is cancelled.
    TWaitResult WaitFor(const std::function<bool()>& ready, int fd, short events);
    // Reads what has arrived into FInput; false when nothing was there.
    bool ReceiveSome();

    int FSocket = -1;
    bool FCanceled = false;
    bool FOpening = false;
    bool FPeerClosed = false;
    QByteArray FInput;
};
