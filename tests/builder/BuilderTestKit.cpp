/*
 * Builds and alters JPEG data for the builder's picture tests. BandedPicture draws a known pattern
 * and JpegOf encodes it. Three helpers then splice bytes into the encoded stream at marker
 * positions, giving files that are longer, slightly damaged, or that claim another frame size.
 * AllNear checks a decoded result pixel by pixel.
 */
#include "builder/BuilderTestKit.h"

#include "render/Jpeg.h"

#include <QFile>
#include <QPainter>

#include <cstdlib>

// The square's side is min(width, height), so a 300 x 200 picture gets a green square spanning x
// 50 to 249 over its full height.
QImage BandedPicture(int width, int height, QColor inner, QColor outer) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(outer);
    const int side = std::min(width, height);
    QPainter painter(&picture);
    painter.fillRect((width - side) / 2, (height - side) / 2, side, side, inner);
    return picture;
}

QByteArray JpegOf(const QImage& picture) { return EncodeJpeg(picture, 90); }

QByteArray WithComments(const QByteArray& jpeg, int extra) {
    QByteArray comments;
    while (comments.size() < extra) {
        // A segment's length counts its own two length bytes and may not exceed 65535. With extra
        // 70000 the loop adds 65537 bytes, then 4469 bytes, 70006 in all.
        const int length = std::min(extra - int(comments.size()) + 4, 65535);
        comments += QByteArray("\xFF\xFE", 2);
        comments += char(length >> 8);
        comments += char(length & 0xFF);
        comments += QByteArray(length - 2, 'c');
    }
    // The first two bytes are the start-of-image marker, and the comments go directly after it.
    return jpeg.left(2) + comments + jpeg.mid(2);
}

QByteArray WithStrayBytes(const QByteArray& jpeg) {
    QByteArray out = jpeg;
    // The bytes go just before the first FF DB marker.
    out.insert(out.indexOf(QByteArray("\xFF\xDB", 2)), QByteArray("junk"));
    return out;
}

QByteArray WithFrameSize(const QByteArray& jpeg, int width, int height) {
    QByteArray out = jpeg;
    // Marker, length (2), precision (1), then height and width, high byte first.
    const qsizetype frame = out.indexOf(QByteArray("\xFF\xC0", 2));
    out[frame + 5] = char(height >> 8);
    out[frame + 6] = char(height & 0xFF);
    out[frame + 7] = char(width >> 8);
    out[frame + 8] = char(width & 0xFF);
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each colour channel is checked on its own and alpha is ignored. A picture with no pixels passes.
bool AllNear(const QImage& picture, QColor color, int tolerance) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) > tolerance ||
                std::abs(c.green() - color.green()) > tolerance ||
                std::abs(c.blue() - color.blue()) > tolerance)
                return false;
        }
    return true;
}
