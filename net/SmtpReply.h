#pragma once
// SMTP replies as the client reads them: a three-digit code (first digit 2 to
// 5) followed by a space, a hyphen or the end of the line; hyphen lines are
// continued by further lines of the same code up to the one that is not.
// Anything else is a protocol error, never a number that happens to pass.
// Kept apart from the socket so a reply stream can be checked without one.

#include <QByteArray>

#include <string>

class TSmtpReplyReader {
public:
    enum class TState { NeedMore, Complete, Malformed };

    // The longest line taken, line feed included (as the socket reads them).
    static constexpr int MaxLineLength = 65536;

    // Takes the next line of the reply, its line feed included. After Complete
    // or Malformed further lines are refused until Reset.
    TState Feed(const QByteArray& line);
    void Reset() { *this = TSmtpReplyReader(); }

    TState State() const { return FState; }
    // The reply's code once its first line was taken; 0 before.
    int Code() const { return FCode; }
    // The first line as received, line break included.
    const QByteArray& FirstLine() const { return FFirstLine; }
    // Why the reply was refused; empty unless Malformed.
    const std::string& Error() const { return FError; }

private:
    TState Fail(const char* why);

    TState FState = TState::NeedMore;
    int FCode = 0;
    QByteArray FFirstLine;
    std::string FError;
};

// One reply read from the front of a byte stream, as the client reads it.
struct TSmtpReplyParse {
    bool Complete = false;   // a whole well-formed reply was there
    int Code = 0;            // its code (set from the first line on)
    qsizetype Consumed = 0;  // bytes up to the end of the reply's last line
    std::string Error;       // not empty: the stream breaks the protocol
};

// Splits bytes into lines (at most MaxLineLength each) and feeds them to a
// reader until the reply is complete, malformed or the bytes run out; a last
// line without its line feed is left for more bytes.
TSmtpReplyParse ParseSmtpReply(const QByteArray& bytes);
