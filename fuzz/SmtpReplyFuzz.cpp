// libFuzzer target: a stream of SMTP replies read one after another as the
// client reads them. Every reply taken must carry a code that its first line
// spells out, and a stream is either taken whole, refused, or waits for more.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "fuzz/FuzzCheck.h"
#include "net/SmtpReply.h"

namespace {

// The code the first line stands for, worked out the slow way; 0 when it has none.
int CodeOfLine(const QByteArray& line) {
    if (line.size() < 3) return 0;
    const char a = line.at(0), b = line.at(1), c = line.at(2);
    if (a < '2' || a > '5' || b < '0' || b > '9' || c < '0' || c > '9') return 0;
    if (line.size() > 3 && line.at(3) != ' ' && line.at(3) != '-' && line.at(3) != '\r' && line.at(3) != '\n')
        return 0;
    return (a - '0') * 100 + (b - '0') * 10 + (c - '0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray rest(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    while (!rest.isEmpty()) {
        const TSmtpReplyParse reply = ParseSmtpReply(rest);
        FUZZ_CHECK(reply.Consumed >= 0 && reply.Consumed <= rest.size());
        if (!reply.Error.empty()) {
            FUZZ_CHECK(!reply.Complete);
            break;
        }
        if (!reply.Complete) break;  // waits for more bytes
        FUZZ_CHECK(reply.Consumed > 0);
        FUZZ_CHECK(reply.Code >= 200 && reply.Code <= 599);
        FUZZ_CHECK(reply.Code == CodeOfLine(rest.left(reply.Consumed)));
        FUZZ_CHECK(rest.at(reply.Consumed - 1) == '\n');
        rest.remove(0, reply.Consumed);
    }
    return 0;
}
