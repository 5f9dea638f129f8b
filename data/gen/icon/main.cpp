// Writes the menu icon into the folder given as the only argument, as the
// hicolor theme lays it out: scalable/apps/<id>.svg and NxN/apps/<id>.png.
//
// Same bytes on every run: the picture is whole-pixel rectangles drawn without
// antialiasing, and neither writer stores a time.

#include <cstdio>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "widgets/Icons.h"

namespace {

const QString AppId = QStringLiteral("example.brikkamo.Brikkamo");
constexpr int PngSides[] = {48, 64, 128, 256};
constexpr int SvgSide = 256;

bool WriteFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Png(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        DrawProgramPicture(painter, side);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Svg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(SvgSide, SvgSide));
    svg.setViewBox(QRect(0, 0, SvgSide, SvgSide));
    svg.setTitle(QStringLiteral("Brikkamo"));
    svg.setDescription(QStringLiteral("A well with settled bricks and one falling"));
    {
        QPainter painter(&svg);
        // The writer repeats the painter's font on every group; without an
        // application that font has no size, which SVG does not allow.
        painter.setFont(QFont(QStringLiteral("sans-serif"), 12));
        DrawProgramPicture(painter, SvgSide);
    }
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icon <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    bool ok = WriteFile(root + QStringLiteral("scalable/apps/") + AppId + QStringLiteral(".svg"), Svg());
    for (int side : PngSides) {
        const QString size = QStringLiteral("%1x%1").arg(side);
        ok = WriteFile(root + size + QStringLiteral("/apps/") + AppId + QStringLiteral(".png"), Png(side)) &&
             ok;
    }
    if (!ok) {
        std::fprintf(stderr, "gen_icon: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
