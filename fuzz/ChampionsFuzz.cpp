// libFuzzer target: the champions table read from any file content (short,
// long, damaged lengths and orders), then a result entered into each block.
// The image must come back byte for byte, names must stay inside their 20
// bytes, and entering a result must keep to its block and its promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "champions/ChampionsTable.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The number of results of a block kept as the table keeps it: a run from slot 1
// without gaps, scores not increasing, the spare empty; -1 for any other block.
int OrderedCount(const TChampionsTable& table, int type) {
    int n = 0;
    while (n < TChampionsTable::SlotCount && table.Slot(type, n + 1).Occupied()) ++n;
    if (n == TChampionsTable::SlotCount) return -1;
    for (int s = n + 2; s <= TChampionsTable::SlotCount; ++s)
        if (table.Slot(type, s).Occupied()) return -1;
    for (int s = 2; s <= n; ++s)
        if (table.Slot(type, s).Score > table.Slot(type, s - 1).Score) return -1;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using T = TChampionsTable;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    T table;
    table.FromBytes(bytes);

    // Bytes past the table are not part of it; missing ones read as zero.
    QByteArray image = bytes.left(T::FileSize);
    image.append(QByteArray(T::FileSize - image.size(), '\0'));
    FUZZ_CHECK(table.ToBytes() == image);

    for (int type = 0; type < T::TypeCount; ++type)
        for (int slot = 1; slot <= T::SlotCount; ++slot)
            FUZZ_CHECK(table.Slot(type, slot).NameText().size() <= 20);

    // A result taken from the bytes past the table, or from its first bytes.
    const QByteArray tail = bytes.size() > T::FileSize ? bytes.mid(T::FileSize) : bytes;
    uint32_t score = 0;
    uint16_t lines = 0;
    for (qsizetype i = 0; i < tail.size() && i < 4; ++i) score = score << 8 | uint8_t(tail[i]);
    for (qsizetype i = 4; i < tail.size() && i < 6; ++i) lines = uint16_t(lines << 8 | uint8_t(tail[i]));

    for (int type = 0; type < T::TypeCount; ++type) {
        const QByteArray old = table.ToBytes();
        const int count = OrderedCount(table, type);
        bool full = true;
        for (int s = 1; s < T::SlotCount; ++s) full = full && table.Slot(type, s).Occupied();
        const int place = table.Insert(type, score, lines);
        FUZZ_CHECK(place >= 1 && place <= T::SlotCount);
        // A full block drops its lowest result; a damaged file's spare may stay.
        if (full) FUZZ_CHECK(!table.Slot(type, T::SlotCount).Occupied());
        if (place < T::SlotCount) {
            const ChampionEntry& e = table.Slot(type, place);
            FUZZ_CHECK(e.Score == score && e.Lines == lines && e.NameText() == QStringLiteral(" "));
        }
        if (count >= 0) {
            // A block in order stays in order: the new result below every one at
            // least as great, above every smaller one, the smallest dropped when full.
            FUZZ_CHECK(OrderedCount(table, type) == std::min(count + 1, 10));
            for (int s = 1; s < place && s <= 10; ++s) FUZZ_CHECK(table.Slot(type, s).Score >= score);
            for (int s = place + 1; s <= count + 1 && s <= 10; ++s)
                FUZZ_CHECK(table.Slot(type, s).Score < score);
            FUZZ_CHECK(place <= count + 1);
        }
        // The other game types' bytes stay as they were.
        const QByteArray now = table.ToBytes();
        const qsizetype from = qsizetype(type) * T::BlockSize;
        FUZZ_CHECK(now.left(from) == old.left(from));
        FUZZ_CHECK(now.mid(from + T::BlockSize) == old.mid(from + T::BlockSize));
    }
    return 0;
}
