// libFuzzer target: the record rules of a music scheme on any file content,
// against a small music folder. Every record kept must be a trimmed, non-empty
// name of an existing file, and the records must keep the order of the lines.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "audio/Music.h"
#include "base/Ansi.h"
#include "base/NoCase.h"
#include "fuzz/FuzzCheck.h"

namespace {

// A music folder with names in mixed letter case, a sub-folder, and a file
// beside the folder.
QString MusicFolder() {
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/brikkamo-scheme-fuzz-XXXXXX"));
    static const QString folder = [] {
        FUZZ_CHECK(root.isValid());
        const QDir dir(root.path());
        FUZZ_CHECK(dir.mkpath(QStringLiteral("Music/Sub")));
        for (const char* name : {"Music/Sockhop.mid", "Music/KUZNEC.MID", "Music/Sub/Deep.rmi",
                                 "Music/Scheme01.txt", "Outside.mid"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        }
        return dir.filePath(QStringLiteral("Music"));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = MusicFolder();
    const QStringList records = MusicSchemeRecords(bytes, QStringList{folder});
    const QString text = FromAnsi(bytes);
    qsizetype at = 0;
    for (const QString& record : records) {
        FUZZ_CHECK(!record.isEmpty());
        FUZZ_CHECK(!record.startsWith(QLatin1Char(' ')) && !record.endsWith(QLatin1Char(' ')));
        FUZZ_CHECK(!record.contains(QLatin1Char('\n')) && !record.contains(QLatin1Char('\r')));
        FUZZ_CHECK(QFileInfo(FileInFolders({folder}, record)).isFile());
        at = text.indexOf(record, at);
        FUZZ_CHECK(at >= 0);
        at += record.size();
    }
    return 0;
}
