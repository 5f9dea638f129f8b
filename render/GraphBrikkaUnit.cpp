/*
 * Draws the game into off-screen images at device resolution and copies changed logical rectangles
 * to the board and preview views. PrepareLevelPictures stretches the current level's picture once
 * into a cell image, a preview-cell image and a plain empty-cell image. Every later step blits
 * those into BoardBuffer, clipped to the cell's device rectangle, and CopyToBoard then sends a
 * logical rectangle to BoardView. A brick move erases the old cells with EmptyCellPicture, shifts
 * BrickLeft, BrickTop and DirtyRect, redraws with CellPicture and copies DirtyRect, so DirtyRect
 * must cover both the old and the new box.
 */
#include "render/GraphBrikkaUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/BricksScheme.h"
#include "render/StretchBitmap.h"

namespace {

// Edge of one preview cell in logical pixels, the same whatever CellSize is.
constexpr int PreviewCell = 12;
constexpr QRgb FrameGrey = 0xFF808080;
constexpr QRgb FrameWhite = 0xFFFFFFFF;

// For example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, with full alpha from qRgb.
QRgb ToRgb(uint32_t color) {  // 0x00BBGGRR
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Device pixels of a logical length: exact where the product is whole, else one
// more than its floor, so a picture covers every cell's device rectangle.
int DeviceExtent(int logical, qreal ratio) {
    // For example 12 at ratio 1.5 gives exactly 18, while 12 at 1.3 gives 15.6 and so 16. The 1e-6
    // tolerance absorbs floating-point error in products meant to be whole.
    const qreal n = logical * ratio;
    const qreal whole = std::round(n);
    return std::abs(n - whole) < 1e-6 ? static_cast<int>(whole) : static_cast<int>(std::floor(n)) + 1;
}

void FillDevice(QImage& image, const QRect& device, QRgb color) {
    // Right and bottom of a QRect are inclusive; an empty intersection has bottom above top, so no
    // row is filled.
    const QRect r = device.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, color);
    }
}

// Plain block copy of picture to (at), cut to clip; both are Format_RGB32.
void BlitDevice(QImage& image, const QPoint& at, const QImage& picture, const QRect& clip) {
    // The source row and column are offset by at, so the parts of picture lying left of or above
    // the clip are skipped. Both images need 4 bytes per pixel for the memcpy.
    const QRect r = QRect(at, picture.size()).intersected(clip).intersected(image.rect());
    if (r.isEmpty()) return;
    const size_t bytes = static_cast<size_t>(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(picture.constScanLine(y - at.y())) + (r.left() - at.x());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left();
        std::memcpy(to, from, bytes);
    }
}

// Stands in for the pictures until a scheme is loaded, so the game never draws
// invisible bricks.
QImage FallbackPicture() {
    // A 24 x 24 tile with light top and left edges and dark bottom and right edges; it is
    // stretched to the cell size like any scheme picture.
    QImage tile(24, 24, QImage::Format_RGB32);
    tile.fill(qRgb(112, 128, 144));
    FillDevice(tile, QRect(0, 0, 24, 2), qRgb(176, 190, 204));
    FillDevice(tile, QRect(0, 0, 2, 24), qRgb(176, 190, 204));
    FillDevice(tile, QRect(0, 22, 24, 2), qRgb(64, 72, 84));
    FillDevice(tile, QRect(22, 0, 2, 24), qRgb(64, 72, 84));
    return tile;
}

}  // namespace

TGraphBrikka::TGraphBrikka() = default;
TGraphBrikka::~TGraphBrikka() = default;

// Rounds to the nearest device pixel, halves away from zero: at ratio 1.25 logical 2 becomes 3.
int TGraphBrikka::Dev(int logical) const { return static_cast<int>(std::lround(logical * DevicePixelRatio)); }

QRect TGraphBrikka::DeviceRect(int left, int top, int right, int bottom) const {
    // Exclusive logical right and bottom become inclusive device corners one pixel in, so
    // neighbouring cells share a rounded edge and never overlap or leave a gap.
    return QRect(QPoint(Dev(left), Dev(top)), QPoint(Dev(right) - 1, Dev(bottom) - 1));
}

void TGraphBrikka::ComputeSizeRange(int screenHeight) {
    // Searches downward from one below this value for the largest a with a divisor k from 20 down
    // to 2, taking the largest such k. For height 1080: 995 / 20 = 49, minus 11 is 38; 37 has no
    // divisor in range, 36 has 18, so SizeStep is 2 and SizeCount is 19.
    int a = (screenHeight - 85) / 20 - 11;
    int d = 0;
    // Below a = 2 no size step exists (a = 0 would give a step of 0 and the
    // search would run into negative sizes): the screen allows only 12 pixels.
    while (d == 0 && a > 2) {
        --a;
        for (int k = 20; k >= 2; --k)
            if (a % k == 0) {
                d = k;
                break;
            }
    }
    // Reached only when a starts at 2 or less, that is for screens under 365 pixels high.
    if (d == 0) {
        SizeStep = 1;
        SizeCount = 1;
        return;
    }
    SizeStep = a / d;
    SizeCount = d + 1;
}

void TGraphBrikka::LoadScheme(const QString& fileName, QString& author) {
    // Everything is read and decoded before anything in use is replaced.
    TDecodedScheme scheme = LoadBricksScheme(fileName);
    // Scheme pictures start at index 0 and Pictures at slot 1. The cell pictures in use change
    // only at the next PrepareLevelPictures.
    for (int level = 1; level <= MaxLevel; ++level)
        Pictures[static_cast<size_t>(level)] = std::move(scheme.Pictures[static_cast<size_t>(level - 1)]);
    author = scheme.Author;
}

void TGraphBrikka::PrepareLevelPictures() {
    // The clamp keeps a Level of 0 or above MaxLevel inside the filled slots.
    const int level = std::clamp<int>(Level, 1, MaxLevel);
    const QImage& source = Pictures[static_cast<size_t>(level)];
    const QImage picture = source.isNull() ? FallbackPicture() : source;
    // A picture DeviceExtent wide covers every cell's device rectangle, and DrawCell trims the
    // surplus: at CellSize 12 and ratio 1.3 the picture is 16 pixels, and cells come out 15 or 16
    // device pixels wide depending on position.
    const int cell = DeviceExtent(CellSize, DevicePixelRatio);
    const int preview = DeviceExtent(PreviewCell, DevicePixelRatio);
    CellPicture = picture;
    StretchBitmap(cell, cell, CellPicture);
    PreviewCellPicture = picture;
    StretchBitmap(preview, preview, PreviewCellPicture);
    EmptyCellPicture = QImage(cell, cell, QImage::Format_RGB32);
    // Blitting this plain background image erases a cell.
    EmptyCellPicture.fill(ToRgb(BackColor));
}

void TGraphBrikka::ChangeLevel(uint8_t level) {
    // The cells already on the board keep their old picture until RepaintOccupied or RebuildBoard
    // draws them again.
    SetLevel(level);
    PrepareLevelPictures();
}

void TGraphBrikka::FillLogical(QImage& image, int left, int top, int right, int bottom, QRgb color) const {
    FillDevice(image, DeviceRect(left, top, right, bottom), color);
}

void TGraphBrikka::DrawCell(int left, int top, const QImage& picture) {
    BlitDevice(BoardBuffer, QPoint(Dev(left), Dev(top)), picture,
               DeviceRect(left, top, left + CellSize, top + CellSize));
}

void TGraphBrikka::DrawWellCell(int column, int row, const QImage& picture) {
    // Columns and rows count from 1 inside a 2-pixel frame: column 1, row 1 sits at logical (2,
    // 2).
    DrawCell((column - 1) * CellSize + 2, (row - 1) * CellSize + 2, picture);
}

void TGraphBrikka::CopyToBoard(const TRect& rect) {
    // Nothing is copied before the first RebuildBoard has made the buffer, or without a view.
    const QRect r = rect.ToQRect().intersected(QRect(0, 0, BoardWidth, BoardHeight));
    if (BoardView && !r.isEmpty() && !BoardBuffer.isNull()) BoardView->CopyRect(BoardBuffer, r);
}

TRect TGraphBrikka::BrickBox() const {
    return {BrickLeft, BrickTop, BrickLeft + ShapeWidth * CellSize, BrickTop + ShapeHeight * CellSize};
}

void TGraphBrikka::RebuildBoard() {
    // Width follows height: 20 rows of 12 pixels give a height of 244 and a width of 124, which is
    // ten 12-pixel columns plus 2 pixels of frame on each side.
    BoardHeight = BoardView ? BoardView->ViewSize().height() : WellRows * CellSize + 4;
    // Keeps the frame rectangles non-negative when the view is smaller, such as 0 high.
    BoardHeight = std::max(BoardHeight, 4);
    BoardWidth = BoardHeight / 2 + 2;
    const int w = BoardWidth, h = BoardHeight;
    BoardBuffer = QImage(Dev(w), Dev(h), QImage::Format_RGB32);
    BoardBuffer.setDevicePixelRatio(DevicePixelRatio);
    BoardBuffer.fill(ToRgb(BackColor));

    // Two grey outlines, then white over the bottom and right sides: a frame
    // sunk into the window. Each line stops one pixel short of its end point.
    QImage& b = BoardBuffer;
    for (int i = 0; i < 2; ++i) {
        FillLogical(b, i, i, w - i, i + 1, FrameGrey);          // top
        FillLogical(b, i, i, i + 1, h - i, FrameGrey);          // left
        FillLogical(b, i, h - 1 - i, w - i, h - i, FrameGrey);  // bottom
        FillLogical(b, w - 1 - i, i, w - i, h - i, FrameGrey);  // right
    }
    // These must follow the grey rings, since they overwrite their bottom and right sides.
    FillLogical(b, 0, h - 1, w - 1, h, FrameWhite);      // (0, h-1) to (w-1, h-1)
    FillLogical(b, w - 1, 0, w, h, FrameWhite);          // on to (w-1, -1)
    FillLogical(b, 1, h - 2, w - 2, h - 1, FrameWhite);  // (1, h-2) to (w-2, h-2)
    FillLogical(b, w - 2, 1, w - 1, h - 1, FrameWhite);  // on to (w-2, 0)

    // The buffer was just replaced, so the cell pictures are made for the new size and the
    // occupied cells are drawn again before the copy.
    PrepareLevelPictures();
    for (int row = 1; row <= WellRows; ++row)
        for (int column = 1; column <= WellColumns; ++column)
            if (Cells[column][row]) DrawWellCell(column, row, CellPicture);
    CopyToBoard({0, 0, WellColumns * CellSize + 4, WellRows * CellSize + 4});

    // BrickLeft and BrickTop are recomputed for the new CellSize, and DirtyRect restarts at the
    // brick's box.
    SetBrickX(X);
    SetBrickY(Y);
    DirtyRect = BrickBox();
}

void TGraphBrikka::RepaintOccupied() {
    // first is the topmost row holding a cell; only rows from there down are copied, and an empty
    // well copies nothing.
    int first = 0;
    for (int row = 1; row <= WellRows; ++row)
        for (int column = 1; column <= WellColumns; ++column)
            if (Cells[column][row]) {
                DrawWellCell(column, row, CellPicture);
                if (first == 0) first = row;
            }
    if (first != 0)
        CopyToBoard({2, (first - 1) * CellSize + 2, WellColumns * CellSize + 2, WellRows * CellSize + 2});
}

void TGraphBrikka::ClearBoard() {
    ClearWell();
    // Before the first RebuildBoard there is no buffer to clear; the fill stays inside the 2-pixel
    // frame.
    if (BoardBuffer.isNull()) return;
    FillLogical(BoardBuffer, 2, 2, BoardWidth - 2, BoardHeight - 2, ToRgb(BackColor));
    CopyToBoard({2, 2, BoardWidth - 2, BoardHeight - 2});
}

void TGraphBrikka::DrawPreview(bool show) {
    if (!PreviewView) return;
    const QSize size = PreviewView->ViewSize();
    if (size.isEmpty()) return;
    // Remade on every call at the view's current size, with a 1-pixel grey frame.
    PreviewBuffer = QImage(Dev(size.width()), Dev(size.height()), QImage::Format_RGB32);
    PreviewBuffer.setDevicePixelRatio(DevicePixelRatio);
    PreviewBuffer.fill(ToRgb(BackColor));
    const int w = size.width(), h = size.height();
    FillLogical(PreviewBuffer, 0, 0, w, 1, FrameGrey);
    FillLogical(PreviewBuffer, 0, 0, 1, h, FrameGrey);
    FillLogical(PreviewBuffer, 0, h - 1, w, h, FrameGrey);
    FillLogical(PreviewBuffer, w - 1, 0, w, h, FrameGrey);
    if (show && NextShape >= 1 && NextShape <= ShapeTotal) {
        const std::string_view entry = Shapes[NextShape];
        const int width = EntryWidth(entry), height = EntryHeight(entry);
        // Centres the brick: a 60-pixel view and a brick 4 cells wide give (60 - 48) / 2 = 6; a
        // negative offset is cut away by the inside clip.
        const int left = (w - width * PreviewCell) / 2;
        const int top = (h - height * PreviewCell) / 2;
        // Inside the frame only, should the control be smaller than the brick.
        const QRect inside = DeviceRect(1, 1, w - 1, h - 1);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                if (EntryCell(entry, static_cast<unsigned>(i * width + j))) {
                    const int x = left + j * PreviewCell, y = top + i * PreviewCell;
                    BlitDevice(PreviewBuffer, QPoint(Dev(x), Dev(y)), PreviewCellPicture,
                               DeviceRect(x, y, x + PreviewCell, y + PreviewCell).intersected(inside));
                }
    }
    PreviewView->CopyRect(PreviewBuffer, QRect(0, 0, w, h));
}

void TGraphBrikka::SetBrickX(uint8_t column) {
    X = column;
    // Column 1 gives a left edge of 2, just inside the frame.
    BrickLeft = (X - 1) * CellSize + 2;
}

void TGraphBrikka::SetBrickY(uint8_t row) {
    Y = row;
    BrickTop = (Y - 1) * CellSize + 2;
}

void TGraphBrikka::DrawBrickCells(const QImage& picture) {
    // The entry's cells are read row by row, cell (i, j) at index i x ShapeWidth + j.
    const std::string_view entry = Shapes[Shape];
    for (int i = 0; i < ShapeHeight; ++i)
        for (int j = 0; j < ShapeWidth; ++j)
            if (EntryCell(entry, static_cast<unsigned>(i * ShapeWidth + j)))
                DrawCell(BrickLeft + j * CellSize, BrickTop + i * CellSize, picture);
}

void TGraphBrikka::ShowNewBrick() {
    PlaceShape();
    // DirtyRect starts as the new brick's box.
    DirtyRect = BrickBox();
    DrawBrickCells(CellPicture);
    CopyToBoard(DirtyRect);
}

void TGraphBrikka::MoveAndShow(uint16_t key) {
    Move(key);
    // A blocked move leaves the board untouched. Otherwise the cells are erased at the old
    // position before the shift, and DirtyRect grows only on the side moved toward, so it spans
    // both boxes; it keeps growing over later moves until it is reset.
    if (Blocked) return;
    DrawBrickCells(EmptyCellPicture);
    switch (key) {
    case KeyLeft:
        BrickLeft -= CellSize;
        DirtyRect.Left -= CellSize;
        break;
    case KeyUp:
        BrickTop -= CellSize;
        DirtyRect.Top -= CellSize;
        break;
    case KeyRight:
        BrickLeft += CellSize;
        DirtyRect.Right += CellSize;
        break;
    case KeyDown:
        BrickTop += CellSize;
        DirtyRect.Bottom += CellSize;
        break;
    default: break;
    }
    DrawBrickCells(CellPicture);
    CopyToBoard(DirtyRect);
}

void TGraphBrikka::RotateAndShow() {
    const uint8_t oldShape = Shape;
    Rotate();
    if (Blocked) return;
    const uint8_t newShape = Shape;
    // The old shape is put back only to erase its cells, since DrawBrickCells draws whatever Shape
    // currently is.
    SetShape(oldShape);
    DrawBrickCells(EmptyCellPicture);
    SetShape(newShape);
    SetBrickX(X);
    SetBrickY(Y);
    DrawBrickCells(CellPicture);
    const TRect box = BrickBox();
    // The union of the old dirty area and the rotated box, so cells vacated by the rotation are
    // copied too.
    DirtyRect = {std::min(DirtyRect.Left, box.Left), std::min(DirtyRect.Top, box.Top),
                 std::max(DirtyRect.Right, box.Right), std::max(DirtyRect.Bottom, box.Bottom)};
    CopyToBoard(DirtyRect);
}

void TGraphBrikka::DropAndShow() {
    Drop();
    // BrickTop still holds the row before the drop, so this erases the starting place. The first
    // copy sends that old area, and DirtyRect is then narrowed to the landed rows and sent as
    // well, keeping its left and right.
    DrawBrickCells(EmptyCellPicture);
    BrickTop = (Y - 1) * CellSize + 2;
    DrawBrickCells(CellPicture);
    CopyToBoard(DirtyRect);
    DirtyRect.Top = BrickTop;
    DirtyRect.Bottom = BrickTop + ShapeHeight * CellSize;
    CopyToBoard(DirtyRect);
}

void TGraphBrikka::RemoveRowsAndShow() {
    // A copy of the well before removal, compared cell by cell afterwards so that only changed
    // cells are redrawn.
    const auto before = Cells;
    const uint8_t oldLevel = Level;
    RemoveFullRows();
    const bool levelRose = Level > oldLevel;
    if (levelRose) PrepareLevelPictures();
    int first = 0, last = 0;
    for (int row = 1; row <= WellRows; ++row)
        for (int column = 1; column <= WellColumns; ++column) {
            const bool occupied = Cells[column][row] != 0;
            if (occupied != (before[column][row] != 0)) {
                DrawWellCell(column, row, occupied ? CellPicture : EmptyCellPicture);
                if (first == 0) first = row;
                last = row;
            } else if (levelRose && occupied) {
                DrawWellCell(column, row, CellPicture);
            }
        }
    if (first == 0) {
        if (!levelRose) return;
        first = 1;  // nothing moved (cannot happen in play), but the stack took the new picture
    }
    // For example, changes in rows 18 to 20 at CellSize 12 copy from y 206 to 242; after a level
    // rise the copy reaches the bottom row.
    if (levelRose) last = WellRows;
    DirtyRect = {2, (first - 1) * CellSize + 2, WellColumns * CellSize + 2, last * CellSize + 2};
    CopyToBoard(DirtyRect);
}
