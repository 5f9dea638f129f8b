#pragma once
// The ten best results of each game type and their file "BestRes.dat": three
// blocks of eleven 32-byte slots, 1056 bytes in all, no header. Kept apart from
// the window so the rules of entering a result can be tested on their own.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// One slot, as stored (little-endian). A name length of 0 marks an empty slot.
struct ChampionEntry {
    uint8_t NameLength = 0;
    std::array<uint8_t, 20> Name{};  // Windows-1251; bytes past the length ignored
    std::array<uint8_t, 3> Reserved1{};
    uint32_t Score = 0;
    uint16_t Lines = 0;
    std::array<uint8_t, 2> Reserved2{};

    bool Occupied() const { return NameLength != 0; }
    QString NameText() const;
    // Stores the first 20 Windows-1251 bytes of name.
    void SetName(const QString& name);
};

class TChampionsTable {
public:
    static constexpr int TypeCount = 3;
    static constexpr int SlotCount = 11;  // ten places and a spare used while inserting
    static constexpr int EntrySize = 32;
    static constexpr int BlockSize = SlotCount * EntrySize;
    static constexpr int FileSize = TypeCount * BlockSize;

    // Slot 1..11 of game type 0..2; both are checked (std::out_of_range).
    ChampionEntry& Slot(int type, int slot);
    const ChampionEntry& Slot(int type, int slot) const;

    // Puts a result into the block of type below every score at least as great
    // (the older of equal scores stays above) and empties the spare slot 11.
    // Returns its place 1..10, or 11 when it is not among the ten best; the
    // new entry's name is a single blank until SetName.
    int Insert(int type, uint32_t score, uint16_t lines);
    // Empties every slot of one game type.
    void ClearBlock(int type);

    QByteArray ToBytes() const;
    // Fills the table from the start of bytes; what bytes does not cover is zero.
    void FromBytes(const QByteArray& bytes);

    // Reads the file, creating it all zero when it does not exist. A short,
    // long or unreadable file (or one that is not a regular file) throws
    // std::runtime_error after taking what could be read, and the table is
    // then not kept: Save refuses to write over the file.
    void Load(const QString& fileName);
    // Replaces the file whole (a temporary file renamed over it), so it holds
    // the old table or the new one at every moment, a full disk included.
    // Throws std::runtime_error.
    void Save(const QString& fileName) const;
    // False after a Load that failed: the results of this run stay in memory.
    bool Kept() const { return !Unkept; }

private:
    bool Unkept = false;
    std::array<std::array<ChampionEntry, SlotCount>, TypeCount> Blocks{};
};
