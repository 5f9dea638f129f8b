/*
 * Checks music files before they are played. UnwrapMidi takes the standard MIDI file out of a RIFF
 * wrapper. ReadTracks walks the header and every track chunk through TrackTicks, which parses each
 * event and returns the track's length in ticks. MidiLengthTicks keeps only the longest length;
 * MidiPresets passes a callback that gathers each channel's bank selects and program changes and
 * turns them into the presets the synthesizer may select. Any structural fault throws
 * EMidiFileError through Damaged.
 */
#include "audio/MidiFile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>

namespace {

// Big-endian, as the standard MIDI file's chunks use; Le32 reads the little-endian RIFF sizes.
// Callers check the four bytes lie inside b.
uint32_t Be32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Le32(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

[[noreturn]] void Damaged(const QString& fileName) {
    throw EMidiFileError(QStringLiteral("The music file \"%1\" is damaged or is not a MIDI file.")
                             .arg(QFileInfo(fileName).fileName())
                             .toStdString());
}

// Reads a variable-length quantity of at most four bytes; false past end.
bool ReadVlq(const QByteArray& b, qsizetype& at, qsizetype end, uint32_t& value) {
    // Each byte gives seven bits, and a set high bit means more bytes follow, so 0x81 0x00 gives
    // 128. A quantity still unfinished after four bytes is refused.
    value = 0;
    for (int n = 0; n < 4; ++n) {
        if (at >= end) return false;
        const uint8_t c = uint8_t(b[at++]);
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Ticks of one track chunk's events in [at, end); -1 when damaged. Each
// channel message goes to seen(status, data 1, data 2 or 0) on the way.
template <class Seen>
int64_t TrackTicks(const QByteArray& b, qsizetype at, qsizetype end, Seen seen) {
    // Kept in 64 bits so that many four-byte deltas can add up past int range before ReadTracks
    // checks against INT32_MAX.
    int64_t ticks = 0;
    uint8_t status = 0;
    while (at < end) {
        uint32_t delta = 0;
        if (!ReadVlq(b, at, end, delta) || at >= end) return -1;
        ticks += delta;
        uint8_t c = uint8_t(b[at]);
        // A byte with the high bit set is a new status. Otherwise it is a data byte under running
        // status, and the last channel status is reused.
        if (c & 0x80) {
            ++at;
            status = c;
        } else if (status < 0x80 || status >= 0xF0) {
            return -1;  // running status without a channel message before it
        }
        uint32_t len = 0;
        if (status == 0xFF) {
            if (at >= end) return -1;
            const uint8_t type = uint8_t(b[at++]);
            if (!ReadVlq(b, at, end, len) || len > uint32_t(end - at)) return -1;
            at += len;
            // Meta and system-exclusive events clear running status, so a data byte right after
            // one is rejected.
            status = 0;
            // End of track returns at once, and any bytes after it in the chunk are ignored; a
            // track without one ends at its chunk's end.
            if (type == 0x2F) return ticks;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!ReadVlq(b, at, end, len) || len > uint32_t(end - at)) return -1;
            at += len;
            status = 0;
        } else if (status >= 0xF0) {
            return -1;
        } else {
            // Program change (0xC0) and channel pressure (0xD0) take one data byte, the rest take
            // two. For example, 0xC3 0x05 calls seen(0xC3, 5, 0).
            const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (end - at < data) return -1;
            seen(status, uint8_t(b[at]), data == 2 ? uint8_t(b[at + 1]) : uint8_t(0));
            at += data;
        }
    }
    return ticks;
}

}  // namespace

QByteArray UnwrapMidi(const QByteArray& bytes, const QString& fileName) {
    if (bytes.startsWith("MThd")) return bytes;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID") Damaged(fileName);
    // The RIFF size counts the bytes after its 8-byte header; clamping to the bytes present means
    // a larger stated size reads only to the end of the file.
    const qsizetype end = std::min<qsizetype>(bytes.size(), qsizetype(Le32(bytes, 4)) + 8);
    qsizetype at = 12;
    while (end - at >= 8) {
        const uint32_t size = Le32(bytes, at + 4);
        // A chunk claiming more than remains ends the search, and the file counts as damaged.
        if (size > uint32_t(end - at - 8)) break;
        if (bytes.mid(at, 4) == "data") {
            QByteArray smf = bytes.mid(at + 8, size);
            if (!smf.startsWith("MThd")) break;
            return smf;
        }
        // RIFF chunks are padded to an even length, so an odd size skips one byte more.
        at += 8 + qsizetype(size) + (size & 1);
    }
    Damaged(fileName);
}

namespace {

// The longest track's ticks; each track's channel messages go to seen.
template <class Seen>
int ReadTracks(const QByteArray& smf, const QString& fileName, Seen seen) {
    if (smf.size() < 14 || !smf.startsWith("MThd")) Damaged(fileName);
    const uint32_t headerSize = Be32(smf, 4);
    if (headerSize < 6 || headerSize > uint32_t(smf.size() - 8)) Damaged(fileName);
    // Bytes 12 and 13 hold the time division.
    if (smf[12] == 0 && smf[13] == 0) Damaged(fileName);  // no time division
    int64_t longest = 0;
    int tracks = 0;
    // A header longer than six bytes is skipped whole. Chunks that are not MTrk are passed over
    // but must still fit in the file.
    qsizetype at = 8 + qsizetype(headerSize);
    while (smf.size() - at >= 8) {
        const uint32_t size = Be32(smf, at + 4);
        if (size > uint32_t(smf.size() - at - 8)) Damaged(fileName);
        if (smf.mid(at, 4) == "MTrk") {
            const int64_t ticks = TrackTicks(smf, at + 8, at + 8 + size, seen);
            if (ticks < 0) Damaged(fileName);
            longest = std::max(longest, ticks);
            ++tracks;
        }
        at += 8 + qsizetype(size);
    }
    if (tracks == 0 || longest > INT32_MAX) Damaged(fileName);
    return int(longest);
}

}  // namespace

int MidiLengthTicks(const QByteArray& smf, const QString& fileName) {
    return ReadTracks(smf, fileName, [](uint8_t, uint8_t, uint8_t) {});
}

std::vector<TMidiPreset> MidiPresets(const QByteArray& smf, const QString& fileName) {
    constexpr int DrumChannel = 9;
    // Every bank and program each channel asks for: any bank may meet any
    // program of its channel, whatever the order of the tracks.
    std::array<std::set<int>, 16> banks, programs;
    ReadTracks(smf, fileName, [&](uint8_t status, uint8_t first, uint8_t second) {
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0xB0:
            if (first == 0) banks[channel].insert(second);  // bank select, most significant part
            break;
        case 0xC0: programs[channel].insert(first); break;
        }
    });
    // The reset presets are always included, since a reset selects them whatever the piece asks
    // for.
    std::set<TMidiPreset> presets(std::begin(ResetPresets), std::end(ResetPresets));
    for (int c = 0; c < 16; ++c) {
        for (int program : programs[c]) {
            if (c == DrumChannel) {
                // Channel 9, counted from zero, is channel 10: its programs are drum kits in bank
                // 128, whatever bank it selects.
                presets.insert({DrumKitBank, program});
                continue;
            }
            // For example, a channel with banks {8} and programs {5, 40} adds {0,5}, {8,5}, {0,40}
            // and {8,40}.
            presets.insert({0, program});  // where a missing bank falls back to
            for (int bank : banks[c]) presets.insert({bank, program});
        }
    }
    return {presets.begin(), presets.end()};
}
