#pragma once
// The brick catalogue and the rules engine: the well, the falling brick, moves,
// turns, throws, row removal, score and level. Draws nothing; the board renderer
// derives from TMathBrikka and wraps its operations with drawing.

#include <array>
#include <cstdint>
#include <string_view>

// ---- Brick catalogue --------------------------------------------------------

// Every orientation of every brick, index 1..91 (index 0 is empty). An entry is
// "W" "H" "successor (2 digits, 00 = none)" then W x H cells row by row.
// Entries 1..29 are the base bricks that are dealt; the rest are reached by turning.
using TShapeTable = std::array<std::string_view, 92>;

inline constexpr uint8_t ShapeTotal = 91;
inline constexpr uint8_t BaseShapeTotal = 29;

extern const TShapeTable Shapes;

// Entry access. A cell is counted from 0 in row-major order.
constexpr uint8_t EntryWidth(std::string_view entry) { return entry.empty() ? 0 : uint8_t(entry[0] - '0'); }
constexpr uint8_t EntryHeight(std::string_view entry) {
    return entry.size() < 2 ? 0 : uint8_t(entry[1] - '0');
}
constexpr uint8_t EntrySuccessor(std::string_view entry) {
    return entry.size() < 4 ? 0 : uint8_t((entry[2] - '0') * 10 + (entry[3] - '0'));
}
constexpr bool EntryCell(std::string_view entry, unsigned k) {
    return 4 + k < entry.size() && entry[4 + k] == '1';
}

// Game types, in the order of the options dialog's choice.
enum TGameType : uint8_t { gtBrikka = 0, gtPentikka = 1, gtHeapikka = 2 };
inline constexpr uint8_t GameTypeCount = 3;
inline constexpr std::array<std::string_view, GameTypeCount> GameTypeNames{"Brikka", "Pentikka", "Heapikka"};

struct TShapeRange {
    uint8_t ShapeFirst;
    uint8_t ShapeCount;
};
inline constexpr std::array<TShapeRange, GameTypeCount> GameTypeRange{{{5, 7}, {12, 18}, {1, 29}}};

// The current game type's range of base bricks (the "Brikka" range at start).
extern uint8_t ShapeFirst;
extern uint8_t ShapeCount;

// Plain rule: ShapeFirst + Random(ShapeCount).
uint8_t DrawNextShape();
// Landing rule: in "Heapikka" ShapeCount is first cut to 5 + Random(25) (and stays
// so), then the plain rule.
uint8_t DrawNextShapeAfterLanding();
// Sets ShapeFirst/ShapeCount from GameTypeRange (an unknown index selects "Brikka")
// and returns a next brick drawn by the plain rule.
uint8_t SelectGameType(int gameType);
// The column of a dealt brick's top-left cell: (10 - width) div 2 + 1.
constexpr uint8_t DealColumn(uint8_t width) { return uint8_t((10 - width) / 2 + 1); }

// Key codes that Move understands.
inline constexpr uint16_t KeyLeft = 37;
inline constexpr uint16_t KeyUp = 38;
inline constexpr uint16_t KeyRight = 39;
inline constexpr uint16_t KeyDown = 40;

// ---- Rules engine -----------------------------------------------------------

// The playing area in cells, and the top level.
inline constexpr uint8_t WellColumns = 10;
inline constexpr uint8_t WellRows = 20;
inline constexpr uint8_t MaxLevel = 10;

// The well is Cells[x][y], columns 0..11 and rows 0..21 with a solid frame
// (column 0, WallColumn, row 0, FloorRow); the playing area is 1..10 x 1..20.
// The falling brick stays painted in Cells between operations.
class TMathBrikka {
public:
    TMathBrikka();
    virtual ~TMathBrikka();

    uint8_t WallColumn;
    uint8_t FloorRow;
    uint8_t Level;
    int32_t Interval;
    uint8_t Shape;
    uint8_t ShapeWidth, ShapeHeight;
    uint16_t Lines;
    uint32_t Score;
    std::array<uint8_t, 7> FullRows;  // slots 1..6, ascending, ended by 0; slot 0 unused
    uint8_t X, Y;
    uint8_t StartLevel;
    uint8_t Blocked;
    TShapeTable Shapes;
    std::array<std::array<uint8_t, 22>, 12> Cells;

    void SetLevel(uint8_t level);
    void ClearWell();
    void SetShape(uint8_t index);
    void PaintShape(uint8_t value);
    void EraseShape();
    void PlaceShape();
    // Call with the brick not painted; sets Blocked to the opposite of the result.
    bool Fits();
    void Move(uint16_t key);
    void NextRotation();
    void Rotate();
    void Drop();
    bool FindFullRows();
    void RemoveFullRows();
    void AddBonus(uint8_t percent);
};
