#pragma once
// A scripted SMTP peer on a loopback port, run on a thread of its own: it greets,
// answers each command from a table (with defaults for a willing server), keeps
// everything the client sent, and can stall, hang up mid-reply or flood.

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TPeerReply {
    QByteArray Bytes;     // sent as they are (a reply line keeps its CR LF)
    bool Close = false;   // hang up after the bytes
    bool Silent = false;  // never answer
    bool Flood = false;   // send "x" without a line feed until the client goes
};

struct TPeerScript {
    TPeerReply Greeting{"220 test ready\r\n"};
    int GreetingDelayMs = 0;
    // Answers by the start of the command line ("RCPT TO:<nobody" beats "RCPT");
    // "." is the end of the data.
    std::map<std::string, TPeerReply> Replies;
    bool KeepData = true;  // off for long runs that only count
};

class TScriptedPeer {
public:
    explicit TScriptedPeer(TPeerScript script);
    ~TScriptedPeer();
    TScriptedPeer(const TScriptedPeer&) = delete;
    TScriptedPeer& operator=(const TScriptedPeer&) = delete;

    uint16_t Port() const { return FPort; }
    // The command lines received, without CR LF (data lines excluded).
    std::vector<std::string> Commands() const;
    // The bytes between DATA and the final ".", exactly as they came.
    QByteArray Data() const;
    bool GreetingSent() const { return FGreetingSent; }
    // Waits (briefly, bounded) until the client has closed its connection.
    bool WaitForHangUp(int ms) const;

private:
    void Run();
    void Serve(int client);
    TPeerReply ReplyFor(const std::string& command) const;

    TPeerScript FScript;
    int FListener = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FGreetingSent{false};
    std::atomic<bool> FHungUp{false};
    mutable std::mutex FMutex;
    std::vector<std::string> FCommands;
    QByteArray FData;
    std::thread FThread;
};

// The same bytes on every run: raw output of a seeded Mersenne twister.
QByteArray RandomBytes(int size, unsigned seed = 5321);

// A loopback port with nothing listening on it.
uint16_t ClosedLoopbackPort();

// A loopback listener whose queue is full: a new connection attempt stays
// unanswered, as with a server that drops the packets.
class TStalledListener {
public:
    TStalledListener();
    ~TStalledListener();
    TStalledListener(const TStalledListener&) = delete;
    TStalledListener& operator=(const TStalledListener&) = delete;
    uint16_t Port() const { return FPort; }

private:
    int FListener = -1;
    int FFiller = -1;
    uint16_t FPort = 0;
};
