#pragma once
// Standard MIDI files made in code: a small writer, and pieces as loud as
// General MIDI music gets (full volume and expression, top velocities, dense
// chords on every channel, drums), for checking that the music never clips.

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

// Format 1: a tempo track, then one track per channel.
class TSmfWriter {
public:
    explicit TSmfWriter(int tempo = 500000, int ppq = 480) : Tempo(tempo), Ppq(ppq) {}

    int Quarter() const { return Ppq; }
    void Control(int channel, int tick, int number, int value) {
        Add(channel, tick, 1, {0xB0, number, value});
    }
    void Program(int channel, int tick, int program) { Add(channel, tick, 1, {0xC0, program}); }
    void Note(int channel, int tick, int length, int key, int velocity) {
        Add(channel, tick, 2, {0x90, key, velocity});
        Add(channel, tick + length, 0, {0x80, key, 0});
    }
    // Program, volume, expression and pan at tick 0.
    void Setup(int channel, int program, int pan = 64, int volume = 127) {
        if (channel != 9) Program(channel, 0, program);
        Control(channel, 0, 7, volume);
        Control(channel, 0, 11, 127);
        Control(channel, 0, 10, pan);
    }

    QByteArray Bytes() const {
        int end = 0;
        for (const auto& track : Tracks)
            for (const Event& e : track) end = std::max(end, e.Tick);
        QByteArray tempoTrack = QByteArray::fromHex("00ff5103");
        tempoTrack += char(Tempo >> 16);
        tempoTrack += char(Tempo >> 8);
        tempoTrack += char(Tempo);
        tempoTrack += Vlq(uint32_t(end)) + QByteArray::fromHex("ff2f00");
        QByteArray chunks = Chunk(tempoTrack);
        int count = 1;
        for (auto track : Tracks) {
            if (track.empty()) continue;
            // Note-offs before note-ons at the same tick; otherwise in the order added.
            std::stable_sort(track.begin(), track.end(), [](const Event& a, const Event& b) {
                return std::tie(a.Tick, a.Order) < std::tie(b.Tick, b.Order);
            });
            QByteArray body;
            int now = 0;
            for (const Event& e : track) {
                body += Vlq(uint32_t(e.Tick - now)) + e.Bytes;
                now = e.Tick;
            }
            body += Vlq(uint32_t(end - now)) + QByteArray::fromHex("ff2f00");
            chunks += Chunk(body);
            ++count;
        }
        QByteArray header = "MThd" + Be32(6);
        for (int v : {1, count, Ppq}) {
            header += char(v >> 8);
            header += char(v);
        }
        return header + chunks;
    }

private:
    struct Event {
        int Tick, Order;
        QByteArray Bytes;
    };
    void Add(int channel, int tick, int order, std::initializer_list<int> bytes) {
        QByteArray b;
        for (int v : bytes) b += char(b.isEmpty() ? v | channel : v);
        Tracks[size_t(channel)].push_back({tick, order, b});
    }
    static QByteArray Vlq(uint32_t v) {
        QByteArray out(1, char(v & 0x7F));
        while (v >>= 7) out.prepend(char(0x80 | (v & 0x7F)));
        return out;
    }
    static QByteArray Be32(uint32_t v) {
        QByteArray out;
        for (int shift : {24, 16, 8, 0}) out += char(v >> shift);
        return out;
    }
    static QByteArray Chunk(const QByteArray& body) { return "MTrk" + Be32(uint32_t(body.size())) + body; }

    int Tempo, Ppq;
    std::array<std::vector<Event>, 16> Tracks;
};

struct TLoudPiece {
    const char* Name;
    QByteArray Smf;
};

// About ten seconds each at 120 beats a minute.
inline std::vector<TLoudPiece> LoudPieces() {
    constexpr int Bars = 5;
    std::vector<TLoudPiece> pieces;
    const int chords[4][4] = {{0, 4, 7, 12}, {-3, 0, 4, 9}, {-7, -3, 0, 5}, {-5, -1, 2, 7}};
    auto drums = [](TSmfWriter& w, int velocity) {
        const int q = w.Quarter();
        w.Setup(9, 0);
        for (int eighth = 0; eighth < Bars * 8; ++eighth) {
            const int at = eighth * q / 2;
            w.Note(9, at, q / 4, 42, velocity);                        // closed hi-hat
            if (eighth % 4 == 0) w.Note(9, at, q / 2, 36, velocity);   // kick
            if (eighth % 4 == 2) w.Note(9, at, q / 2, 38, velocity);   // snare
            if (eighth % 16 == 0) w.Note(9, at, q * 2, 49, velocity);  // crash
        }
    };
    {
        // Fifteen instruments, each a four-note chord in its own octave, on every beat.
        TSmfWriter w;
        const int q = w.Quarter();
        const int programs[] = {0, 19, 48, 61, 81, 52, 30, 33, 56, 16, 62, 90, 50, 29, 38};
        for (int ch = 0, k = 0; ch < 16; ++ch) {
            if (ch == 9) continue;
            const int program = programs[k++];
            w.Setup(ch, program, (ch * 37) % 128);
            const int base = 36 + 12 * (ch % 4);
            for (int beat = 0; beat < Bars * 4; ++beat)
                for (int step : chords[(beat / 4) % 4]) w.Note(ch, beat * q, q - 10, base + step, 127);
        }
        drums(w, 127);
        pieces.push_back({"dense chords", w.Bytes()});
    }
    {
        // Every melodic channel plays the same line with the same sound: the voices add in phase.
        TSmfWriter w;
        const int q = w.Quarter();
        const int line[] = {60, 64, 67, 72, 67, 64, 62, 65};
        for (int ch = 0; ch < 16; ++ch) {
            if (ch == 9) continue;
            w.Setup(ch, 81);
            for (int beat = 0; beat < Bars * 4; ++beat) w.Note(ch, beat * q, q - 10, line[beat % 8], 127);
        }
        pieces.push_back({"unison", w.Bytes()});
    }
    {
        // Drums in sixteenths with low synth bass and brass, all hard left.
        TSmfWriter w(400000);
        const int q = w.Quarter();
        w.Setup(9, 0, 0);
        for (int s = 0; s < Bars * 16; ++s) {
            const int at = s * q / 4;
            w.Note(9, at, q / 8, s % 2 ? 38 : 36, 127);
            w.Note(9, at, q / 8, 41 + (s % 6), 127);    // toms
            if (s % 8 == 0) w.Note(9, at, q, 57, 127);  // crash 2
        }
        for (int ch : {0, 1, 2}) {
            w.Setup(ch, ch == 2 ? 61 : 38, 0);
            for (int beat = 0; beat < Bars * 4; ++beat)
                for (int step : chords[beat % 4])
                    w.Note(ch, beat * q, q / 2, (ch == 2 ? 48 : 28) + step, 127);
        }
        pieces.push_back({"drums and bass", w.Bytes()});
    }
    {
        // What a loud piece from elsewhere does: eight parts at the usual volume 100, velocities 90 to 120.
        TSmfWriter w;
        const int q = w.Quarter();
        const int programs[] = {0, 24, 48, 33, 56, 73, 4, 89};
        for (int ch = 0; ch < 8; ++ch) {
            w.Setup(ch, programs[ch], 24 + ch * 10, 100);
            const int base = ch == 3 ? 36 : 48 + 12 * (ch % 2);
            for (int beat = 0; beat < Bars * 4; ++beat) {
                const int velocity = 90 + (beat * 7 + ch * 5) % 31;
                if (ch == 5)
                    w.Note(ch, beat * q, q / 2, 72 + chords[(beat / 4) % 4][beat % 4], velocity);
                else
                    for (int step : chords[(beat / 4) % 4])
                        w.Note(ch, beat * q, q - 20, base + step, velocity);
            }
        }
        drums(w, 110);
        pieces.push_back({"loud band", w.Bytes()});
    }
    return pieces;
}
