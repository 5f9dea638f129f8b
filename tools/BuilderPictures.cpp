#include "tools/BuilderPictures.h"

#include "render/Jpeg.h"
#include "render/StretchBitmap.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace {

// A scheme stores each picture's length in 16 bits.
constexpr qsizetype MaxPictureBytes = 65535;

// A photo is cut down to 72 x 72 and encoded again, so it may be large and a
// little damaged, and decoding it at reduced size loses nothing. Still more
// than 72 pixels a side, so a shrunk decode is never taken for a small picture
// that is stored as it is.
const TJpegDecodeOptions PhotoDecoding{JpegMaxPhotoPixels, BuilderPictureSide + 1, true};

[[noreturn]] void Refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

TBuilderPicture ReadBuilderPicture(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(QStringLiteral("Cannot read the picture file \"%1\": %2.").arg(fileName, file.errorString()));
    TBuilderPicture picture;
    picture.Jpeg = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Refuse(QStringLiteral("Cannot read the picture file \"%1\": %2.").arg(fileName, file.errorString()));
    try {
        picture.Image = DecodeJpeg(picture.Jpeg, PhotoDecoding);
        // Kept byte for byte, so the game will read it: the game's rules apply.
        if (picture.Image.width() <= BuilderPictureSide && picture.Image.height() <= BuilderPictureSide)
            picture.Image = DecodeJpeg(picture.Jpeg);
        NormalizePicture(picture);
    } catch (const EJpegTooLarge& e) {
        Refuse(QStringLiteral("The file \"%1\" cannot be used: %2. The builder takes pictures of up to "
                              "100 megapixels.")
                   .arg(fileName, QString::fromUtf8(e.what())));
    } catch (const EJpegError& e) {
        Refuse(QStringLiteral("The file \"%1\" is not a readable JPEG picture (%2).")
                   .arg(fileName, QString::fromUtf8(e.what())));
    }
    if (picture.Jpeg.size() > MaxPictureBytes)
        Refuse(QStringLiteral("The picture \"%1\" has %2 bytes of JPEG data; a bricks scheme holds at most "
                              "65535 per picture. Save it smaller or without its extra data.")
                   .arg(fileName)
                   .arg(picture.Jpeg.size()));
    return picture;
}

void NormalizePicture(TBuilderPicture& picture) {
    const int width = picture.Image.width();
    const int height = picture.Image.height();
    if (width <= BuilderPictureSide && height <= BuilderPictureSide) return;
    const int side = std::min(width, height);
    QImage square = picture.Image.copy((width - side) / 2, (height - side) / 2, side, side)
                        .convertToFormat(QImage::Format_RGB32);
    if (side > BuilderPictureSide) StretchBitmap(BuilderPictureSide, BuilderPictureSide, square);
    picture.Jpeg = EncodeJpeg(square, 90);
    picture.Image = square;
}
