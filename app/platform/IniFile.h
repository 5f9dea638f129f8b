#pragma once
// The settings file: an initialisation file of [sections] and key=value lines in
// Windows-1251. Names are compared without regard to letter case, a missing key
// or file gives the caller's default, and every write reaches the disk at once,
// replacing the file whole so a crash never leaves half a file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TIniFile {
public:
    // keepInMemory: the file is read once, if it is there, and never written;
    // the values written live in memory (a player whose settings folder
    // cannot be written still plays with them).
    explicit TIniFile(const QString& fileName, bool keepInMemory = false);

    // The full path of the file.
    QString FileName() const { return Path; }

    // What ReadString finds for key in section in a file holding content; a null
    // string when there is no such entry. The reads of the file go through it.
    static QString FindIn(const QByteArray& content, const QString& section, const QString& key);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a decimal integer gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer; any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Each throws std::runtime_error("Unable to write to <full path>") when the
    // file cannot be written; the file then stays as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Fills a file that has no content yet with section and its entries, in
    // their order: the bytes that writing each entry in turn would leave, but
    // in one replacement of the file. Throws as the writes do.
    void WriteNewSection(const QString& section, const QList<QPair<QString, QString>>& entries);

private:
    QString Path;
    bool InMemory = false;
    QList<QByteArray> MemoryLines;

    // The value of key in section, or a null string when there is none.
    QString Find(const QString& section, const QString& key) const;
    static QString FindIn(const QList<QByteArray>& lines, const QString& section, const QString& key);
};
