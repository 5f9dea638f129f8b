#pragma once
// One mail as the sending windows fill it in; TSmtpClient turns it into header
// lines and a body stream.

#include <QString>
#include <QStringList>

class TMailMessage {
public:
    QString FromName;
    QString FromAddress;
    QStringList ToAddress;
    QStringList ToCarbonCopy;
    QStringList ToBlindCarbonCopy;  // never written into the header
    QString Subject;
    QString LocalProgram;  // the "X-Mailer" field
    QString ReplyTo;
    QString Date;
    QStringList Body;         // lines without line breaks
    QStringList Attachments;  // file paths
};
