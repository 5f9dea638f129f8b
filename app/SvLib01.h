#pragma once
// Small file, list and text routines shared by the windows.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// True when no other copy of the program runs; holds the lock until exit.
bool IsOnlyCopy();
// Creates the file empty, or empties it; throws std::runtime_error on failure.
void CreateEmptyFile(const QString& fileName);
// The whole file; throws std::runtime_error when it cannot be read.
QByteArray ReadWholeFile(const QString& fileName);

// Upper-casing of the Windows-1251 code page: a-z to A-Z, E0..FF to C0..DF.
QChar UpCaseChar(QChar c);
QString UpCaseString(const QString& s);
// Shuffles the list in place (re-seeding the generator first); every order is equally likely.
void ShuffleStrings(QStringList& list);
// Replaces list by the names of the entries matching mask whose last three
// characters are MID or RMI in any letter case, in the order found.
void ListMusicFiles(const QString& mask, QStringList& list);
