#pragma once
// What can stand where a game file should be and must never be read as one:
// a named pipe (opening it waits for a writer), a link to /dev/zero (reading it
// never ends) and a folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

enum class TSpecial { NamedPipe, LinkToDevZero, Folder };

inline constexpr TSpecial AllSpecials[] = {TSpecial::NamedPipe, TSpecial::LinkToDevZero, TSpecial::Folder};

inline const char* SpecialName(TSpecial kind) {
    switch (kind) {
    case TSpecial::NamedPipe: return "named pipe";
    case TSpecial::LinkToDevZero: return "link to /dev/zero";
    case TSpecial::Folder: return "folder";
    }
    return "?";
}

// Makes one at path (nothing may be there yet); false when it cannot be made.
inline bool MakeSpecial(TSpecial kind, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case TSpecial::NamedPipe: return ::mkfifo(native.constData(), 0600) == 0;
    case TSpecial::LinkToDevZero: return ::symlink("/dev/zero", native.constData()) == 0;
    case TSpecial::Folder: return QDir().mkdir(path);
    }
    return false;
}

// Still what MakeSpecial made: nothing was renamed over it.
inline bool StillSpecial(TSpecial kind, const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    switch (kind) {
    case TSpecial::NamedPipe: return S_ISFIFO(st.st_mode);
    case TSpecial::LinkToDevZero: return S_ISLNK(st.st_mode);
    case TSpecial::Folder: return S_ISDIR(st.st_mode);
    }
    return false;
}
