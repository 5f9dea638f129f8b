// Replies read from a byte stream without a socket: only a three-digit code
// (2xx to 5xx) followed by a space, a hyphen or the line's end counts, and a
// multi-line reply is read whole, one code throughout.

#include "net/SmtpReply.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(SmtpReply, WellFormedRepliesGiveTheirCodeAndLength) {
    struct Case {
        QByteArray Bytes;
        int Code;
        qsizetype Consumed;
    } cases[] = {
        {"250 ok\r\n", 250, 8},
        {"250\r\n", 250, 5},
        {"354 go ahead\n", 354, 13},  // a bare line feed ends a line as well
        {"250-a\r\n250-b\r\n250 c\r\n", 250, 21},
        {"250-a\r\n250\r\n221 next\r\n", 250, 12},  // the next reply stays unread
        {"599 odd but well-formed\r\n", 599, 25},
    };
    for (const Case& c : cases) {
        const TSmtpReplyParse r = ParseSmtpReply(c.Bytes);
        EXPECT_TRUE(r.Complete) << c.Bytes.constData();
        EXPECT_EQ(r.Error, "") << c.Bytes.constData();
        EXPECT_EQ(r.Code, c.Code) << c.Bytes.constData();
        EXPECT_EQ(r.Consumed, c.Consumed) << c.Bytes.constData();
    }
}

TEST(SmtpReply, AnUnfinishedReplyWaitsForMore) {
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("250 o"), QByteArray("250-a\r\n"), QByteArray("250-a\r\n250 b")}) {
        const TSmtpReplyParse r = ParseSmtpReply(bytes);
        EXPECT_FALSE(r.Complete) << bytes.constData();
        EXPECT_EQ(r.Error, "") << bytes.constData();
    }
}

// Each of these counted as a number that passes (0, or its leading digits) before.
TEST(SmtpReply, AnythingButACodeIsAProtocolError) {
    struct Case {
        QByteArray Bytes;
        const char* Error;
    } cases[] = {
        {"ok\r\n", "Malformed reply"},
        {"\r\n", "Malformed reply"},
        {"25\r\n", "Malformed reply"},
        {"25 ok\r\n", "Malformed reply"},
        {"2500 ok\r\n", "Malformed reply"},
        {"250ok\r\n", "Malformed reply"},
        {"250\tok\r\n", "Malformed reply"},
        {" 250 ok\r\n", "Malformed reply"},
        {"150 not smtp\r\n", "Malformed reply"},
        {"600 beyond\r\n", "Malformed reply"},
        {"0250 ok\r\n", "Malformed reply"},
        {"250-a\r\n ok\r\n", "Malformed reply"},  // a continuation must repeat the code
        {"250-a\r\n554 no\r\n", "Reply code changes inside a multi-line reply"},
        {QByteArray("250 ") + QByteArray(70000, 'x') + "\r\n", "Reply line too long"},
        {QByteArray(70000, 'x'), "Reply line too long"},  // no line feed ever comes
    };
    for (const Case& c : cases) {
        const TSmtpReplyParse r = ParseSmtpReply(c.Bytes);
        EXPECT_FALSE(r.Complete) << c.Bytes.left(20).constData();
        EXPECT_EQ(r.Error, c.Error) << c.Bytes.left(20).constData();
    }
}

TEST(SmtpReply, RandomBytesAreNeverAReply) {
    std::mt19937 random(16);
    for (int run = 0; run < 20; ++run) {
        QByteArray bytes(1 << 16, '\0');
        for (char& b : bytes) b = char(random());
        EXPECT_FALSE(ParseSmtpReply(bytes).Complete) << run;
    }
}

TEST(SmtpReply, TheReaderTakesNoLineAfterTheEnd) {
    TSmtpReplyReader reader;
    EXPECT_EQ(reader.Feed("250-a\r\n"), TSmtpReplyReader::TState::NeedMore);
    EXPECT_EQ(reader.Feed("250 b\r\n"), TSmtpReplyReader::TState::Complete);
    EXPECT_EQ(reader.FirstLine(), "250-a\r\n");
    EXPECT_EQ(reader.Feed("250 c\r\n"), TSmtpReplyReader::TState::Malformed);
    reader.Reset();
    EXPECT_EQ(reader.Feed("421 bye\r\n"), TSmtpReplyReader::TState::Complete);
    EXPECT_EQ(reader.Code(), 421);
}

}  // namespace
