#pragma once
// The bricks scheme file (.brk): an author line, then ten JPEG pictures, one
// per level, each stored backwards behind a 16-bit length, the whole body
// adjusted byte by byte and reversed.

#include <array>
#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QImage>
#include <QString>

// A scheme file that cannot be read or is damaged; the message names the file
// and the fault.
class EBricksSchemeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int SchemePictureCount = 10;
// The longest author line the format allows, without its line feed.
constexpr int SchemeMaxAuthorBytes = 254;

// The JPEG data of one picture: its length is stored in 16 bits.
constexpr int SchemeMaxJpegBytes = 0xFFFF;
// The largest file the format can hold: the longest author line with its line
// feed, then ten of the longest pictures behind their lengths (655,625 bytes).
constexpr qint64 SchemeMaxFileBytes =
    SchemeMaxAuthorBytes + 1 + SchemePictureCount * (2 + qint64(SchemeMaxJpegBytes));

using TSchemeJpegs = std::array<QByteArray, SchemePictureCount>;  // level 1 first

struct TSchemeContents {
    QString Author;
    TSchemeJpegs Jpegs;
};

struct TDecodedScheme {
    QString Author;
    std::array<QImage, SchemePictureCount> Pictures;  // level 1 first
};

// The file's bytes. Throws EBricksSchemeError when a picture is empty or has
// 65536 bytes or more, or the author text is too long or holds a line feed.
QByteArray WriteBricksScheme(const QString& author, const TSchemeJpegs& jpegs);

// Writes the file atomically (a temporary file renamed over the target): it
// holds the whole new scheme or the whole old one, a full disk included.
void SaveBricksScheme(const QString& fileName, const QString& author, const TSchemeJpegs& jpegs);

// Splits a file's bytes into the author and the ten JPEG streams, checking
// every length; fileName only names the file in the error messages.
TSchemeContents ParseBricksScheme(const QByteArray& file, const QString& fileName);

// Reads the file, splits it and decodes the ten pictures; any fault throws,
// also a file that is not a regular one or larger than the format allows.
TDecodedScheme LoadBricksScheme(const QString& fileName);
// The same on bytes already read.
TDecodedScheme DecodeBricksScheme(const QByteArray& file, const QString& fileName);

// Start-up reads the scheme in play on a worker while its windows are made:
// the worker asks fileName which file that is, then reads and decodes it. The
// next LoadBricksScheme, reading the file as always, takes the pictures when
// it is that file and its bytes are those decoded; otherwise, and after a fault
// (which that loading then meets and reports itself), it decodes what it read.
// One file, once.
void PrefetchBricksScheme(std::function<QString()> fileName);
// Waits for the worker; what it decoded stays for the next loading.
void WaitForBricksSchemePrefetch();
