#pragma once
// The music's list and text routines: Windows-1251 upper-casing, shuffling and
// the listing of MIDI files.

#include <QChar>
#include <QString>
#include <QStringList>

// Upper-casing of the Windows-1251 code page: a-z to A-Z, E0..FF to C0..DF.
QChar UpCaseChar(QChar c);
QString UpCaseString(const QString& s);
// Shuffles the list in place (re-seeding the generator first); every order is equally likely.
void ShuffleStrings(QStringList& list);
// Replaces list by the names of the entries matching mask whose last three
// characters are MID or RMI in any letter case, in the order found.
void ListMusicFiles(const QString& mask, QStringList& list);
