#pragma once
// JPEG through libjpeg: never exits, never prints; every fault is an exception.

#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QImage>

class EJpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pictures with more pixels than this are refused before any memory is taken.
constexpr qint64 JpegMaxPixels = 4096LL * 4096LL;

// Decodes JPEG data to a Format_RGB32 image. Throws EJpegError with the
// decoder's reason when the data are not a complete, readable JPEG picture.
QImage DecodeJpeg(const QByteArray& data);

// Encodes image as a colour baseline JPEG (4:4:4) of the given quality.
QByteArray EncodeJpeg(const QImage& image, int quality = 90);
