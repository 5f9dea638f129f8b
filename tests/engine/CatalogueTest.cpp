// The brick table's invariants, the game types and the dealing rules.

#include "engine/MathBrikkaUnit.h"
#include "base/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Converts a 1-based row and column into the 0-based row-major index that EntryCell expects. For
// example, row 2, column 3 of a 3-wide entry is index 1 * 3 + 2 = 5.
bool Cell(std::string_view entry, int row, int column)  // both from 1
{
    return EntryCell(entry, unsigned((row - 1) * EntryWidth(entry) + (column - 1)));
}

// Names the entry and quotes its text, so a failing check shows which string to look at.
std::string Label(int index) {
    return "entry " + std::to_string(index) + " \"" + std::string(Shapes[index]) + "\"";
}

}  // namespace

TEST(Catalogue, EveryEntryIsWidthHeightSuccessorAndExactlyWTimesHCells) {
    // Index 0 holds no entry, so entries are numbered from 1 to ShapeTotal.
    EXPECT_TRUE(Shapes[0].empty());
    for (int i = 1; i <= ShapeTotal; ++i) {
        const std::string_view e = Shapes[i];
        SCOPED_TRACE(Label(i));
        const int w = EntryWidth(e), h = EntryHeight(e);
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 5);
        ASSERT_GE(h, 1);
        ASSERT_LE(h, 5);
        // Each entry has four header characters before its cells: width, height and a two-digit
        // successor number, as in "3236010111". The rest is one '0' or '1' per cell.
        ASSERT_EQ(e.size(), size_t(4 + w * h));
        // A successor of 0 marks an entry that has no turn.
        EXPECT_LE(EntrySuccessor(e), ShapeTotal);
        for (size_t k = 2; k < e.size(); ++k) EXPECT_TRUE(e[k] >= '0' && e[k] <= '9');
        for (size_t k = 4; k < e.size(); ++k) EXPECT_TRUE(e[k] == '0' || e[k] == '1');
    }
}

// A box is tight when its top row, bottom row, left column and right column each hold at least one
// cell, so the width and height never include empty margins.
TEST(Catalogue, EveryBoxIsTight) {
    for (int i = 1; i <= ShapeTotal; ++i) {
        const std::string_view e = Shapes[i];
        SCOPED_TRACE(Label(i));
        const int w = EntryWidth(e), h = EntryHeight(e);
        bool top = false, bottom = false, left = false, right = false;
        for (int c = 1; c <= w; ++c) {
            top = top || Cell(e, 1, c);
            bottom = bottom || Cell(e, h, c);
        }
        for (int r = 1; r <= h; ++r) {
            left = left || Cell(e, r, 1);
            right = right || Cell(e, r, w);
        }
        EXPECT_TRUE(top && bottom && left && right);
    }
}

// Cell (r, c) of the turned entry must equal cell (c, w + 1 - r) of the original. Row 1 of the
// turned entry is the original's rightmost column read from top to bottom.
TEST(Catalogue, EverySuccessorIsTheCounterClockwiseQuarterTurn) {
    for (int i = 1; i <= ShapeTotal; ++i) {
        const std::string_view e = Shapes[i];
        const int s = EntrySuccessor(e);
        SCOPED_TRACE(Label(i));
        if (s == 0) {
            // Only entries 1, 6 and 23 have no successor.
            EXPECT_TRUE(i == 1 || i == 6 || i == 23);
            continue;
        }
        const std::string_view t = Shapes[s];
        const int w = EntryWidth(e), h = EntryHeight(e);
        ASSERT_EQ(EntryWidth(t), h);
        ASSERT_EQ(EntryHeight(t), w);
        for (int r = 1; r <= w; ++r)
            for (int c = 1; c <= h; ++c)
                EXPECT_EQ(Cell(t, r, c), Cell(e, c, w + 1 - r)) << "row " << r << " column " << c;
    }
}

// Follows each base brick's successors until the walk returns to the base. A successor of 0 keeps
// the walk in place, so those bricks count one step, and the cap of 8 stops a chain that never
// comes back.
TEST(Catalogue, ChainsReturnToTheirBaseBrickIn1Or2Or4StepsAndCoverEveryOrientation) {
    std::map<int, int> owner;  // entry -> base brick whose chain reaches it
    for (int base = 1; base <= BaseShapeTotal; ++base) {
        SCOPED_TRACE(Label(base));
        int steps = 0, at = base;
        do {
            // emplace fails when an entry was already claimed by an earlier chain.
            EXPECT_TRUE(owner.emplace(at, base).second) << "entry " << at << " in two chains";
            const int next = EntrySuccessor(Shapes[at]);
            at = next == 0 ? at : next;
            ++steps;
        } while (at != base && steps < 8);
        EXPECT_TRUE(steps == 1 || steps == 2 || steps == 4) << steps << " steps";
    }
    // Every entry must belong to some chain, so no orientation is left out.
    EXPECT_EQ(owner.size(), size_t(ShapeTotal));
    // The plain two-orientation bricks.
    for (int base : {2, 3, 5, 10, 11, 12, 25, 26})
        EXPECT_EQ(EntrySuccessor(Shapes[EntrySuccessor(Shapes[base])]), base) << Label(base);
}

// Only the base entries (1 to BaseShapeTotal) are checked, since they are the ones shown in the
// preview.
TEST(Catalogue, EveryBaseBrickFitsTheFiveByThreePreviewAndIsAtLeastAsWideAsHigh) {
    for (int i = 1; i <= BaseShapeTotal; ++i) {
        SCOPED_TRACE(Label(i));
        EXPECT_LE(EntryWidth(Shapes[i]), 5);
        EXPECT_LE(EntryHeight(Shapes[i]), 3);
        EXPECT_GE(EntryWidth(Shapes[i]), EntryHeight(Shapes[i]));
    }
}

TEST(Catalogue, TurningTheTWithItsNubUpPutsTheNubLeft) {
    // "3236010111" is a 3 x 2 box with successor 36 and rows "010" and "111", so the nub is the
    // middle of the top row.
    ASSERT_EQ(Shapes[7], "3236010111");
    EXPECT_EQ(Shapes[EntrySuccessor(Shapes[7])], "2337011101");

    TMathBrikka game;
    // The engine uses the same table that these tests inspect.
    EXPECT_EQ(game.Shapes, Shapes);
    game.SetShape(7);
    game.NextRotation();
    EXPECT_EQ(game.Shape, 36);
    EXPECT_EQ(game.ShapeWidth, 2);
    EXPECT_EQ(game.ShapeHeight, 3);
}

TEST(Dealing, ColumnCentresTheBrick) {
    // The expected columns match integer (12 - w) / 2. For width 3 that gives column 4, leaving
    // columns 1 to 3 free on the left and 7 to 10 on the right.
    const struct { uint8_t width, column; } cases[] = {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}};
    for (auto c : cases) EXPECT_EQ(DealColumn(c.width), c.column) << "width " << int(c.width);
}

TEST(Dealing, BrikkaAndPentikkaDealOnlyTheirOwnRangeByBothRules) {
    const struct { int type, first, last; } cases[] = {{gtBrikka, 5, 11}, {gtPentikka, 12, 29}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(GameTypeNames[c.type]));
        // A fixed seed makes the 5000 draws repeat on every run, so the full-coverage checks are
        // not a matter of luck.
        RandSeed(1234);
        // The draw made by SelectGameType counts as well.
        std::set<int> seen{SelectGameType(c.type)};
        for (int n = 0; n < 5000; ++n) {
            seen.insert(DrawNextShape());
            seen.insert(DrawNextShapeAfterLanding());
        }
        EXPECT_EQ(*seen.begin(), c.first);
        EXPECT_EQ(*seen.rbegin(), c.last);
        EXPECT_EQ(seen.size(), size_t(c.last - c.first + 1));
        // For these types the landing draw must not change ShapeCount.
        EXPECT_EQ(ShapeCount, GameTypeRange[c.type].ShapeCount);  // the landing rule leaves it alone
    }
}

TEST(Dealing, SelectingATypeDrawsFromItsWholeRangeWithEqualChance) {
    RandSeed(99);
    SelectGameType(gtHeapikka);
    // This draw changes ShapeCount, so the next checks show that SelectGameType restores the full
    // range of 29 entries.
    DrawNextShapeAfterLanding();  // cuts the range
    std::map<int, int> count;
    const int draws = 58000;
    for (int n = 0; n < draws; ++n) ++count[SelectGameType(gtHeapikka)];
    EXPECT_EQ(ShapeFirst, 1);
    EXPECT_EQ(ShapeCount, 29);
    ASSERT_EQ(count.size(), 29u);
    // 58000 draws over 29 entries gives 2000 each, and each entry may be off by up to 200.
    for (auto [entry, times] : count) EXPECT_NEAR(times, draws / 29, 200) << "entry " << entry;
}

TEST(Dealing, UnknownGameTypeSelectsBrikka) {
    // -1, 3 and 200 are not valid game types, and each falls back to the Brikka range 5 to 11
    // (first 5, count 7).
    for (int type : {-1, 3, 200}) {
        SelectGameType(gtHeapikka);
        const int next = SelectGameType(type);
        EXPECT_EQ(ShapeFirst, 5);
        EXPECT_EQ(ShapeCount, 7);
        EXPECT_TRUE(next >= 5 && next <= 11);
    }
}

// Entry k comes with probability (1/25) x sum of 1/N for N from max(5, k) to 29.
TEST(Dealing, HeapikkaFavoursSmallBricksAfterEachLanding) {
    // For entry 1 the sum of 1/N from 5 to 29 is about 1.912, and dividing by 25 gives about
    // 0.0765. For entry 29 the expected share is 1 / 29 / 25, about 0.0014. The two checks at the
    // end test these numbers with their own bounds.
    RandSeed(2024);
    SelectGameType(gtHeapikka);
    const int draws = 400000;
    std::map<int, int> count;
    for (int n = 0; n < draws; ++n) {
        const int entry = DrawNextShapeAfterLanding();
        ASSERT_TRUE(entry >= 1 && entry <= 29);
        // After a landing the cut range always keeps between 5 and 29 entries.
        ASSERT_TRUE(ShapeCount >= 5 && ShapeCount <= 29);
        ++count[entry];
    }
    for (int k = 1; k <= 29; ++k) {
        double expected = 0;
        for (int n = std::max(5, k); n <= 29; ++n) expected += 1.0 / n;
        expected /= 25;
        EXPECT_NEAR(double(count[k]) / draws, expected, 0.004) << "entry " << k;
    }
    EXPECT_NEAR(double(count[1]) / draws, 0.075, 0.005);
    EXPECT_NEAR(double(count[29]) / draws, 0.0014, 0.0005);
    // The game start keeps the last cut range for its plain draw.
    const int cut = ShapeCount;
    for (int n = 0; n < 200; ++n) EXPECT_LE(DrawNextShape(), cut);
}

TEST(RandomGenerator, ASeedReplaysTheSameSequence) {
    RandSeed(7);
    std::vector<int> first;
    for (int n = 0; n < 100; ++n) first.push_back(Random(1000));
    RandSeed(7);
    for (int n = 0; n < 100; ++n) EXPECT_EQ(Random(1000), first[n]);
    // Randomize reseeds from something other than 7, so most of the 100 values should differ. More
    // than 50 differences is the bar.
    Randomize();
    int differ = 0;
    for (int n = 0; n < 100; ++n) differ += Random(1000) != first[n];
    EXPECT_GT(differ, 50);
}

TEST(RandomGenerator, StaysInRangeAndGivesZeroForAnEmptyRange) {
    RandSeed(5);
    // A bound of zero or less gives 0 instead of failing.
    for (int n : {0, -1, -1000}) EXPECT_EQ(Random(n), 0);
    for (int k = 0; k < 1000; ++k) {
        EXPECT_EQ(Random(1), 0);
        // 0x7fffffff is the largest positive 32-bit bound, and values must stay below it.
        const int v = Random(0x7fffffff);
        EXPECT_TRUE(v >= 0 && v < 0x7fffffff);
    }
}
