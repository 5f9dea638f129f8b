// The wire pieces of a mail, without a network.

#include "net/MailFormat.h"
#include "net/SmtpClient.h"

#include "base/Random.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Each entry goes through ExtractAddress. The first bracketed address wins over later ones, an
// unclosed bracket reads on to the end, text up to a colon and from a later colon is dropped, and
// empty brackets or an empty entry give an empty address.
TEST(MailFormat, RecipientEntriesYieldTheirAddress) {
    struct Case {
        const char* Entry;
        const char* Address;
    } cases[] = {
        {"author@bk.test", "author@bk.test"},
        {"Author <author@bk.test>", "author@bk.test"},
        {"<a@b.test> <c@d.test>", "a@b.test"},
        {"Author <author@bk.test", "author@bk.test"},  // no closing bracket: to the end
        {"mailto:author@bk.test", "author@bk.test"},
        {"x:author@bk.test:y", "author@bk.test"},
        {"<>", ""},
        {"", ""},
    };
    // The entry is streamed after a failed check so that the failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(MailFormat::ExtractAddress(c.Entry), c.Address) << c.Entry;
}

// Base64 turns every 3 bytes into 4 characters, so a full line of 45 bytes gives 60 characters. 46
// bytes give 60 and then 4 (one byte padded to a quartet), and 100 bytes give 60, 60 and 16,
// because the last 10 bytes need four groups.
TEST(MailFormat, Base64LinesHold45BytesEach) {
    struct Case {
        int Size;
        std::vector<int> LineLengths;
    } cases[] = {{0, {}}, {1, {4}}, {45, {60}}, {46, {60, 4}}, {90, {60, 60}}, {100, {60, 60, 16}}};
    for (const Case& c : cases) {
        QByteArray data(c.Size, '\0');
        // Multiplying by 7 gives varied bytes, so the round trip checks real content rather than a
        // run of zeros.
        for (int i = 0; i < c.Size; ++i) data[i] = char(i * 7);
        const QByteArray text = MailFormat::Base64Lines(data);
        QList<QByteArray> lines = text.split('\n');
        // Splitting on LF leaves an empty last piece only when the text ends with a line feed. An
        // empty input gives a single empty piece and no lines at all.
        ASSERT_TRUE(lines.takeLast().isEmpty()) << c.Size;  // every line ends CR LF
        std::vector<int> lengths;
        for (const QByteArray& l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            // One is subtracted from each length for the CR that comes before the LF.
            lengths.push_back(int(l.size()) - 1);
        }
        EXPECT_EQ(lengths, c.LineLengths) << c.Size;
        // Removing every CR LF and decoding must give back the input exactly, so the line breaks
        // add nothing to the payload.
        EXPECT_EQ(QByteArray::fromBase64(QByteArray(text).replace("\r\n", "")), data) << c.Size;
    }
    // 46 bytes leave one byte in the last group, which base64 pads with two '=' signs just before
    // the final CR LF.
    EXPECT_TRUE(MailFormat::Base64Lines(QByteArray(46, 'a')).endsWith("==\r\n"));
}

// The letters start at index 25, after twenty '=' signs and five digits, and are followed by four
// '=' signs.
TEST(MailFormat, BoundaryHasSixLettersFromAToY) {
    const QRegularExpression shape("^====================54535[a-y]{6}====$");
    RandSeed(1);
    const QString first = MailFormat::NewBoundary();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    QString letters;
    // 200 boundaries give 1200 letters, enough for both ends of the range a to y to show up while
    // 'z' never does.
    for (int i = 0; i < 200; ++i) letters += MailFormat::NewBoundary().mid(25, 6);
    EXPECT_TRUE(letters.contains('a'));
    EXPECT_TRUE(letters.contains('y'));
    EXPECT_FALSE(letters.contains('z'));
    // Seeding with 1 again and drawing again must reproduce the first boundary exactly.
    RandSeed(1);
    EXPECT_EQ(MailFormat::NewBoundary(), first);  // drawn from the program's one generator
}

// Plain ASCII passes through unchanged, and each character the code page holds becomes one byte.
// Each character it lacks, such as the two ideographs, becomes one '?'.
TEST(MailFormat, TextBecomesWindows1251) {
    struct Case {
        QString Text;
        QByteArray Bytes;
    } cases[] = {
        {"plain", "plain"},
        {QString::fromUtf8("Ёж №5 «да»"), "\xA8\xE6 \xB9\x35 \xAB\xE4\xE0\xBB"},
        {QString::fromUtf8("日本"), "??"},
        {QString::fromUtf8("a😀b"), "a?b"},  // one character outside the plane, one "?"
        {QString::fromUtf8("€"), "\x88"},
    };
    for (const Case& c : cases) EXPECT_EQ(MailFormat::EncodeText(c.Text), c.Bytes) << c.Text.toStdString();
}

TEST(MailFormat, HeaderLinesComeInTheirOrderAndOnlyWhenSet) {
    TMailMessage m;
    m.FromName = "Player";
    m.FromAddress = "p@home.test";
    m.ToAddress = {"a@bk.test", "b@bk.test"};
    m.ToCarbonCopy = {"c@bk.test"};
    m.ToBlindCarbonCopy = {"hidden@bk.test"};
    m.Subject = "S";
    m.LocalProgram = "Brikkamo";
    m.ReplyTo = "r@home.test";
    m.Date = "today";
    // The order is From, To, CC, Subject, X-Mailer, Reply-To, Date and then the two MIME lines.
    // Blind copies never get a header line, and an empty boundary gives a single-part type built
    // from the subtype and charset.
    EXPECT_EQ(MailFormat::HeaderLines(m, TSubType::mtHtml, "us-ascii", ""),
              (QStringList{"From: Player<p@home.test>", "To: a@bk.test,b@bk.test", "CC: c@bk.test",
                           "Subject: S", "X-Mailer: Brikkamo", "Reply-To: r@home.test", "Date: today",
                           "Mime-Version: 1.0", "Content-Type: text/html; charset=us-ascii"}));

    // With only a sender set, the empty name leaves nothing before the bracket and every optional
    // line is left out. A non-empty boundary makes the type multipart/mixed even though the
    // subtype is plain.
    TMailMessage bare;
    bare.FromAddress = "p@home.test";
    bare.ToBlindCarbonCopy = {"hidden@bk.test"};
    EXPECT_EQ(MailFormat::HeaderLines(bare, TSubType::mtPlain, "us-ascii", "==B=="),
              (QStringList{"From: <p@home.test>", "Mime-Version: 1.0",
                           "Content-Type: multipart/mixed; boundary=\"==B==\""}));
}

TEST(MailFormat, AttachmentNamesAreTheLastPathPartAndCannotBreakTheHeader) {
    // Only what follows the last '/' is kept, and a name without any slash comes back unchanged.
    EXPECT_EQ(MailFormat::FileNameOf("/home/p/Bricks/My.brk"), "My.brk");
    EXPECT_EQ(MailFormat::FileNameOf("My.brk"), "My.brk");
    // The name holds a double quote, a CR and an LF. In the expected part the quote becomes an
    // apostrophe and CR and LF each become a space, so the quoted name can neither close early nor
    // start a header line. "abc" encodes to "YWJj".
    const QByteArray part = MailFormat::AttachmentPart("B", "a\"b\r\nX: y.brk", "abc");
    EXPECT_EQ(part, QByteArray("--B\r\n"
                               "Content-Type: application/octet-stream; name=\"a'b  X: y.brk\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "Content-Disposition: attachment; filename=\"a'b  X: y.brk\"\r\n"
                               "\r\n"
                               "YWJj\r\n"));
}

TEST(SockErrors, TextDescribesTheErrorOrGivesItsNumber) {
    // A known errno gives its description, and any other number falls back to a text that carries
    // the number itself.
    EXPECT_EQ(SockErrorText(ECONNREFUSED), "Connection refused");
    EXPECT_EQ(SockErrorText(99999), "Unknown Error No. 99999");
}

// Each case sets or removes the two override variables, then applies them to a client whose host
// starts as smtp.bk.test and whose port stays at its default of 25. An empty host or port 0
// changes nothing, a padded host is trimmed, and a port above 65535 or with trailing letters is
// ignored.
TEST(SmtpOverrides, EnvironmentNamesHostAndPort) {
    struct Case {
        const char* Host;
        const char* Port;
        const char* WantHost;
        int WantPort;
    } cases[] = {
        {nullptr, nullptr, "smtp.bk.test", 25}, {"127.0.0.1", "2525", "127.0.0.1", 2525},
        {"", "0", "smtp.bk.test", 25},          {" localhost ", "70000", "localhost", 25},
        {nullptr, "25x", "smtp.bk.test", 25},
    };
    for (const Case& c : cases) {
        // A null field removes the variable entirely, which differs from the empty-string case.
        c.Host ? setenv("BRIKKAMO_SMTP_HOST", c.Host, 1) : unsetenv("BRIKKAMO_SMTP_HOST");
        c.Port ? setenv("BRIKKAMO_SMTP_PORT", c.Port, 1) : unsetenv("BRIKKAMO_SMTP_PORT");
        TSmtpClient client;
        client.Host = "smtp.bk.test";
        ApplySmtpOverrides(client);
        EXPECT_EQ(client.Host, c.WantHost);
        EXPECT_EQ(client.Port, c.WantPort);
    }
    // Both variables are removed afterwards, so later tests in the same process see the default
    // host and port.
    unsetenv("BRIKKAMO_SMTP_HOST");
    unsetenv("BRIKKAMO_SMTP_PORT");
}

}  // namespace
