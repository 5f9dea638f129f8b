#pragma once
// File names of the game are not letter-case sensitive (schemes, music, the
// shipped folders), as on the system it was first written for. The one
// resolver of such names.

#include <QString>
#include <QStringList>

// The entry of folder named name, letter case ignored; empty when there is none.
QString EntryNoCase(const QString& folder, const QString& name);

// The path with each part matched without regard to letter case where the
// exact name does not exist, as a Windows file system resolves names.
QString ResolveNoCase(const QString& path);

// The file name (relative, "\\" or "/" between folders) in the first folder
// that holds it as a file, letter case ignored; else in the first folder.
QString FileInFolders(const QStringList& folders, const QString& name);
