/*
 * Reads SMTP replies line by line: TSmtpReplyReader checks each line's code and separator and
 * tracks whether the reply has ended, while ParseSmtpReply cuts a byte buffer into lines for it.
 */
#include "net/SmtpReply.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rest of a line after its code: nothing but the line's end, or a
// separator and text. CR alone before the line feed is the end too.
bool EndsLine(const QByteArray& line, qsizetype at) {
    const qsizetype rest = line.size() - at;
    return rest == 0 || (rest == 1 && line[at] == '\n') ||
           (rest == 2 && line[at] == '\r' && line[at + 1] == '\n');
}

}  // namespace

TSmtpReplyReader::TState TSmtpReplyReader::Fail(const char* why) {
    FError = why;
    return FState = TState::Malformed;
}

TSmtpReplyReader::TState TSmtpReplyReader::Feed(const QByteArray& line) {
    if (FState != TState::NeedMore) return Fail("Reply continues after its end");
    if (line.size() > MaxLineLength) return Fail("Reply line too long");
    if (line.size() < 3 || line[0] < '2' || line[0] > '5' || !IsDigit(line[1]) || !IsDigit(line[2]))
        return Fail("Malformed reply");
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    // When EndsLine fails the line has at least four bytes, so line[3] exists: "250-x" continues,
    // "250 ok" ends, "2500" is refused.
    const bool last = EndsLine(line, 3) || line[3] == ' ';
    if (!last && line[3] != '-') return Fail("Malformed reply");
    // The first line fixes the code; later lines only have to repeat it.
    if (FFirstLine.isEmpty()) {
        FCode = code;
        FFirstLine = line;
    } else if (code != FCode) {
        return Fail("Reply code changes inside a multi-line reply");
    }
    if (last) FState = TState::Complete;
    return FState;
}

TSmtpReplyParse ParseSmtpReply(const QByteArray& bytes) {
    TSmtpReplyParse result;
    TSmtpReplyReader reader;
    qsizetype at = 0;
    while (reader.State() == TSmtpReplyReader::TState::NeedMore) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype length = (end < 0 ? bytes.size() : end + 1) - at;
        // Length is checked before the missing line feed, so an unfinished line already too long
        // is an error rather than something to wait for.
        if (length > TSmtpReplyReader::MaxLineLength) {
            result.Error = "Reply line too long";
            break;
        }
        if (end < 0) break;  // wait for the rest of the line
        reader.Feed(bytes.mid(at, length));
        at = end + 1;
    }
    result.Code = reader.Code();
    if (reader.State() == TSmtpReplyReader::TState::Malformed) result.Error = reader.Error();
    if (reader.State() == TSmtpReplyReader::TState::Complete) {
        result.Complete = true;
        // Consumed is set only for a complete reply; otherwise it stays 0.
        result.Consumed = at;
    }
    return result;
}
