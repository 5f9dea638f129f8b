#include "platform/IniFile.h"
#include "platform/FullDisk.h"
#include "platform/ReadOnly.h"
#include "platform/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path = Dir.filePath("Brikkamo.ini");

    void Put(const QByteArray& bytes) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Bytes() const {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Kept in memory: the file is read once and never written, and what is
// written is read back for the rest of the run, without an error.
TEST_F(IniFileTest, InMemoryReadsTheFileOnceAndNeverWrites) {
    Put("[General]\nSize=3\n");
    TIniFile ini(Path, true);
    ini.WriteInteger("General", "Size", 5);
    ini.WriteString("Other", "Name", "Ann");
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 5);
    EXPECT_EQ(ini.ReadString("Other", "Name", ""), "Ann");
    EXPECT_EQ(Bytes(), "[General]\nSize=3\n");

    TIniFile nowhere(Dir.filePath("no folder/Brikkamo.ini"), true);
    EXPECT_NO_THROW(nowhere.WriteBool("General", "Sound", false));
    EXPECT_FALSE(nowhere.ReadBool("General", "Sound", true));
    EXPECT_FALSE(QFile::exists(Dir.filePath("no folder")));
}

TEST_F(IniFileTest, MissingFileKeyOrBadIntegerGivesTheDefault) {
    TIniFile absent(Dir.filePath("none.ini"));
    EXPECT_EQ(absent.ReadString("General", "Name", "Olev Tarkan"), "Olev Tarkan");
    EXPECT_EQ(absent.ReadInteger("General", "Size", 1), 1);
    EXPECT_TRUE(absent.ReadBool("General", "Sound", true));

    Put("[General]\nSize=abc\nLevel=12x\nEmpty=\nSigned=-3\nSpaced =  7 \n[Other]\nName=elsewhere\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
    EXPECT_EQ(ini.ReadInteger("General", "Level", 4), 4);
    EXPECT_EQ(ini.ReadInteger("General", "Empty", 9), 9);
    EXPECT_EQ(ini.ReadString("General", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadInteger("General", "Signed", 0), -3);
    EXPECT_EQ(ini.ReadInteger("General", "Spaced", 0), 7);
    EXPECT_EQ(ini.ReadString("General", "Name", "none"), "none");  // only in another section
    EXPECT_FALSE(ini.ReadBool("General", "Music", false));
}

TEST_F(IniFileTest, BooleansAreIntegersAndAnyNonZeroIsTrue) {
    Put("[General]\nShow next brick=2\nSound=0\nMusic=-1\nShuffling music=yes\n");
    TIniFile ini(Path);
    EXPECT_TRUE(ini.ReadBool("General", "Show next brick", false));
    EXPECT_FALSE(ini.ReadBool("General", "Sound", true));
    EXPECT_TRUE(ini.ReadBool("General", "Music", false));
    EXPECT_FALSE(ini.ReadBool("General", "Shuffling music", false));  // not an integer
    EXPECT_TRUE(ini.ReadBool("General", "Shuffling music", true));
}

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreLetterCase) {
    Put("[general]\nSIZE=5\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 5);
    ini.WriteInteger("GENERAL", "size", 7);
    EXPECT_EQ(Bytes(), "[general]\nSIZE=7\n");
}

TEST_F(IniFileTest, AWriteReachesTheFileAtOnceAndKeepsOtherLines) {
    Put("; made by hand\r\n[General]\r\nSize=3\r\nName=Olev\r\n\r\n[Other]\r\nSize=9\r\n");
    TIniFile ini(Path);
    ini.WriteInteger("General", "Size", 4);
    EXPECT_EQ(Bytes(), "; made by hand\r\n[General]\r\nSize=4\r\nName=Olev\r\n\r\n[Other]\r\nSize=9\r\n");

    ini.WriteBool("General", "Sound", false);  // a new key goes to the end of its section
    ini.WriteString("Extra", "City", "Moscow");
    EXPECT_EQ(Bytes(),
              "; made by hand\r\n[General]\r\nSize=4\r\nName=Olev\r\nSound=0\r\n\r\n[Other]\r\nSize=9\r\n"
              "[Extra]\r\nCity=Moscow\r\n");
    EXPECT_FALSE(TIniFile(Path).ReadBool("General", "Sound", true));
}

TEST_F(IniFileTest, AWriteCreatesAMissingFile) {
    TIniFile ini(Path);
    ini.WriteString("General", "Game type", "");
    ini.WriteBool("General", "Music", true);
    EXPECT_EQ(Bytes(), "[General]\nGame type=\nMusic=1\n");
    EXPECT_EQ(ini.FileName(), Path);
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddAKey) {
    TIniFile ini(Path);
    ini.WriteString("General", "City", "Moscow\nSize=10");
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
    EXPECT_EQ(ini.ReadString("General", "City", ""), "Moscow Size=10");
}

// A character outside the code page comes back as one "?", the rest as it was.
TEST_F(IniFileTest, TextIsStoredInWindows1251) {
    const struct {
        QString Written;
        QByteArray Stored;
        QString Read;
    } cases[] = {
        {QString::fromUtf8("Москва"), "\xCC\xEE\xF1\xEA\xE2\xE0", QString::fromUtf8("Москва")},
        {QString::fromUtf8("Köln"), "K?ln", QStringLiteral("K?ln")},
        {QString::fromUtf8("Jörg Ünal"), "J?rg ?nal", QStringLiteral("J?rg ?nal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written.toStdString());
        TIniFile ini(Path);
        ini.WriteString("General", "City", c.Written);
        EXPECT_EQ(Bytes(), "[General]\nCity=" + c.Stored + '\n');
        EXPECT_EQ(TIniFile(Path).ReadString("General", "City", ""), c.Read);
    }
}

// The platform refuses to write a read-only file, and the file stays as it was.
TEST_F(IniFileTest, ARefusedWriteThrowsWithTheFullPathAndKeepsTheFile) {
    const QByteArray before = "[General]\nSize=3\n";
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        Put(before);
        TIniFile ini(Path);
        TReadOnly guard(folder ? Dir.path() : Path);
        if (!guard.Refuses()) GTEST_SKIP() << "this system lets every write through";
        EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 3);  // reading goes on
        for (int size : {5, 3}) {                             // a change, and the value the file holds
            try {
                ini.WriteInteger("General", "Size", size);
                ADD_FAILURE() << "no error writing " << size;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), ("Unable to write to " + Path).toStdString());
            }
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"Brikkamo.ini"});
    }
}

// Start-up writes back values the file already holds: those bytes again leave
// the file in place, not replaced and synced anew; a change replaces it.
TEST_F(IniFileTest, WritingWhatTheFileHoldsLeavesItInPlace) {
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const QByteArray held = "[General]\r\nSize=3\r\nGame type=Brikka\r\n";
    Put(held);
    const ino_t first = inode();
    TIniFile ini(Path);
    ini.WriteString("general", "GAME TYPE", "Brikka");
    ini.WriteInteger("General", "Size", 3);
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(Bytes(), held);

    ini.WriteInteger("General", "Size", 4);
    EXPECT_NE(inode(), first);
    EXPECT_EQ(Bytes(), "[General]\r\nSize=4\r\nGame type=Brikka\r\n");

    // Lines the writer would end differently are a change, and written.
    Put("[General]\nSize=4");
    const ino_t unended = inode();
    TIniFile(Path).WriteInteger("General", "Size", 4);
    EXPECT_NE(inode(), unended);
    EXPECT_EQ(Bytes(), "[General]\nSize=4\n");
}

// A first start fills the new file in one replacement: byte for byte what the
// same writes in turn leave, in either case a refused write keeps the file.
TEST_F(IniFileTest, ANewSectionInOneWriteIsWhatTheWritesInTurnLeave) {
    const QList<QPair<QString, QString>> entries = {
        {"Size", "1"},
        {"Game type", ""},
        {"Background color", "$00B0FFFF"},
        {"Name", QString::fromUtf8("\u041E\u043B\u0435\u0433 \u2116 5")},
        {"City", "two\r\nlines"},
        {"Email", "a=b"},
        {"EmailYes", "0"}};
    const QString single = Dir.filePath("single.ini");
    QFile(single).open(QIODevice::WriteOnly);
    TIniFile bySingle(single);
    for (const auto& [key, value] : entries) bySingle.WriteString("General", key, value);
    QFile one(single);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));

    Put("");
    TIniFile ini(Path);
    ini.WriteNewSection("General", entries);
    EXPECT_EQ(Bytes(), one.readAll());
    EXPECT_EQ(ini.ReadString("General", "City", "none"), "two  lines");

    Put("");
    TReadOnly guard(Path);
    if (!guard.Refuses()) GTEST_SKIP() << "this system lets every write through";
    EXPECT_THROW(ini.WriteNewSection("General", entries), std::runtime_error);
    EXPECT_EQ(Bytes(), QByteArray());
}

// A file that is there but cannot be read must not be replaced by one key.
TEST_F(IniFileTest, AnUnreadableFileIsNotOverwritten) {
    const QByteArray before = "[General]\nSize=3\nName=Olev\n";
    Put(before);
    QFile::setPermissions(Path, QFile::WriteOwner);
    QFile probe(Path);
    if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "this system lets every read through";
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
    EXPECT_THROW(ini.WriteInteger("General", "Size", 5), std::runtime_error);
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Bytes(), before);
}

// A full disk fails the write and leaves the whole old file, however it is met.
TEST(IniFileFullDisk, AFailedWriteThrowsAndKeepsTheWholeOldFile) {
    ForEachFullDisk([](TFullDisk& disk) {
        SCOPED_TRACE(disk.Name());
        const QString path = disk.FilePath("Brikkamo.ini");
        const QByteArray before = "[General]\nSize=3\nName=Olev Tarkan\n";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        }
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 3);
        disk.Fill();
        ini.WriteInteger("General", "Size", 3);  // no change: nothing to refuse
        try {
            ini.WriteString("General", "City", QString(5000, QLatin1Char('m')));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), ("Unable to write to " + path).toStdString());
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_EQ(disk.Entries(), QStringList{"Brikkamo.ini"});  // no temporary file left
        EXPECT_EQ(ini.ReadString("General", "Name", ""), "Olev Tarkan");

        disk.Free();
        ini.WriteInteger("General", "Size", 4);
        EXPECT_EQ(TIniFile(path).ReadInteger("General", "Size", 1), 4);
    });
}

// A named pipe, a device or a folder is not a settings file, nor is one far
// larger than any real one: reads give the defaults at once (never wait on the
// pipe), and writes are refused without replacing what is there.
TEST_F(IniFileTest, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
    for (TSpecial kind : AllSpecials) {
        SCOPED_TRACE(SpecialName(kind));
        const QString path = Dir.filePath(QString("special %1.ini").arg(int(kind)));
        ASSERT_TRUE(MakeSpecial(kind, path));
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
        EXPECT_EQ(ini.ReadString("General", "Name", "Olev Tarkan"), "Olev Tarkan");
        try {
            ini.WriteInteger("General", "Size", 5);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), ("Unable to write to " + path).toStdString());
        }
        EXPECT_TRUE(StillSpecial(kind, path));
    }

    QByteArray large = "[General]\nSize=3\n";
    large += QByteArray(TIniFile::MaxFileBytes - large.size(), ';');
    Put(large);
    EXPECT_EQ(TIniFile(Path).ReadInteger("General", "Size", 1), 3);  // the bound itself is read
    Put(large + ";");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
    EXPECT_THROW(ini.WriteInteger("General", "Size", 5), std::runtime_error);
    EXPECT_EQ(Bytes().size(), large.size() + 1);
}

// The file is parsed once per change: what another program writes into it
// between two reads is seen, and so is every write of our own.
TEST_F(IniFileTest, EveryChangeOfTheFileIsSeenByTheNextRead) {
    Put("[General]\nSize=3\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 3);
    Put("[General]\nSize=5\n");  // the same length, written in place
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 5);
    ini.WriteInteger("General", "Size", 6);
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 6);
    EXPECT_TRUE(QFile::remove(Path));
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 1);
    Put("[General]\nSize=7\n[general]\nSize=8\nName=second block\n");
    EXPECT_EQ(ini.ReadInteger("General", "Size", 1), 7);  // the first block of a section counts
    EXPECT_EQ(ini.ReadString("General", "Name", "none"), "none");
}

}  // namespace
