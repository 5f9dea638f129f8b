#!/usr/bin/env python3
"""Writes the three MIDI pieces and the two demo music schemes of the game.

Usage: gen_music.py MUSIC_FOLDER
Our own compositions: a melody, chords, a bass line and drums on channel 10,
General MIDI instruments, standard MIDI files of format 1. The output depends
on nothing but this script.
"""
import math
import os
import struct
import sys

PPQ = 480
NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10],
             "maj7": [0, 4, 7, 11], "m7b5": [0, 3, 6, 10]}
KICK, SIDE, SNARE, CLOSED, PEDAL, OPEN, CRASH, RIDE = 36, 37, 38, 42, 44, 46, 49, 51
# The dynamics below balance the parts; every part is then raised by this many
# decibels, first through its volume, the rest through its velocities (both
# count 40 log10(value / 127) decibels in General MIDI), so that at the
# synthesizer's gain (app/MidiPlay.cpp) the music sits where it should beside
# the game's sound effects.
RAISE_DB = 7.6


def pitch(name):
    """MIDI number of a note such as 'C4' (60), 'F#5', 'Bb3'."""
    n = NOTE_STEPS[name[0]] + 12
    rest = name[1:]
    while rest and rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return n + 12 * int(rest)


def chord(name):
    """Root pitch class and intervals of a chord name such as 'Am7' or 'Bb'."""
    root = NOTE_STEPS[name[0]]
    rest = name[1:]
    if rest[:1] in ("#", "b") and rest[:4] != "b5":
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, QUALITIES[rest]


class Track:
    def __init__(self, name, channel=None, program=None, volume=100, pan=64, reverb=40):
        self.name = name
        self.channel = channel
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons
        self.velocity_scale = 1.0
        if channel is not None:
            raised = min(127, round(volume * 10 ** (RAISE_DB / 40)))
            self.velocity_scale = 10 ** ((RAISE_DB - 40 * math.log10(raised / volume)) / 40)
            self.control(0, 7, raised)
            self.control(0, 10, pan)
            self.control(0, 91, reverb)
            if program is not None:
                self.program(0, program)

    def control(self, tick, number, value):
        self.events.append((tick, 1, bytes([0xB0 | self.channel, number, value])))

    def program(self, tick, number):
        self.events.append((tick, 1, bytes([0xC0 | self.channel, number])))

    def note(self, tick, length, key, velocity):
        length = max(1, int(length))
        velocity = min(127, round(velocity * self.velocity_scale))
        self.events.append((int(tick), 2, bytes([0x90 | self.channel, key, velocity])))
        self.events.append((int(tick) + length, 0, bytes([0x80 | self.channel, key, 0])))

    def meta(self, tick, kind, data):
        self.events.append((tick, 1, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def chunk(self, end):
        body = b"\x00\xff\x03" + vlq(len(self.name)) + self.name.encode("ascii")
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(end - now) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def melody(track, start, text, beat=PPQ, velocity=96, swing=0.0, legato=0.92):
    """Plays 'E5/1 G5/0.5 r/1 ...' (note/beats) from start; returns the end tick."""
    at = start
    for word in text.split():
        name, beats = word.split("/")
        length = float(beats) * beat
        tick = at
        # Swung eighths: the second eighth of a beat comes late.
        if swing and abs(((at - start) / beat) % 1 - 0.5) < 1e-6:
            tick = at + swing * beat / 2
        if name != "r":
            accent = 8 if ((at - start) / beat) % 2 < 1e-6 else 0
            track.note(tick, length * legato - (tick - at), pitch(name), min(127, velocity + accent))
        at += length
    return at


def voicing(name, low=55):
    root, intervals = chord(name)
    notes = []
    for iv in intervals:
        p = (root + iv) % 12
        while p < low:
            p += 12
        notes.append(p)
    return sorted(notes)


def bass_root(name, low=36):
    root, _ = chord(name)
    p = root
    while p < low:
        p += 12
    return p


def bars_of(chords):
    """'C | G | F G' -> [['C'], ['G'], ['F', 'G']]."""
    return [bar.split() for bar in chords.split("|")]


def write(path, tracks, end, tempo, numerator):
    meta = Track("Tempo")
    meta.meta(0, 0x51, struct.pack(">I", 60000000 // tempo)[1:])
    meta.meta(0, 0x58, bytes([numerator, 2, 24, 8]))
    data = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, PPQ)
    data += meta.chunk(end)
    for t in tracks:
        data += t.chunk(end)
    with open(path, "wb") as f:
        f.write(data)


def tower_waltz():
    """3/4, F major: flute and vibraphone over a piano waltz, strings, bass."""
    bar = 3 * PPQ
    lead = Track("Melody", 0, 73, volume=104, pan=70, reverb=60)
    piano = Track("Piano", 1, 0, volume=82, pan=54)
    bass = Track("Bass", 2, 32, volume=100)
    strings = Track("Strings", 3, 48, volume=56, pan=80, reverb=70)
    drums = Track("Drums", 9, None, volume=70)
    a_chords = "F | F | C7 | C7 | Gm | C7 | F | C7 | F | F7 | Bb | Bbm | F | C7 | F | F"
    a_tune = ("C5/1 F5/1 A5/1 G5/2 F5/1 E5/1 G5/1 Bb5/1 A5/2 G5/1 F5/1 G5/1 Bb5/1 A5/2 G5/1 "
              "F5/1 E5/1 F5/1 G5/3 C5/1 F5/1 A5/1 C6/2 A5/1 Bb5/1 A5/1 G5/1 F5/2 Db5/1 "
              "C5/1 F5/1 A5/1 G5/2 E5/1 F5/5 r/1")
    b_chords = "Dm | Dm | A7 | A7 | Dm | Gm | C7 | F | Bb | C | Am | Dm | Gm | C7 | F | C7"
    b_tune = ("A5/2 F5/1 E5/1 F5/1 A5/1 G5/2 E5/1 C#5/3 D5/1 F5/1 A5/1 D6/2 Bb5/1 A5/1 G5/1 E5/1 "
              "F5/3 D5/1 F5/1 Bb5/1 C6/2 G5/1 A5/1 G5/1 E5/1 F5/2 D5/1 Bb5/1 A5/1 G5/1 E5/1 G5/1 C6/1 "
              "A5/3 G5/2 E5/1")
    sections = [("F | F | C7 | C7", None, None), (a_chords, a_tune, 73), (b_chords, b_tune, 11),
                (a_chords, a_tune, 73), (b_chords, b_tune, 11), (a_chords, a_tune, 73),
                ("F | C7 | F | F", "C5/1 F5/1 A5/1 G5/1 E5/1 C5/1 F5/6", 73)]
    at = 0
    for chords, tune, program in sections:
        if tune:
            lead.program(at, program)
            melody(lead, at, tune, velocity=88 if program == 73 else 84)
        for names in bars_of(chords):
            name = names[0]
            bass.note(at, PPQ * 0.9, bass_root(name), 96)
            bass.note(at + 2 * PPQ, PPQ * 0.8, bass_root(name) + 7, 76)
            for beat in (1, 2):
                for p in voicing(name):
                    piano.note(at + beat * PPQ, PPQ * 0.6, p, 58 if beat == 1 else 50)
            for p in voicing(name, 60):
                strings.note(at, bar - 10, p, 60)
            drums.note(at, PPQ / 2, KICK, 70)
            drums.note(at + PPQ, PPQ / 2, PEDAL, 50)
            drums.note(at + 2 * PPQ, PPQ / 2, PEDAL, 44)
            at += bar
    drums.note(at - 4 * bar, PPQ, CRASH, 60)
    return [lead, piano, bass, strings, drums], at + PPQ, 132, 3


def night_shift():
    """4/4 swing, A minor: alto sax over electric piano, walking bass, ride."""
    bar = 4 * PPQ
    lead = Track("Melody", 0, 65, volume=100, pan=70, reverb=50)
    piano = Track("Electric piano", 1, 4, volume=80, pan=50)
    bass = Track("Bass", 2, 32, volume=104)
    drums = Track("Drums", 9, None, volume=80)
    a_chords = "Am7 | Dm7 | G7 | Cmaj7 | Fmaj7 | Bm7b5 | E7 | Am7"
    a_tune = ("r/1 E5/0.5 G5/0.5 A5/1 C6/1 B5/1.5 A5/0.5 F5/2 r/0.5 D5/0.5 F5/0.5 A5/0.5 G5/1 F5/1 "
              "E5/3 r/1 r/0.5 A4/0.5 C5/0.5 E5/0.5 A5/1 G5/1 F5/1.5 D5/0.5 B4/2 "
              "G#4/1 B4/1 D5/1 F5/1 E5/3 r/1")
    a2_tune = a_tune[: a_tune.rindex("E5/3")] + "A4/3 r/1"
    b_chords = "Dm7 | G7 | Cmaj7 | Fmaj7 | Bm7b5 | E7 | Am7 | E7"
    b_tune = ("F5/1 A5/1 C6/1.5 A5/0.5 B5/2 G5/1 F5/1 E5/1 G5/1 B5/1.5 G5/0.5 A5/3 r/1 "
              "D6/1 C6/1 B5/1 A5/1 G#5/2 B5/1 G#5/1 A5/1 E5/1 C5/1 A4/1 B4/2 G#4/1 r/1")
    sections = [("Am7 | Dm7 | E7 | Am7", None), (a_chords, a_tune), (a_chords, a2_tune),
                (b_chords, b_tune), (a_chords, a_tune), (a_chords, a2_tune), (b_chords, b_tune),
                (a_chords, a2_tune), ("Am7 | Am7", "A5/1 E5/0.5 C5/0.5 A4/6")]
    at = 0
    walk = [0, 7, 12, 10]
    for chords, tune in sections:
        if tune:
            melody(lead, at, tune, velocity=84, swing=0.33)
        for names in bars_of(chords):
            name = names[0]
            root = bass_root(name, 33)
            _, intervals = chord(name)
            steps = [0, intervals[1], 7, intervals[-1]] if len(intervals) > 3 else walk
            for beat, step in enumerate(steps):
                bass.note(at + beat * PPQ, PPQ * 0.85, root + step, 92 if beat % 2 == 0 else 80)
            for hit, length in ((0, 1.4), (1.66, 0.3), (2.5, 1.2)):
                for p in voicing(name, 57):
                    piano.note(at + hit * PPQ, length * PPQ, p, 54)
            for beat in range(4):
                drums.note(at + beat * PPQ, PPQ / 3, RIDE, 70 if beat % 2 else 62)
                if beat % 2:
                    drums.note(at + beat * PPQ, PPQ / 3, PEDAL, 56)
                    drums.note(at + (beat + 0.66) * PPQ, PPQ / 3, RIDE, 48)
            drums.note(at, PPQ / 2, KICK, 54)
            drums.note(at + 3 * PPQ, PPQ / 4, SIDE, 42)
            at += bar
    return [lead, piano, bass, drums], at + PPQ, 104, 4


def cloud_hopper():
    """4/4 pop, C major: marimba and whistle-like lead over guitar, bass, drums."""
    bar = 4 * PPQ
    lead = Track("Melody", 0, 12, volume=108, pan=66, reverb=45)
    echo = Track("Counter", 1, 79, volume=62, pan=88, reverb=70)
    guitar = Track("Guitar", 2, 27, volume=74, pan=42)
    bass = Track("Bass", 3, 38, volume=96)
    drums = Track("Drums", 9, None, volume=86)
    a_chords = "C | G | Am | F | C | G | F G | C"
    a_tune = ("E5/0.5 G5/0.5 C6/1 G5/0.5 E5/0.5 G5/1 D5/0.5 G5/0.5 B5/1 A5/0.5 G5/0.5 D5/1 "
              "C5/0.5 E5/0.5 A5/1 G5/0.5 E5/0.5 C5/1 F5/1 A5/1 G5/1 F5/1 "
              "E5/0.5 G5/0.5 C6/1 D6/0.5 C6/0.5 G5/1 B5/1 A5/0.5 G5/0.5 D5/2 "
              "A5/1 F5/1 B5/1 D6/1 C6/3 r/1")
    b_chords = "Am | Em | F | C | Dm | G | Am F | G"
    b_tune = ("A5/1.5 G5/0.5 E5/1 C5/1 B4/1.5 E5/0.5 G5/2 A5/1.5 C6/0.5 A5/1 F5/1 G5/1.5 E5/0.5 C5/2 "
              "F5/1 A5/1 D6/1 C6/1 B5/1 G5/1 D5/1 B4/1 C5/1 E5/1 F5/1 A5/1 B4/1 D5/1 F5/1 G5/1")
    b_counter = "A4/4 G4/4 F4/4 E4/4 F4/4 G4/4 A4/2 F4/2 G4/4"
    sections = [("C | G | F | G", None, False), (a_chords, a_tune, False), (a_chords, a_tune, True),
                (b_chords, b_tune, True), (a_chords, a_tune, False), (b_chords, b_tune, True),
                (a_chords, a_tune, True), ("C | F | G | C", "G5/2 E5/2 A5/2 F5/2 B5/2 D6/2 C6/4", False)]
    at = 0
    for number, (chords, tune, counter) in enumerate(sections):
        if tune:
            melody(lead, at, tune, velocity=92, legato=0.8)
            if counter:
                melody(echo, at, b_counter if tune == b_tune else tune.replace("5/", "4/").replace("6/", "5/"),
                       velocity=64, legato=0.95)
        drums.note(at, PPQ, CRASH, 72 if number else 60)
        for names in bars_of(chords):
            half = bar // len(names)
            for k, name in enumerate(names):
                start = at + k * half
                root = bass_root(name, 36)
                for e in range(half // (PPQ // 2)):
                    bass.note(start + e * PPQ / 2, PPQ * 0.4, root + (7 if e % 4 == 3 else 0), 90 if e % 2 == 0 else 72)
                for beat in range(half // PPQ):
                    for p in voicing(name, 60):
                        guitar.note(start + beat * PPQ + PPQ / 2, PPQ * 0.3, p, 60)
            for beat in range(4):
                drums.note(at + beat * PPQ, PPQ / 2, KICK if beat % 2 == 0 else SNARE, 88 if beat % 2 == 0 else 76)
                drums.note(at + beat * PPQ, PPQ / 4, CLOSED, 60)
                drums.note(at + beat * PPQ + PPQ / 2, PPQ / 4, CLOSED if beat < 3 else OPEN, 46)
            at += bar
    return [lead, echo, guitar, bass, drums], at + PPQ, 144, 4


PIECES = [("Tower Waltz.mid", tower_waltz), ("Night Shift.mid", night_shift), ("Cloud Hopper.mid", cloud_hopper)]

# The demo schemes: the first one shows that spaces around a name are ignored.
SCHEMES = {
    "Scheme01.txt": ["Cloud Hopper.mid", "  Tower Waltz.mid  ", "Night Shift.mid"],
    "Scheme02.txt": ["Tower Waltz.mid", "Cloud Hopper.mid", "Tower Waltz.mid"],
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, compose in PIECES:
        tracks, end, tempo, numerator = compose()
        write(os.path.join(folder, name), tracks, end, tempo, numerator)
    for name, lines in SCHEMES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


if __name__ == "__main__":
    main()
