#pragma once
// Files the game reads and writes whole: the settings, the champions table and
// the bricks schemes. A reader takes only a regular file (links followed) and
// no more bytes than its format can hold, so a named pipe never blocks it and a
// device never fills the memory. A save leaves either the whole new file or the
// whole old one, also when the disk is full.

#include <QByteArray>
#include <QString>

enum class TReadStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a folder, a named pipe, a device...
    TooLarge,    // more than the bound
    Failed,      // could not be opened or read (permissions, an I/O error)
};

struct TWholeRead {
    TReadStatus Status = TReadStatus::Failed;
    QByteArray Bytes;  // the whole file when Ok
    QString Reason;    // why not, for the reader's message; empty when Ok
};

TWholeRead ReadWholeRegularFile(const QString& path, qint64 maxBytes);

// Replaces path with bytes through a temporary file beside it, checking every
// write, the flush and the sync before the rename. Refuses a target that is
// read-only or not a regular file. False with the reason when nothing changed.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString& reason);

// Whether SaveWholeFile could replace path as far as can be told without
// writing: the target, if there, is a regular file that may be written, and
// its folder takes the temporary file.
bool WholeFileReplaceable(const QString& path);

// For tests: while not negative, a save writes at most this many bytes and then
// fails as on a full disk. -1 turns it off.
void SetSaveSpaceForTests(qint64 bytes);
