// The one resolver of file names whose letter case may differ from the disk's.
#include "base/NoCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class NoCase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Root = Dir.path() + '/';
        ASSERT_TRUE(QDir().mkpath(Root + "Music/Old"));
        ASSERT_TRUE(QDir().mkpath(Root + "Bricks"));
        for (const char* file :
             {"Music/Old/Tower Waltz.mid", "Bricks/Scheme01.brk", "Bricks/scheme01.BRK"}) {
            QFile f(Root + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir Dir;
    QString Root;
};

// Each part of a path is matched on its own; a part that exists as written is
// never replaced, and one with no match at all stays as written.
TEST_F(NoCase, ResolvesEachPartOfAPath) {
    const struct {
        const char* Asked;
        const char* Found;
    } cases[] = {
        {"Music/Old/Tower Waltz.mid", "Music/Old/Tower Waltz.mid"},
        {"MUSIC/old/tower waltz.MID", "Music/Old/Tower Waltz.mid"},
        {"music/OLD/none.mid", "Music/Old/none.mid"},
        {"music//./Old/../Old/tower waltz.mid", "Music/Old/Tower Waltz.mid"},
        {"nowhere/tower waltz.mid", "nowhere/tower waltz.mid"},
        {"Bricks/Scheme01.brk", "Bricks/Scheme01.brk"},  // the exact one among two that differ in case
        {"Bricks/scheme01.BRK", "Bricks/scheme01.BRK"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveNoCase(Root + c.Asked), Root + c.Found) << c.Asked;
    EXPECT_EQ(ResolveNoCase(QString()), QString());
}

// Relative paths resolve from the current folder, as the program's own do.
TEST_F(NoCase, ResolvesRelativePathsFromTheCurrentFolder) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Root));
    const QString found = ResolveNoCase("music/old/TOWER WALTZ.MID");
    QDir::setCurrent(before);
    EXPECT_EQ(found, "Music/Old/Tower Waltz.mid");
}

TEST_F(NoCase, FindsOneEntryOfAFolder) {
    EXPECT_EQ(EntryNoCase(Root, "MUSIC"), Root + "Music");
    EXPECT_EQ(EntryNoCase(Root, "Bricks"), Root + "Bricks");
    EXPECT_EQ(EntryNoCase(Root, "Sounds"), QString());
    EXPECT_EQ(EntryNoCase(Root + "absent", "Music"), QString());
}

// The first folder holding the file wins; with none, the name in the first.
TEST_F(NoCase, FindsAFileInTheFirstFolderThatHoldsIt) {
    const QStringList folders{Root + "Bricks", Root + "Music/Old/", Root + "Music"};
    EXPECT_EQ(FileInFolders(folders, "TOWER WALTZ.mid"), Root + "Music/Old/Tower Waltz.mid");
    EXPECT_EQ(FileInFolders({Root + "Bricks", Root + "Music"}, "old\\tower waltz.mid"),
              Root + "Music/Old/Tower Waltz.mid");
    EXPECT_EQ(FileInFolders(folders, "none.brk"), Root + "Bricks/none.brk");
    EXPECT_EQ(FileInFolders({}, "sub\\none.brk"), "sub/none.brk");
}

}  // namespace
