#include "engine/MathBrikkaUnit.h"

#include "base/Random.h"
#include "base/Rounding.h"

#include <algorithm>
#include <limits>

// A shape per string, packed as the table was laid out.
// clang-format off
const TShapeTable Shapes{
    "",
    // Base bricks, dealt as they stand.
    "11001", "213011", "3131111", "22321101", "41351111", "22001111", "3236010111", "3239111001",
    "3242111100", "3245011110", "3246110011", "514711111", "3248111110", "3251111011", "3254111101",
    "425711110001", "426011111000", "426311110010", "426611110100", "426911100011", "427201111100",
    "3375111010010", "3300010111010", "3378111001001", "3381001111100", "3382100111001",
    "3383010111001", "3386010111100", "3389100110011",
    // Other orientations, reached only by turning.
    "120211", "1303111", "22331110", "22341011", "22040111", "14051111",
    "2337011101", "3238111010", "2307101110", "2340111010", "3241100111", "2308010111",
    "2343101011", "3244001111", "2309110101", "2310101101", "2311011110", "151211111",
    "2349101111", "3250011111", "2313111101", "2352111110", "3253110111", "2314011111",
    "2355111011", "3256101111", "2315110111", "245811101010", "425910001111", "241601010111",
    "246110101011", "426200011111", "241711010101", "246410111010", "426501001111", "241801011101",
    "246710101110", "426800101111", "241901110101", "247001111010", "427111000111", "242001011110",
    "247310101101", "427400111110", "242110110101", "3376100111100", "3377010010111", "3322001111001",
    "3379111100100", "3380100100111", "3324001001111", "3325110010011", "3326011010110", "3384011110010",
    "3385100111010", "3327010011110", "3387010110011", "3388001111010", "3328110011010", "3390001011110",
    "3391110011001", "3329011110100",
};
// clang-format on

uint8_t ShapeFirst = GameTypeRange[gtBrikka].ShapeFirst;
uint8_t ShapeCount = GameTypeRange[gtBrikka].ShapeCount;

uint8_t DrawNextShape() { return uint8_t(ShapeFirst + Random(ShapeCount)); }

uint8_t DrawNextShapeAfterLanding() {
    // Cutting the range at a random length first makes small bricks more frequent.
    if (ShapeFirst == GameTypeRange[gtHeapikka].ShapeFirst) ShapeCount = uint8_t(5 + Random(25));
    return DrawNextShape();
}

uint8_t SelectGameType(int gameType) {
    if (gameType < 0 || gameType >= GameTypeCount) gameType = gtBrikka;
    ShapeFirst = GameTypeRange[gameType].ShapeFirst;
    ShapeCount = GameTypeRange[gameType].ShapeCount;
    return DrawNextShape();
}

namespace {

constexpr int AreaFirst = 1;
constexpr int AreaLastColumn = WellColumns;
constexpr int AreaLastRow = WellRows;
constexpr int CellColumns = 12;
constexpr int CellRows = 22;
constexpr uint8_t MaxFullRows = 5;

// Score has no game limit, but it must not wrap around to a small number.
uint32_t AddSaturated(uint32_t score, long double points) {
    const long double sum = static_cast<long double>(score) + points;
    constexpr auto top = std::numeric_limits<uint32_t>::max();
    return sum >= static_cast<long double>(top) ? top : static_cast<uint32_t>(sum);
}

}  // namespace

TMathBrikka::TMathBrikka()
    : WallColumn(11),
      FloorRow(21),
      Level(0),
      Interval(0),
      Shape(0),
      ShapeWidth(0),
      ShapeHeight(0),
      Lines(0),
      Score(0),
      FullRows{},
      X(1),
      Y(1),
      StartLevel(0),
      Blocked(0),
      Shapes(::Shapes),
      Cells{} {
    for (int x = 0; x < CellColumns; ++x)
        for (int y = 0; y < CellRows; ++y)
            Cells[x][y] = (x == 0 || x == WallColumn || y == 0 || y == FloorRow) ? 1 : 0;
}

TMathBrikka::~TMathBrikka() = default;

void TMathBrikka::SetLevel(uint8_t level) {
    // Out of 1..10 the interval would be zero or negative.
    Level = std::clamp<uint8_t>(level, 1, MaxLevel);
    Interval = (12 - Level) * 56;
}

void TMathBrikka::ClearWell() {
    for (int x = AreaFirst; x <= AreaLastColumn; ++x)
        for (int y = AreaFirst; y <= AreaLastRow; ++y) Cells[x][y] = 0;
    Lines = 0;
    Score = 0;
    FullRows.fill(0);
}

void TMathBrikka::SetShape(uint8_t index) {
    if (index > ShapeTotal) return;
    Shape = index;
    ShapeWidth = EntryWidth(Shapes[index]);
    ShapeHeight = EntryHeight(Shapes[index]);
}

void TMathBrikka::PaintShape(uint8_t value) {
    const std::string_view entry = Shapes[Shape];
    for (int i = 0; i < ShapeHeight; ++i)
        for (int j = 0; j < ShapeWidth; ++j) {
            if (!EntryCell(entry, unsigned(i * ShapeWidth + j))) continue;
            const int x = X + j;
            const int y = Y + i;
            // The frame is never written, whatever X and Y hold.
            if (x >= AreaFirst && x <= AreaLastColumn && y >= AreaFirst && y <= AreaLastRow)
                Cells[x][y] = value;
        }
}

void TMathBrikka::EraseShape() { PaintShape(0); }

void TMathBrikka::PlaceShape() { PaintShape(1); }

bool TMathBrikka::Fits() {
    const std::string_view entry = Shapes[Shape];
    bool fits = true;
    for (int i = 0; fits && i < ShapeHeight; ++i)
        for (int j = 0; j < ShapeWidth; ++j) {
            if (!EntryCell(entry, unsigned(i * ShapeWidth + j))) continue;
            const int x = X + j;
            const int y = Y + i;
            // A box reaching past the frame (a turn beside the wall) does not fit.
            if (x >= CellColumns || y >= CellRows || Cells[x][y] != 0) {
                fits = false;
                break;
            }
        }
    Blocked = fits ? 0 : 1;
    return fits;
}

void TMathBrikka::Move(uint16_t key) {
    EraseShape();
    int dx = 0, dy = 0;
    switch (key) {
    case KeyLeft: dx = -1; break;
    case KeyUp: dy = -1; break;
    case KeyRight: dx = 1; break;
    case KeyDown: dy = 1; break;
    default: break;
    }
    if (dx != 0 || dy != 0) {
        X = uint8_t(X + dx);
        Y = uint8_t(Y + dy);
        if (!Fits()) {
            X = uint8_t(X - dx);
            Y = uint8_t(Y - dy);
        }
    }
    PlaceShape();
}

void TMathBrikka::NextRotation() {
    const uint8_t successor = EntrySuccessor(Shapes[Shape]);
    if (successor != 0) SetShape(successor);
}

void TMathBrikka::Rotate() {
    // The single cell, the square and the plus: nothing is erased or repainted.
    if (EntrySuccessor(Shapes[Shape]) == 0) return;
    EraseShape();
    const uint8_t oldShape = Shape;
    NextRotation();
    if (!Fits()) {
        if (X + ShapeWidth < WallColumn) {
            SetShape(oldShape);
        } else {
            // Beside the right wall the turned brick may shift left to end at column 10.
            const uint8_t oldX = X;
            X = uint8_t(WallColumn - ShapeWidth);
            if (!Fits()) {
                X = oldX;
                SetShape(oldShape);
            }
        }
    }
    PlaceShape();
}

void TMathBrikka::Drop() {
    const int startRow = Y;
    EraseShape();
    while (Fits()) Y = uint8_t(Y + 1);
    // A brick that does not fit where it is (never so in play) stays put.
    if (Y > startRow) Y = uint8_t(Y - 1);
    PlaceShape();
    Blocked = 1;
    const int span = (Y + ShapeHeight - 1) - startRow + 1;
    Score = AddSaturated(Score, RoundHalfEven(static_cast<long double>(span) / 20 * Level));
}

bool TMathBrikka::FindFullRows() {
    uint8_t n = 0;
    for (int row = AreaFirst; row <= AreaLastRow && n < MaxFullRows; ++row) {
        bool full = true;
        for (int x = AreaFirst; x <= AreaLastColumn && full; ++x) full = Cells[x][row] != 0;
        if (!full) continue;
        FullRows[++n] = uint8_t(row);
        if (Lines < std::numeric_limits<uint16_t>::max()) ++Lines;
    }
    // A list left from an earlier search must not outlive this one.
    for (size_t slot = n + 1u; slot < FullRows.size(); ++slot) FullRows[slot] = 0;
    return n > 0;
}

void TMathBrikka::RemoveFullRows() {
    uint32_t removed = 0;
    for (size_t i = 1; i < FullRows.size() && FullRows[i] != 0; ++i) {
        const int row = FullRows[i];
        FullRows[i] = 0;
        if (row > AreaLastRow) continue;
        for (int x = AreaFirst; x <= AreaLastColumn; ++x) {
            for (int k = row; k >= 2; --k) Cells[x][k] = Cells[x][k - 1];
            // An empty row enters at the top; keeping row 1 would double its cells.
            Cells[x][AreaFirst] = 0;
        }
        ++removed;
    }
    Score = AddSaturated(Score, static_cast<long double>(removed) * removed * Level);

    const int earned = Lines / 10 + 1;
    if (earned > Level && Level < MaxLevel) SetLevel(uint8_t(std::min<int>(earned, MaxLevel)));
}

void TMathBrikka::AddBonus(uint8_t percent) {
    Score = AddSaturated(Score, RoundHalfEven(static_cast<long double>(Score) / 100 * percent));
}
