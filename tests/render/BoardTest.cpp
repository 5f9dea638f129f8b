// The board renderer, pixel for pixel at size 1: the frame, the cells, the
// rectangles copied to the screen, the preview, size ranges and device ratios.

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "render/BricksScheme.h"
#include "render/GraphBrikkaUnit.h"

namespace {

constexpr QRgb Back = 0xFFFFFFB0;  // BackColor 0x00B0FFFF
constexpr QRgb Grey = 0xFF808080;
constexpr QRgb White = 0xFFFFFFFF;

// Each level gets its own solid colour, so one pixel tells which level's picture drew a cell. For
// example, level 1 is (20, 188, 67) and level 2 is (40, 176, 74).
QRgb LevelColour(int level) { return qRgb(20 * level, 200 - 12 * level, 60 + 7 * level); }

// Records every rectangle copied to it and keeps the picture the screen shows.
class TRecordingView : public TPictureView {
public:
    // Holds every rectangle handed to PictureChanged, in order. Tests clear it just before the
    // action they check, so only that action's copies remain.
    std::vector<QRect> Copies;

protected:
    void PictureChanged(const QRect& rect) override { Copies.push_back(rect); }
};

class Board : public ::testing::Test {
protected:
    // Loads a 6 x 6 solid tile for each level from 1 to 10 and attaches both views. It then sets
    // up 12-pixel cells at ratio 1, so each test starts from a drawn, empty board at level 1.
    void SetUp() override {
        for (int level = 1; level <= 10; ++level) {
            QImage p(6, 6, QImage::Format_RGB32);
            p.fill(LevelColour(level));
            // Pictures is indexed by level, from 1 to 10; index 0 is left as it is.
            Game.Pictures[static_cast<size_t>(level)] = p;
        }
        Game.BoardView = &Screen;
        Game.PreviewView = &Preview;
        // The preview test checks the frame and the centring against this 74 x 56 size.
        Preview.Size = QSize(74, 56);
        Resize(12, 1.0);
    }

    // The screen gets ten columns and twenty rows plus a two-pixel frame on every side, so a cell
    // size of 12 gives 124 x 244. Copies is cleared last, so the full-board copy from the rebuild
    // does not count against the next check.
    void Resize(int cellSize, qreal ratio) {
        Game.CellSize = cellSize;
        Game.DevicePixelRatio = ratio;
        Screen.Size = QSize(10 * cellSize + 4, 20 * cellSize + 4);
        Screen.ClearPicture();
        Game.ChangeLevel(1);
        Game.RebuildBoard();
        Screen.Copies.clear();
    }

    // Goes through the setters and ShowNewBrick, so the brick is drawn and copied at once. Settle
    // below only writes into the well, and nothing shows until RebuildBoard.
    void Deal(uint8_t shape, uint8_t column, uint8_t row) {
        Game.SetShape(shape);
        Game.SetBrickX(column);
        Game.SetBrickY(row);
        Game.ShowNewBrick();
    }

    // A settled brick, put straight into the well (drawn by the next rebuild).
    void Settle(uint8_t shape, uint8_t column, uint8_t row) {
        Game.SetShape(shape);
        Game.X = column;
        Game.Y = row;
        Game.PlaceShape();
    }

    // The colour the screen shows in the middle of a cell.
    QRgb OnScreen(int column, int row) const {
        // Columns and rows count from 1, and the 2 skips the frame. At size 12, column 5 row 1
        // samples pixel (4*12+2+6, 0*12+2+6) = (56, 8).
        const int c = Game.CellSize;
        return Screen.Picture.pixel((column - 1) * c + 2 + c / 2, (row - 1) * c + 2 + c / 2);
    }

    static QRect Rect(int left, int top, int right, int bottom) {
        // Turns exclusive right and bottom edges into a QRect's width and height, so copies
        // compare with TRect values written as left, top, right, bottom.
        return QRect(left, top, right - left, bottom - top);
    }

    TGraphBrikka Game;
    TRecordingView Screen, Preview;
};

}  // namespace

TEST_F(Board, AtSizeOneIsFramedAndSunk) {
    // The single settled cell at column 1, row 1 must cover pixels 2..13 in both directions; cell
    // 2 starts at 14 and shows the background.
    Settle(1, 1, 1);
    Game.RebuildBoard();
    // 124 = 10*12 + 4 and 244 = 20*12 + 4.
    EXPECT_EQ(Game.BoardWidth, 124);
    EXPECT_EQ(Game.BoardHeight, 244);
    ASSERT_EQ(Screen.Copies, std::vector<QRect>{QRect(0, 0, 124, 244)});
    ASSERT_EQ(Screen.Picture.size(), QSize(124, 244));
    const struct {
        int x, y;
        QRgb colour;
    } pixels[] = {
        {0, 0, Grey},      {1, 1, Grey},      {122, 0, Grey},         {123, 0, White},
        {121, 1, Grey},    {122, 1, White},   {0, 242, Grey},         {0, 243, White},
        {1, 241, Grey},    {1, 242, White},   {60, 0, Grey},          {60, 1, Grey},
        {60, 243, White},  {60, 242, White},  {0, 100, Grey},         {1, 100, Grey},
        {123, 100, White}, {122, 100, White}, {2, 2, LevelColour(1)}, {13, 13, LevelColour(1)},
        {14, 2, Back},     {2, 14, Back},     {121, 241, Back},
    };
    // The table pins the sunken frame. The two outer pixels are grey along the top and left and
    // white along the bottom and right, and where the two colours meet at a corner, white wins:
    // (123, 0) and (0, 243).
    for (const auto& p : pixels) EXPECT_EQ(Screen.Picture.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(Board, ComputeSizeRangeFollowsTheScreenHeight) {
    const struct {
        int height, step, count;
    } cases[] = {
        {600, 1, 14},
        {768, 2, 12},
        {800, 2, 12},
        {1024, 2, 18},
        {1080, 2, 19},
        {1200, 3, 15},
        // Screens too low for a second size keep 12-pixel cells only.
        {345, 1, 1},
        {330, 1, 1},
        {200, 1, 1},
        {0, 1, 1},
        {365, 1, 3},
    };
    // All cases run on one game, so each step and count must come from the height alone, not from
    // the previous call.
    for (const auto& c : cases) {
        Game.ComputeSizeRange(c.height);
        EXPECT_EQ(Game.SizeStep, c.step) << c.height;
        EXPECT_EQ(Game.SizeCount, c.count) << c.height;
    }
}

TEST_F(Board, RefusedMoveOrRotationCopiesNothing) {
    // At the floor by the left wall, both codes that the other tests use to move left and down
    // must be refused.
    Deal(5, 1, 20);  // a lying bar on the floor at the left wall
    Screen.Copies.clear();
    const QImage before = Game.BoardBuffer;
    Game.MoveAndShow(37);
    Game.MoveAndShow(40);
    Game.RotateAndShow();  // standing up would cross the floor
    EXPECT_TRUE(Screen.Copies.empty());
    // A refused action may not touch the buffer, and it may not change the shape through a
    // rotation that was tried and rejected.
    EXPECT_EQ(Game.BoardBuffer, before);
    EXPECT_EQ(Game.Shape, 5);
}

TEST_F(Board, LeftThenRightWidensDirtyRectByACellOnEachSide) {
    Deal(7, 4, 1);  // T brick, 3 x 2, columns 4..6
    const TRect start = Game.DirtyRect;
    // Columns 4..6 give left (4-1)*12+2 = 38 and right 38+36 = 74. Rows 1..2 give top 2 and bottom
    // 26.
    EXPECT_EQ(start, (TRect{38, 2, 74, 26}));
    Game.MoveAndShow(37);
    Game.MoveAndShow(39);
    EXPECT_EQ(Game.X, 4);
    // The rectangle is the union of the brick at columns 3..5 and 4..6, so it runs from 26 to 86.
    // There are three copies: the deal and one for each move.
    EXPECT_EQ(Game.DirtyRect, (TRect{26, 2, 86, 26}));
    ASSERT_EQ(Screen.Copies.size(), 3u);
    EXPECT_EQ(Screen.Copies.back(), Rect(26, 2, 86, 26));
    // The brick shows where it is and nowhere else.
    EXPECT_EQ(OnScreen(5, 1), LevelColour(1));
    EXPECT_EQ(OnScreen(4, 2), LevelColour(1));
    EXPECT_EQ(OnScreen(3, 2), Back);
    EXPECT_EQ(OnScreen(4, 1), Back);
}

TEST_F(Board, RotationOffTheRightWallMovesThePicture) {
    Deal(35, 10, 5);  // a standing bar in column 10
    Game.RotateAndShow();
    // Lying, the bar is four columns wide, so starting at column 10 it would stick out. It is
    // pushed to X 7 and covers columns 7..10, and BrickLeft becomes 74.
    EXPECT_EQ(Game.X, 7);
    EXPECT_EQ(Game.BrickLeft, 6 * 12 + 2);
    // Union of the standing box (column 10, rows 5..8) and the lying one.
    EXPECT_EQ(Game.DirtyRect, (TRect{74, 50, 122, 98}));
    EXPECT_EQ(Screen.Copies.back(), Rect(74, 50, 122, 98));
    for (int column = 7; column <= 10; ++column) EXPECT_EQ(OnScreen(column, 5), LevelColour(1)) << column;
    EXPECT_EQ(OnScreen(10, 6), Back);
}

TEST_F(Board, ThrowRemovesTheOldPictureAndShowsTheBrickAtRest) {
    Deal(7, 4, 1);
    Game.MoveAndShow(40);
    Screen.Copies.clear();
    Game.DropAndShow();
    // The T brick is two rows tall, so at rest it takes rows 19..20.
    EXPECT_EQ(Game.Y, 19);
    ASSERT_EQ(Screen.Copies.size(), 2u);
    // After the one move down, the dirty area covers rows 1..3, which is y 2..38. The drop copies
    // that area first to clear it, then the two rows at rest, y 218..242.
    EXPECT_EQ(Screen.Copies[0], Rect(38, 2, 74, 38));     // the path so far
    EXPECT_EQ(Screen.Copies[1], Rect(38, 218, 74, 242));  // the resting place
    EXPECT_EQ(OnScreen(5, 2), Back);
    EXPECT_EQ(OnScreen(4, 3), Back);
    EXPECT_EQ(OnScreen(5, 19), LevelColour(1));
    EXPECT_EQ(OnScreen(6, 20), LevelColour(1));
}

TEST_F(Board, RemovingTheOnlyFullRowRefreshesThatRow) {
    // The two bricks, dealt at columns 1 and 6, together fill row 20, so the only copy is that
    // row: y 19*12+2 = 230 to 242.
    Settle(12, 1, 20);
    Game.RebuildBoard();
    Deal(12, 6, 20);
    Screen.Copies.clear();
    ASSERT_TRUE(Game.FindFullRows());
    Game.RemoveRowsAndShow();
    ASSERT_EQ(Screen.Copies, std::vector<QRect>{Rect(2, 230, 122, 242)});
    for (int column = 1; column <= 10; ++column) EXPECT_EQ(OnScreen(column, 20), Back) << column;
}

TEST_F(Board, ALevelReachedThroughRowsRepaintsTheStackDownToTheBottom) {
    // With Lines at 9, the single row removed here must raise Level to 2.
    Game.Lines = 9;
    Settle(5, 1, 20);  // row 20: columns 1..4
    Settle(5, 7, 20);  // columns 7..10
    Settle(6, 3, 17);  // a square in rows 17..18, columns 3..4
    Settle(1, 9, 19);  // a single cell in row 19
    Game.RebuildBoard();
    Deal(2, 5, 20);  // closes row 20
    Screen.Copies.clear();
    ASSERT_TRUE(Game.FindFullRows());
    Game.RemoveRowsAndShow();
    EXPECT_EQ(Game.Level, 2);
    // Rows 17..20 changed (everything above row 20 fell by one); the level
    // change stretches the refresh to the bottom.
    ASSERT_EQ(Screen.Copies, std::vector<QRect>{Rect(2, 16 * 12 + 2, 122, 242)});
    // After the fall, the square sits in rows 18..19 and the single cell in row 20. Everything
    // left is drawn in level 2's colour.
    EXPECT_EQ(OnScreen(3, 18), LevelColour(2));
    EXPECT_EQ(OnScreen(4, 19), LevelColour(2));
    EXPECT_EQ(OnScreen(9, 20), LevelColour(2));
    EXPECT_EQ(OnScreen(3, 17), Back);
    EXPECT_EQ(OnScreen(1, 20), Back);
}

TEST_F(Board, RepaintOccupiedRefreshesFromTheTopmostBrick) {
    Settle(6, 3, 17);
    Game.RebuildBoard();
    Screen.Copies.clear();
    // Changing the level alone does not repaint, so the refresh and the new colour come from
    // RepaintOccupied. It starts at the topmost occupied row, 17.
    Game.ChangeLevel(5);
    Game.RepaintOccupied();
    ASSERT_EQ(Screen.Copies, std::vector<QRect>{Rect(2, 16 * 12 + 2, 122, 242)});
    EXPECT_EQ(OnScreen(4, 18), LevelColour(5));
    Game.ClearBoard();
    // ClearBoard copies the whole inside and leaves the frame grey.
    EXPECT_EQ(Screen.Copies.back(), Rect(2, 2, 122, 242));
    EXPECT_EQ(OnScreen(4, 18), Back);
    EXPECT_EQ(Screen.Picture.pixel(0, 0), Grey);
}

TEST_F(Board, PreviewIsFramedAndCentred) {
    Game.NextShape = 7;  // ".#." over "###"
    // With false, only the frame and the background are drawn, which the full pixel scan below
    // checks.
    Game.DrawPreview(false);
    ASSERT_EQ(Preview.Copies, std::vector<QRect>{QRect(0, 0, 74, 56)});
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 74; ++x) {
            const bool frame = x == 0 || y == 0 || x == 73 || y == 55;
            ASSERT_EQ(Preview.Picture.pixel(x, y), frame ? Grey : Back) << x << "," << y;
        }
    Game.DrawPreview(true);
    // Shape 7 is 3 x 2 cells of 12, which is 36 x 24, centred at left 19 and top 16. The top-left
    // cell is empty, the middle top cell runs to left+23, and left+36 is just past the brick.
    const int left = (74 - 36) / 2, top = (56 - 24) / 2;
    EXPECT_EQ(Preview.Picture.pixel(left, top), Back);
    EXPECT_EQ(Preview.Picture.pixel(left + 12, top), LevelColour(1));
    EXPECT_EQ(Preview.Picture.pixel(left + 23, top + 11), LevelColour(1));
    EXPECT_EQ(Preview.Picture.pixel(left, top + 12), LevelColour(1));
    EXPECT_EQ(Preview.Picture.pixel(left + 36, top + 12), Back);
    EXPECT_EQ(Game.PreviewCellPicture.size(), QSize(12, 12));
}

TEST_F(Board, FailedLoadSchemeKeepsThePicturesInUse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = dir.filePath("bad.brk");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Someone\n\x01\x02\x03");
    f.close();
    const auto before = Game.Pictures;
    QString author = QStringLiteral("kept");
    // Neither the damaged file nor the missing one may change the author or the pictures.
    EXPECT_THROW(Game.LoadScheme(bad, author), EBricksSchemeError);
    EXPECT_THROW(Game.LoadScheme(dir.filePath("missing.brk"), author), std::runtime_error);
    EXPECT_EQ(author, QStringLiteral("kept"));
    for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(Game.Pictures[i], before[i]) << i;

    Game.LoadScheme(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Bricks/Scheme01.brk"), author);
    EXPECT_EQ(author, QStringLiteral("Brikkamo workshop"));
    // A good scheme does replace the pictures and sets the author from its first line.
    EXPECT_NE(Game.Pictures[1], before[1]);
}

TEST_F(Board, DrawsAtDeviceResolutionOnHighDensityScreens) {
    QImage stripes(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    Game.Pictures[1] = stripes;
    Settle(1, 1, 1);
    // Settle comes before Resize so that the rebuild inside Resize draws the cell at device
    // resolution.
    Resize(12, 2.0);
    EXPECT_EQ(Game.BoardWidth, 124);
    // 248 x 488 is the 124 x 244 logical board doubled.
    EXPECT_EQ(Game.BoardBuffer.size(), QSize(248, 488));
    EXPECT_EQ(Game.BoardBuffer.devicePixelRatio(), 2.0);
    // At 24 x 24 device pixels the picture is used as it is, not blown up.
    EXPECT_EQ(Game.CellPicture, stripes);
    EXPECT_EQ(Game.BoardBuffer.copy(4, 4, 24, 24), stripes);
    // The frame is two device pixels per logical pixel.
    EXPECT_EQ(Game.BoardBuffer.pixel(3, 100), Grey);
    EXPECT_EQ(Game.BoardBuffer.pixel(247, 100), White);
    EXPECT_EQ(Game.BoardBuffer.pixel(244, 100), White);
    // Copies stay in logical pixels; the screen's picture gets device pixels.
    Deal(7, 4, 1);
    Game.MoveAndShow(40);
    // After one move down the T brick spans rows 1..3. The copy is in logical pixels, 36 x 36,
    // from (38, 2).
    EXPECT_EQ(Screen.Copies.back(), QRect(38, 2, 36, 36));
    EXPECT_EQ(Screen.Picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(Screen.Picture.copy(4, 4, 24, 24), stripes);
}

TEST_F(Board, FractionalRatioLeavesNoGapsBetweenCells) {
    for (qreal ratio : {1.25, 1.5, 1.75}) {
        // Settled bricks stay in the well between ratios, so the well is emptied before each one.
        Game.ClearWell();
        Settle(12, 1, 20);
        Settle(12, 6, 20);
        Settle(6, 1, 18);
        for (int cell : {12, 13, 17}) {
            Resize(cell, ratio);
            const QImage& b = Game.BoardBuffer;
            const auto dev = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
            // Row 20 is full: no background colour anywhere across it.
            const int y = dev(19 * cell + 2 + cell / 2);
            for (int x = dev(2); x < dev(10 * cell + 2); ++x)
                ASSERT_NE(b.pixel(x, y), Back) << ratio << " " << cell << " " << x;
            // The square fills columns 1..2 of rows 18..19, so the first device pixel inside
            // column 3, row 18 must stay background and not be bled over.
            EXPECT_EQ(b.pixel(dev(2 * cell + 2) + 1, dev(17 * cell + 2) + 1), Back) << ratio << " " << cell;
        }
    }
}

TEST(BoardWithoutScheme, StillDrawsVisibleBricks) {
    // With no pictures loaded, this game still has to produce a cell picture and draw the cell at
    // column 5, row 20 (pixel 56, 236) visibly.
    TGraphBrikka game;
    TRecordingView screen;
    screen.Size = QSize(124, 244);
    game.BoardView = &screen;
    game.ChangeLevel(3);
    game.SetShape(1);
    game.X = 5;
    game.Y = 20;
    game.PlaceShape();
    game.RebuildBoard();
    EXPECT_FALSE(game.CellPicture.isNull());
    EXPECT_NE(screen.Picture.pixel(4 * 12 + 8, 19 * 12 + 8), Back);
}
