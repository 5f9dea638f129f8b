// Mails sent to a real SMTP server (aiosmtpd on loopback) arrive byte for byte
// as they should: header order, the extra empty line, dot-stuffing undone by the
// server, and base64 attachment lines.

#include "net/SmtpClient.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// One external SMTP sink and one temporary folder are shared by every test in the suite. Each test
// gets a fresh client that sends as soon as it connects and disconnects on success.
class RealServer : public testing::Test {
protected:
    // The sink script is given the folder to store mails in, and its first line of output is read
    // as its listening port. If nothing arrives within 15 seconds, Port stays 0 and every test
    // stops in SetUp with the server's stderr.
    static void SetUpTestSuite() {
        Folder = new QTemporaryDir;
        Server = new QProcess;
        // The server goes with the test even if the test dies.
        Server->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        Server->start("/usr/bin/python3",
                      {QStringLiteral(BRIKKAMO_SOURCE_DIR "/tests/net/smtp_sink.py"), Folder->path()});
        // toUShort yields 0 for anything that is not a number, and SetUp treats that as a failed
        // start too.
        if (Server->waitForReadyRead(15000)) Port = Server->readLine().trimmed().toUShort();
    }

    static void TearDownTestSuite() {
        // SIGTERM is sent directly whenever a process id exists. Up to 5 seconds are then allowed
        // for the exit before both objects are deleted.
        if (Server->processId() > 0) ::kill(pid_t(Server->processId()), SIGTERM);
        Server->waitForFinished(5000);
        delete Server;
        delete Folder;
    }

    void SetUp() override {
        ASSERT_NE(Port, 0) << "aiosmtpd did not start: " << Server->readAllStandardError().toStdString();
        Client.Host = QStringLiteral("127.0.0.1");
        Client.Port = Port;
        Client.UserID = QStringLiteral("author");
        Client.TimeOut = 10000;
        Client.MailMessage.FromName = QStringLiteral("Player");
        Client.MailMessage.FromAddress = QStringLiteral("player@home.test");
        Client.MailMessage.ToAddress = {QStringLiteral("author@bk.test")};
        // Because sending starts inside OnConnect, the whole session runs within Connect.
        // OnSuccess counts the delivery and closes the connection.
        Client.OnConnect = [](TSmtpClient& c) { c.SendMail(); };
        Client.OnSuccess = [this](TSmtpClient& c) {
            ++Successes;
            c.Disconnect();
        };
    }

    // Sends and returns the next stored mail's data.
    QByteArray SendAndFetch() {
        EXPECT_NO_THROW(Client.Connect());
        // The success count is checked right after Connect returns, which holds only if the send
        // completed inside that call.
        EXPECT_EQ(Successes, 1);
        // Sent is static, so it keeps counting across the suite's tests. The files are looked up
        // as mail1, mail2 and so on, one pair per mail. The envelope must hold the sender and then
        // the recipient, one per line.
        ++Sent;
        QFile envelope(Folder->filePath(QStringLiteral("mail%1.env").arg(Sent)));
        EXPECT_TRUE(envelope.open(QIODevice::ReadOnly));
        EXPECT_EQ(envelope.readAll(), "player@home.test\nauthor@bk.test\n");
        QFile mail(Folder->filePath(QStringLiteral("mail%1.eml").arg(Sent)));
        EXPECT_TRUE(mail.open(QIODevice::ReadOnly));
        return mail.readAll();
    }

    static inline QTemporaryDir* Folder = nullptr;
    static inline QProcess* Server = nullptr;
    static inline uint16_t Port = 0;
    static inline int Sent = 0;
    TSmtpClient Client;
    int Successes = 0;
};

// The expected bytes show the header, the empty line that ends it, one more empty line, and the
// lines "." and ".starts with a dot" arriving as written.
TEST_F(RealServer, PlainTextMailArrivesExactly) {
    Client.MailMessage.Subject = QStringLiteral("Brikka result");
    Client.MailMessage.Body = {"Name: Player", ".", ".starts with a dot", "", "Score: 1234"};
    EXPECT_EQ(SendAndFetch(), QByteArray("From: Player<player@home.test>\r\n"
                                         "To: author@bk.test\r\n"
                                         "Subject: Brikka result\r\n"
                                         "Mime-Version: 1.0\r\n"
                                         "Content-Type: text/plain; charset=us-ascii\r\n"
                                         "\r\n"
                                         "\r\n"
                                         "Name: Player\r\n"
                                         ".\r\n"
                                         ".starts with a dot\r\n"
                                         "\r\n"
                                         "Score: 1234\r\n"));
}

// 46 bytes encode to 64 base64 characters ending in "==". The attachment must therefore arrive as
// one 60-character line and one 4-character line.
TEST_F(RealServer, AttachmentArrivesAsBase64LinesOf60) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("Stones.brk"));
    QByteArray contents;
    // Multiplying by 37 and adding 11 spreads the values over the byte range, so the content is
    // not one repeated value.
    for (int i = 0; i < 46; ++i) contents.append(char(i * 37 + 11));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    Client.MailMessage.Subject = QStringLiteral("New scheme");
    Client.MailMessage.Body = {"A scheme of mine."};
    Client.MailMessage.Attachments = {path};
    const QByteArray mail = SendAndFetch();

    // The boundary is random, so it is taken from the received header and then used to build the
    // exact expected mail.
    const QRegularExpression boundaryShape("boundary=\"(====================54535[a-y]{6}====)\"");
    const auto match = boundaryShape.match(QString::fromLatin1(mail));
    ASSERT_TRUE(match.hasMatch()) << mail.toStdString();
    const QByteArray b = match.captured(1).toLatin1();
    const QByteArray base64 = contents.toBase64();
    ASSERT_EQ(base64.size(), 64);
    EXPECT_TRUE(base64.endsWith("=="));
    EXPECT_EQ(mail,
              "From: Player<player@home.test>\r\n"
              "To: author@bk.test\r\n"
              "Subject: New scheme\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"" +
                  b +
                  "\"\r\n"
                  "\r\n"
                  "\r\n"
                  "--" +
                  b +
                  "\r\n"
                  "Content-Type: text/plain; charset=us-ascii\r\n"
                  "\r\n"
                  "A scheme of mine.\r\n"
                  "--" +
                  b +
                  "\r\n"
                  "Content-Type: application/octet-stream; name=\"Stones.brk\"\r\n"
                  "Content-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename=\"Stones.brk\"\r\n"
                  "\r\n" +
                  base64.left(60) + "\r\n" + base64.mid(60) +
                  "\r\n"
                  "--" +
                  b + "--\r\n");
    // A successful send also empties the message's attachment list.
    EXPECT_TRUE(Client.MailMessage.Attachments.isEmpty());
}

}  // namespace
