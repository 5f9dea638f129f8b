/*
 * Finds files whose names may differ in letter case from the name asked for. The exact name is
 * always tried first through the file system, and only on a miss is the folder listed and compared
 * case-insensitively. ResolveNoCase applies this part by part along a path. FileInFolders applies
 * ResolveNoCase over a list of folders after turning backslashes into slashes.
 */
#include "base/NoCase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The name of an entry of folder equal to name but for letter case; empty
// when there is none. Entries are tried in name order, so the choice among
// several such is the same on every run.
QString MatchingEntry(const QDir& folder, const QString& name) {
    // Hidden and system entries are listed as well, so a dot-file can match; '.' and '..' are left
    // out.
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString EntryNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // An exact hit returns without listing the folder.
    if (dir.exists(name)) return dir.filePath(name);
    const QString found = MatchingEntry(dir, name);
    return found.isEmpty() ? QString() : dir.filePath(found);
}

QString ResolveNoCase(const QString& path) {
    // A path that exists is returned as given, without cleanPath's changes.
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString clean = QDir::cleanPath(path);
    QStringList parts = clean.split(QLatin1Char('/'));
    QString done;
    qsizetype first = 0;
    if (clean.startsWith(QLatin1Char('/'))) {
        done = QStringLiteral("/");
        first = 1;
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // Nothing built yet means a relative path, looked up from the current folder.
        const QDir base(done.isEmpty() ? QStringLiteral(".") : done);
        // A part with no match stays as given, so the result may name a path that does not exist;
        // later parts are then searched under it.
        QString found = part;
        if (part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(base.filePath(part))) {
            const QString match = MatchingEntry(base, part);
            if (!match.isEmpty()) found = match;
        }
        // An absolute path starts as "/", so "usr" joins to "/usr", not "//usr".
        if (done.isEmpty())
            done = found;
        else if (done.endsWith(QLatin1Char('/')))
            done += found;
        else
            done += QLatin1Char('/') + found;
    }
    return done;
}

QString FileInFolders(const QStringList& folders, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& folder : folders) {
        const QString path = ResolveNoCase(WithSlash(folder) + relative);
        if (QFileInfo(path).isFile()) return path;
    }
    // With no folder holding the file, the path in the first folder is still returned; with no
    // folders at all, the bare relative name.
    return folders.isEmpty() ? relative : ResolveNoCase(WithSlash(folders.first()) + relative);
}
