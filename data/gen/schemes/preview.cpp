// Renders a board with each scheme (settled bricks, a falling one, the preview)
// at a few levels into one PNG, to look at the pictures as a player sees them.
// Usage: scheme_preview <Bricks folder> <out.png> [cell size] [device ratio]

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "render/GraphBrikkaUnit.h"

namespace {

void Settle(TGraphBrikka& g, uint8_t shape, uint8_t x, uint8_t y) {
    g.SetShape(shape);
    g.X = x;
    g.Y = y;
    g.PlaceShape();
}

QImage Board(const QString& scheme, int level, int cellSize, qreal ratio) {
    TGraphBrikka g;
    TPictureView board, preview;
    g.BoardView = &board;
    g.PreviewView = &preview;
    g.DevicePixelRatio = ratio;
    QString author;
    g.LoadScheme(scheme, author);
    g.CellSize = cellSize;
    board.Size = QSize(10 * cellSize + 4, 20 * cellSize + 4);
    preview.Size = QSize(74, 56);
    g.ChangeLevel(uint8_t(level));
    // A small stack: bars, an L, a T, a square, with gaps like a real game.
    Settle(g, 5, 1, 20);
    Settle(g, 6, 5, 19);
    Settle(g, 7, 7, 19);
    Settle(g, 43, 9, 18);
    Settle(g, 36, 1, 17);
    Settle(g, 12, 3, 18);
    Settle(g, 10, 4, 16);
    g.RebuildBoard();
    g.SetShape(9);
    g.SetBrickX(4);
    g.SetBrickY(5);
    g.ShowNewBrick();
    g.NextShape = 27;
    g.DrawPreview(true);

    QImage out(board.Picture.width() + preview.Picture.width() + int(8 * ratio), board.Picture.height(),
               QImage::Format_RGB32);
    out.fill(qRgb(212, 208, 200));
    QPainter p(&out);
    p.drawImage(0, 0, board.Picture);
    p.drawImage(board.Picture.width() + int(4 * ratio), 0, preview.Picture);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: scheme_preview <Bricks folder> <out.png> [cell size] [ratio]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int cell = argc > 3 ? std::atoi(argv[3]) : 24;
    const qreal ratio = argc > 4 ? std::atof(argv[4]) : 1.0;
    const int levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QImage sheet;
    QPainter* p = nullptr;
    int row = 0;
    for (const char* name : {"Scheme01.brk", "Scheme02.brk"}) {
        int x = 0;
        for (int level : levels) {
            const QImage b = Board(folder.filePath(QString::fromLatin1(name)), level, cell, ratio);
            if (sheet.isNull()) {
                sheet = QImage(b.width() * 10, b.height() * 2, QImage::Format_RGB32);
                sheet.fill(qRgb(212, 208, 200));
                p = new QPainter(&sheet);
            }
            p->drawImage(x, row * b.height(), b);
            x += b.width();
        }
        ++row;
    }
    delete p;
    return sheet.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
