/*
 * Builds a view of an SF2 file whose preset data is cut down to some presets. PresetDataSubset
 * parses the nine record chunks of the "pdta" list, keeps the wanted presets and the instruments
 * their zones name, and writes new chunks with every bag, generator and instrument index
 * renumbered. Make finds that list in the file, stores the new one and a copy of the RIFF header
 * with its size adjusted. Read then serves bytes in three ranges: the patched header, the file's
 * own bytes by pread, and the new preset data.
 */
#include "audio/SoundFontView.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Little-endian, as every SF2 field is.
uint16_t Word(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
uint32_t Dword(const char* p) { return uint32_t(Word(p)) | uint32_t(Word(p + 2)) << 16; }
void PutWord(char* p, uint32_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8 & 0xFF);
}
void PutDword(char* p, uint32_t v) {
    PutWord(p, v & 0xFFFF);
    PutWord(p + 2, v >> 16);
}

// The nine record chunks of the preset data, in their order in the file.
enum { Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr, ChunkCount };
constexpr std::array<const char*, ChunkCount> ChunkIds = {"phdr", "pbag", "pmod", "pgen", "inst",
                                                          "ibag", "imod", "igen", "shdr"};
// All the sizes are even, so chunk sizes that are whole multiples of them never need a RIFF pad
// byte.
constexpr std::array<int, ChunkCount> RecordSizes = {38, 4, 10, 4, 22, 4, 10, 4, 46};
// The preset generator whose amount is an instrument index; only it is renumbered in preset zones.
constexpr int InstrumentGenerator = 41;

struct TRecords {
    const char* Data = nullptr;
    int Size = 0;
    // Index Count - 1 is the terminal record; an owner's range ends at the next record's index, so
    // the last real one needs it.
    int Count = 0;  // with the terminal record
    const char* At(int i) const { return Data + qsizetype(i) * Size; }
};

// Appends a chunk's records to out, its header first.
struct TChunkWriter {
    QByteArray& Out;
    qsizetype Header;
    // The size is left zero and patched by the destructor. Header is an offset, not a pointer, so
    // it stays valid when out grows.
    TChunkWriter(QByteArray& out, const char* id) : Out(out), Header(out.size()) {
        out.append(id, 4);
        out.append(4, '\0');
    }
    void Add(const char* record, int size) { Out.append(record, size); }
    // The writer must be destroyed before out is read or appended to elsewhere.
    ~TChunkWriter() { PutDword(Out.data() + Header + 4, uint32_t(Out.size() - Header - 8)); }
};

// Copies the zones [first, end) of a preset or an instrument: each bag with
// its generators and modulators renumbered for the new chunks; the generator
// named renumber (the instrument of a preset zone) goes through the map.
// False when an index leaves its chunk.
bool CopyZones(const TRecords& bags, const TRecords& mods, const TRecords& gens, int first, int end,
               TChunkWriter& bagOut, TChunkWriter& modOut, TChunkWriter& genOut, int& genCount, int& modCount,
               int renumber, const std::vector<int>& map) {
    // Bag b + 1 is read as the end of bag b, so end may reach only the terminal bag.
    if (first > end || end > bags.Count - 1) return false;
    for (int b = first; b < end; ++b) {
        const int g0 = Word(bags.At(b)), m0 = Word(bags.At(b) + 2);
        const int g1 = Word(bags.At(b + 1)), m1 = Word(bags.At(b + 1) + 2);
        if (g0 > g1 || g1 > gens.Count - 1 || m0 > m1 || m1 > mods.Count - 1) return false;
        char bag[4];
        // The new bag points at the running counts of generators and modulators written so far, in
        // the new chunks' numbering.
        PutWord(bag, uint32_t(genCount));
        PutWord(bag + 2, uint32_t(modCount));
        bagOut.Add(bag, 4);
        for (int m = m0; m < m1; ++m) modOut.Add(mods.At(m), mods.Size);
        modCount += m1 - m0;
        for (int g = g0; g < g1; ++g) {
            char gen[4];
            std::memcpy(gen, gens.At(g), 4);
            // A renumber of -1 never matches, because Word yields 0..65535.
            if (Word(gen) == renumber) {
                const int old = Word(gen + 2);
                // An instrument left at -1 in the map was not collected; this fails rather than
                // write a stale index.
                if (old >= int(map.size()) || map[size_t(old)] < 0) return false;
                PutWord(gen + 2, uint32_t(map[size_t(old)]));
            }
            genOut.Add(gen, 4);
        }
        genCount += g1 - g0;
    }
    return true;
}

// The terminal bag after the last zone copied, then the terminal generator
// and modulator records.
void Terminate(const TRecords& mods, const TRecords& gens, TChunkWriter& bagOut, TChunkWriter& modOut,
               TChunkWriter& genOut, int genCount, int modCount) {
    char bag[4];
    PutWord(bag, uint32_t(genCount));
    PutWord(bag + 2, uint32_t(modCount));
    bagOut.Add(bag, 4);
    // The original terminal records are copied unchanged.
    modOut.Add(mods.At(mods.Count - 1), mods.Size);
    genOut.Add(gens.At(gens.Count - 1), gens.Size);
}

}  // namespace

QByteArray PresetDataSubset(const QByteArray& pdtaList, const std::vector<TMidiPreset>& wanted,
                            std::vector<TMidiPreset>* kept) {
    if (kept) kept->clear();
    if (pdtaList.size() < 12 || std::memcmp(pdtaList.constData(), "LIST", 4) != 0 ||
        std::memcmp(pdtaList.constData() + 8, "pdta", 4) != 0)
        return {};
    std::array<TRecords, ChunkCount> r;
    qsizetype at = 12;
    // The chunks must come in exactly this order, each fitting in the list, a whole number of
    // records long and holding at least its terminal record.
    for (int c = 0; c < ChunkCount; ++c) {
        if (at + 8 > pdtaList.size()) return {};
        const char* head = pdtaList.constData() + at;
        const qint64 size = Dword(head + 4);
        if (std::memcmp(head, ChunkIds[size_t(c)], 4) != 0 || size > pdtaList.size() - at - 8 ||
            size % RecordSizes[size_t(c)] != 0 || size / RecordSizes[size_t(c)] < 1)
            return {};
        r[size_t(c)] = {head + 8, RecordSizes[size_t(c)], int(size / RecordSizes[size_t(c)])};
        at += 8 + size;
    }
    const TRecords &phdr = r[Phdr], &inst = r[Inst];
    // Indices into these chunks are stored in 16-bit words.
    if (phdr.Count > 0xFFFF || inst.Count > 0xFFFF) return {};

    // The presets kept, in the file's order, and the instruments they use.
    std::vector<int> presets;
    std::vector<int> instrumentMap(size_t(inst.Count - 1), -1);
    for (int p = 0; p + 1 < phdr.Count; ++p) {
        // The bank word at offset 22 comes before the preset number at offset 20.
        const TMidiPreset preset{Word(phdr.At(p) + 22), Word(phdr.At(p) + 20)};
        // Needs wanted sorted.
        if (!std::binary_search(wanted.begin(), wanted.end(), preset)) continue;
        presets.push_back(p);
        // Kept stays sorted and holds each preset once, even if the file lists one twice.
        if (kept && !std::binary_search(kept->begin(), kept->end(), preset))
            kept->insert(std::upper_bound(kept->begin(), kept->end(), preset), preset);
        // The next header always exists here (p + 1 < Count), so its bag index ends this preset's
        // range.
        const int b0 = Word(phdr.At(p) + 24), b1 = Word(phdr.At(p + 1) + 24);
        if (b0 > b1 || b1 > r[Pbag].Count - 1) return {};
        for (int b = b0; b < b1; ++b) {
            const int g0 = Word(r[Pbag].At(b)), g1 = Word(r[Pbag].At(b + 1));
            if (g0 > g1 || g1 > r[Pgen].Count - 1) return {};
            for (int g = g0; g < g1; ++g)
                if (Word(r[Pgen].At(g)) == InstrumentGenerator) {
                    const int i = Word(r[Pgen].At(g) + 2);
                    if (i >= inst.Count - 1) return {};
                    // 0 only marks the instrument as used; the real numbers are assigned below.
                    instrumentMap[size_t(i)] = 0;
                }
        }
    }
    int next = 0;
    // In file order: a map of {-1, 0, -1, 0} becomes {-1, 0, -1, 1}.
    for (int& i : instrumentMap)
        if (i == 0) i = next++;

    // The list size is patched once everything is appended.
    QByteArray out("LIST\0\0\0\0pdta", 12);
    // The header records kept, each pointing at its first bag in the new
    // numbering, and the terminal record after them.
    auto headers = [&](const TRecords& owners, int bagField, const std::vector<int>& which, const char* id) {
        TChunkWriter writer(out, id);
        int bags = 0;
        auto add = [&](int o) {
            char record[38];
            std::memcpy(record, owners.At(o), size_t(owners.Size));
            PutWord(record + bagField, uint32_t(bags));
            writer.Add(record, owners.Size);
        };
        for (int o : which) {
            add(o);
            // Advances by this owner's zone count, the same number of bags that CopyZones writes
            // for it.
            bags += Word(owners.At(o + 1) + bagField) - Word(owners.At(o) + bagField);
        }
        // The terminal header gets the total bag count, pointing past the last bag as in the
        // original.
        add(owners.Count - 1);
    };
    headers(phdr, 24, presets, "phdr");
    // The bags, modulators and generators follow as chunks of their own, so
    // each is gathered apart and appended in its turn.
    auto zones = [&](const TRecords& owners, int bagField, const std::vector<int>& which,
                     const TRecords& bags, const TRecords& mods, const TRecords& gens, int renumber,
                     const std::vector<int>& map, const char* bagId, const char* modId, const char* genId) {
        // The three writers would interleave in one buffer, so each gathers apart. The inner block
        // destroys them, patching their sizes, before they are appended.
        QByteArray bagBytes, modBytes, genBytes;
        bool whole = true;
        {
            TChunkWriter bagOut(bagBytes, bagId), modOut(modBytes, modId), genOut(genBytes, genId);
            int gc = 0, mc = 0;
            // After one failure the && skips the remaining copies; Terminate still runs, but the
            // result is discarded.
            for (int o : which)
                whole = whole && CopyZones(bags, mods, gens, Word(owners.At(o) + bagField),
                                           Word(owners.At(o + 1) + bagField), bagOut, modOut, genOut, gc, mc,
                                           renumber, map);
            Terminate(mods, gens, bagOut, modOut, genOut, gc, mc);
        }
        out += bagBytes;
        out += modBytes;
        out += genBytes;
        return whole;
    };
    if (!zones(phdr, 24, presets, r[Pbag], r[Pmod], r[Pgen], InstrumentGenerator, instrumentMap, "pbag",
               "pmod", "pgen"))
        return {};

    // Ascending old order matches the order numbers were assigned in, so each instrument's
    // position here is its new index.
    std::vector<int> instruments;
    for (int i = 0; i < int(instrumentMap.size()); ++i)
        if (instrumentMap[size_t(i)] >= 0) instruments.push_back(i);
    headers(inst, 20, instruments, "inst");
    // No generator is renumbered in the instruments' zones: the sample
    // headers all stay, so their numbers hold.
    if (!zones(inst, 20, instruments, r[Ibag], r[Imod], r[Igen], -1, {}, "ibag", "imod", "igen")) return {};
    {
        TChunkWriter shdrOut(out, "shdr");
        // Every sample header is copied unchanged, with its terminal record.
        shdrOut.Add(r[Shdr].Data, r[Shdr].Size * r[Shdr].Count);
    }
    PutDword(out.data() + 4, uint32_t(out.size() - 8));
    return out;
}

std::shared_ptr<const TSoundFontView> TSoundFontView::Make(const QString& fontFile,
                                                           const std::vector<TMidiPreset>& wanted) {
    QFile file(fontFile);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    // A RIFF header with form type "sfbk": 4-byte tag, 4-byte size, 4-byte form.
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8) != "sfbk") return nullptr;
    // The preset data is the last list; INFO and the samples come before it.
    qint64 at = 12;
    while (at + 12 <= size) {
        if (!file.seek(at)) return nullptr;
        const QByteArray chunk = file.read(12);
        if (chunk.size() != 12) return nullptr;
        const qint64 length = Dword(chunk.constData() + 4);
        // A chunk claiming to run past the file's end ends the search in failure.
        if (length > size - at - 8) return nullptr;
        if (chunk.startsWith("LIST") && chunk.mid(8) == "pdta") {
            if (!file.seek(at)) return nullptr;
            auto view = std::make_shared<TSoundFontView>();
            // Reads the list from its own "LIST" header on, as PresetDataSubset expects.
            view->Pdta = PresetDataSubset(file.read(8 + length), wanted, &view->Kept);
            if (view->Pdta.isEmpty()) return nullptr;
            view->File = fontFile;
            // Everything before this offset is shown as the file's own bytes; anything after the
            // list is dropped.
            view->PdtaOffset = at;
            view->Head = head;
            // The RIFF size counts everything after its first 8 bytes.
            PutDword(view->Head.data() + 4, uint32_t(view->Size() - 8));
            return view;
        }
        // RIFF chunks of odd length are followed by one pad byte.
        at += 8 + length + (length & 1);
    }
    return nullptr;
}

bool TSoundFontView::Read(int fd, qint64 at, char* out, qint64 count) const {
    // Written as count > Size() - at, so the bound check cannot overflow.
    if (at < 0 || count < 0 || count > Size() - at) return false;
    while (count > 0) {
        qint64 part = 0;
        // The first 12 bytes come from Head, so the patched size is served instead of the file's.
        if (at < Head.size()) {
            part = std::min<qint64>(count, Head.size() - at);
            std::memcpy(out, Head.constData() + at, size_t(part));
        } else if (at < PdtaOffset) {
            part = std::min(count, PdtaOffset - at);
            const ssize_t got = pread(fd, out, size_t(part), off_t(at));
            if (got <= 0) return false;
            // pread may return fewer bytes than asked; the loop reads on from there.
            part = got;
        } else {
            // The bound check at entry guarantees that the rest lies wholly in Pdta.
            part = count;
            std::memcpy(out, Pdta.constData() + (at - PdtaOffset), size_t(part));
        }
        at += part;
        out += part;
        count -= part;
    }
    return true;
}
