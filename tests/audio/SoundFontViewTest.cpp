// Views of a soundfont: the preset data cut down to some presets must give
// each kept preset exactly the zones, generators, modulators and samples it
// had; a damaged chunk gives no view; the view reads as the file with only
// its preset data replaced.

#include "audio/SoundFontView.h"
#include "platform/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Little-endian 16 bits: the bytes 0x00 0x7F read as 0x7F00.
uint16_t Word(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
// Low word first, so the bytes 01 00 02 00 read as 0x00020001.
uint32_t Dword(const char* p) { return uint32_t(Word(p)) | uint32_t(Word(p + 2)) << 16; }

// Low byte first; only the low 16 bits of v are kept.
QByteArray Le16(int v) {
    const char bytes[2] = {char(v & 0xFF), char(v >> 8 & 0xFF)};
    return QByteArray(bytes, 2);
}
QByteArray Le32(uint32_t v) { return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16)); }
// Pads, or cuts, to the 20-byte name field of preset, instrument and sample records.
QByteArray Name(const char* n) {
    QByteArray b(n);
    b.resize(20, '\0');
    return b;
}
// A four-byte id, the body size as little-endian 32 bits, then the body; no pad byte follows an
// odd size.
QByteArray Chunk(const char* id, const QByteArray& body) {
    return QByteArray(id, 4) + Le32(uint32_t(body.size())) + body;
}

// The chunks of a preset data list, by name; empty when it does not parse.
std::map<std::string, QByteArray> Chunks(const QByteArray& list) {
    std::map<std::string, QByteArray> out;
    // Starts past the list's id, its size and the "pdta" form type. A size that runs past the end
    // takes what is left and ends the loop, and a later chunk with a name already seen replaces
    // the earlier one.
    for (qsizetype at = 12; at + 8 <= list.size();) {
        const qsizetype size = Dword(list.constData() + at + 4);
        out[list.mid(at, 4).toStdString()] = list.mid(at + 8, size);
        at += 8 + size;
    }
    return out;
}

// A preset as the synthesizer sees it: each zone's modulators and
// generators, an instrument generator replaced by the instrument's own zones.
std::string Describe(const QByteArray& list, TMidiPreset preset) {
    // A mutable copy: c[...] adds an empty chunk when a name is absent.
    auto c = Chunks(list);
    // Bag b spans generators and modulators from its own indexes up to those of bag b+1, so a bag
    // must exist after b1 - 1. Bags and generators are 4 bytes each; modulators are 10.
    auto zones = [&](const QByteArray& bags, const QByteArray& mods, const QByteArray& gens, int b0, int b1,
                     auto&& instrument) {
        std::string out;
        for (int b = b0; b < b1; ++b) {
            const int g0 = Word(bags.constData() + 4 * b), g1 = Word(bags.constData() + 4 * b + 4);
            const int m0 = Word(bags.constData() + 4 * b + 2), m1 = Word(bags.constData() + 4 * b + 6);
            out += "[mods " + mods.mid(10 * m0, 10 * (m1 - m0)).toHex().toStdString() + " gens";
            for (int g = g0; g < g1; ++g) {
                const int oper = Word(gens.constData() + 4 * g), amount = Word(gens.constData() + 4 * g + 2);
                // Operator 41 names an instrument. At preset level it is replaced by that
                // instrument's described zones; at instrument level the empty lambda stops any
                // nesting.
                out += " " + std::to_string(oper) + "=" +
                       (oper == 41 ? instrument(amount) : std::to_string(amount));
            }
            out += "]";
        }
        return out;
    };
    // Instrument records are 22 bytes: a 20-byte name, then the first bag. The next record's first
    // bag, at +42, ends the range.
    auto instrument = [&](int i) {
        const char* inst = c["inst"].constData() + 22 * i;
        return std::string(inst, strnlen(inst, 20)) + "{" +
               zones(c["ibag"], c["imod"], c["igen"], Word(inst + 20), Word(inst + 42),
                     [](int) { return ""; }) +
               "}";
    };
    std::string out;
    const QByteArray& phdr = c["phdr"];
    // Records are 38 bytes. The last one is the terminal record: it is skipped, and its first bag
    // ends the preset before it.
    for (qsizetype p = 0; p + 1 < phdr.size() / 38; ++p) {
        const char* h = phdr.constData() + 38 * p;
        // Program at +20, bank at +22, first bag at +24; every preset with the asked bank and
        // program is described.
        if (Word(h + 22) != preset.Bank || Word(h + 20) != preset.Program) continue;
        out += std::string(h, strnlen(h, 20)) + ":" +
               zones(c["pbag"], c["pmod"], c["pgen"], Word(h + 24), Word(h + 38 + 24), instrument);
    }
    return out;
}

// Three presets over three instruments: Piano (0,0) a global zone and
// instrument 1; Strings (0,48) instruments 0 and 1; Kit (128,0) instrument 2.
QByteArray SmallPresetData() {
    // A 20-byte name, then program, bank, first bag and 12 zero bytes: 38 bytes.
    auto phdr = [](const char* name, int program, int bank, int firstBag) {
        return Name(name) + Le16(program) + Le16(bank) + Le16(firstBag) + QByteArray(12, '\0');
    };
    auto bag = [](int gen, int mod) { return Le16(gen) + Le16(mod); };
    auto gen = [](int oper, int amount) { return Le16(oper) + Le16(amount); };
    // One 10-byte modulator and the zero terminal record.
    const QByteArray mod1 = QByteArray("\x02\x02\x30\x00\x10\x00\x00\x00\x00\x00", 10);
    const QByteArray modEnd(10, '\0');
    auto inst = [](const char* name, int firstBag) { return Name(name) + Le16(firstBag); };
    const QByteArray sample = Name("s") + QByteArray(26, '\0');
    QByteArray body = "pdta";
    // First bags are 0, 2, 4 and 5: Piano has bags 0 and 1, Strings has 2 and 3, and Kit has 4.
    body += Chunk("phdr", phdr("Piano", 0, 0, 0) + phdr("Strings", 48, 0, 2) + phdr("Kit", 0, 128, 4) +
                              phdr("EOP", 0, 0, 5));
    // Each bag is (first generator, first modulator). Piano's bag 0 holds generator 48=7 and the
    // one modulator, a zone with no instrument, and bag 1 holds 41=1. Strings' bags hold 43 with
    // 41=0, then 41=1; Kit's bag holds 41=2.
    body += Chunk("pbag", bag(0, 0) + bag(1, 1) + bag(2, 1) + bag(4, 1) + bag(5, 1) + bag(6, 1));
    body += Chunk("pmod", mod1 + modEnd);
    body += Chunk(
        "pgen", gen(48, 7) + gen(41, 1) + gen(43, 0x7F00) + gen(41, 0) + gen(41, 1) + gen(41, 2) + gen(0, 0));
    // Flute has bag 0, Bowed has bags 1 and 2, and Drums has bag 3.
    body += Chunk("inst", inst("Flute", 0) + inst("Bowed", 1) + inst("Drums", 3) + inst("EOI", 4));
    // Only bag 2, Bowed's second zone, spans a modulator (0 to 1); bag 4 is the terminal bag.
    body += Chunk("ibag", bag(0, 0) + bag(2, 0) + bag(3, 0) + bag(5, 1) + bag(6, 1));
    body += Chunk("imod", mod1 + modEnd);
    body += Chunk(
        "igen", gen(17, 5) + gen(53, 0) + gen(53, 1) + gen(43, 0x3C00) + gen(53, 2) + gen(53, 0) + gen(0, 0));
    // Three 46-byte sample records and the terminal one.
    body += Chunk("shdr", sample + sample + sample + Name("EOS") + QByteArray(26, '\0'));
    // The body starts with "pdta", which is why Chunks begins 12 bytes in.
    return Chunk("LIST", body);
}

}  // namespace

TEST(SoundFontViewTest, KeptPresetsHaveTheirZonesAndNothingElseIsKept) {
    const QByteArray all = SmallPresetData();
    const TMidiPreset piano{0, 0}, strings{0, 48}, kit{128, 0}, absent{0, 1};
    const struct {
        std::vector<TMidiPreset> Wanted, Kept;
        // The instruments the kept presets reach. Strings and Kit reach Flute, Bowed and Drums,
        // giving 3; Piano and Kit reach Bowed and Drums, giving 2.
        int Instruments;
    } cases[] = {
        {{piano}, {piano}, 1},
        {{piano, strings}, {piano, strings}, 2},
        {{strings, kit}, {strings, kit}, 3},
        {{piano, kit}, {piano, kit}, 2},
        {{absent}, {}, 0},
        {{absent, kit}, {kit}, 1},
    };
    for (const auto& c : cases) {
        std::vector<TMidiPreset> kept;
        // Kept lists the wanted presets that were found, in order; the absent one is dropped.
        const QByteArray subset = PresetDataSubset(all, c.Wanted, &kept);
        // Even with nothing kept, the view holds the terminal records, so it is never empty here.
        ASSERT_FALSE(subset.isEmpty());
        EXPECT_EQ(kept, c.Kept);
        // The list's size field covers everything after its 8-byte header.
        EXPECT_EQ(Dword(subset.constData() + 4), uint32_t(subset.size() - 8));
        auto chunks = Chunks(subset);
        EXPECT_EQ(chunks["phdr"].size() / 38, qsizetype(c.Kept.size() + 1)) << "with the terminal record";
        EXPECT_EQ(chunks["inst"].size() / 22, qsizetype(c.Instruments + 1));
        EXPECT_EQ(chunks["shdr"], Chunks(all)["shdr"]) << "sample numbers must hold";
        for (const TMidiPreset& p : {piano, strings, kit}) {
            const bool wanted = std::find(c.Kept.begin(), c.Kept.end(), p) != c.Kept.end();
            // A kept preset reads exactly as it does in the full data; every other preset reads as
            // empty.
            EXPECT_EQ(Describe(subset, p), wanted ? Describe(all, p) : "") << p.Bank << ":" << p.Program;
        }
        // A view of a view is the same view.
        EXPECT_EQ(PresetDataSubset(subset, c.Wanted, nullptr), subset);
    }
    // What the comparisons above rest on.
    EXPECT_EQ(Describe(all, strings),
              "Strings:[mods  gens 43=32512 41=Flute{[mods  gens 17=5 53=0]}]"
              "[mods  gens 41=Bowed{[mods  gens 53=1][mods 02023000100000000000 gens 43=15360 53=2]}]");
}

TEST(SoundFontViewTest, ADamagedChunkGivesNoView) {
    const QByteArray all = SmallPresetData();
    const std::vector<TMidiPreset> wanted{{0, 0}, {0, 48}, {128, 0}};
    // A copy of the full data with bytes overwritten at an offset; its size is unchanged.
    auto patched = [&](qsizetype at, QByteArray bytes) {
        return QByteArray(all).replace(at, bytes.size(), bytes);
    };
    // Where the records of three chunks begin.
    const qsizetype phdr = 12 + 8, pbag = phdr + 4 * 38 + 8, pgen = pbag + 6 * 4 + 8 + 20 + 8;
    // Traced: phdr records start at 20, pbag at 20 + 152 + 8 = 180, and pgen at 180 + 24 + 8 + 20
    // + 8 = 240. So phdr + 38 + 24 is Strings' first bag, and phdr + 2 * 38 + 24 is Kit's, set to
    // 1, below Strings' 2. Pbag + 8 is bag 2's first generator, and pgen + 4 + 2 is the amount of
    // Piano's 41 generator, set to 9 or to 3, the terminal instrument.
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"cut short", all.left(all.size() - 10)},
        {"no list", patched(0, "RIFF")},
        {"chunks out of order", patched(12, "pbag")},
        {"a chunk size not in records", patched(phdr - 4, Le32(37))},
        {"a chunk size past the end", patched(phdr - 4, Le32(1u << 30))},
        {"a preset's bags past the end", patched(phdr + 38 + 24, Le16(60))},
        {"bags going backwards", patched(phdr + 2 * 38 + 24, Le16(1))},
        {"generators past the end", patched(pbag + 8, Le16(200))},
        {"an instrument past the end", patched(pgen + 4 + 2, Le16(9))},
        {"the terminal instrument named", patched(pgen + 4 + 2, Le16(3))},
    };
    for (const auto& c : cases) {
        // Every kind of damage must give an empty result, not a partial view.
        EXPECT_TRUE(PresetDataSubset(c.Bytes, wanted, nullptr).isEmpty()) << c.What;
    }
}

// The system's soundfont, as the game finds it: every preset our pieces can
// select keeps its zones, and the view reads as the file up to its preset data.
TEST(SoundFontViewTest, TheSystemSoundFontCutForThePiecesReadsAsTheFile) {
    // With no soundfont at the path the game would use, the test is skipped.
    const QString font = SoundFontFile();
    if (!QFile::exists(font)) GTEST_SKIP() << "no soundfont at " << qPrintable(font);
    const std::vector<TMidiPreset> wanted{{0, 0},  {0, 4},  {0, 11}, {0, 12}, {0, 27}, {0, 32},
                                          {0, 38}, {0, 48}, {0, 65}, {0, 73}, {0, 79}, {128, 0}};
    const auto view = TSoundFontView::Make(font, wanted);
    ASSERT_NE(view, nullptr);
    // The view keeps every wanted preset, in the order asked.
    EXPECT_EQ(view->Presets(), wanted);

    QFile file(font);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Eight bytes back from "pdta" is its LIST header; with no "pdta" at all the result is -9, and
    // the next assertion fails.
    const qsizetype pdta = bytes.lastIndexOf("pdta") - 8;  // the last list
    ASSERT_GT(pdta, 0);
    ASSERT_EQ(bytes.mid(pdta, 4), "LIST");
    const int fd = ::open(QFile::encodeName(font).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray read(view->Size(), '\0');
    EXPECT_TRUE(view->Read(fd, 0, read.data(), read.size()));
    // From offset 1, the same length ends one byte past the view's end, so the read fails.
    EXPECT_FALSE(view->Read(fd, 1, read.data(), read.size())) << "past the end";
    ::close(fd);
    EXPECT_EQ(read.left(4), bytes.left(4));
    // The id stays, while the size field is rewritten for the new length.
    EXPECT_EQ(Dword(read.constData() + 4), uint32_t(read.size() - 8));
    EXPECT_EQ(read.mid(8, pdta - 8), bytes.mid(8, pdta - 8)) << "the samples stay where they were";
    const QByteArray original = bytes.mid(pdta), cut = read.mid(pdta);
    for (const TMidiPreset& p : wanted) {
        EXPECT_FALSE(Describe(original, p).empty());
        EXPECT_EQ(Describe(cut, p), Describe(original, p)) << p.Bank << ":" << p.Program;
    }
    // The cut preset data must be under a quarter of the original's size.
    EXPECT_LT(cut.size() * 4, original.size()) << "most presets left out";

    // Not a soundfont: no view, and the whole file is loaded instead.
    QTemporaryDir dir;
    QFile other(dir.filePath("x.sf2"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The file stops 20 bytes into the preset list: its header, "pdta" and one chunk header, with
    // no records.
    other.write(bytes.left(pdta + 20));
    other.close();
    EXPECT_EQ(TSoundFontView::Make(other.fileName(), wanted), nullptr) << "preset data cut short";
    // A file that does not exist gives no view either.
    EXPECT_EQ(TSoundFontView::Make(dir.filePath("missing.sf2"), wanted), nullptr);
}
