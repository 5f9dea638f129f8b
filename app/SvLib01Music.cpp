// The music routines of SvLib01: Windows-1251 upper-casing, shuffling, the
// listing of MIDI files, and the record rules of music schemes.

#include "app/Music.h"
#include "app/SvLib01.h"
#include "app/platform/Ansi.h"
#include "engine/Random.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>

namespace {

// The Unicode character of each Windows-1251 byte 0x80..0xFF.
const std::array<char16_t, 128>& HighHalf() {
    // Built once, on first use: the bytes 0x80..0xFF go through the windows-1251 decoder, and any
    // entry the decoded text does not reach stays 0.
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        QByteArray bytes(128, '\0');
        for (int i = 0; i < 128; ++i) bytes[i] = char(0x80 + i);
        const QString text = QStringDecoder("windows-1251").decode(bytes);
        for (int i = 0; i < 128 && i < text.size(); ++i) t[i] = text.at(i).unicode();
        return t;
    }();
    return table;
}

}  // namespace

// a-z shift down by 32. Any other character is looked up among the decoded bytes E0..FF; one found
// nowhere there comes back unchanged.
QChar UpCaseChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') return QChar(char16_t(u - 'a' + 'A'));
    const auto& high = HighHalf();
    // Bytes E0..FF sit at 0x60..0x7F of the high half; their capitals 0x20 lower.
    for (int i = 0x60; i < 0x80; ++i)
        if (high[i] == u) return QChar(high[i - 0x20]);
    return c;
}

QString UpCaseString(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = UpCaseChar(out.at(i));
    return out;
}

// Each pass takes the entry Random picks from rest, the names not yet placed, and removes it, so
// no name is placed twice; three names give 3, then 2, then 1 choices.
void ShuffleStrings(QStringList& list) {
    if (list.isEmpty()) return;
    Randomize();
    QStringList rest = list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const int j = Random(int32_t(rest.size()));
        list[i] = rest.at(j);
        rest.removeAt(j);
    }
}

// A path that exists, or an empty one, is returned as given. Otherwise each missing component is
// replaced by the first name in its folder's sorted listing that matches it ignoring case, and
// keeps its own spelling when none does.
QString ResolveNoCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString clean = QDir::cleanPath(path);
    QStringList parts = clean.split(QLatin1Char('/'));
    QString done;
    qsizetype first = 0;
    // For an absolute path the empty part before the first slash is skipped and building starts at
    // the root.
    if (clean.startsWith(QLatin1Char('/'))) {
        done = QStringLiteral("/");
        first = 1;
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString base = done.isEmpty() ? QStringLiteral(".") : done;
        QString found = part;
        // Dot components are kept as they are.
        if (part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(QDir(base).filePath(part))) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        // After the root "/" no second slash is added.
        if (done.isEmpty()) done = found;
        else if (done.endsWith(QLatin1Char('/'))) done += found;
        else done += QLatin1Char('/') + found;
    }
    return done;
}

// Example: "music\*.mid" gives folder "music/", found ignoring case, and pattern "*.mid". The
// extension test below still runs on every name the filter lets through.
void ListMusicFiles(const QString& mask, QStringList& list) {
    list.clear();
    QString m = mask;
    m.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = m.lastIndexOf(QLatin1Char('/'));
    // A mask without a slash lists the current folder.
    const QString folder = slash < 0 ? QStringLiteral(".") : ResolveNoCase(m.left(slash + 1));
    QString pattern = m.mid(slash + 1);
    // "*.*" names every entry on the design's platform, also those without a dot.
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    QDir dir(folder);
    dir.setNameFilters({pattern});
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // A name shorter than three characters is compared whole.
        const QString end = UpCaseString(name.right(3));
        if (end == QLatin1String("MID") || end == QLatin1String("RMI")) list.append(name);
    }
}

// Backslashes in the name become slashes before the name is resolved ignoring case.
QString MusicFilePath(const QString& folder, QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ResolveNoCase(folder + QLatin1Char('/') + name);
}

// Lines end at CRLF, LF or CR. Each kept line is trimmed of spaces and names a regular file in
// musicFolder; lines keep their order, and duplicates stay.
QStringList MusicSchemeRecords(const QByteArray& text, const QString& musicFolder) {
    QStringList records;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    for (QString line : FromAnsi(text).split(lineEnd)) {
        // Only the space counts: a tab stays and the name then matches no file.
        qsizetype first = 0, last = line.size();
        while (first < last && line.at(first) == QLatin1Char(' ')) ++first;
        while (last > first && line.at(last - 1) == QLatin1Char(' ')) --last;
        line = line.mid(first, last - first);
        if (!line.isEmpty() && QFileInfo(MusicFilePath(musicFolder, line)).isFile()) records.append(line);
    }
    return records;
}
