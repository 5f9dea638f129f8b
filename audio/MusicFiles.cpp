// The music's routines: Windows-1251 upper-casing, shuffling, the
// listing of MIDI files, and the record rules of music schemes.

#include "audio/Music.h"
#include "audio/MusicFiles.h"
#include "base/Ansi.h"
#include "platform/Paths.h"
#include "base/NoCase.h"
#include "base/AnsiText.h"
#include "base/Random.h"

#include <QDir>
#include <QFileInfo>

QChar UpCaseChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') return QChar(char16_t(u - 'a' + 'A'));
    // The small letters are bytes E0..FF, their capitals 0x20 lower.
    for (int b = 0xE0; b <= 0xFF; ++b)
        if (AnsiCharOf(uint8_t(b)) == u) return QChar(AnsiCharOf(uint8_t(b - 0x20)));
    return c;
}

QString UpCaseString(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = UpCaseChar(out.at(i));
    return out;
}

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

void ListMusicFiles(const QString& mask, QStringList& list) {
    list.clear();
    QString m = mask;
    m.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = m.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : ResolveNoCase(m.left(slash + 1));
    QString pattern = m.mid(slash + 1);
    // "*.*" names every entry, also those without a dot, as on the first platform the game ran on.
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    QDir dir(folder);
    dir.setNameFilters({pattern});
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString end = UpCaseString(name.right(3));
        if (end == QLatin1String("MID") || end == QLatin1String("RMI")) list.append(name);
    }
}

namespace {

// A record names a file inside a music folder: no full path, and no way up
// and out of it ("../BestRes.dat").
bool StaysInFolder(QString record) {
    record.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(record)) return false;
    const QString clean = QDir::cleanPath(record);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

// The lines of a text: CR LF, LF or a lone CR ends one. (A regular expression
// would bring PCRE in at start-up for this alone.)
QStringList Lines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

}  // namespace

QStringList MusicSchemeRecords(const QByteArray& text, const QStringList& musicFolders) {
    QStringList records;
    for (QString line : Lines(FromAnsi(text))) {
        // Only the space counts: a tab stays and the name then matches no file.
        qsizetype first = 0, last = line.size();
        while (first < last && line.at(first) == QLatin1Char(' ')) ++first;
        while (last > first && line.at(last - 1) == QLatin1Char(' ')) --last;
        line = line.mid(first, last - first);
        if (!line.isEmpty() && StaysInFolder(line) && QFileInfo(FileInFolders(musicFolders, line)).isFile())
            records.append(line);
    }
    return records;
}
