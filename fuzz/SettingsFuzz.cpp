// libFuzzer target: the settings reader on any file content, and one write into
// such a file. A read from the file must find what the reader finds in the same
// bytes; a written value must read back as written, and every other setting
// must read as it did before the write.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz/FuzzCheck.h"
#include "base/Ansi.h"
#include "platform/IniFile.h"

namespace {

// Keys of the program's own, one of them the start of another. Each check reads
// the whole content again, so the list stays short.
const char* const Keys[] = {"Size", "Game type", "Sound", "Music", "Music scheme", "Name"};
constexpr int KeyCount = int(std::size(Keys));
const char* const Sections[] = {"General", "Other"};

// Values a player or the program may store, with the awkward ones among them.
const QString Values[] = {
    QString(),
    QStringLiteral("1"),
    QStringLiteral("  spaced out  "),
    QStringLiteral("a=b;c"),
    QStringLiteral("[General]"),
    QStringLiteral("two\nlines"),
    QStringLiteral("x\r\ny"),
    QString::fromUtf8("\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 \xE2\x82\xAC"),  // Cyrillic and the euro sign
};
constexpr int ValueCount = int(std::size(Values));

// Equal texts, and a missing entry differs from an empty one.
bool Same(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }

// What reading gives back after value was written: one line, trimmed, in
// the file's encoding.
QString Stored(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return FromAnsi(ToAnsi(value)).trimmed();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brikkamo-settings-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Brikkamo.ini"));
    const QByteArray before(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WriteFile(path, before);

    TIniFile ini(path);
    QString was[std::size(Sections)][KeyCount];
    for (size_t s = 0; s < std::size(Sections); ++s) {
        for (int k = 0; k < KeyCount; ++k) {
            const QString found = TIniFile::FindIn(before, Sections[s], Keys[k]);
            if (!found.isNull()) {
                FUZZ_CHECK(found == found.trimmed());
                FUZZ_CHECK(!found.contains(QLatin1Char('\n')));
            }
            was[s][k] = found;
        }
    }
    // The file gives what its bytes give (the program's own section only: each
    // read goes to the file).
    for (int k = 0; k < KeyCount; ++k)
        FUZZ_CHECK(Same(ini.ReadString(Sections[0], Keys[k], QStringLiteral("\x01")),
                        was[0][k].isNull() ? QStringLiteral("\x01") : was[0][k]));

    // The last byte chooses what is written where.
    const unsigned pick = size ? data[size - 1] : 0;
    const size_t section = pick & 1;
    const int key = int((pick >> 1) % KeyCount);
    const QString& value = Values[(pick >> 1) / KeyCount % ValueCount];
    ini.ReadInteger(Sections[section], Keys[key], 7);
    ini.ReadBool(Sections[section], Keys[key], true);
    ini.WriteString(Sections[section], Keys[key], value);
    const QByteArray after = ReadFile(path);

    for (size_t s = 0; s < std::size(Sections); ++s) {
        for (int k = 0; k < KeyCount; ++k) {
            const QString now = TIniFile::FindIn(after, Sections[s], Keys[k]);
            FUZZ_CHECK(Same(now, s == section && k == key ? Stored(value) : was[s][k]));
        }
    }
    return 0;
}
