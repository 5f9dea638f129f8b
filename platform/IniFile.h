#pragma once
// The settings file: an initialisation file of [sections] and key=value lines in
// Windows-1251. Names are compared without regard to letter case, a missing key
// or file gives the caller's default, and every write that changes the file
// reaches the disk at once, replacing it whole so a crash or a full disk never
// leaves half a file.
// The file is parsed once per change, not once per key read.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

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
    // file cannot be written (also when it is there but could not be read: a
    // named pipe, a file over 1 MB); the file then stays as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Fills a file that has no content yet with section and its entries, in
    // their order: the bytes that writing each entry in turn would leave, but
    // in one replacement of the file. Throws as the writes do.
    void WriteNewSection(const QString& section, const QList<QPair<QString, QString>>& entries);

    // No settings file is larger; anything larger is not read.
    static constexpr qint64 MaxFileBytes = 1 << 20;

private:
    struct TParsed;
    QString Path;
    bool InMemory = false;
    // The file as last parsed, and the directory entry it was parsed from (in
    // memory: the values as written).
    mutable std::shared_ptr<const TParsed> Parsed;

    // Replaces the file with data (in memory: keeps it); throws as the writes do.
    void Store(const QByteArray& data);
    // The file parsed, again only when it changed on disk since.
    const TParsed& Current() const;
    static void Parse(TParsed& parsed, const QByteArray& bytes);
    // The value of key in section, or a null string when there is none.
    QString Find(const QString& section, const QString& key) const;
    static QString FindIn(const TParsed& parsed, const QString& section, const QString& key);
};
