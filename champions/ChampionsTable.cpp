/*
 * Holds three blocks of eleven champion slots and converts them to and from the 1056-byte file
 * image at fixed offsets. Insert places a result with one upward pass of exchanges and uses slot
 * 11 as overflow, which it then empties. Load and Save work on absolute paths, and the Unkept flag
 * set by a failed Load makes Save refuse to write.
 */
#include "champions/ChampionsTable.h"

#include "base/Ansi.h"

#include "base/WholeFile.h"

#include <QFileInfo>
#include <QtEndian>

#include <stdexcept>
#include <utility>

QString ChampionEntry::NameText() const {
    // A damaged length byte must not read past the name field.
    const int length = NameLength < Name.size() ? NameLength : int(Name.size());
    return FromAnsi(QByteArray(reinterpret_cast<const char*>(Name.data()), length));
}

// Only the first bytes.size() name bytes are overwritten; the rest keep old values that the length
// hides. An empty name gives length 0, which marks the slot empty.
void ChampionEntry::SetName(const QString& name) {
    const QByteArray bytes = ToAnsi(name).left(int(Name.size()));
    NameLength = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), Name.begin());
}

ChampionEntry& TChampionsTable::Slot(int type, int slot) {
    if (type < 0 || type >= TypeCount || slot < 1 || slot > SlotCount)
        throw std::out_of_range("No slot " + std::to_string(slot) + " of game type " + std::to_string(type));
    return Blocks[type][slot - 1];
}

const ChampionEntry& TChampionsTable::Slot(int type, int slot) const {
    return const_cast<TChampionsTable*>(this)->Slot(type, slot);
}

// The result goes into the first empty slot, or slot 11 when 1..10 are full, and one pass towards
// slot 1 lifts it. Example: scores 500, 400, 300, 200 in slots 1-4 and a new 350: i = 5, swaps at
// b = 5 and b = 4 give pos 3, and 350 does not pass 400, so 3 is returned.
int TChampionsTable::Insert(int type, uint32_t score, uint16_t lines) {
    int i = 1;
    while (i < SlotCount && Slot(type, i).Occupied()) ++i;
    ChampionEntry& entry = Slot(type, i);
    // A one-byte name marks the slot occupied, so a following Insert does not reuse it.
    entry.SetName(QStringLiteral(" "));
    entry.Score = score;
    entry.Lines = lines;
    int pos = i;
    // Only a strictly greater score moves up past an older entry. In a table
    // read from a file out of order the pass also exchanges older entries; the
    // place follows the new one only, or its name would go to another player.
    for (int b = i; b >= 2; --b) {
        if (Slot(type, b).Score > Slot(type, b - 1).Score) {
            std::swap(Slot(type, b), Slot(type, b - 1));
            if (b == pos) pos = b - 1;
        }
    }
    // Whatever ended in slot 11, the dropped eleventh result or the new one when 11 is returned,
    // is emptied.
    if (i == SlotCount) Slot(type, SlotCount).NameLength = 0;
    return pos;
}

void TChampionsTable::ClearBlock(int type) {
    for (int s = 1; s <= SlotCount; ++s) Slot(type, s).NameLength = 0;
}

// Each 32-byte slot: length at 0, name at 1..20, reserved 21..23, score at 24..27, lines at
// 28..29, reserved 30..31; blocks follow in game-type order.
QByteArray TChampionsTable::ToBytes() const {
    QByteArray bytes(FileSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(bytes.data());
    for (const auto& block : Blocks) {
        for (const ChampionEntry& e : block) {
            p[0] = e.NameLength;
            std::copy(e.Name.begin(), e.Name.end(), p + 1);
            std::copy(e.Reserved1.begin(), e.Reserved1.end(), p + 21);
            qToLittleEndian<quint32>(e.Score, p + 24);
            qToLittleEndian<quint16>(e.Lines, p + 28);
            std::copy(e.Reserved2.begin(), e.Reserved2.end(), p + 30);
            p += EntrySize;
        }
    }
    return bytes;
}

void TChampionsTable::FromBytes(const QByteArray& bytes) {
    // A longer input is cut to the file size and a shorter one padded with zeros: 100 bytes fill
    // slots 1-3 of type 0 and part of slot 4, and leave the rest empty.
    QByteArray image = bytes.left(FileSize);
    image.append(QByteArray(FileSize - image.size(), '\0'));
    const uchar* p = reinterpret_cast<const uchar*>(image.constData());
    for (auto& block : Blocks) {
        for (ChampionEntry& e : block) {
            e.NameLength = p[0];
            std::copy(p + 1, p + 21, e.Name.begin());
            std::copy(p + 21, p + 24, e.Reserved1.begin());
            e.Score = qFromLittleEndian<quint32>(p + 24);
            e.Lines = qFromLittleEndian<quint16>(p + 28);
            std::copy(p + 30, p + 32, e.Reserved2.begin());
            p += EntrySize;
        }
    }
}

void TChampionsTable::Load(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    Unkept = false;
    const TWholeRead read = ReadWholeRegularFile(path, FileSize);
    if (read.Status == TReadStatus::Missing) {
        // A missing file is created from the table as it is in memory; a failing Save throws out
        // of Load.
        Save(path);
        return;
    }
    // From here on a failed read leaves the file as it is for the whole run:
    // writing the table over it would lose every result it holds.
    if (read.Status == TReadStatus::TooLarge) {
        Unkept = true;
        throw std::runtime_error(QStringLiteral("The champions table %1 is damaged: it is longer than its "
                                                "%2 bytes.")
                                     .arg(path)
                                     .arg(FileSize)
                                     .toStdString());
    }
    if (read.Status != TReadStatus::Ok) {
        Unkept = true;
        throw std::runtime_error(
            ("Cannot read the champions table " + path + ": " + read.Reason).toStdString());
    }
    // Decoded before the size check, so the results a short file does hold stay in memory.
    FromBytes(read.Bytes);
    if (read.Bytes.size() < FileSize) {
        Unkept = true;
        throw std::runtime_error(QStringLiteral("The champions table %1 is damaged: %2 of its %3 bytes "
                                                "are there; the missing results are empty.")
                                     .arg(path)
                                     .arg(read.Bytes.size())
                                     .arg(FileSize)
                                     .toStdString());
    }
}

// Refuses while Unkept, before anything is written.
void TChampionsTable::Save(const QString& fileName) const {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (Unkept)
        throw std::runtime_error(
            ("The champions table " + path + " could not be read, so it is not written over.").toStdString());
    QString reason;
    if (!SaveWholeFile(path, ToBytes(), reason))
        throw std::runtime_error(("Cannot save the champions table " + path + ": " + reason).toStdString());
}
