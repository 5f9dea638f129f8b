#include "platform/IniFile.h"

#include "base/Ansi.h"
#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>
#include <sys/stat.h>
#include <time.h>

namespace {

// What tells that the file changed on disk: a save renames a new file in
// (another inode), an edit in place changes the size or the times.
struct TStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{}, Changed{};

    bool operator==(const TStamp& o) const {
        return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
               Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec &&
               Changed.tv_sec == o.Changed.tv_sec && Changed.tv_nsec == o.Changed.tv_nsec;
    }
};

TStamp StampOf(const QString& path) {
    TStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.Modified = st.st_mtim;
    stamp.Changed = st.st_ctim;
    return stamp;
}

// The section named on a "[name]" line; a null string for any other line.
QString SectionOf(const QString& line) {
    const QString s = line.trimmed();
    if (!s.startsWith(QLatin1Char('['))) return {};
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    if (close < 0) return {};
    return s.mid(1, close - 1).trimmed();
}

// Splits a "key=value" line; false for comments, blank lines and lines without '='.
bool SplitEntry(const QString& s, QString& key, QString& value) {
    const QString t = s.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = s.left(eq).trimmed();
    value = s.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString NameKey(const QString& name) { return name.toCaseFolded(); }

// Where section's lines lie: [first, end). first is -1 when there is no such section.
struct TSpan {
    qsizetype First = -1;
    qsizetype End = -1;
};

TSpan FindSection(const QStringList& lines, const QString& section) {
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

struct TIniFile::TParsed {
    TStamp Stamp;
    QByteArray Bytes;         // the file's content as read or written
    QList<QByteArray> Lines;  // without their line ends, bytes as stored
    QStringList Texts;        // the same lines decoded
    bool Crlf = false;        // the file ends its lines with CR LF
    bool Unreadable = false;  // the file is there but could not be read
    bool Keep = false;        // may serve later reads while the stamp holds
    // Section, then key, both case-folded: the value of the first such key in
    // the first block of that section, as a lookup in the lines would find it.
    QHash<QString, QHash<QString, QString>> Values;
};

TIniFile::TIniFile(const QString& fileName, bool keepInMemory)
    : Path(QFileInfo(fileName).absoluteFilePath()), InMemory(keepInMemory) {
    if (!InMemory) return;
    auto parsed = std::make_shared<TParsed>();
    const TWholeRead read = ReadWholeRegularFile(Path, MaxFileBytes);
    if (read.Status == TReadStatus::Ok) Parse(*parsed, read.Bytes);
    Parsed = std::move(parsed);
}

namespace {

// A file changed less than this long ago may change again with the same times
// (the clock of file times is coarse), so its parse is not kept.
constexpr time_t SettleSeconds = 2;

bool Settled(const timespec& modified) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec > SettleSeconds;
}

}  // namespace

void TIniFile::Parse(TParsed& parsed, const QByteArray& bytes) {
    parsed.Bytes = bytes;
    QList<QByteArray>& lines = parsed.Lines;
    lines = bytes.split('\n');
    // One byte is one character in the code page, so the text decoded once
    // splits into the same lines.
    QStringList& texts = parsed.Texts;
    texts = FromAnsi(bytes).split(QLatin1Char('\n'));
    if (texts.size() != lines.size()) {
        texts.clear();
        for (const QByteArray& line : lines) texts.append(FromAnsi(line));
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.pop_back();
        texts.pop_back();
    }
    QString section;
    bool inFirstBlock = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].endsWith('\r')) {
            lines[i].chop(1);
            texts[i].chop(1);
            parsed.Crlf = true;
        }
        const QString name = SectionOf(texts[i]);
        if (!name.isNull()) {
            section = NameKey(name);
            inFirstBlock = !parsed.Values.contains(section);
            if (inFirstBlock) parsed.Values.insert(section, {});
            continue;
        }
        QString k, v;
        if (!inFirstBlock || !SplitEntry(texts[i], k, v)) continue;
        QHash<QString, QString>& values = parsed.Values[section];
        const QString key = NameKey(k);
        if (!values.contains(key)) values.insert(key, v.isNull() ? QString("") : v);
    }
}

const TIniFile::TParsed& TIniFile::Current() const {
    if (InMemory) return *Parsed;
    const TStamp stamp = StampOf(Path);
    if (Parsed && Parsed->Keep && Parsed->Stamp == stamp) return *Parsed;

    auto parsed = std::make_shared<TParsed>();
    parsed->Stamp = stamp;
    parsed->Keep = stamp.Exists && Settled(stamp.Modified);
    const TWholeRead read = ReadWholeRegularFile(Path, MaxFileBytes);
    parsed->Unreadable = read.Status != TReadStatus::Ok && read.Status != TReadStatus::Missing;
    if (read.Status == TReadStatus::Ok) Parse(*parsed, read.Bytes);
    Parsed = std::move(parsed);
    return *Parsed;
}

QString TIniFile::Find(const QString& section, const QString& key) const {
    return FindIn(Current(), section, key);
}

QString TIniFile::FindIn(const TParsed& parsed, const QString& section, const QString& key) {
    const auto s = parsed.Values.constFind(NameKey(section));
    if (s == parsed.Values.constEnd()) return {};
    return s->value(NameKey(key));
}

QString TIniFile::FindIn(const QByteArray& content, const QString& section, const QString& key) {
    TParsed parsed;
    Parse(parsed, content);
    return FindIn(parsed, section, key);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString v = Find(section, key);
    return v.isNull() ? def : v;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = Find(section, key).toInt(&ok, 10);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const std::runtime_error refused(("Unable to write to " + Path).toStdString());
    // A line break inside a value would split it into lines of its own.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    const TParsed& parsed = Current();
    // Writing a file we cannot read would drop every other setting in it.
    if (parsed.Unreadable && !InMemory) throw refused;
    QList<QByteArray> lines = parsed.Lines;
    const QByteArray value8 = ToAnsi(flat);
    const QByteArray entry = ToAnsi(key) + '=' + value8;
    const TSpan span = FindSection(parsed.Texts, section);
    if (span.First < 0) {
        lines.append('[' + ToAnsi(section) + ']');
        lines.append(entry);
    } else {
        qsizetype insertAt = span.First;
        bool replaced = false;
        for (qsizetype i = span.First; i < span.End; ++i) {
            QString k, v;
            if (SplitEntry(parsed.Texts[i], k, v) && SameName(k, key)) {
                lines[i] = ToAnsi(k) + '=' + value8;  // the key keeps its spelling
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty()) insertAt = i + 1;
        }
        if (!replaced) lines.insert(insertAt, entry);
    }

    const QByteArray eol = parsed.Crlf ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray data;
    for (const QByteArray& line : lines) data += line + eol;

    // The same bytes again (start-up writes back what it read): the file stays,
    // without a replacement and its sync to the disk, but a file that could not
    // be replaced is reported as the write would have been.
    if (!InMemory && parsed.Stamp.Exists && data == parsed.Bytes) {
        if (!WholeFileReplaceable(Path)) throw refused;
        return;
    }
    Store(data);
}

void TIniFile::Store(const QByteArray& data) {
    auto written = std::make_shared<TParsed>();
    Parse(*written, data);
    if (InMemory) {
        Parsed = std::move(written);
        return;
    }
    Parsed.reset();
    QString reason;
    if (!SaveWholeFile(Path, data, reason))
        throw std::runtime_error(("Unable to write to " + Path).toStdString());
    // What was just written needs no parse from the disk.
    written->Stamp = StampOf(Path);
    written->Keep = written->Stamp.Exists;
    Parsed = std::move(written);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteInteger(section, key, value ? 1 : 0);
}

void TIniFile::WriteNewSection(const QString& section, const QList<QPair<QString, QString>>& entries) {
    QByteArray data = '[' + ToAnsi(section) + "]\n";
    for (const auto& [key, value] : entries) {
        QString flat = value;
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        data += ToAnsi(key) + '=' + ToAnsi(flat) + '\n';
    }
    Store(data);
}
