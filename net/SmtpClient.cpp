/*
 * Drives one SMTP session over TSocketClient. Connect opens the socket, reads the greeting and
 * sends HELO; SendMail builds the header and body first, then runs RSET, MAIL FROM, RCPT TO, DATA,
 * the body and the closing dot; Disconnect sends QUIT and closes. Each command passes through
 * Transaction, which flattens, sends and reads a whole reply with TSmtpReplyReader, leaving
 * ReplyNumber and ReplyLine for the caller to test. FBusy is shared by Connect and SendMail, and
 * failures surface as ESmtpError or ESockError.
 */
#include "net/SmtpClient.h"

#include "net/SmtpReply.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <exception>

namespace {

const QByteArray CrLf("\r\n");

// What may stay of a reply line in an error text: the line without its line break.
std::string ReplyText(const QByteArray& line) {
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return text.toStdString();
}

}  // namespace

void TSmtpClient::Status(const QString& text) {
    if (ReportLevel > 0 && OnStatus) OnStatus(*this, text.trimmed());
}

void TSmtpClient::RaiseReply() const { throw ESmtpError(ReplyText(ReplyLine)); }

void TSmtpClient::ReadReply() {
    // The time-out bounds the whole reply, so endless continuation lines end too.
    const auto start = std::chrono::steady_clock::now();
    TSmtpReplyReader reader;
    while (reader.State() == TSmtpReplyReader::TState::NeedMore) {
        if (TimeOut > 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (spent.count() >= TimeOut) throw ESockError("Socket readln aborted");
            // Each line gets only what is left of the budget: with TimeOut 5000 and 3200 ms spent,
            // the socket waits at most 1800 ms for the next line.
            FSocket.TimeOut = int(TimeOut - spent.count());
        }
        const QByteArray line = FSocket.ReadLine();
        // The peer went away where a reply is due: that is never an answer.
        if (line.isEmpty()) throw ESockError("Connection closed by server", true);
        Status(QString::fromLatin1(line));
        reader.Feed(line);
    }
    FSocket.TimeOut = TimeOut;
    if (reader.State() == TSmtpReplyReader::TState::Malformed) throw ESmtpError(reader.Error());
    // Only the first line and the code are kept; continuation lines were checked by the reader and
    // passed to Status alone.
    ReplyLine = reader.FirstLine();
    ReplyNumber = int16_t(reader.Code());
}

void TSmtpClient::SendCommandBytes(const QByteArray& bytes) {
    // Bytes that came before they were asked for would pass for the answer to
    // this command, whatever the server makes of it.
    if (FSocket.InputWaiting()) throw ESmtpError("Reply before its command");
    FSocket.TimeOut = TimeOut;
    FSocket.Send(bytes);
}

void TSmtpClient::Transaction(const QString& command) {
    // Cleared first, so a send or read that throws leaves 0 rather than the previous command's
    // number.
    ReplyNumber = 0;
    // A line break inside a value would start a command of its own.
    const QString line = MailFormat::OneLine(command);
    Status(line);
    SendCommandBytes(MailFormat::EncodeText(line) + CrLf);
    ReadReply();
}

void TSmtpClient::OpenConnection() {
    using R = TSocketClient::TWaitResult;
    FSocket.TimeOut = TimeOut;
    uint32_t address = 0;
    R found = FSocket.Lookup(Host, address);
    // A handler that sets Handled gets exactly one more lookup of Host, and that second result is
    // final.
    if (found == R::Failed && OnInvalidHost) {
        bool handled = false;
        OnInvalidHost(handled);
        if (handled) found = FSocket.Lookup(Host, address);
    }
    switch (found) {
    case R::TimedOut: throw ESockError("Host Lookup Timed Out");
    case R::Canceled: throw ESockError("Host Lookup Canceled");
    case R::Failed: throw ESockError("Null Remote Address");
    case R::Done: break;
    }
    const R opened = FSocket.Open(address, Port);
    if (opened == R::Done) return;
    if (OnConnectionFailed) OnConnectionFailed(*this);
    throw ESockError(opened == R::TimedOut   ? "Connection Timed out"
                     : opened == R::Canceled ? "Connection Canceled"
                                             : "Connection Failed");
}

void TSmtpClient::Greet() {
    ReadReply();
    if (ReplyNumber >= 400) RaiseReply();
    bool retried = false;
    for (;;) {
        Transaction(QStringLiteral("HELO ") + UserID);
        // Any reply below 300 accepts HELO; otherwise OnAuthenticationFailed may ask for one
        // retry, and a second refusal always ends in Authentication failed.
        if (ReplyNumber < 300) return;
        if (!retried && OnAuthenticationFailed) {
            retried = true;
            bool handled = false;
            OnAuthenticationFailed(handled);
            if (handled) continue;
        }
        throw ESmtpError("Authentication failed");
    }
}

void TSmtpClient::Connect() {
    // When FBusy was already set on entry, Connect leaves it set, so only the operation that set
    // it clears it.
    const bool wasBusy = FBusy;
    FBusy = true;
    try {
        if (FSocket.Connected() || FSocket.Opening()) throw ESmtpError("Already connected");
        OpenConnection();
        // Only failures after the TCP connection exists close it; an OpenConnection error leaves
        // no session to end.
        try {
            Greet();
        } catch (...) {
            DisconnectQuietly();
            throw;
        }
    } catch (...) {
        if (!wasBusy) FBusy = false;
        throw;
    }
    if (!wasBusy) FBusy = false;
    if (!OnConnect) return;
    // The windows send from here; a failed send must not leave the connection
    // open, or every later attempt would end in "Already connected".
    try {
        OnConnect(*this);
    } catch (...) {
        DisconnectQuietly();
        throw;
    }
}

void TSmtpClient::BuildMessage() {
    const TMailMessage& m = MailMessage;
    // A boundary is chosen only for mails with attachments; an empty one makes HeaderLines write a
    // single-part content type and skips the multipart pieces.
    FBoundary = m.Attachments.isEmpty() ? QString() : MailFormat::NewBoundary();
    FinalHeader = MailFormat::HeaderLines(m, SubType, Charset, FBoundary);
    if (FBoundary.isEmpty()) {
        FBody = MailFormat::StuffedLines(m.Body);
        return;
    }
    FBody = MailFormat::TextPartHead(FBoundary, Charset) + MailFormat::StuffedLines(m.Body);
    const QStringList attachments = m.Attachments;  // a handler below may change the list
    for (const QString& path : attachments) {
        QFile file(path);
        // A missing or unreadable file fires OnAttachmentNotFound and aborts the send; SendMail
        // builds before checking the connection, so no command has gone out yet.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            if (OnAttachmentNotFound) OnAttachmentNotFound(*this, path);
            throw ESmtpError("Cannot open file \"" + path.toStdString() + "\"");
        }
        const QByteArray contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw ESmtpError("Cannot read file \"" + path.toStdString() + "\"");
        if (OnEncodeStart) OnEncodeStart(*this, path);
        FBody += MailFormat::AttachmentPart(FBoundary, MailFormat::FileNameOf(path), contents);
        if (OnEncodeEnd) OnEncodeEnd(*this, path);
    }
    FBody += MailFormat::ClosingBoundary(FBoundary);
}

void TSmtpClient::CheckHeader() {
    const auto complete = [this] {
        const TMailMessage& m = MailMessage;
        return !m.FromAddress.isEmpty() &&
               !(m.ToAddress.isEmpty() && m.ToCarbonCopy.isEmpty() && m.ToBlindCarbonCopy.isEmpty());
    };
    if (complete()) return;
    bool handled = false;
    // Kind 1 is reported whenever the sender is missing, even when the recipients are missing too.
    if (OnHeaderIncomplete) OnHeaderIncomplete(handled, MailMessage.FromAddress.isEmpty() ? 1 : 2);
    if (!handled || !complete()) throw ESmtpError("Incomplete Header");
    // The handler mended the message: the header must show what is sent.
    FinalHeader = MailFormat::HeaderLines(MailMessage, SubType, Charset, FBoundary);
}

void TSmtpClient::SendRecipients() {
    const TMailMessage& m = MailMessage;
    // To, CC and BCC entries get RCPT commands in that order; BCC appears only here, and entries
    // whose extracted address is empty are skipped.
    const QStringList lists[] = {m.ToAddress, m.ToCarbonCopy, m.ToBlindCarbonCopy};
    for (const QStringList& list : lists) {
        for (const QString& entry : list) {
            const QString address = MailFormat::ExtractAddress(entry);
            if (address.isEmpty()) continue;
            Transaction(QStringLiteral("RCPT TO:<") + address + QLatin1Char('>'));
            // A refused recipient alone does not stop the mail; DATA and "." decide.
            if (ReplyNumber > 300 && OnRecipientNotFound) OnRecipientNotFound(*this, entry);
        }
    }
}

void TSmtpClient::SendData() {
    QByteArray head;
    for (const QString& line : FinalHeader) head += MailFormat::EncodeText(line) + CrLf;
    head += CrLf + CrLf;
    // The header goes through SendCommandBytes so unasked input is still caught; the body packets
    // then go straight to the socket.
    SendCommandBytes(head);
    constexpr qsizetype Packet = 64 * 1024;
    for (qsizetype at = 0; at < FBody.size(); at += Packet) {
        FSocket.Send(FBody.mid(at, Packet));
        // Progress is cumulative: a 150000-byte body reports 65536, 131072 and 150000, each
        // against 150000.
        if (OnPacketSent) OnPacketSent(*this, std::min(at + Packet, FBody.size()), FBody.size());
    }
    // The lone dot ends the data, and its reply is the server's verdict on the whole mail, which
    // SendMail tests next.
    Transaction(QStringLiteral("."));
}

void TSmtpClient::SendMail() {
    if (FBusy) return;
    FBusy = true;
    try {
        BuildMessage();
        if (!Connected()) {
            if (OnConnectionRequired) OnConnectionRequired(*this);
            throw ESmtpError("Not Connected");
        }
        CheckHeader();
        if (OnSendStart) OnSendStart(*this);
        // RSET clears transaction state left on the server by an earlier failed send before MAIL
        // FROM starts a new one.
        Transaction(QStringLiteral("RSET"));
        if (ReplyNumber >= 400) RaiseReply();
        Transaction(QStringLiteral("MAIL FROM:<") + MailMessage.FromAddress + QLatin1Char('>'));
        if (ReplyNumber >= 400) RaiseReply();
        SendRecipients();
        Transaction(QStringLiteral("DATA"));
        if (ReplyNumber >= 400) RaiseReply();
        SendData();
        if (ReplyNumber >= 400) {
            if (OnFailure) OnFailure(*this);
            RaiseReply();
        }
        // Only the recipient and attachment lists are emptied; sender, subject and body stay for
        // the next mail.
        if (ClearParams) {
            MailMessage.ToAddress.clear();
            MailMessage.ToCarbonCopy.clear();
            MailMessage.ToBlindCarbonCopy.clear();
            MailMessage.Attachments.clear();
        }
    } catch (...) {
        FBusy = false;
        throw;
    }
    // FBusy is cleared before OnSuccess, so its handler can start another SendMail.
    FBusy = false;
    if (OnSuccess) OnSuccess(*this);
}

void TSmtpClient::Disconnect() {
    if (!FSocket.Connected()) return;
    std::exception_ptr failure;
    try {
        Transaction(QStringLiteral("QUIT"));
    } catch (const ESockError& e) {
        // A server that hung up already has ended the session as QUIT would.
        if (!e.PeerGone) failure = std::current_exception();
    } catch (...) {
        // A reply out of order or malformed: the socket is closed all the same.
        failure = std::current_exception();
    }
    // Close and OnDisconnect come before any saved error is rethrown, so the socket ends closed
    // whatever QUIT produced.
    FSocket.Close();
    if (OnDisconnect) OnDisconnect(*this);
    if (failure) std::rethrow_exception(failure);
    if (ReplyNumber >= 340) RaiseReply();
}

void TSmtpClient::DisconnectQuietly() {
    try {
        Disconnect();
    } catch (...) {
        FSocket.Close();
    }
}

void ApplySmtpOverrides(TSmtpClient& client) {
    // Host and port are read separately: "587" sets the port, while "0", "70000" or "abc" leave it
    // alone, and a set host still applies either way.
    const QString host = qEnvironmentVariable("BRIKKAMO_SMTP_HOST").trimmed();
    if (!host.isEmpty()) client.Host = host;
    bool ok = false;
    const uint port = qEnvironmentVariable("BRIKKAMO_SMTP_PORT").trimmed().toUInt(&ok);
    if (ok && port >= 1 && port <= 65535) client.Port = uint16_t(port);
}
