/*
 * Checks the champions table against files built byte by byte. The file holds three blocks of 352
 * bytes, each made of eleven 32-byte slots. A slot holds a length byte, the name from byte 1 (at
 * most 20 bytes), the score as a little-endian 32-bit value at byte 24, and the lines as a 16-bit
 * value at byte 28. FromBytes and ToBytes must carry every byte through unchanged, and Insert
 * ranks a new result within one block. Load and Save are tried on missing, short, long and special
 * files, read-only paths and full disks. A failed Load leaves Kept false, and Save then throws
 * until a later Load succeeds.
 */
#include "champions/ChampionsTable.h"
#include "platform/FullDisk.h"
#include "platform/ReadOnly.h"
#include "platform/SpecialFiles.h"
#include "TableBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// The message of a Load that fails; empty when it does not.
std::string LoadError(TChampionsTable& table, const QString& path) {
    // Only std::runtime_error is caught, so any other exception from Load still fails the test.
    try {
        table.Load(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // An empty string means Load threw nothing.
    return {};
}

// Where a new result lands among the block's scores, and which scores remain.
TEST(ChampionsTable, InsertPlacesTheResultBelowEveryScoreAtLeastAsGreat) {
    struct Case {
        const char* what;
        QList<uint32_t> before;
        uint32_t score;
        int place;
        QList<uint32_t> after;
    } cases[] = {
        {"first result", {}, 500, 1, {500}},
        {"below an equal older score", {50, 50, 30}, 50, 3, {50, 50, 50, 30}},
        {"best of all", {50, 40}, 90, 1, {90, 50, 40}},
        {"zero in an empty block", {}, 0, 1, {0}},
        {"full, equal to the tenth",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         10,
         11,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"full, between equal scores and the tenth",
         {100, 90, 80, 70, 60, 60, 40, 30, 20, 10},
         60,
         7,
         {100, 90, 80, 70, 60, 60, 60, 40, 30, 20}},
        {"full, above all, unsigned",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
         4294967295u,
         1,
         {4294967295u, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
        // A file out of order: the pass also exchanges older entries, but the place
        // given back must be the new result's, or its name lands on another player.
        {"a file out of order", {10, 90}, 50, 3, {90, 10, 50}},
        {"a full file out of order, result too small",
         {10, 100, 90, 80, 70, 60, 50, 40, 30, 20},
         5,
         11,
         {100, 10, 90, 80, 70, 60, 50, 40, 30, 20}},
    };
    // Each case starts from an all-zero file with the scores written into block 2 only. The result
    // is inserted there with 7 lines, so a wrong returned place shows up as a name or line count
    // on the wrong slot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file(TChampionsTable::FileSize, '\0');
        PutBlock(file, 2, c.before);
        TChampionsTable table;
        table.FromBytes(file);
        EXPECT_EQ(table.Insert(2, c.score, 7), c.place);
        QList<uint32_t> after;
        // Scores are gathered from slot 1 until the first unoccupied slot, so a gap left by Insert
        // would cut the list short and fail the comparison.
        for (int s = 1; s <= 10 && table.Slot(2, s).Occupied(); ++s) after.append(table.Slot(2, s).Score);
        EXPECT_EQ(after, c.after);
        // The eleventh slot stays empty even when a full block pushes its tenth score out.
        EXPECT_FALSE(table.Slot(2, 11).Occupied());
        // Place 11 means the result did not enter the top ten, so there is no slot to inspect.
        if (c.place <= 10) {
            EXPECT_EQ(table.Slot(2, c.place).NameText(), " ");
            EXPECT_EQ(table.Slot(2, c.place).Lines, 7);
        }
        // The other blocks are untouched.
        EXPECT_EQ(table.ToBytes().left(704), file.left(704));
    }
}

TEST(ChampionsTable, EveryByteOfTheFileSurvivesAReadAndAWrite) {
    QByteArray file(TChampionsTable::FileSize, '\0');
    // i * 37 + 11 wraps through char, so reserved bytes and bytes past a name's length get nonzero
    // values that differ from their neighbours. Any byte the table dropped or rebuilt would show.
    for (int i = 0; i < file.size(); ++i) file[i] = char(i * 37 + 11);
    TChampionsTable table;
    table.FromBytes(file);
    EXPECT_EQ(table.ToBytes(), file);  // reserved bytes and stray name bytes included
}

TEST(ChampionsTable, SlotsSitAtTheirOffsetsLittleEndian) {
    TChampionsTable table;
    ChampionEntry& e = table.Slot(1, 3);
    e.SetName(QString::fromUtf8("Ёж"));
    e.Score = 0x01020304;
    e.Lines = 0x0506;
    // Nothing else was set, so the encoded table is all zeros apart from this slot.
    const QByteArray bytes = table.ToBytes();
    // Block 1 starts at 352 and slot 3 is two 32-byte slots in, giving byte 416.
    const int at = 352 + 2 * 32;
    // The length byte 2 is followed by the two Windows-1251 codes of the name.
    EXPECT_EQ(bytes.mid(at, 3), QByteArray("\x02\xA8\xE6"));
    EXPECT_EQ(bytes.mid(at + 24, 6), QByteArray("\x04\x03\x02\x01\x06\x05"));
    // The slot has 3 name bytes, 4 score bytes and 2 line bytes set, so FileSize - 9 bytes remain
    // zero.
    EXPECT_EQ(bytes.count('\0'), TChampionsTable::FileSize - 9);

    // A 25-character name is cut to the 20 bytes the slot has room for.
    e.SetName(QString(25, QLatin1Char('x')));
    EXPECT_EQ(e.NameLength, 20);
    // Types run from 0 to 2 and slots from 1 to 11; anything outside throws std::out_of_range.
    EXPECT_THROW(table.Slot(3, 1), std::out_of_range);
    EXPECT_THROW(table.Slot(0, 12), std::out_of_range);
}

TEST(ChampionsTable, ADamagedNameLengthReadsNoFurtherThanTheName) {
    QByteArray file(TChampionsTable::FileSize, '\0');
    PutSlot(file, 0, 1, {QByteArray(20, 'n'), 5, 1});
    // The length byte claims 200 bytes, far more than the 20-byte name field.
    file[0] = char(200);
    TChampionsTable table;
    table.FromBytes(file);
    // The read stops at 20 bytes, so the score and line bytes never become part of the name.
    EXPECT_EQ(table.Slot(0, 1).NameText(), QString(20, QLatin1Char('n')));
}

TEST(ChampionsTable, AMissingFileIsCreatedEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BestRes.dat");
    TChampionsTable table;
    table.Load(path);
    // A missing path is not an error: Load writes a file of 1056 zero bytes there.
    EXPECT_EQ(ReadFile(path), QByteArray(1056, '\0'));
}

TEST(ChampionsTable, AShortFileIsReportedAndTheRestIsEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BestRes.dat");
    QByteArray full(1056, '\0');
    PutBlock(full, 0, {30, 20, 10});
    PutBlock(full, 1, {9});
    // 340 bytes are the first ten slots of block 0 (320 bytes) plus 20 bytes of its eleventh slot.
    ASSERT_TRUE(WriteFile(path, full.left(340)));  // block 0 but its spare slot, block 1 missing
    TChampionsTable table;
    const std::string error = LoadError(table, path);
    EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
    // The message names both the path and how many bytes were found.
    EXPECT_NE(error.find("340"), std::string::npos) << error;
    // What was read is kept, and the remaining 716 bytes (1056 - 340) read as zeros.
    EXPECT_EQ(table.ToBytes(), full.left(340) + QByteArray(716, '\0'));
    EXPECT_EQ(table.Slot(0, 3).Score, 10u);
    EXPECT_FALSE(table.Slot(1, 1).Occupied());
}

TEST(ChampionsTable, AFailedSaveKeepsTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BestRes.dat");
    QByteArray old(1056, '\0');
    PutBlock(old, 0, {10});
    ASSERT_TRUE(WriteFile(path, old));
    TChampionsTable table;
    // This table was never loaded, so the save below would replace block 0's score of 10 with a
    // fresh table.
    table.Insert(0, 99, 1);
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        TReadOnly guard(folder ? dir.path() : path);
        // Some systems ignore the read-only setting, for example when running with full rights;
        // the test is skipped there rather than failing.
        if (!guard.Refuses()) GTEST_SKIP() << "this system lets every write through";
        EXPECT_THROW(table.Save(path), std::runtime_error);
        EXPECT_EQ(ReadFile(path), old);
        // Only the original file may remain, so a failed save must not leave a partly written or
        // temporary file in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"BestRes.dat"});
    }
    // With both guards gone the path is writable again, and the same table must now save in full.
    table.Save(path);
    EXPECT_EQ(ReadFile(path), table.ToBytes());
}

TEST(ChampionsTable, AFullDiskKeepsTheWholeOldFile) {
    // ForEachFullDisk runs the body once for each disk it provides, and each disk supplies its own
    // folder through FilePath and Entries.
    ForEachFullDisk([](TFullDisk& disk) {
        SCOPED_TRACE(disk.Name());
        const QString path = disk.FilePath("BestRes.dat");
        QByteArray old(1056, '\0');
        PutBlock(old, 0, {50, 40, 30, 20, 10});
        ASSERT_TRUE(WriteFile(path, old));
        TChampionsTable table;
        table.Load(path);
        table.Insert(0, 99, 1);
        // Fill uses up the remaining space after Load has already read the old file, so only the
        // save can fail.
        disk.Fill();
        try {
            table.Save(path);
            // Reaching this line means Save returned without throwing, which counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot save the champions table " + path.toStdString()),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(disk.Entries(), QStringList{"BestRes.dat"});
        disk.Free();
        // After Free the same table must save, which shows the earlier failure left the table
        // unchanged.
        table.Save(path);
        EXPECT_EQ(ReadFile(path), table.ToBytes());
    });
}

// A file that could not be read is reported and then never written over: a
// new table saved there would lose every result it holds.
TEST(ChampionsTable, AnUnreadableFileIsNeverWrittenOver) {
    QByteArray full(1056, '\0');
    PutBlock(full, 0, {50, 40, 30, 20, 10});
    struct Case {
        const char* what;
        QByteArray bytes;  // a regular file of these bytes, unless special
        std::optional<TSpecial> special;
        const char* fault;
    } cases[] = {
        {"a damaged length: short", full.left(340), {}, "340 of its 1056 bytes"},
        {"a damaged length: long", full + "x", {}, "longer than its 1056 bytes"},
        {"named pipe", {}, TSpecial::NamedPipe, "not a regular file"},
        {"link to /dev/zero", {}, TSpecial::LinkToDevZero, "not a regular file"},
        {"folder", {}, TSpecial::Folder, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("BestRes.dat");
        if (c.special)
            ASSERT_TRUE(MakeSpecial(*c.special, path));
        else
            ASSERT_TRUE(WriteFile(path, c.bytes));
        TChampionsTable table;
        const std::string error = LoadError(table, path);
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // Kept false is the state that makes Save refuse to write.
        EXPECT_FALSE(table.Kept());
        table.Insert(0, 99, 1);
        // The insert gives the table something new to write, and the save must still throw and
        // leave the original bytes or special file as they were.
        EXPECT_THROW(table.Save(path), std::runtime_error);
        if (c.special)
            EXPECT_TRUE(StillSpecial(*c.special, path));
        else
            EXPECT_EQ(ReadFile(path), c.bytes);

        // A later good read keeps the table again.
        QFile::remove(path);
        QDir(path).removeRecursively();
        ASSERT_TRUE(WriteFile(path, full));
        // This Load succeeds, so it must set Kept back to true on the same table object.
        table.Load(path);
        EXPECT_TRUE(table.Kept());
    }
}

}  // namespace
