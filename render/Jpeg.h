#pragma once
// JPEG through libjpeg: never exits, never prints; every fault is an exception.

#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QSize>

class EJpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture has more pixels than the caller allows.
class EJpegTooLarge : public EJpegError {
public:
    using EJpegError::EJpegError;
};

// No decoded picture has more pixels than this; by default neither may the
// stored one. Both are checked before any memory is taken.
constexpr qint64 JpegMaxPixels = 4096LL * 4096LL;
// A camera photo the builder cuts down: stored size allowed.
constexpr qint64 JpegMaxPhotoPixels = 100'000'000LL;

struct TJpegDecodeOptions {
    // Stored pictures with more pixels are refused.
    qint64 MaxPixels = JpegMaxPixels;
    // Above 0: decode at 1/2, 1/4 or 1/8 size, the smallest that keeps the
    // shorter side at least this long.
    int MinScaledSide = 0;
    // Damaged-data warnings (such as stray bytes between segments) pass;
    // data that end before the picture does are still refused.
    bool TolerateWarnings = false;
};

// Decodes JPEG data to a Format_RGB32 image. Throws EJpegError with the
// decoder's reason when the data are not a complete, readable JPEG picture
// (EJpegTooLarge when it has too many pixels). The defaults are the strict
// rules the game reads its schemes by.
QImage DecodeJpeg(const QByteArray& data, const TJpegDecodeOptions& options = {});

// The stored size of a JPEG picture, read from its header alone. Throws
// EJpegError when the data do not start as a JPEG picture.
QSize JpegPictureSize(const QByteArray& data);

// Encodes image as a colour baseline JPEG (4:4:4) of the given quality.
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

inline constexpr char JpegLibraryName[] = "libjpeg.so.62";
// For tests: the file opened instead of JpegLibraryName (empty: that one),
// taking effect at the next first hold.
void SetJpegLibrary(const std::string& fileName);

// libjpeg is loaded while a hold lasts and let go with the last one: once a
// scheme's pictures are read, nothing needs its half a megabyte of pages until
// another scheme is. Each function above holds it for its own length; a hold
// around a run of them loads it once. Throws EJpegError when it cannot be loaded.
class TJpegHold {
public:
    TJpegHold();
    ~TJpegHold();
    TJpegHold(const TJpegHold&) = delete;
    TJpegHold& operator=(const TJpegHold&) = delete;
};
