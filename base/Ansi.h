#pragma once
// Text in files, settings and mails is single-byte Windows-1251; inside the
// program it is QString. These convert at the edges.

#include <QByteArray>
#include <QString>

// A character with no code in Windows-1251 becomes '?'.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
