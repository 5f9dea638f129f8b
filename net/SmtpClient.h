#pragma once
// The mail-sending client of the send-result window and the bricks file builder:
// one SMTP connection per message, progress reported through events. It has no
// thread of its own; its waits keep the application's events flowing.

#include "net/MailFormat.h"
#include "net/MailMessage.h"
#include "net/SocketClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

// A refusal by the server (the reply line is the text) or a fault of the request.
class ESmtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSmtpClient {
public:
    using TNotify = std::function<void(TSmtpClient& Sender)>;
    using THandledEvent = std::function<void(bool& Handled)>;
    using TFileEvent = std::function<void(TSmtpClient& Sender, const QString& FileName)>;

    TSmtpClient() = default;
    TSmtpClient(const TSmtpClient&) = delete;
    TSmtpClient& operator=(const TSmtpClient&) = delete;

    // Connection settings.
    QString Host;
    uint16_t Port = 25;
    QString UserID;   // the word sent with HELO
    int TimeOut = 0;  // milliseconds for each lookup, connection set-up, whole reply and send; 0 = no limit
    int ReportLevel = 0;  // 0: no status texts; above 0: each command and reply through OnStatus
    TEncodeType EncodeType = TEncodeType::etMime;
    TSubType SubType = TSubType::mtPlain;
    QString Charset = QStringLiteral("us-ascii");
    bool ClearParams = true;  // empty the recipient and attachment lists after a send

    TMailMessage MailMessage;

    // Events, fired in the order the operations below describe.
    TNotify OnConnect;
    TNotify OnConnectionFailed;
    TNotify OnSendStart;
    TNotify OnSuccess;
    TNotify OnFailure;
    THandledEvent OnAuthenticationFailed;  // set Handled to send HELO once more
    // Kind 1: no sender address; 2: no recipient. Set Handled after mending the message.
    std::function<void(bool& Handled, int Kind)> OnHeaderIncomplete;
    std::function<void(TSmtpClient& Sender, const QString& Entry)> OnRecipientNotFound;
    TNotify OnConnectionRequired;
    THandledEvent OnInvalidHost;  // set Handled after changing Host to look it up once more
    TNotify OnDisconnect;
    std::function<void(TSmtpClient& Sender, const QString& Status)> OnStatus;
    TFileEvent OnAttachmentNotFound;
    TFileEvent OnEncodeStart;
    TFileEvent OnEncodeEnd;
    std::function<void(TSmtpClient& Sender, qint64 Sent, qint64 Total)> OnPacketSent;

    // Opens the connection, reads the greeting and sends HELO; then fires OnConnect.
    // An error after the TCP connection exists (OnConnect's handler included)
    // disconnects before it reaches the caller.
    void Connect();
    // Sends MailMessage over the open connection: OnSendStart, then OnSuccess or
    // OnFailure. Does nothing while a Connect or SendMail of this client is under way.
    void SendMail();
    // QUIT, then close; raises the reply line when QUIT was refused.
    void Disconnect();
    // Sends one command line and reads its whole reply; sets ReplyNumber and
    // ReplyLine (the reply's first line). A reply that is not a well-formed
    // code, or bytes that arrived before the command went, raise an error.
    void Transaction(const QString& command);
    // Ends the wait under way (and the operation with it).
    void Cancel() { FSocket.Cancel(); }

    bool Connected() const { return FSocket.Connected(); }
    bool Busy() const { return FBusy; }
    int16_t ReplyNumber = 0;
    QByteArray ReplyLine;     // the last reply line as received, CR LF included
    QStringList FinalHeader;  // the header lines of the mail being sent

private:
    void OpenConnection();
    // Reads a whole reply, continuation lines included; sets ReplyNumber and ReplyLine.
    void ReadReply();
    // Sends the bytes of a command, after checking no reply came unasked.
    void SendCommandBytes(const QByteArray& bytes);
    void Greet();
    // Builds FinalHeader and FBody; a missing attachment ends here.
    void BuildMessage();
    void CheckHeader();
    void SendRecipients();
    void SendData();
    void Status(const QString& text);
    // Disconnect for the error path: never raises, so the first error is the one reported.
    void DisconnectQuietly();
    [[noreturn]] void RaiseReply() const;

    TSocketClient FSocket;
    bool FBusy = false;
    QByteArray FBody;
    QString FBoundary;
};

// Applies BRIKKAMO_SMTP_HOST and BRIKKAMO_SMTP_PORT from the environment when set;
// a port that is not a number from 1 to 65535 is left alone.
void ApplySmtpOverrides(TSmtpClient& client);
