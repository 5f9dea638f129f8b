// The routines of the audio code that need no sound device: upper-casing,
// listing and shuffling music, scheme records, the sound file's scrambling,
// and reading MIDI files.

#include "AudioTestKit.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/MusicFiles.h"
#include "base/Random.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

// Windows-1251 upper-casing: a-z and the letters at E0..FF, nothing else.
TEST(UpCase, MapsLatinAndCyrillicSmallLettersOnly) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"music.mid", u"MUSIC.MID"},
        {u"Mid", u"MID"},
        {u"\u0430\u0431\u0432\u044f", u"\u0410\u0411\u0412\u042f"},  // а б в я
        {u"\u0451", u"\u0451"},                                      // ё (0xB8) stays
        {u"\u00e9\u00df", u"\u00e9\u00df"},                          // not in the code page
        {u"1_-.z", u"1_-.Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpCaseString(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
    EXPECT_EQ(UpCaseChar(QChar(u'\u044f')), QChar(u'\u042f'));
}

TEST(ListMusicFiles, KeepsMidAndRmiEndingsOfAnyCaseInNameOrder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Music");
    for (const char* name : {"b.mid", "A.MID", "c.Rmi", "d.midi", "e.txt", "fmid", ".hidden.mid"})
        WriteFile(dir.path() + "/Music/" + name, "x");
    QDir(dir.path()).mkpath("Music/sub.mid");
    QStringList list = {"stale"};
    // The folder part of the mask is found without regard to letter case.
    ListMusicFiles(dir.path() + "/music/*.*", list);
    EXPECT_EQ(list, (QStringList{".hidden.mid", "A.MID", "b.mid", "c.Rmi", "fmid"}));
    ListMusicFiles(dir.path() + "\\MUSIC\\b*", list);
    EXPECT_EQ(list, QStringList{"b.mid"});
    ListMusicFiles(dir.path() + "/NoSuchFolder/*.*", list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ShuffleStrings, GivesEveryOrderOfThreeNamesAndKeepsTheNames) {
    std::set<QStringList> seen;
    for (int i = 0; i < 300; ++i) {
        QStringList list = {"a", "b", "c"};
        ShuffleStrings(list);
        QStringList sorted = list;
        sorted.sort();
        ASSERT_EQ(sorted, (QStringList{"a", "b", "c"}));
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 6u);
    QStringList one = {"only"};
    ShuffleStrings(one);
    EXPECT_EQ(one, QStringList{"only"});
}

// Records lose their spaces (only spaces), keep their order and repeats, and
// are dropped when empty or naming no file; names match without regard to case.
TEST(ReadMusicScheme, AppliesTheRecordRules) {
    QTemporaryDir dir;
    for (const char* name : {"a.mid", "b.mid", "\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f.mid"})
        WriteFile(dir.path() + "/" + QString::fromUtf8(name), "x");
    QDir(dir.path()).mkdir("folder");
    const QByteArray scheme =
        "  b.mid  \r\n"
        "\r\n"
        "   \r\n"
        "missing.mid\r\n"
        "\ta.mid\r\n"
        "a.mid\t\n"
        "A.MID\n"
        "b.mid\r\n"
        "folder\r\n"
        "\xcf\xc5\xd1\xcd\xdf.MID\r\n"  // "ПЕСНЯ.MID" in Windows-1251
        "b.mid";
    WriteFile(dir.path() + "/s.txt", scheme);
    EXPECT_EQ(ReadMusicScheme(dir.path() + "/s.txt", dir.path()),
              (QStringList{"b.mid", "A.MID", "b.mid",
                           QString::fromUtf8("\xd0\x9f\xd0\x95\xd0\xa1\xd0\x9d\xd0\xaf.MID"), "b.mid"}));
    EXPECT_TRUE(ReadMusicScheme(dir.path() + "/none.txt", dir.path()).isEmpty());
}

// CR LF, LF and a lone CR each end one record; LF CR are two line ends.
TEST(ReadMusicScheme, EveryKindOfLineEndEndsARecord) {
    QTemporaryDir dir;
    for (const char* name : {"a.mid", "b.mid"}) WriteFile(dir.path() + "/" + name, "x");
    const struct {
        QByteArray Text;
        QStringList Records;
    } cases[] = {
        {"a.mid\rb.mid", {"a.mid", "b.mid"}},
        {"a.mid\n\rb.mid\r\r\na.mid", {"a.mid", "b.mid", "a.mid"}},
        {"b.mid\r", {"b.mid"}},
        {"\r\n\r\n\r", {}},
        {"a.mid\r\nb.mid", {"a.mid", "b.mid"}},
    };
    for (const auto& c : cases) {
        WriteFile(dir.path() + "/s.txt", c.Text);
        EXPECT_EQ(ReadMusicScheme(dir.path() + "/s.txt", dir.path()), c.Records)
            << c.Text.toHex().constData();
    }
}

TEST(SoundFile, ScramblingUsesARunningKeyFromOffsetTwenty) {
    QByteArray bytes(40, '\0');
    ScrambleSoundBytes(bytes);
    EXPECT_EQ(bytes.left(20), QByteArray(20, '\0'));  // the header is left alone
    EXPECT_EQ(uint8_t(bytes[20]), 0x4B);              // odd key: + k
    EXPECT_EQ(uint8_t(bytes[21]), uint8_t(-0x4C));    // even key: - k
    UnscrambleSoundBytes(bytes);
    EXPECT_EQ(bytes, QByteArray(40, '\0'));

    // The key wraps at 256 and the round trip holds over the whole used part.
    QByteArray all(SoundFileSize + 5, '\0');
    for (int i = 0; i < all.size(); ++i) all[i] = char(i * 7 + 3);
    QByteArray copy = all;
    UnscrambleSoundBytes(copy);
    EXPECT_NE(copy.mid(20, 300), all.mid(20, 300));
    EXPECT_EQ(copy.right(5), all.right(5));  // past the used part nothing changes
    ScrambleSoundBytes(copy);
    EXPECT_EQ(copy, all);
}

// The shipped file, made by the generator's scrambling, unscrambles into seven
// complete wave images at the fixed offsets.
TEST(SoundFile, ShippedFileHoldsSevenWaveImagesOfTheFixedLengths) {
    QFile f(BRIKKAMO_SOURCE_DIR "/data/Brikkamo.snd");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), SoundFileSize);
    UnscrambleSoundBytes(bytes);
    int end = SoundHeaderSize;
    for (int i = 0; i < SoundCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SoundOffsets[i], end);
        const QByteArray wave = bytes.mid(SoundOffsets[i], SoundLengths[i]);
        EXPECT_TRUE(wave.startsWith("RIFF"));
        EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt "));
        auto le32 = [&](qsizetype at) {
            return uint32_t(uint8_t(wave[at])) | uint32_t(uint8_t(wave[at + 1])) << 8 |
                   uint32_t(uint8_t(wave[at + 2])) << 16 | uint32_t(uint8_t(wave[at + 3])) << 24;
        };
        EXPECT_EQ(le32(4) + 8, uint32_t(SoundLengths[i]));
        const qsizetype data = wave.indexOf("data");
        ASSERT_GT(data, 0);
        const uint32_t size = le32(data + 4);
        EXPECT_EQ(data + 8 + size, SoundLengths[i]);
        end += SoundLengths[i];
    }
    EXPECT_EQ(end, SoundFileSize);
}

TEST(MidiFile, LengthIsTheLongestTrackAndRmiIsUnwrapped) {
    const QByteArray smf = MakeMidi(480, 100);
    EXPECT_EQ(MidiLengthTicks(smf, "a.mid"), 480);
    EXPECT_EQ(UnwrapMidi(smf, "a.mid"), smf);
    const QByteArray odd = MakeMidi(77, 11);  // an odd data chunk gets a pad byte
    EXPECT_EQ(UnwrapMidi(MakeRmi(odd), "b.rmi"), odd);
    EXPECT_EQ(UnwrapMidi(MakeRmi(smf), "b.rmi"), smf);

    for (const char* name : {"Tower Waltz.mid", "Night Shift.mid", "Cloud Hopper.mid"}) {
        QFile f(QString(BRIKKAMO_SOURCE_DIR "/data/Music/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_GT(MidiLengthTicks(UnwrapMidi(f.readAll(), name), name), 480 * 100) << name;
    }
}

TEST(MidiFile, DamagedFilesRaiseAnErrorNamingTheFile) {
    const QByteArray smf = MakeMidi(480);
    QByteArray badLength = smf;
    badLength[21] = char(0x7F);  // the track claims more bytes than there are
    QByteArray noStatus = smf;
    noStatus[22 + 4 + 4] = char(0x05);  // a data byte where a status must stand
    const QByteArray cases[] = {
        "",
        "not a midi file",
        smf.left(20),
        badLength,
        noStatus,
        QByteArray("RIFF\x04\0\0\0RMID", 12),
        MakeRmi(smf).left(30),
        QByteArray("MThd\0\0\0\x06\0\0\0\0\0\0", 14),
    };
    for (const QByteArray& bytes : cases) {
        try {
            MidiLengthTicks(UnwrapMidi(bytes, "/x/Broken.mid"), "/x/Broken.mid");
            ADD_FAILURE() << "accepted " << bytes.toHex().toStdString();
        } catch (const EMidiDeviceError& e) {
            EXPECT_NE(std::string(e.what()).find("\"Broken.mid\""), std::string::npos) << e.what();
        }
    }
}

// A format 1 file of the given tracks (event bytes in hex, each with its delta
// time; the end of track is added).
QByteArray MidiOfTracks(const std::vector<const char*>& tracks) {
    auto be32 = [](uint32_t v) {
        return QByteArray() + char(v >> 24) + char(v >> 16) + char(v >> 8) + char(v);
    };
    QByteArray smf = "MThd" + be32(6) + QByteArray::fromHex("0001") + char(0) + char(tracks.size()) +
                     QByteArray::fromHex("0060");
    for (const char* events : tracks) {
        const QByteArray track = QByteArray::fromHex(events) + QByteArray::fromHex("00ff2f00");
        smf += "MTrk" + be32(uint32_t(track.size())) + track;
    }
    return smf;
}

// The presets whose samples are loaded before a piece plays: every one its
// channels can select, with the fallbacks of a bank the soundfont lacks.
TEST(MidiFile, PresetsAreEveryOneAPieceCanSelect) {
    using P = TMidiPreset;
    const std::vector<P> reset = {{0, 0}, {128, 0}};
    struct TCase {
        const char* name;
        std::vector<const char*> tracks;
        std::vector<P> presets;
    } cases[] = {
        {"no program change", {"00903c40 60803c00"}, reset},
        {"programs on several channels, running status between",
         {"00c018 00c128 0091407f 00c21e 1021"},
         {{0, 0}, {0, 24}, {0, 30}, {0, 33}, {0, 40}, {128, 0}}},
        {"drum kits on channel 10 keep the drum bank, whatever it selects",
         {"00b90001 00c919 00c910 0099247f"},
         {{0, 0}, {128, 0}, {128, 16}, {128, 25}}},
        {"a bank select in another track reaches the program of its channel",
         {"00c305", "00b30008 00b32001"},
         {{0, 0}, {0, 5}, {8, 5}, {128, 0}}},
        {"meta events and system exclusives are passed over",
         {"00ff0303414243 00f0037e7ff7 00c40b"},
         {{0, 0}, {0, 11}, {128, 0}}},
    };
    for (const TCase& c : cases) EXPECT_EQ(MidiPresets(MidiOfTracks(c.tracks), "a.mid"), c.presets) << c.name;

    for (const char* name : {"Tower Waltz.mid", "Night Shift.mid", "Cloud Hopper.mid"}) {
        QFile f(QString(BRIKKAMO_SOURCE_DIR "/data/Music/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const std::vector<P> presets = MidiPresets(f.readAll(), name);
        EXPECT_GT(presets.size(), reset.size()) << name;
    }

    QByteArray damaged = MidiOfTracks({"00c005"});
    damaged.chop(3);  // the track ends inside its last event
    EXPECT_THROW(MidiPresets(damaged, "b.mid"), EMidiFileError);
}
