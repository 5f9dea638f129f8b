/*
 * Reads and writes the initialisation file as a list of raw byte lines. Each read splits the file,
 * or the copy kept in memory, into lines, finds the section's span and scans it for the key,
 * turning bytes into text through FromAnsi. Each write loads the whole line list, replaces or
 * inserts one entry, and then either keeps the list in memory or writes every line back through
 * QSaveFile, using the line end the file already had. The first section whose name matches is the
 * one used, and within it the first matching key.
 */
#include "app/platform/IniFile.h"

#include "app/platform/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>
#include <unistd.h>

namespace {

struct TRawFile {
    QList<QByteArray> Lines;  // without their line ends, bytes as stored
    bool Crlf = false;        // the file ends its lines with CR LF
    bool Unreadable = false;  // the file is there but could not be read
};

// Splits on LF and drops the empty piece after a final line end, so "a\r\nb\r\n" gives the two
// lines "a" and "b" with Crlf set. One CR-ended line anywhere marks the whole file as CR LF.
TRawFile SplitRaw(const QByteArray& all) {
    TRawFile raw;
    raw.Lines = all.split('\n');
    if (!raw.Lines.isEmpty() && raw.Lines.back().isEmpty()) raw.Lines.pop_back();
    for (QByteArray& line : raw.Lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
            raw.Crlf = true;
        }
    }
    return raw;
}

// A missing file gives no lines and is not Unreadable, so a write creates it; only a file that
// exists but will not open refuses writes.
TRawFile ReadRaw(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        TRawFile raw;
        raw.Unreadable = f.exists();
        return raw;
    }
    return SplitRaw(f.readAll());
}

// The section named on a "[name]" line; a null string for any other line.
QString SectionOf(const QByteArray& line) {
    // Only the text between '[' and the first ']' counts, and anything after the ']' is ignored; a
    // '[' with no ']' is not a header.
    const QString s = FromAnsi(line).trimmed();
    if (!s.startsWith(QLatin1Char('['))) return {};
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    if (close < 0) return {};
    return s.mid(1, close - 1).trimmed();
}

// Splits a "key=value" line; false for comments, blank lines and lines without '='.
bool SplitEntry(const QByteArray& line, QString& key, QString& value) {
    const QString s = FromAnsi(line);
    const QString t = s.trimmed();
    // A line starting with '[' is never an entry. The '=' is searched in the untrimmed line and
    // both sides are trimmed, so " a = b " gives key "a" and value "b".
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = s.left(eq).trimmed();
    value = s.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where section's lines lie: [first, end). first is -1 when there is no such section.
struct TSpan {
    qsizetype First = -1;
    qsizetype End = -1;
};

// The first header whose name matches opens the span, and the next header of any name closes it;
// later headers with the same name are never looked at. For example, with "[A]", "x=1", "[B]",
// "y=2" and section B, the span is First 3, End 4.
TSpan FindSection(const QList<QByteArray>& lines, const QString& section) {
    TSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = SectionOf(lines[i]);
        if (name.isNull()) continue;
        if (span.First >= 0) {
            span.End = i;
            return span;
        }
        if (SameName(name, section)) span.First = i + 1;
    }
    if (span.First >= 0) span.End = lines.size();
    return span;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName, bool keepInMemory)
    : Path(QFileInfo(fileName).absoluteFilePath()), InMemory(keepInMemory) {
    // An unreadable or missing file leaves MemoryLines empty, so every read gives its default.
    if (InMemory) MemoryLines = ReadRaw(Path).Lines;
}

QString TIniFile::Find(const QString& section, const QString& key) const {
    if (InMemory) return FindIn(MemoryLines, section, key);
    return FindIn(ReadRaw(Path).Lines, section, key);
}

QString TIniFile::FindIn(const QByteArray& content, const QString& section, const QString& key) {
    return FindIn(SplitRaw(content).Lines, section, key);
}

QString TIniFile::FindIn(const QList<QByteArray>& lines, const QString& section, const QString& key) {
    const TSpan span = FindSection(lines, section);
    // When the section is missing, First is -1 and the i >= 0 test ends the loop at once.
    for (qsizetype i = span.First; i >= 0 && i < span.End; ++i) {
        QString k, v;
        // A present but empty value comes back as a non-null empty string, so callers can tell it
        // from a missing key.
        if (SplitEntry(lines[i], k, v) && SameName(k, key)) return v.isNull() ? QString("") : v;
    }
    return {};
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString v = Find(section, key);
    return v.isNull() ? def : v;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // toInt fails on a null string, so a missing key and a value such as "12abc" both give def.
    const int v = Find(section, key).toInt(&ok, 10);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // For example, "2" and "-1" read as true, while "yes" reads as def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Built before any work so that every refusal below throws the same message.
    const std::runtime_error refused(("Unable to write to " + Path).toStdString());
    // A line break inside a value would split it into lines of its own.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    TRawFile raw;
    // The in-memory list never sets Unreadable, so writes in memory always go ahead.
    if (InMemory) raw.Lines = MemoryLines;
    else raw = ReadRaw(Path);
    // Writing a file we cannot read would drop every other setting in it.
    if (raw.Unreadable) throw refused;
    const QByteArray value8 = ToAnsi(flat);
    const QByteArray entry = ToAnsi(key) + '=' + value8;
    const TSpan span = FindSection(raw.Lines, section);
    if (span.First < 0) {
        // A missing section is appended at the end of the file with its one entry; no blank line
        // is added before it.
        raw.Lines.append('[' + ToAnsi(section) + ']');
        raw.Lines.append(entry);
    } else {
        // insertAt follows the line after the last non-blank one seen, so a new key lands after
        // the section's last entry and before the blank lines ahead of the next header. For
        // example, "[S]", "a=1", "", "[T]" inserts at index 2.
        qsizetype insertAt = span.First;
        bool replaced = false;
        for (qsizetype i = span.First; i < span.End; ++i) {
            QString k, v;
            if (SplitEntry(raw.Lines[i], k, v) && SameName(k, key)) {
                raw.Lines[i] = ToAnsi(k) + '=' + value8;  // the key keeps its spelling
                replaced = true;
                break;
            }
            if (!raw.Lines[i].trimmed().isEmpty()) insertAt = i + 1;
        }
        if (!replaced) raw.Lines.insert(insertAt, entry);
    }

    if (InMemory) {
        MemoryLines = raw.Lines;
        return;
    }

    // The platform refuses a read-only file even where the folder would allow
    // replacing it.
    const QByteArray native = QFile::encodeName(Path);
    if (QFileInfo::exists(Path) && ::access(native.constData(), W_OK) != 0) throw refused;

    // Every line is written with the one end chosen here, so a file mixing ends comes out all CR
    // LF, and a new file gets LF.
    const QByteArray eol = raw.Crlf ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray data;
    for (const QByteArray& line : raw.Lines) data += line + eol;

    // QSaveFile writes a temporary file that only commit puts in place of the target, so any
    // failure before that leaves the old file as it was.
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly)) throw refused;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        throw refused;
    }
    if (!f.commit()) throw refused;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteInteger(section, key, value ? 1 : 0);
}

void TIniFile::WriteNewSection(const QString& section, const QList<QPair<QString, QString>>& entries) {
    const std::runtime_error refused(("Unable to write to " + Path).toStdString());
    // The whole content is built here with LF ends and replaces the file in one commit, whatever
    // the file held before.
    QByteArray data = '[' + ToAnsi(section) + "]\n";
    for (const auto& [key, value] : entries) {
        QString flat = value;
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        data += ToAnsi(key) + '=' + ToAnsi(flat) + '\n';
    }
    const QByteArray native = QFile::encodeName(Path);
    if (QFileInfo::exists(Path) && ::access(native.constData(), W_OK) != 0) throw refused;
    // A full disk lets a buffered write fail and the commit succeed: write unbuffered.
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(data) != data.size()) {
        // Discards the temporary file so the target stays untouched.
        f.cancelWriting();
        throw refused;
    }
    if (!f.commit()) throw refused;
}
