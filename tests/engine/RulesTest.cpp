// Moves, turns, throws, row removal, score and level of the rules engine.

#include "engine/MathBrikkaUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using TCells = std::vector<std::pair<int, int>>;  // (column, row)

// Skips the four header characters and counts the '1' cells.
int CellsOf(int shape) {
    int n = 0;
    for (char c : Shapes[shape].substr(4)) n += c == '1';
    return n;
}

// The engine lives on the heap so that a write past the well shows under ASan.
class Well : public ::testing::Test {
protected:
    // The fixture owns the engine, and Game is a reference bound to it when the fixture is built.
    std::unique_ptr<TMathBrikka> Owner = std::make_unique<TMathBrikka>();
    TMathBrikka& Game = *Owner;

    // SetShape runs before X and Y are set, and PlaceShape then paints the brick's cells at that
    // position.
    void Put(uint8_t shape, uint8_t x, uint8_t y) {
        Game.SetShape(shape);
        Game.X = x;
        Game.Y = y;
        Game.PlaceShape();
    }
    // Writes cells straight into Cells without going through the engine, to build settled rubble.
    void Settle(const TCells& cells) {
        for (auto [x, y] : cells) Game.Cells[x][y] = 1;
    }
    // A gap of 0 leaves the row full, because columns run from 1 to 10.
    void FillRow(int y, int gap = 0) {
        for (int x = 1; x <= 10; ++x) Game.Cells[x][y] = x == gap ? 0 : 1;
    }
    std::string Row(int y) const {
        std::string row;
        for (int x = 1; x <= 10; ++x) row += Game.Cells[x][y] ? '#' : '.';
        return row;
    }
    // Counts only the 10 x 20 play area; the frame cells are left out.
    int Occupied() const {
        int n = 0;
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 20; ++y) n += Game.Cells[x][y] != 0;
        return n;
    }
    // The frame is columns 0 and 11 and rows 0 and 21, and every one of those cells must stay
    // occupied.
    bool FrameSolid() const {
        for (int x = 0; x <= 11; ++x)
            if (!Game.Cells[x][0] || !Game.Cells[x][21]) return false;
        for (int y = 0; y <= 21; ++y)
            if (!Game.Cells[0][y] || !Game.Cells[11][y]) return false;
        return true;
    }
    // Every "1" cell of the entry at (x, y) is occupied.
    bool PaintedAt(int shape, int x, int y) const {
        const std::string_view e = Shapes[shape];
        for (int i = 0; i < EntryHeight(e); ++i)
            for (int j = 0; j < EntryWidth(e); ++j)
                if (EntryCell(e, unsigned(i * EntryWidth(e) + j)) && !Game.Cells[x + j][y + i]) return false;
        return true;
    }
    void ExpectBrick(int shape, int x, int y, int settled) {
        EXPECT_EQ(Game.Shape, shape);
        EXPECT_EQ(Game.X, x);
        EXPECT_EQ(Game.Y, y);
        EXPECT_EQ(Game.ShapeWidth, EntryWidth(Shapes[shape]));
        EXPECT_EQ(Game.ShapeHeight, EntryHeight(Shapes[shape]));
        EXPECT_TRUE(PaintedAt(shape, x, y));
        // The count must equal settled cells plus the brick's own cells, so a brick painted at its
        // new place without erasing the old one fails here.
        EXPECT_EQ(Occupied(), settled + CellsOf(shape));
        EXPECT_TRUE(FrameSolid());
    }
};

}  // namespace

TEST_F(Well, StartsEmptyInsideASolidFrame) {
    EXPECT_EQ(Game.WallColumn, 11);
    EXPECT_EQ(Game.FloorRow, 21);
    EXPECT_TRUE(FrameSolid());
    EXPECT_EQ(Occupied(), 0);
    EXPECT_EQ(Game.X, 1);
    EXPECT_EQ(Game.Y, 1);
    EXPECT_EQ(Game.Shape, 0);
    EXPECT_EQ(Game.Level, 0);
    EXPECT_EQ(Game.Score, 0u);
    EXPECT_EQ(Game.Lines, 0);
    EXPECT_EQ(Game.Blocked, 0);
    // FullRows must be all zero, meaning no row is waiting for removal.
    for (uint8_t slot : Game.FullRows) EXPECT_EQ(slot, 0);
}

TEST_F(Well, SetLevelGivesTheIntervalAndKeepsTheLevelWithinOneToTen) {
    const struct {
        uint8_t asked, level;
        int32_t interval;
    } cases[] = {{1, 1, 616}, {2, 2, 560},   {7, 7, 280},   {10, 10, 112},
                 {0, 1, 616}, {11, 10, 112}, {255, 10, 112}};
    for (auto c : cases) {
        Game.SetLevel(c.asked);
        EXPECT_EQ(Game.Level, c.level) << "asked " << int(c.asked);
        EXPECT_EQ(Game.Interval, c.interval) << "asked " << int(c.asked);
    }
}

TEST_F(Well, EveryBrickStopsAtBothWallsAndTheFloor) {
    for (uint8_t shape = 1; shape <= ShapeTotal; ++shape) {
        SCOPED_TRACE("entry " + std::to_string(shape));
        Game.ClearWell();
        const uint8_t w = EntryWidth(Shapes[shape]), h = EntryHeight(Shapes[shape]);
        Put(shape, DealColumn(w), 1);
        // Twelve presses are more than any brick can travel across a 10-column well, so the last
        // ones are always refused.
        for (int n = 0; n < 12; ++n) Game.Move(KeyLeft);
        EXPECT_EQ(Game.X, 1);
        EXPECT_EQ(Game.Blocked, 1);
        for (int n = 0; n < 12; ++n) Game.Move(KeyRight);
        EXPECT_EQ(Game.X + w - 1, 10);
        for (int n = 0; n < 25; ++n) Game.Move(KeyDown);
        EXPECT_EQ(Game.Y + h - 1, 20);
        EXPECT_EQ(Game.Blocked, 1);
        // After the moves the brick rests in the bottom right corner at column 11 - w and row 21 -
        // h.
        ExpectBrick(shape, 11 - w, 21 - h, 0);
    }
}

TEST_F(Well, MoveTakesOneStepOrRefusesIt) {
    struct Case {
        const char* what;
        uint8_t shape, x, y;
        TCells settled;
        uint16_t key;
        uint8_t x2, y2, blocked;
    };
    const Case cases[] = {
        {"left in the open", 5, 3, 5, {}, KeyLeft, 2, 5, 0},
        {"left into the wall", 5, 1, 5, {}, KeyLeft, 1, 5, 1},
        {"right into the wall", 5, 7, 5, {}, KeyRight, 7, 5, 1},
        {"down in the open", 7, 4, 5, {}, KeyDown, 4, 6, 0},
        {"down onto the floor", 7, 4, 19, {}, KeyDown, 4, 19, 1},
        {"up into the top of the frame", 7, 4, 1, {}, KeyUp, 4, 1, 1},
        {"up in the open", 7, 4, 5, {}, KeyUp, 4, 4, 0},
        {"left into a settled cell", 1, 4, 5, {{3, 5}}, KeyLeft, 4, 5, 1},
        {"down onto a settled cell", 7, 4, 5, {{5, 7}}, KeyDown, 4, 5, 1},
        {"down with an empty corner over a settled cell", 9, 1, 18, {{2, 20}}, KeyDown, 1, 19, 0},
        {"another key leaves everything", 7, 4, 5, {}, 65, 4, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game.ClearWell();
        Settle(c.settled);
        Put(c.shape, c.x, c.y);
        // Blocked is set to 1 before the move, so a move that succeeds must clear it back to 0.
        Game.Blocked = 1;
        Game.Move(c.key);
        EXPECT_EQ(Game.Blocked, c.blocked);
        // The brick stays painted at the expected place, with no copy left at the old position.
        ExpectBrick(c.shape, c.x2, c.y2, int(c.settled.size()));
        for (auto [x, y] : c.settled) EXPECT_EQ(Game.Cells[x][y], 1);
    }
}

TEST_F(Well, RotateTurnsInPlacePushesOffTheRightWallOnlyOrRefuses) {
    struct Case {
        const char* what;
        uint8_t shape, x, y;
        TCells settled;
        uint8_t shape2, x2, y2, blocked;
    };
    // When the turned brick would cross the right wall, it is moved left until its right edge is
    // column 10. The 4-wide turned bar goes from 10 to 7, and the 5-wide one from 10 to 6. A
    // settled cell in the way refuses the whole turn, and nothing is ever pushed right, away from
    // the left wall.
    const Case cases[] = {
        {"the T in the open", 7, 4, 5, {}, 36, 4, 5, 0},
        {"the bar in column 10 lies down in columns 7 to 10", 35, 10, 5, {}, 5, 7, 5, 0},
        {"the bar in column 10 with column 7 taken", 35, 10, 5, {{7, 5}}, 35, 10, 5, 1},
        {"the bar in column 10 with column 8 taken", 35, 10, 5, {{8, 5}}, 35, 10, 5, 1},
        {"the bar in column 10 with column 9 taken", 35, 10, 5, {{9, 5}}, 35, 10, 5, 1},
        {"a T crossing the wall moves left by one", 36, 9, 5, {}, 37, 8, 5, 0},
        {"a T crossing the wall with no room after the push", 36, 9, 5, {{8, 5}}, 36, 9, 5, 1},
        {"across the floor", 5, 3, 20, {}, 5, 3, 20, 1},
        {"into a settled cell left of column 10", 5, 3, 5, {{3, 7}}, 5, 3, 5, 1},
        {"beside the left wall, no push to the right", 35, 1, 5, {{3, 5}}, 35, 1, 5, 1},
        {"the five-cell bar in column 10 lies down in columns 6 to 10", 47, 10, 16, {}, 12, 6, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game.ClearWell();
        Settle(c.settled);
        Put(c.shape, c.x, c.y);
        Game.Rotate();
        EXPECT_EQ(Game.Blocked, c.blocked);
        ExpectBrick(c.shape2, c.x2, c.y2, int(c.settled.size()));
    }
}

TEST_F(Well, FourTurnsOfEveryBrickGiveItBack) {
    for (uint8_t shape = 1; shape <= BaseShapeTotal; ++shape) {
        Game.ClearWell();
        Put(shape, 4, 5);
        // Each base brick has room to turn at (4, 5), so four turns bring back the same entry and
        // position.
        for (int n = 0; n < 4; ++n) Game.Rotate();
        SCOPED_TRACE("entry " + std::to_string(shape));
        ExpectBrick(shape, 4, 5, 0);
    }
}

TEST_F(Well, TheCellTheSquareAndThePlusAreNeverTouchedByATurn) {
    for (uint8_t shape : {uint8_t(1), uint8_t(6), uint8_t(23)})
        for (uint8_t blocked : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE("entry " + std::to_string(shape) + ", Blocked " + std::to_string(blocked));
            Game.ClearWell();
            Put(shape, 4, 5);
            // With the brick erased, any paint done by Rotate would show up as occupied cells.
            Game.EraseShape();  // a paint would show as occupied cells
            Game.Blocked = blocked;
            Game.Rotate();
            EXPECT_EQ(Occupied(), 0);
            // Rotate leaves Blocked alone for these bricks, whether it was 0 or 1.
            EXPECT_EQ(Game.Blocked, blocked);
            EXPECT_EQ(Game.Shape, shape);
            Game.PlaceShape();
            // Rotate is called again with the brick painted, so any erase it did would lower the
            // cell count.
            Game.Rotate();  // nor an erase
            EXPECT_EQ(Occupied(), CellsOf(shape));
        }
}

// A throw is worth Round(d / 20 x Level), an exact half going to the even neighbour.
TEST_F(Well, DropScoresTheSpanTimesLevelOverTwenty) {
    struct Case {
        const char* what;
        uint8_t level, shape, y;
        TCells settled;
        uint8_t y2;
        uint32_t points;
    };
    // The span counts from the brick's top row before the throw to its bottom row after it. From
    // row 1 to row 20 that is 20 rows, worth 20 / 20 x 10 = 10 points at level 10. A 2-row brick
    // resting at row 19 spans 2 rows: 1 point at level 10, and 0.5 rounds to 0 at level 5.
    const Case cases[] = {
        {"level 10, row 1 to the floor", 10, 5, 1, {}, 20, 10},
        {"level 1, row 1 to the floor", 1, 5, 1, {}, 20, 1},
        {"level 3, span 10 (1.5)", 3, 5, 11, {}, 20, 2},
        {"level 5, span 10 (2.5)", 5, 5, 11, {}, 20, 2},
        {"level 7, span 10 (3.5)", 7, 5, 11, {}, 20, 4},
        {"level 10, a resting two-row brick", 10, 7, 19, {}, 19, 1},
        {"level 5, a resting two-row brick (0.5)", 5, 7, 19, {}, 19, 0},
        {"level 10, onto a settled cell", 10, 1, 1, {{4, 15}}, 14, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game.ClearWell();
        // Score starts at 100 so the test checks what is added, not the total.
        Game.Score = 100;
        Game.SetLevel(c.level);
        Settle(c.settled);
        Put(c.shape, 4, c.y);
        // A throw must end with Blocked set to 1, even for a brick that was free.
        Game.Blocked = 0;
        Game.Drop();
        EXPECT_EQ(Game.Blocked, 1);
        EXPECT_EQ(Game.Score, 100 + c.points);
        ExpectBrick(c.shape, 4, c.y2, int(c.settled.size()));
    }
}

// A brick set into the wall by hand cannot fit anywhere below; a throw must not lift it.
TEST_F(Well, DropOfABrickThatDoesNotFitLeavesItWhereItIs) {
    Game.SetLevel(1);
    Game.SetShape(2);
    Game.X = 10;
    Game.Y = 1;
    // No legal row lies below the brick, so Y must stay 1 and the frame must not be written over.
    Game.Drop();
    EXPECT_EQ(Game.Y, 1);
    EXPECT_EQ(Game.Blocked, 1);
    EXPECT_TRUE(FrameSolid());
}

// Each non-full row carries a mark so that the shift can be followed.
TEST_F(Well, RemovingFullRowsShiftsTheRestDownAndScoresRowsSquaredTimesLevel) {
    struct Case {
        const char* what;
        uint8_t level;
        std::vector<int> full;
        uint32_t points;
    };
    // Points are rows squared times level. Three rows at level 2 give 9 x 2 = 18, and five rows at
    // level 10 give 25 x 10 = 250.
    const Case cases[] = {
        {"one row at level 1", 1, {20}, 1},
        {"two rows at level 1", 1, {19, 20}, 4},
        {"three rows apart at level 2", 2, {12, 15, 20}, 18},
        {"four rows at level 3", 3, {17, 18, 19, 20}, 48},
        {"five rows apart at level 10", 10, {3, 8, 9, 14, 20}, 250},
        {"the top row itself", 4, {1}, 4},
        {"the row under the top row", 4, {2}, 4},
    };
    // The string index y % 10 is the column y % 10 + 1, which is the cell set for row y below.
    auto mark = [](int y) {
        std::string row(10, '.');
        row[y % 10] = '#';
        return row;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game.ClearWell();
        Game.SetLevel(c.level);
        // The removed rows come back as empty rows at the top, and the marked rows keep their
        // order beneath them.
        std::vector<std::string> expected(c.full.size(), std::string(10, '.'));
        for (int y = 1; y <= 20; ++y) {
            if (std::find(c.full.begin(), c.full.end(), y) != c.full.end()) {
                FillRow(y);
            } else {
                Game.Cells[y % 10 + 1][y] = 1;
                expected.push_back(mark(y));
            }
        }
        ASSERT_TRUE(Game.FindFullRows());
        EXPECT_EQ(Game.Lines, c.full.size());
        // FullRows lists the full rows from index 1 in ascending order, and a 0 ends the list.
        for (size_t i = 0; i < c.full.size(); ++i) EXPECT_EQ(Game.FullRows[i + 1], c.full[i]);
        EXPECT_EQ(Game.FullRows[c.full.size() + 1], 0);

        Game.RemoveFullRows();
        EXPECT_EQ(Game.Score, c.points);
        for (int y = 1; y <= 20; ++y) EXPECT_EQ(Row(y), expected[y - 1]) << "row " << y;
        // After removal the list is cleared completely.
        for (uint8_t slot : Game.FullRows) EXPECT_EQ(slot, 0);
        EXPECT_TRUE(FrameSolid());
    }
}

TEST_F(Well, ABrickThatCompletesTheTopRowsWhereItWasDealtLeavesNoCopyOfThem) {
    Game.SetLevel(1);
    for (int y = 1; y <= 3; ++y) FillRow(y, 5);
    // The bar covers rows 1 to 4 of column 5, so rows 1 to 3 become full and row 4 gets one cell.
    Put(35, 5, 1);  // the vertical bar fills the gaps of rows 1 to 3
    ASSERT_TRUE(Game.FindFullRows());
    EXPECT_EQ(Game.Lines, 3);
    Game.RemoveFullRows();
    EXPECT_EQ(Game.Score, 9u);
    // Only the bar's cell in row 4 remains; the rows that move down into rows 1 to 3 are empty
    // rows from above the top.
    EXPECT_EQ(Occupied(), 1);  // the bar's bottom cell stays in row 4
    EXPECT_EQ(Row(4), "....#.....");
    for (int y = 1; y <= 3; ++y) EXPECT_EQ(Row(y), "..........") << "row " << y;
}

TEST_F(Well, ASearchReplacesTheWholeListOfTheLastOne) {
    Game.SetLevel(2);
    FillRow(18);
    FillRow(19);
    FillRow(20);
    ASSERT_TRUE(Game.FindFullRows());
    FillRow(18, 3);
    FillRow(19, 3);
    // The second search lists only row 20 and ends the list at index 2, so rows 18 and 19 from the
    // first search are gone.
    ASSERT_TRUE(Game.FindFullRows());
    EXPECT_EQ(Game.FullRows[1], 20);
    EXPECT_EQ(Game.FullRows[2], 0);
    Game.RemoveFullRows();
    // One row at level 2 gives 1 x 1 x 2 = 2 points.
    EXPECT_EQ(Game.Score, 2u);
    EXPECT_EQ(Row(20), "##.#######");
    EXPECT_EQ(Row(19), "##.#######");
    EXPECT_EQ(Row(18), "..........");
}

TEST_F(Well, NoFullRowMeansNoRemovalAndNoPoints) {
    Game.SetLevel(3);
    FillRow(20, 10);
    EXPECT_FALSE(Game.FindFullRows());
    Game.RemoveFullRows();
    EXPECT_EQ(Game.Score, 0u);
    EXPECT_EQ(Game.Lines, 0);
    EXPECT_EQ(Row(20), "#########.");
}

TEST_F(Well, EveryTenthRowRaisesTheLevelByTheRowsToAtMostTen) {
    struct Case {
        const char* what;
        uint8_t level;
        uint16_t lines;
        int rows;
        uint8_t level2;
        int32_t interval;
    };
    const Case cases[] = {
        {"level 1, lines 9 to 11", 1, 9, 2, 2, 560},
        {"level 4, the fortieth row", 4, 39, 1, 5, 392},
        {"level 1, lines 0 to 1", 1, 0, 1, 1, 616},
        {"a level set by hand above the rows stays", 5, 12, 1, 5, 392},
        {"level 10 never changes", 10, 95, 5, 10, 112},
        {"a level lowered by hand after 90 rows rises no higher than 10", 3, 150, 1, 10, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game.ClearWell();
        Game.SetLevel(c.level);
        Game.Lines = c.lines;
        for (int n = 0; n < c.rows; ++n) FillRow(20 - n);
        ASSERT_TRUE(Game.FindFullRows());
        Game.RemoveFullRows();
        EXPECT_EQ(Game.Lines, c.lines + c.rows);
        EXPECT_EQ(Game.Level, c.level2);
        EXPECT_EQ(Game.Interval, c.interval);
        EXPECT_EQ(Occupied(), 0);
    }
}

TEST_F(Well, AThrownBarIntoAFourRowGapLandsAndClearsThem) {
    Game.SetLevel(3);
    for (int y = 17; y <= 20; ++y) FillRow(y, 10);
    Put(35, 10, 1);
    // The bar's top starts at row 1 and its bottom ends at row 20, a span of 20. At level 3 that
    // is 20 / 20 x 3 = 3 points.
    Game.Drop();  // span 20 at level 3: 3 points
    // The bar already rests on the floor, so this step is refused and sets Blocked.
    Game.Move(KeyDown);
    ASSERT_EQ(Game.Blocked, 1);
    ASSERT_TRUE(Game.FindFullRows());
    Game.RemoveFullRows();
    // Four rows at level 3 add 16 x 3 = 48 points to the 3 from the throw.
    EXPECT_EQ(Game.Score, 3u + 48u);
    EXPECT_EQ(Game.Lines, 4);
    EXPECT_EQ(Occupied(), 0);
}

TEST_F(Well, AddBonusAddsTheRoundedPercent) {
    const struct {
        uint32_t score;
        uint8_t percent;
        uint32_t result;
    } cases[] = {
        {1234, 10, 1357}, {25, 10, 27},
        {35, 10, 39},     {0, 10, 0},
        {1000, 0, 1000},  {4294967290u, 10, 4294967295u},  // full rather than wrapped to a small score
    };
    for (auto c : cases) {
        Game.Score = c.score;
        Game.AddBonus(c.percent);
        EXPECT_EQ(Game.Score, c.result) << c.score << " + " << int(c.percent) << " %";
    }
}

TEST_F(Well, ClearWellEmptiesTheAreaAndKeepsLevelFrameAndBrickPosition) {
    Game.SetLevel(7);
    Game.StartLevel = 4;
    Game.Score = 999;
    Game.Lines = 42;
    // Rows 10 to 20 are filled with a gap that differs from row to row, so no row is full.
    for (int y = 10; y <= 20; ++y) FillRow(y, y % 10 + 1);
    Put(7, 3, 2);
    Game.ClearWell();
    EXPECT_EQ(Occupied(), 0);
    EXPECT_TRUE(FrameSolid());
    EXPECT_EQ(Game.Score, 0u);
    EXPECT_EQ(Game.Lines, 0);
    EXPECT_EQ(Game.Level, 7);
    // The interval stays at the level 7 value of 280.
    EXPECT_EQ(Game.Interval, 280);
    EXPECT_EQ(Game.StartLevel, 4);
    EXPECT_EQ(Game.Shape, 7);
    EXPECT_EQ(Game.X, 3);
    EXPECT_EQ(Game.Y, 2);
}

// The fields are public; a wrong position or index must not reach past the well.
TEST_F(Well, APositionOrIndexOutsideTheWellWritesNothingOutsideIt) {
    // Entry 12 is 5 wide, so at column 9 it would reach column 13. Only columns 9 and 10 may be
    // painted.
    Put(12, 9, 20);  // the five-cell bar sticking through the right wall
    EXPECT_EQ(Row(20), "........##");
    EXPECT_TRUE(FrameSolid());
    Game.EraseShape();
    EXPECT_TRUE(FrameSolid());
    // Fits reports false for a brick crossing the wall, and Blocked reads 1 afterwards.
    EXPECT_FALSE(Game.Fits());
    EXPECT_EQ(Game.Blocked, 1);

    // A position far outside the well: every later move, turn or paint must write nothing.
    Put(29, 200, 250);
    EXPECT_FALSE(Game.Fits());
    Game.Move(KeyRight);
    Game.Rotate();
    EXPECT_EQ(Occupied(), 0);
    EXPECT_TRUE(FrameSolid());

    Game.SetShape(7);
    // An entry number past the table leaves the current brick and its size as they were.
    Game.SetShape(ShapeTotal + 1);  // ignored
    EXPECT_EQ(Game.Shape, 7);
    EXPECT_EQ(Game.ShapeWidth, 3);

    // Row numbers 30 to 80 lie outside the well, so removing them must write nothing and add no
    // points.
    Game.FullRows = {0, 30, 40, 50, 60, 70, 80};
    Game.RemoveFullRows();
    EXPECT_TRUE(FrameSolid());
    EXPECT_EQ(Game.Score, 0u);
}
