/*
 * Addresses an SMTP client to the contact mailbox and drives one send at a time, turning the
 * client's events into prompt texts and the send button's state. Send sets the flags, then runs
 * the window's preparation and Connect; the event methods send the mail on connection, show
 * progress, and either report delivery or re-enable the button through Retry.
 */
#include "champions/DeveloperMail.h"

#include "cipher/RsaLib.h"
#include "net/SmtpClient.h"

#include <QAbstractButton>
#include <QLabel>

#include <utility>

void AddressToDeveloper(TSmtpClient& client) {
    client.Host = QStringLiteral("smtp.") + ContactDomain();
    client.UserID = ContactLocalPart();
    client.Port = 25;
    client.EncodeType = TEncodeType::etMime;
    client.SubType = TSubType::mtPlain;
    client.Charset = QStringLiteral("us-ascii");
    client.ClearParams = true;
    client.MailMessage.FromAddress = ContactMailbox();
    client.MailMessage.ToAddress = QStringList{ContactMailbox()};
}

TDeveloperMail::TDeveloperMail(TSmtpClient& client, QLabel* prompt, QAbstractButton* sendButton,
                               QString deliveredText)
    : Client(client), Prompt(prompt), SendButton(sendButton), DeliveredText(std::move(deliveredText)) {
    Client.TimeOut = DeveloperMailTimeOut;
}

void TDeveloperMail::Cancel() {
    if (SendUnderWay) Client.Cancel();
}

// SendUnderWay stays true until Connect returns, so clicks during the exchange are ignored;
// Delivered is reset for each new send.
void TDeveloperMail::Send(const std::function<void()>& prepare) {
    if (SendUnderWay) return;
    SendButton->setEnabled(false);
    Prompt->setText(QStringLiteral("Connection..."));
    SendUnderWay = true;
    Delivered = false;
    try {
        prepare();
        ApplySmtpOverrides(Client);
        Client.Connect();
    } catch (...) {
        // Whatever went wrong, including while preparing, the player may try again.
        if (!Delivered) Retry(QStringLiteral("Connection failed :("));
    }
    SendUnderWay = false;
}

void TDeveloperMail::Connected() { Client.SendMail(); }

void TDeveloperMail::SendStarted() { Prompt->setText(QStringLiteral("Send data...")); }

// Delivered is set before Disconnect, so an error thrown after the server took the mail leaves the
// delivered text and the button off.
void TDeveloperMail::Succeeded() {
    Delivered = true;
    Prompt->setText(DeliveredText);
    Client.Disconnect();
}

void TDeveloperMail::ConnectionFailed() { Retry(QStringLiteral("Connection failed :(")); }

void TDeveloperMail::Failed() { Retry(QStringLiteral("Failure :(")); }

void TDeveloperMail::AuthenticationFailed(bool& handled) {
    handled = false;  // no second HELO
    Retry(QStringLiteral("Authentication failed :("));
}

void TDeveloperMail::Retry(const QString& text) {
    Prompt->setText(text);
    SendButton->setEnabled(true);
}
