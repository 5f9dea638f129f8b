#pragma once
// What the two mail senders (the send-result window and the bricks file
// builder) share: a client addressed to the developer, and one send whose
// progress shows in the window's prompt, with the send button on only where
// another try makes sense.

#include "net/SmtpClient.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;

// Host "smtp." + the contact domain, HELO word its local part, the contact
// mailbox as sender address and only recipient; port 25, plain us-ascii MIME,
// lists emptied after a send. The contact text is deciphered afresh for each
// use; the plain text is never kept.
void AddressToDeveloper(TSmtpClient& client);

// The window's handlers of the six events a send answers, in the order
// connect, send start, success, failure, connection failed, authentication failed.
template <class TWindow>
struct TMailHandlers {
    void (TWindow::*Connect)();
    void (TWindow::*SendStart)();
    void (TWindow::*Success)();
    void (TWindow::*Failure)();
    void (TWindow::*ConnectionFailed)();
    void (TWindow::*AuthenticationFailed)(bool& handled);
};

// Hands the client's events to the window's handlers.
template <class TWindow>
void WireMailEvents(TSmtpClient& client, TWindow* window, const TMailHandlers<TWindow>& on) {
    client.OnConnect = [window, on](TSmtpClient&) { (window->*on.Connect)(); };
    client.OnSendStart = [window, on](TSmtpClient&) { (window->*on.SendStart)(); };
    client.OnSuccess = [window, on](TSmtpClient&) { (window->*on.Success)(); };
    client.OnFailure = [window, on](TSmtpClient&) { (window->*on.Failure)(); };
    client.OnConnectionFailed = [window, on](TSmtpClient&) { (window->*on.ConnectionFailed)(); };
    client.OnAuthenticationFailed = [window, on](bool& handled) {
        (window->*on.AuthenticationFailed)(handled);
    };
}

// How long a sender waits for the server at each step (lookup, connection,
// each reply) before the send ends as failed.
constexpr int DeveloperMailTimeOut = 30000;

class TDeveloperMail {
public:
    // None of the pointers is owned; all must outlive this object. The
    // client's TimeOut becomes DeveloperMailTimeOut (a test may shorten it).
    TDeveloperMail(TSmtpClient& client, QLabel* prompt, QAbstractButton* sendButton, QString deliveredText);

    // Button off and "Connection..."; then prepare (the window fills the
    // message), the environment's overrides and Connect, whose events come
    // back to the handlers below. Any error ends in "Connection failed :(" with
    // the button on, except after delivery: a mail the server took stays
    // reported as delivered, so it is not sent twice. Does nothing while a
    // send is under way.
    void Send(const std::function<void()>& prepare);
    bool Sending() const { return SendUnderWay; }
    // Ends a send under way (its window closes): the connection is closed and
    // Send returns as after a failure. Does nothing otherwise.
    void Cancel();

    // The client's events.
    void Connected();
    void SendStarted();
    void Succeeded();
    void ConnectionFailed();
    void Failed();
    void AuthenticationFailed(bool& handled);

private:
    void Retry(const QString& text);

    TSmtpClient& Client;
    QLabel* Prompt;
    QAbstractButton* SendButton;
    QString DeliveredText;
    bool SendUnderWay = false;
    bool Delivered = false;
};
