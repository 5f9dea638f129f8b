// The client against a scripted peer on loopback: the order of commands and
// events, every refusal, and the faults a hostile or broken peer can cause.

#include "net/ScriptedPeer.h"
#include "net/SmtpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TCommands = std::vector<std::string>;

// A client wired as the sending windows wire it: OnConnect sends, OnSuccess
// disconnects; every event is noted in order.
struct TWiredClient {
    // The client is owned by the wrapper, so the handlers that capture this stay valid for as long
    // as the client does.
    TSmtpClient Client;
    // Event names in the order they fired, joined by EventList for comparison.
    std::vector<std::string> Events;

    // Handlers capture this, so the wrapper must stay where it was built and not be copied or
    // moved. Port 0 is passed when a test sets host and port itself afterwards.
    explicit TWiredClient(uint16_t port) {
        Client.Host = QStringLiteral("127.0.0.1");
        Client.Port = port;
        Client.UserID = QStringLiteral("author");
        Client.TimeOut = 5000;  // a broken case ends instead of hanging the suite
        TMailMessage& m = Client.MailMessage;
        m.FromName = QStringLiteral("Player");
        m.FromAddress = QStringLiteral("player@home.test");
        m.ToAddress = {QStringLiteral("author@bk.test")};
        m.Subject = QStringLiteral("Result");
        m.Body = {QStringLiteral("Score 100")};
        // Starting the send inside OnConnect makes Connect run the whole session before it
        // returns. That is what lets the cases compare events and commands right after Run.
        Client.OnConnect = [this](TSmtpClient& c) {
            Events.push_back("Connect");
            c.SendMail();
        };
        Client.OnSuccess = [this](TSmtpClient& c) {
            Events.push_back("Success");
            c.Disconnect();
        };
        // The remaining handlers only note their names. A case replaces a single handler in Setup
        // to change behaviour.
        Client.OnConnectionFailed = [this](TSmtpClient&) { Events.push_back("ConnectionFailed"); };
        Client.OnSendStart = [this](TSmtpClient&) { Events.push_back("SendStart"); };
        Client.OnFailure = [this](TSmtpClient&) { Events.push_back("Failure"); };
        // The flag is left false, so a HELO refusal is not retried unless a case sets it.
        Client.OnAuthenticationFailed = [this](bool&) { Events.push_back("AuthenticationFailed"); };
        Client.OnRecipientNotFound = [this](TSmtpClient&, const QString&) {
            Events.push_back("RecipientNotFound");
        };
        Client.OnAttachmentNotFound = [this](TSmtpClient&, const QString&) {
            Events.push_back("AttachmentNotFound");
        };
        Client.OnDisconnect = [this](TSmtpClient&) { Events.push_back("Disconnect"); };
    }

    // Connect as a window does: the error text, or "" on success.
    std::string Run() {
        // Connect reports failures by throwing. The what() text becomes the error each case
        // compares, and "" means the run ended without an exception.
        try {
            Client.Connect();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    std::string EventList() const {
        std::string all;
        // Names are joined with commas and no trailing separator. Connect then Disconnect gives
        // "Connect,Disconnect", and no events give "".
        for (const std::string& e : Events) all += (all.empty() ? "" : ",") + e;
        return all;
    }
};

// These are the commands a willing peer records for the default message, in order: RSET comes
// between HELO and MAIL FROM, and QUIT ends the session.
const TCommands FullSession = {
    "HELO author", "RSET", "MAIL FROM:<player@home.test>", "RCPT TO:<author@bk.test>", "DATA", ".", "QUIT"};

// Script shapes the peer before it starts, Setup changes the client after its constructor, and the
// last three fields are the expected error, event list and recorded commands. A null Script or
// Setup is skipped.
struct TSessionCase {
    const char* Name;
    std::function<void(TPeerScript&)> Script;
    std::function<void(TWiredClient&)> Setup;
    std::string Error;  // "" for a mail that went through
    std::string Events;
    TCommands Commands;
};

// CR LF is appended, so a short text becomes one complete reply line.
TPeerReply Line(const char* text) { return {QByteArray(text) + "\r\n"}; }

const TSessionCase SessionCases[] = {
    {"a willing server takes the mail, multi-line replies included",
     [](TPeerScript& s) {
         // The greeting and the HELO reply are multi-line, so even a willing session must read
         // each of them whole before the next command.
         s.Greeting = {"220-first\r\n220-second\r\n220 last\r\n"};
         s.Replies["HELO"] = {"250-hello\r\n250 there\r\n"};
     },
     nullptr, "", "Connect,SendStart,Success,Disconnect", FullSession},
    {"a 554 greeting is the error, after QUIT and close",
     [](TPeerScript& s) { s.Greeting = Line("554 no service"); },
     nullptr,
     "554 no service",
     "Disconnect",
     {"QUIT"}},
    {"HELO refused offers the handler once, then fails without MAIL FROM",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("550 who are you"); },
     nullptr,
     "Authentication failed",
     "AuthenticationFailed,Disconnect",
     {"HELO author", "QUIT"}},
    {"a handled HELO refusal sends HELO once more, and a second refusal fails",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("550 who are you"); },
     [](TWiredClient& w) {
         // Setting handled asks for one retry. The expected commands show exactly two HELOs, so a
         // second refusal leads to failure instead of another retry.
         w.Client.OnAuthenticationFailed = [&w](bool& handled) {
             w.Events.push_back("AuthenticationFailed");
             handled = true;
         };
     },
     "Authentication failed",
     "AuthenticationFailed,Disconnect",
     {"HELO author", "HELO author", "QUIT"}},
    {"a refused recipient does not stop the mail",
     [](TPeerScript& s) { s.Replies["RCPT TO:<nobody"] = Line("550 no such user"); },
     [](TWiredClient& w) {
         // The first entry carries a display name, and the recorded command shows it reduced to
         // the bare address. The peer refuses it through the longer key, while the second
         // recipient is accepted.
         w.Client.MailMessage.ToAddress = {"Nobody <nobody@bk.test>", "author@bk.test"};
     },
     "",
     "Connect,SendStart,RecipientNotFound,Success,Disconnect",
     {"HELO author", "RSET", "MAIL FROM:<player@home.test>", "RCPT TO:<nobody@bk.test>",
      "RCPT TO:<author@bk.test>", "DATA", ".", "QUIT"}},
    {"a refused end of data fires OnFailure before the error",
     [](TPeerScript& s) { s.Replies["."] = Line("554 rejected"); }, nullptr, "554 rejected",
     "Connect,SendStart,Failure,Disconnect", FullSession},
    {"a refused RSET ends the send",
     [](TPeerScript& s) { s.Replies["RSET"] = Line("421 closing"); },
     nullptr,
     "421 closing",
     "Connect,SendStart,Disconnect",
     {"HELO author", "RSET", "QUIT"}},
    {"a refused QUIT is raised after the close",
     [](TPeerScript& s) {
         // true closes the connection after the 500. Success still appears because the mail was
         // accepted before QUIT was refused.
         s.Replies["QUIT"] = {"500 not now\r\n", true};
     },
     nullptr, "500 not now", "Connect,SendStart,Success,Disconnect", FullSession},
    {"a peer hanging up in the middle of a reply is an error, not a success",
     [](TPeerScript& s) {
         // The peer sends the start of a multi-line reply without its last line and then closes,
         // so the client must not take the 250 as an accepted command.
         s.Replies["MAIL"] = {"250-part", true};
     },
     nullptr,
     "Connection closed by server",
     "Connect,SendStart,Disconnect",
     {"HELO author", "RSET", "MAIL FROM:<player@home.test>"}},
    {"a peer hanging up in a multi-line greeting is an error",
     [](TPeerScript& s) {
         // The greeting stops after its first continuation line and the peer closes, before any
         // command has been sent.
         s.Greeting = {"220-first\r\n", true};
     },
     nullptr,
     "Connection closed by server",
     "Disconnect",
     {}},
    {"a peer that never greets ends with the time-out",
     [](TPeerScript& s) {
         // The third flag makes the peer silent, so only the 150 ms time-out set in Setup ends the
         // wait for the greeting.
         s.Greeting = {"", false, true};
     },
     [](TWiredClient& w) { w.Client.TimeOut = 150; },
     "Socket readln aborted",
     "Disconnect",
     {"QUIT"}},
    {"a reply that never ends its line is refused at 64 KiB",
     [](TPeerScript& s) {
         // The fourth flag floods 'x' with no LF after "250 ", so the reply line grows until the
         // client's length limit stops it.
         s.Replies["HELO"] = {"250 ", false, false, true};
     },
     nullptr,
     "Reply line too long",
     "Disconnect",
     {"HELO author"}},
    {"a missing attachment fails before any mail command",
     nullptr,
     [](TWiredClient& w) { w.Client.MailMessage.Attachments = {"/nonexistent/scheme.brk"}; },
     "Cannot open file \"/nonexistent/scheme.brk\"",
     "Connect,AttachmentNotFound,Disconnect",
     {"HELO author", "QUIT"}},
    {"a mail without sender is an incomplete header",
     nullptr,
     [](TWiredClient& w) { w.Client.MailMessage.FromAddress.clear(); },
     "Incomplete Header",
     "Connect,Disconnect",
     {"HELO author", "QUIT"}},
    {"a second send while one is under way does nothing", nullptr,
     [](TWiredClient& w) {
         // Calling SendMail from OnSendStart re-enters the send. The expected commands show one
         // session only.
         w.Client.OnSendStart = [&w](TSmtpClient& c) {
             w.Events.push_back("SendStart");
             c.SendMail();
         };
     },
     "", "Connect,SendStart,Success,Disconnect", FullSession},
    {"connecting twice is refused and closes the first connection",
     nullptr,
     [](TWiredClient& w) {
         // Calling Connect from inside OnConnect must fail, and the first connection then still
         // ends with QUIT.
         w.Client.OnConnect = [&w](TSmtpClient& c) {
             w.Events.push_back("Connect");
             c.Connect();
         };
     },
     "Already connected",
     "Connect,Disconnect",
     {"HELO author", "QUIT"}},
};

// Well-formed refusals at every step end as the thresholds say: HELO fails from
// 300, a refused recipient alone stops nothing, every other command from 400.
const TCommands UpToMail = {"HELO author", "RSET", "MAIL FROM:<player@home.test>", "QUIT"};
// Refused at DATA: the session quits right after it, with no end of data.
const TCommands UpToData = {"HELO author", "RSET", "MAIL FROM:<player@home.test>", "RCPT TO:<author@bk.test>",
                            "DATA",        "QUIT"};
// A refused recipient still ends in success, and both 450 and 550 give this list.
const char* const RecipientRefused = "Connect,SendStart,RecipientNotFound,Success,Disconnect";

// Each refusal is followed by QUIT, so the recorded commands stop at the refused step. Only
// refusals of the end of data fire Failure, and a greeting refusal fires no Connect at all.
const TSessionCase RefusalCases[] = {
    {"greeting 421",
     [](TPeerScript& s) { s.Greeting = Line("421 busy"); },
     nullptr,
     "421 busy",
     "Disconnect",
     {"QUIT"}},
    {"HELO 300",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("300 odd"); },
     nullptr,
     "Authentication failed",
     "AuthenticationFailed,Disconnect",
     {"HELO author", "QUIT"}},
    {"HELO 421",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("421 later"); },
     nullptr,
     "Authentication failed",
     "AuthenticationFailed,Disconnect",
     {"HELO author", "QUIT"}},
    {"HELO 554",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("554 no"); },
     nullptr,
     "Authentication failed",
     "AuthenticationFailed,Disconnect",
     {"HELO author", "QUIT"}},
    {"MAIL FROM 400", [](TPeerScript& s) { s.Replies["MAIL"] = Line("400 later"); }, nullptr, "400 later",
     "Connect,SendStart,Disconnect", UpToMail},
    {"MAIL FROM 550", [](TPeerScript& s) { s.Replies["MAIL"] = Line("550 no"); }, nullptr, "550 no",
     "Connect,SendStart,Disconnect", UpToMail},
    {"RCPT TO 450", [](TPeerScript& s) { s.Replies["RCPT"] = Line("450 later"); }, nullptr, "",
     RecipientRefused, FullSession},
    {"RCPT TO 550", [](TPeerScript& s) { s.Replies["RCPT"] = Line("550 no"); }, nullptr, "", RecipientRefused,
     FullSession},
    {"DATA 400", [](TPeerScript& s) { s.Replies["DATA"] = Line("400 later"); }, nullptr, "400 later",
     "Connect,SendStart,Disconnect", UpToData},
    {"DATA 554", [](TPeerScript& s) { s.Replies["DATA"] = Line("554 no"); }, nullptr, "554 no",
     "Connect,SendStart,Disconnect", UpToData},
    {"end of data 400", [](TPeerScript& s) { s.Replies["."] = Line("400 later"); }, nullptr, "400 later",
     "Connect,SendStart,Failure,Disconnect", FullSession},
    {"end of data 554", [](TPeerScript& s) { s.Replies["."] = Line("554 no"); }, nullptr, "554 no",
     "Connect,SendStart,Failure,Disconnect", FullSession},
};

// Replies that are no replies end the send as a failure, never as delivered.
// With bytes still waiting the client hangs up without QUIT: no answer to it could be told apart.
const TSessionCase MalformedCases[] = {
    {"a word instead of a code",
     [](TPeerScript& s) { s.Replies["HELO"] = Line("hello"); },
     nullptr,
     "Malformed reply",
     "Disconnect",
     {"HELO author", "QUIT"}},
    {"two digits", [](TPeerScript& s) { s.Replies["MAIL"] = Line("25 ok"); }, nullptr, "Malformed reply",
     "Connect,SendStart,Disconnect", UpToMail},
    {"a megabyte of random bytes to the end of data",
     [](TPeerScript& s) { s.Replies["."] = {RandomBytes(1 << 20)}; },
     nullptr,
     "Malformed reply",
     "Connect,SendStart,Disconnect",
     {"HELO author", "RSET", "MAIL FROM:<player@home.test>", "RCPT TO:<author@bk.test>", "DATA", "."}},
    {"a multi-line reply ending in 554",
     [](TPeerScript& s) { s.Replies["."] = {"250-queued\r\n554 rejected\r\n"}; }, nullptr,
     "Reply code changes inside a multi-line reply", "Connect,SendStart,Disconnect", FullSession},
    {"replies sent with the greeting",
     [](TPeerScript& s) {
         // The greeting carries answers to every later command at once. The client must see
         // replies that came before their commands and give up before sending HELO, so the peer
         // records nothing.
         s.Greeting = {"220 hi\r\n250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n250 ok\r\n"};
     },
     nullptr,
     "Reply before its command",
     "Disconnect",
     {}},
    {"two replies to HELO",
     [](TPeerScript& s) { s.Replies["HELO"] = {"250 hello\r\n250 ok\r\n"}; },
     nullptr,
     "Reply before its command",
     "Connect,SendStart,Disconnect",
     {"HELO author"}},
    {"the end of data answered early",
     [](TPeerScript& s) {
         // The 250 arrives together with the 354, before the data has ended. The client must
         // refuse it without sending the data, so DATA is the last command recorded.
         s.Replies["DATA"] = {"354 go\r\n250 taken\r\n"};
         s.Replies["."] = Line("554 rejected");
     },
     nullptr,
     "Reply before its command",
     "Connect,SendStart,Disconnect",
     {"HELO author", "RSET", "MAIL FROM:<player@home.test>", "RCPT TO:<author@bk.test>", "DATA"}},
};

// Prints the case description in failure output instead of a byte dump of the struct.
void PrintTo(const TSessionCase& c, std::ostream* out) { *out << c.Name; }

class SmtpSession : public testing::TestWithParam<TSessionCase> {};

// Each case gets its own peer on a fresh port. Whatever the outcome, the client must end neither
// connected nor busy.
TEST_P(SmtpSession, CommandsEventsAndErrorFollowThePeer) {
    const TSessionCase& c = GetParam();
    TPeerScript script;
    if (c.Script) c.Script(script);
    TScriptedPeer peer(script);
    TWiredClient w(peer.Port());
    if (c.Setup) c.Setup(w);

    EXPECT_EQ(w.Run(), c.Error);
    EXPECT_EQ(w.EventList(), c.Events);
    EXPECT_FALSE(w.Client.Connected());
    EXPECT_FALSE(w.Client.Busy());
    EXPECT_EQ(peer.Commands(), c.Commands);
}

// Test names may hold only letters, digits and underscores, so every other character of the
// description is dropped: "greeting 421" becomes "greeting421".
std::string CaseName(const testing::TestParamInfo<TSessionCase>& info) {
    std::string name;
    for (const char* p = info.param.Name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// The three tables share one test body under separate prefixes.
INSTANTIATE_TEST_SUITE_P(Peer, SmtpSession, testing::ValuesIn(SessionCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Refusal, SmtpSession, testing::ValuesIn(RefusalCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Malformed, SmtpSession, testing::ValuesIn(MalformedCases), CaseName);

// What reaches the wire for a plain mail: header lines, the extra empty line,
// stuffed body lines; after success the recipients are gone, the text stays.
TEST(SmtpWire, PlainMailIsSentExactlyAndTheRecipientsCleared) {
    // The braces keep the declaration from being read as a function declaration.
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    w.Client.MailMessage.ToCarbonCopy = {"cc@bk.test"};
    w.Client.MailMessage.ToBlindCarbonCopy = {"hidden@bk.test"};
    // The body holds a lone "." and a line starting with a dot. The expected data shows each of
    // them with the dot doubled.
    w.Client.MailMessage.Body = {"Score 100", ".", ".hidden", "", "end"};
    ASSERT_EQ(w.Run(), "");

    EXPECT_EQ(peer.Data(), QByteArray("From: Player<player@home.test>\r\n"
                                      "To: author@bk.test\r\n"
                                      "CC: cc@bk.test\r\n"
                                      "Subject: Result\r\n"
                                      "Mime-Version: 1.0\r\n"
                                      "Content-Type: text/plain; charset=us-ascii\r\n"
                                      "\r\n"
                                      "\r\n"
                                      "Score 100\r\n"
                                      "..\r\n"
                                      "..hidden\r\n"
                                      "\r\n"
                                      "end\r\n"));
    // The blind copy gets its own RCPT even though it never appears in the header.
    const TCommands commands = peer.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RCPT TO:<hidden@bk.test>"), commands.end());
    // After success both recipient lists are empty, while the subject and all five body lines
    // remain.
    EXPECT_TRUE(w.Client.MailMessage.ToAddress.isEmpty());
    EXPECT_TRUE(w.Client.MailMessage.ToBlindCarbonCopy.isEmpty());
    EXPECT_EQ(w.Client.MailMessage.Subject, "Result");
    EXPECT_EQ(w.Client.MailMessage.Body.size(), 5);
}

// A handler that supplies the missing sender gets a header that shows it.
TEST(SmtpWire, MendedIncompleteHeaderIsSentAsMended) {
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    w.Client.MailMessage.FromAddress.clear();
    std::vector<int> kinds;
    // kind tells which part of the header was missing. The expectation shows a missing sender
    // reported as 1, with the handler asked only once.
    w.Client.OnHeaderIncomplete = [&](bool& handled, int kind) {
        kinds.push_back(kind);
        w.Client.MailMessage.FromAddress = "late@home.test";
        handled = true;
    };
    ASSERT_EQ(w.Run(), "");
    EXPECT_EQ(kinds, std::vector<int>{1});
    // Index 2 is MAIL FROM, after HELO and RSET.
    EXPECT_EQ(peer.Commands()[2], "MAIL FROM:<late@home.test>");
    EXPECT_TRUE(peer.Data().startsWith("From: Player<late@home.test>\r\n"));
}

// Line breaks inside values must not make commands or header lines of their own,
// and a body line holding "\r\n.\r\n" must not end the data early.
TEST(SmtpWire, LineBreaksInValuesInjectNothing) {
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    // Every value below carries CR, LF or both. The expected commands show each CR and each LF
    // turned into a space, so "author\r\nRSET" becomes "author  RSET" with two spaces.
    w.Client.UserID = "author\r\nRSET";
    TMailMessage& m = w.Client.MailMessage;
    m.FromName = "Eve\nBcc: victim@bk.test";
    m.FromAddress = "eve@home.test>\r\nRCPT TO:<victim@bk.test";
    m.ToAddress = {"author@bk.test\r\nRSET"};
    m.Subject = "Hi\r\nX-Evil: 1";
    // The first body line contains a data terminator: the expected data keeps its CR LF pairs as
    // line breaks and doubles the dot. The pair "\n\r" in the second line becomes a single line
    // break.
    m.Body = {"text\r\n.\r\nMAIL FROM:<eve@home.test>", "more\n\rlines"};
    ASSERT_EQ(w.Run(), "");

    EXPECT_EQ(peer.Commands(),
              (TCommands{"HELO author  RSET", "RSET", "MAIL FROM:<eve@home.test>  RCPT TO:<victim@bk.test>",
                         "RCPT TO:<author@bk.test  RSET>", "DATA", ".", "QUIT"}));
    const QByteArray data = peer.Data();
    for (const char* forbidden : {"\r\nBcc:", "\r\nX-Evil:", "\r\nRSET"})
        EXPECT_FALSE(data.contains(forbidden)) << forbidden;
    EXPECT_TRUE(data.contains("\r\nSubject: Hi  X-Evil: 1\r\n"));
    EXPECT_TRUE(data.endsWith("\r\n\r\ntext\r\n..\r\nMAIL FROM:<eve@home.test>\r\nmore\r\nlines\r\n"));
}

// Text leaves as Windows-1251, a character outside it as "?".
TEST(SmtpWire, TextGoesOutAsWindows1251) {
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    w.Client.MailMessage.Subject = QString::fromUtf8("Счёт №1");
    // The star has no Windows-1251 code, so it arrives as the '?' at the end of the body.
    w.Client.MailMessage.Body = {QString::fromUtf8("Игрок ★")};
    ASSERT_EQ(w.Run(), "");
    const QByteArray data = peer.Data();
    EXPECT_TRUE(data.contains("Subject: \xD1\xF7\xB8\xF2 \xB9\x31\r\n"));
    EXPECT_TRUE(data.endsWith("\r\n\xC8\xE3\xF0\xEE\xEA ?\r\n"));
}

// Failures before any TCP connection exists: nothing to disconnect.
TEST(SmtpConnect, LookupAndConnectionFailuresRaiseTheirTexts) {
    // The stalled listener lives for the whole loop, so its port stays unanswered for the case
    // that uses it.
    TStalledListener stalled;
    struct Case {
        const char* Host;
        uint16_t Port;
        int ResolveDelayMs;
        const char* Error;
        const char* Events;
    } cases[] = {
        {"no.such.host", 25, 0, "Null Remote Address", ""},
        {"slow.host", 25, 400, "Host Lookup Timed Out", ""},
        {"127.0.0.1", ClosedLoopbackPort(), 0, "Connection Failed", "ConnectionFailed"},
        {"127.0.0.1", stalled.Port(), 0, "Connection Timed out", "ConnectionFailed"},
    };
    for (const Case& c : cases) {
        // Every lookup fails after a chosen delay. With a 100 ms time-out, a 400 ms delay counts
        // as a timed-out lookup and 0 as a failed one.
        TSocketClient::SetResolver([delay = c.ResolveDelayMs](const std::string&) -> std::optional<uint32_t> {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            return std::nullopt;
        });
        // Port 0 is replaced right after from the case.
        TWiredClient w(0);
        w.Client.Host = c.Host;
        w.Client.Port = c.Port;
        w.Client.TimeOut = 100;
        EXPECT_EQ(w.Run(), c.Error) << c.Host;
        // Lookup failures fire no event at all. A failed TCP connect fires ConnectionFailed but no
        // Disconnect.
        EXPECT_EQ(w.EventList(), c.Events) << c.Host;
        EXPECT_FALSE(w.Client.Busy());
    }
    // Clearing the resolver keeps later tests from seeing the failing one.
    TSocketClient::SetResolver(nullptr);
}

// A name is looked up (here through the system's hosts file) and then connected.
TEST(SmtpConnect, HostNamesAreLookedUp) {
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    w.Client.Host = "localhost";
    EXPECT_EQ(w.Run(), "");
    EXPECT_EQ(peer.Commands(), FullSession);
}

// An unknown host offered to OnInvalidHost may be mended once.
TEST(SmtpConnect, InvalidHostHandlerMayNameAnotherHost) {
    TScriptedPeer peer{TPeerScript{}};
    TWiredClient w(peer.Port());
    w.Client.Host = "no.such.host";
    TSocketClient::SetResolver([](const std::string& host) -> std::optional<uint32_t> {
        if (host == "good.host") return htonl(INADDR_LOOPBACK);
        return std::nullopt;
    });
    // The handler switches to the new name and sets handled, after which the client tries the
    // lookup again.
    w.Client.OnInvalidHost = [&w](bool& handled) {
        w.Client.Host = "good.host";
        handled = true;
    };
    EXPECT_EQ(w.Run(), "");
    TSocketClient::SetResolver(nullptr);
    EXPECT_EQ(peer.Commands(), FullSession);
}

// The application keeps running while the client waits: a timer fires during a
// slow greeting and during a slow lookup, and a timer can cancel the wait.
TEST(SmtpResponsiveness, TimersFireWhileTheClientWaits) {
    TPeerScript slow;
    // The lookup takes 200 ms and the greeting comes 300 ms after the connection, about 500 ms in
    // all, of which the test requires at least 450.
    slow.GreetingDelayMs = 300;
    TScriptedPeer peer(slow);
    TSocketClient::SetResolver([](const std::string&) -> std::optional<uint32_t> {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return htonl(INADDR_LOOPBACK);
    });
    TWiredClient w(peer.Port());
    w.Client.Host = "slow.host";
    w.Client.TimeOut = 0;  // no limit: only the events keep things moving

    int ticks = 0;
    // Starts true, so a timer that never fires cannot pass the check.
    bool greetedAtFirstTick = true;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The first tick comes at about 20 ms, inside the slow lookup, so the greeting cannot have
        // been sent yet. Later ticks are only counted.
        if (ticks++ == 0) greetedAtFirstTick = peer.GreetingSent();
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(w.Run(), "");
    TSocketClient::SetResolver(nullptr);
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_FALSE(greetedAtFirstTick);
    EXPECT_GE(ticks, 10);  // some 25 intervals passed; a frozen loop would give 0
    EXPECT_EQ(peer.Commands(), FullSession);
}

// With no time limit, only a cancel from an event ends a wait that gets no answer.
TEST(SmtpResponsiveness, CancelFromAnEventEndsTheWait) {
    TPeerScript silent;
    silent.Greeting = {"", false, true};
    TScriptedPeer peer(silent);
    // Three waits with no time limit: a lookup, a connect into a full queue, and a greeting that
    // never comes.
    TStalledListener stalled;
    struct Case {
        const char* Host;
        uint16_t Port;
        const char* Error;
        const char* Events;
    } cases[] = {
        {"slow.host", peer.Port(), "Host Lookup Canceled", ""},
        {"127.0.0.1", stalled.Port(), "Connection Canceled", "ConnectionFailed"},
        {"127.0.0.1", peer.Port(), "Socket readln aborted", "Disconnect"},
    };
    TSocketClient::SetResolver([](const std::string&) -> std::optional<uint32_t> {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return htonl(INADDR_LOOPBACK);
    });
    for (const Case& c : cases) {
        TWiredClient w(c.Port);
        w.Client.Host = c.Host;
        w.Client.TimeOut = 0;
        // The cancel runs from the event loop, so it can end a wait only if the client keeps that
        // loop turning while it waits. At 50 ms it falls well inside each wait.
        QTimer::singleShot(50, [&w] { w.Client.Cancel(); });
        EXPECT_EQ(w.Run(), c.Error);
        EXPECT_EQ(w.EventList(), c.Events);
        // Even a cancelled lookup or connect must leave no connection behind.
        EXPECT_FALSE(w.Client.Connected());
    }
    TSocketClient::SetResolver(nullptr);
}

// A wait with no limit must not outlive the application: when it is told to
// quit, the mail is cancelled and the application's loop returns.
TEST(SmtpResponsiveness, QuittingTheApplicationEndsTheWait) {
    TPeerScript silent;
    silent.Greeting = {"", false, true};
    TScriptedPeer peer(silent);
    TWiredClient w(peer.Port());
    // 0 means no limit, so nothing but the application quitting can end the silent greeting.
    w.Client.TimeOut = 0;
    std::string error = "still waiting";
    // Run starts from inside the loop, so exec is already running when the quit arrives 100 ms
    // later.
    QTimer::singleShot(0, [&] { error = w.Run(); });
    QTimer::singleShot(100, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();  // a wait that outlives the quit hangs here (the test's time limit fails it)
    EXPECT_EQ(error, "Socket readln aborted");
    EXPECT_FALSE(w.Client.Connected());
    EXPECT_FALSE(w.Client.Busy());
    // The peer must see the client close its socket, which shows the connection was actually
    // dropped.
    EXPECT_TRUE(peer.WaitForHangUp(2000));
}

}  // namespace

int main(int argc, char** argv) {
    // The application object exists before any test, so the client's waits and the tests' timers
    // have an event loop to run on and a quit to react to.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
