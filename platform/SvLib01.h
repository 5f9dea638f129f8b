#pragma once
// Small file routines shared by the windows: the single-copy lock, empty and whole files.

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when no other copy of the program runs; holds the lock until exit.
bool IsOnlyCopy();
// Creates the file empty, or empties it; throws std::runtime_error on failure.
void CreateEmptyFile(const QString& fileName);
// The whole file; throws std::runtime_error when it cannot be read.
QByteArray ReadWholeFile(const QString& fileName);
