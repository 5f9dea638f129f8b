// libFuzzer target: a stream of SMTP replies. Today it covers the reply numbers
// of each line as the client cuts them (everything up to a line feed); feeding
// the stream to the whole client (greeting, HELO, MAIL FROM, RCPT TO, DATA,
// ".", QUIT) belongs in FeedClient once the client can read its replies from
// something other than a socket.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "fuzz/FuzzCheck.h"
#include "net/MailFormat.h"

namespace {

// The number a reply line stands for, worked out the slow way: up to ten
// leading digits, anything past 32767 held at 32767 so it stays a refusal.
int16_t ExpectedNumber(const QByteArray& line) {
    int64_t value = 0;
    for (qsizetype i = 0; i < line.size() && i < 10; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return int16_t(value > 32767 ? 32767 : value);
}

// Not wired yet: the whole client run against `replies` as its peer's answers.
void FeedClient(const QByteArray& replies) { (void)replies; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray replies(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype at = 0;
    while (at < replies.size()) {
        const qsizetype end = replies.indexOf('\n', at);
        const QByteArray line = replies.mid(at, end < 0 ? -1 : end + 1 - at);
        FUZZ_CHECK(MailFormat::ReplyNumberOf(line) == ExpectedNumber(line));
        at += line.size();
    }
    FeedClient(replies);
    return 0;
}
