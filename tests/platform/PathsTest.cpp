// Which copy runs and where each of its files lives: the decision from its
// facts, the facts from real folders, and the merged listings.
#include "platform/Paths.h"
#include "base/NoCase.h"
#include "platform/ReadOnly.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Joins the entries with ", " so a failed list comparison shows each name; an empty list prints as
// {}.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(", ").toStdString() << '}';
}

namespace {

// Only the program folder, the three flags and the environment vary between cases; home, temporary
// folder and user id stay fixed, so every expected path below can be written out whole, e.g. the
// fallback lock /tmp/brikkamo-1000.lock comes from TempFolder and UserId.
TPathFacts Facts(const QString& exeFolder, bool holdsBricks, bool writable, bool shared,
                 const TEnvironment& env = {}) {
    TPathFacts f;
    f.ExeFolder = exeFolder;
    f.ExeName = QStringLiteral("Brikkamo");
    f.ExeFolderHoldsBricks = holdsBricks;
    f.ExeFolderWritable = writable;
    f.SharedDataExists = shared;
    f.Environment = env;
    f.Home = QStringLiteral("/home/ann");
    f.TempFolder = QStringLiteral("/tmp");
    f.UserId = 1000;
    return f;
}

// The copy is portable only where the data lie beside a program folder it may
// write; everything else is an installed copy, root's included.
TEST(DecidePaths, TellsPortableFromInstalledCopies) {
    // installed and data are the expected Installed flag and DataFolder; the program folder is not
    // listed because it is always ExeFolder plus a slash.
    struct Case {
        const char* name;
        TPathFacts facts;
        bool installed;
        const char* data;
    } cases[] = {
        {"portable folder", Facts("/games/bk", true, true, false), false, "/games/bk/"},
        {"read-only folder holding Bricks", Facts("/games/bk", true, false, false), true, "/games/bk/"},
        {"bin and share prefix", Facts("/usr/games", false, false, true), true, "/usr/share/games/brikkamo/"},
        {"prefix run by root", Facts("/opt/p/games", false, true, true), true,
         "/opt/p/share/games/brikkamo/"},
        {"Bricks beside it wins over share", Facts("/opt/p/games", true, true, true), false, "/opt/p/games/"},
        {"no data anywhere", Facts("/games/bk", false, true, false), false, "/games/bk/"},
    };
    // Traced cases: with /usr/games, no Bricks beside it and shared data present, the data folder
    // is the share folder under the parent, /usr/share/games/brikkamo/; with no data anywhere the
    // copy falls back to portable and uses its own folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPaths p = DecidePaths(c.facts);
        EXPECT_EQ(p.Installed, c.installed);
        EXPECT_EQ(p.DataFolder, QString::fromLatin1(c.data));
        // The trailing slash lets every file name below be appended directly, as with
        // "Brikkamo.snd".
        EXPECT_EQ(p.ProgramFolder, c.facts.ExeFolder + "/");
        EXPECT_EQ(p.SoundFile(), p.DataFolder + "Brikkamo.snd");
        EXPECT_EQ(p.ShippedBricks(), p.DataFolder + "Bricks/");
        // An installed copy keeps the player's files under the home folder's XDG defaults and
        // never writes beside the program.
        if (c.installed) {
            EXPECT_EQ(p.SettingsFile, "/home/ann/.config/brikkamo/Brikkamo.ini");
            EXPECT_EQ(p.ChampionsFile, "/home/ann/.local/share/brikkamo/BestRes.dat");
            // The player's folder comes before the shipped one, which is the order the merged
            // listings and FileInFolders use to prefer the player's own files.
            EXPECT_EQ(p.BricksFolders(),
                      QStringList({"/home/ann/.local/share/brikkamo/Bricks/", p.DataFolder + "Bricks/"}));
            EXPECT_EQ(p.MusicFolders(),
                      QStringList({"/home/ann/.local/share/brikkamo/Music/", p.DataFolder + "Music/"}));
            EXPECT_EQ(p.PlayerBricks(), "/home/ann/.local/share/brikkamo/Bricks/");
        } else {
            // Every answer is the program folder, as it always was.
            const QString folder = p.ProgramFolder;
            EXPECT_EQ(p.SettingsFile, folder + "Brikkamo.ini");
            EXPECT_EQ(p.ChampionsFile, folder + "BestRes.dat");
            EXPECT_EQ(p.LockFile, folder + "Brikkamo.lock");
            EXPECT_EQ(p.BricksFolders(), QStringList{folder + "Bricks/"});
            EXPECT_EQ(p.MusicFolders(), QStringList{folder + "Music/"});
            EXPECT_EQ(p.PlayerBricks(), folder + "Bricks/");
        }
    }
}

// XDG variables count only when they hold an absolute path; empty or relative
// ones give the defaults; without a runtime folder the lock goes to the temporary one.
TEST(DecidePaths, FollowsTheXdgVariablesOfAnInstalledCopy) {
    // In the "set" case XDG_DATA_HOME ends in a slash, yet the expected path has a single slash,
    // so a trailing slash must not double.
    struct Case {
        const char* name;
        TEnvironment env;
        const char* settings;
        const char* champions;
        const char* lock;
    } cases[] = {
        {"unset",
         {},
         "/home/ann/.config/brikkamo/Brikkamo.ini",
         "/home/ann/.local/share/brikkamo/BestRes.dat",
         "/tmp/brikkamo-1000.lock"},
        {"set",
         {{"XDG_CONFIG_HOME", "/x/conf"},
          {"XDG_DATA_HOME", "/x/data/"},
          {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/x/conf/brikkamo/Brikkamo.ini",
         "/x/data/brikkamo/BestRes.dat",
         "/run/user/1000/brikkamo.lock"},
        {"empty",
         {{"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_RUNTIME_DIR", ""}},
         "/home/ann/.config/brikkamo/Brikkamo.ini",
         "/home/ann/.local/share/brikkamo/BestRes.dat",
         "/tmp/brikkamo-1000.lock"},
        {"relative",
         {{"XDG_CONFIG_HOME", "conf"}, {"XDG_DATA_HOME", "./data"}, {"XDG_RUNTIME_DIR", "run"}},
         "/home/ann/.config/brikkamo/Brikkamo.ini",
         "/home/ann/.local/share/brikkamo/BestRes.dat",
         "/tmp/brikkamo-1000.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These facts make an installed copy, as the "bin and share prefix" case above shows, so
        // the variables apply.
        const TPaths installed = DecidePaths(Facts("/usr/games", false, false, true, c.env));
        EXPECT_EQ(installed.SettingsFile, QString::fromLatin1(c.settings));
        EXPECT_EQ(installed.ChampionsFile, QString::fromLatin1(c.champions));
        EXPECT_EQ(installed.LockFile, QString::fromLatin1(c.lock));
        // A portable copy pays them no heed.
        const TPaths portable = DecidePaths(Facts("/games/bk", true, true, false, c.env));
        EXPECT_EQ(portable.SettingsFile, "/games/bk/Brikkamo.ini");
        EXPECT_EQ(portable.LockFile, "/games/bk/Brikkamo.lock");
    }
}

// The facts as real folders give them: a copy of the program folder, the same
// made read-only, and an installed prefix with its data under share.
TEST(ProbePathFacts, ReadsRealFolders) {
    // No program file is made at the path handed to ProbePathFacts; only the folder it names is
    // read. The folder is spelled "bricks" to show the match ignores letter case.
    QTemporaryDir dir;
    const QString folder = dir.filePath("portable");
    ASSERT_TRUE(QDir().mkpath(folder + "/bricks"));  // letter case ignored
    const TPaths portable = DecidePaths(ProbePathFacts(folder + "/Brikkamo"));
    EXPECT_FALSE(portable.Installed);
    // The shipped folder keeps the case it has on disk, not the name it was looked up by.
    EXPECT_EQ(portable.ShippedBricks(), folder + "/bricks/");
    {
        // The guard restores the permissions when the block ends; where the system still lets
        // writes through, the read-only check is skipped rather than failed.
        TReadOnly guard(folder);
        if (guard.Refuses()) {
            const TPaths readOnly = DecidePaths(ProbePathFacts(folder + "/Brikkamo"));
            EXPECT_TRUE(readOnly.Installed);
            EXPECT_EQ(readOnly.DataFolder, folder + "/");
        }
    }

    // The program folder is writable here, yet the copy counts as installed because no Bricks lie
    // beside it and the share folder exists, like the "prefix run by root" case.
    const QString prefix = dir.filePath("prefix");
    ASSERT_TRUE(QDir().mkpath(prefix + "/games"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/games/brikkamo/Bricks"));
    const TPathFacts facts = ProbePathFacts(prefix + "/games/brikkamo");
    // The name comes from the path as given, with its own case.
    EXPECT_EQ(facts.ExeName, "brikkamo");
    EXPECT_TRUE(facts.ExeFolderWritable);
    const TPaths installed = DecidePaths(facts);
    EXPECT_TRUE(installed.Installed);
    EXPECT_EQ(installed.DataFolder, prefix + "/share/games/brikkamo/");
}

// The player's own files come first where a name is in both folders, letter
// case ignored; names that differ only in case within one folder all stay.
TEST(MergedEntries, ListsThePlayersOwnFirstAndSortsByName) {
    // Traced: own scheme02.brk hides shipped Scheme02.brk; a.brk and A.BRK share a folder and both
    // stay; note.txt fails the filter. That leaves 5 names, sorted ignoring case as a, A,
    // Scheme01, scheme02, Zed.
    QTemporaryDir dir;
    const QString own = dir.filePath("own/"), shipped = dir.filePath("shipped/");
    QDir().mkpath(own);
    QDir().mkpath(shipped);
    for (const QString& path :
         {own + "scheme02.brk", own + "Zed.brk", own + "note.txt", shipped + "Scheme01.brk",
          shipped + "Scheme02.brk", shipped + "a.brk", shipped + "A.BRK"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList names = MergedEntries({own, shipped}, {"*.brk"}, QDir::Files);
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names.mid(2), QStringList({"Scheme01.brk", "scheme02.brk", "Zed.brk"}));
    // The two a names may come in either order, so they are compared in lower case.
    EXPECT_EQ(QStringList(names.mid(0, 2)).join(' ').toLower(), "a.brk a.brk");
    // The lookup ignores letter case and tries the player's folder first.
    EXPECT_EQ(FileInFolders({own, shipped}, "SCHEME02.BRK"), own + "scheme02.brk");
    EXPECT_EQ(FileInFolders({own, shipped}, "scheme01.brk"), shipped + "Scheme01.brk");
    // When the name is in no folder, the answer is that name in the first folder.
    EXPECT_EQ(FileInFolders({own, shipped}, "none.brk"), own + "none.brk");
    // A folder that does not exist is passed over without error.
    EXPECT_EQ(MergedEntries({dir.filePath("absent"), own}, {"*.txt"}, QDir::Files), QStringList{"note.txt"});
}

// A folder lists as QDir lists it for the same name filters, whether the
// filters are matched by name ends or left to QDir.
TEST(MergedEntries, ListsAsQDirFiltersNames) {
    // sub.brk is a folder, so the Files filter sets must leave it out while AllEntries keeps it.
    QTemporaryDir dir;
    const QString folder = dir.filePath("f/");
    QDir().mkpath(folder + "sub.brk");
    // Names with non-ASCII letters, among them a Kelvin sign in place of a K, check that
    // case-insensitive matching agrees with QDir's.
    for (const char* name :
         {"a.brk", "B.BRK", "c.Brk", ".brk", ".hidden.brk", "x.brk.bak", "xbrk", "noext", "note.txt",
          "NOTE2.TXT", "\u00fcml\u00e4ut.brk", "kelvin.br\u212a", "dot.", "two.dots.txt", "q.brk"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    const QStringList patternSets[] = {{"*"},  {"*.brk"}, {"*.BRK"}, {"*.txt"}, {"*.*"},
                                       {"*."}, {"?.brk"}, {"[ab]*"}, {"*brk"},  {"*.brk", "*.txt"}};
    const QDir::Filters filterSets[] = {
        QDir::Files | QDir::Readable, QDir::Files | QDir::Hidden | QDir::System,
        QDir::Files | QDir::CaseSensitive, QDir::AllEntries | QDir::NoDotAndDotDot};
    for (const auto& patterns : patternSets)
        for (QDir::Filters filters : filterSets) {
            // QDir's own listing, sorted by name ignoring case, is the expected answer, so for a
            // single folder MergedEntries must both filter and order exactly as QDir does.
            const QStringList expected =
                QDir(folder).entryList(patterns, filters, QDir::Name | QDir::IgnoreCase);
            EXPECT_EQ(MergedEntries({folder}, patterns, filters), expected)
                << patterns.join(' ').toStdString() << " with filters " << int(filters);
        }
}

// BRIKKAMO_SOUNDFONT replaces the search; otherwise the first soundfont there is.
TEST(FindSoundFont, TakesTheVariableOrTheFirstThatExists) {
    const QString dflt = "/usr/share/sounds/sf2/default-GM.sf2", tim = "/usr/share/sounds/sf2/TimGM6mb.sf2",
                  fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    // present is what the injected existence check reports. The order of preference is default-GM,
    // then TimGM6mb, then FluidR3; when none is found the default-GM path is still returned.
    struct Case {
        const char* name;
        TEnvironment env;
        QStringList present;
        QString chosen;
    } cases[] = {
        {"all there", {}, {dflt, tim, fluid}, dflt},
        {"only the big one", {}, {fluid}, fluid},
        {"TimGM6mb before FluidR3", {}, {fluid, tim}, tim},
        {"none there", {}, {}, dflt},
        {"variable", {{"BRIKKAMO_SOUNDFONT", "/my/font.sf2"}}, {dflt}, "/my/font.sf2"},
        {"empty variable", {{"BRIKKAMO_SOUNDFONT", ""}}, {tim}, tim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The existence check is passed in, so no soundfont has to be on disk.
        EXPECT_EQ(FindSoundFont(c.env, [&](const QString& p) { return c.present.contains(p); }), c.chosen);
    }
}

}  // namespace
