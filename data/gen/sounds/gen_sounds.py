#!/usr/bin/env python3
"""Synthesizes the seven sound effects and writes the scrambled sound file.

Usage: gen_sounds.py OUTPUT.snd [WAV_FOLDER]
Each effect is a complete RIFF WAVE image of the exact length the program
expects at its fixed offset. With WAV_FOLDER, the plain wave files are also
written there for listening. The output depends on nothing but this script.
"""
import math
import struct
import sys

HEADER = b"BRIKKAMO-SND v1\r\n\x1a\x00\x00"
LENGTHS = [824, 890, 8476, 9622, 10259, 19426, 77260]
NAMES = ["drop", "rows", "exit", "topplace", "level", "champions", "gameover"]
WAVE_HEADER = 44


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def tone(buf, rate, start, freq, dur, partials, attack=0.005, decay=6.0, vibrato=0.0, level=1.0):
    """Adds a note: partials as (multiple, amplitude), an exponential decay."""
    first = int(start * rate)
    count = int((dur + 0.3) * rate)
    # Partials at or above the Nyquist frequency would fold back as false tones.
    partials = [(mult, amp) for mult, amp in partials if freq * mult * (1 + vibrato) < 0.45 * rate]
    for i in range(count):
        j = first + i
        if j >= len(buf):
            break
        t = i / rate
        env = min(1.0, t / attack) * math.exp(-decay * t)
        if t > dur:  # release after the note's length
            env *= math.exp(-25.0 * (t - dur))
        # The phase of a frequency that swings by vibrato around freq at 5.5 Hz.
        w = 2 * math.pi * 5.5
        phase = 2 * math.pi * freq * (t + vibrato * (1 - math.cos(w * t)) / w)
        s = 0.0
        for mult, amp in partials:
            s += amp * math.sin(phase * mult)
        buf[j] += level * env * s


def finish(buf, rate, peak=0.85):
    """Fades the ends (no clicks) and scales to the peak."""
    fade = int(0.004 * rate)
    for i in range(min(fade, len(buf))):
        buf[i] *= i / fade
        buf[-1 - i] *= i / fade
    top = max(abs(x) for x in buf) or 1.0
    return [x * peak / top for x in buf]


def wave(samples, rate, bits, total):
    """A RIFF WAVE image of exactly total bytes holding the mono samples."""
    data_size = total - WAVE_HEADER
    width = bits // 8
    assert data_size == len(samples) * width, (data_size, len(samples), width)
    if bits == 8:
        data = bytes(max(0, min(255, 128 + round(x * 127))) for x in samples)
    else:
        data = b"".join(struct.pack("<h", max(-32767, min(32767, round(x * 32767)))) for x in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * width, width, bits)
    image = b"RIFF" + struct.pack("<I", total - 8) + b"WAVE"
    image += b"fmt " + struct.pack("<I", len(fmt)) + fmt
    image += b"data" + struct.pack("<I", data_size) + data
    assert len(image) == total
    return image


def drop(n, rate):
    """A short thud: a falling low sine with a soft knock of filtered noise."""
    buf = [0.0] * n
    noise = Noise(7)
    low = 0.0
    phase = 0.0
    for i in range(n):
        t = i / rate
        freq = 55 + 140 * math.exp(-t * 60)
        phase += 2 * math.pi * freq / rate
        low += 0.25 * (noise.next() - low)
        buf[i] = math.sin(phase) * math.exp(-t * 45) + 0.6 * low * math.exp(-t * 160)
    return finish(buf, rate)


BELL = [(1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.08)]
SOFT = [(1, 1.0), (2, 0.25), (3, 0.08)]
BRASS = [(1, 1.0), (2, 0.7), (3, 0.5), (4, 0.3), (5, 0.18), (6, 0.1)]
MARIMBA = [(1, 1.0), (4, 0.25), (10, 0.05)]
ORGAN = [(1, 1.0), (2, 0.5), (3, 0.2), (4, 0.12), (6, 0.05)]


def rows(n, rate):
    """A bright major chord, struck at once."""
    buf = [0.0] * n
    for name in ["C6", "E6", "G6", "C7"]:
        tone(buf, rate, 0.0, note(name), 0.06, BELL, attack=0.002, decay=18)
    return finish(buf, rate)


def exit_(n, rate):
    """A farewell: three gentle falling notes, the last one left to ring."""
    buf = [0.0] * n
    for at, name, dur in [(0.0, "G5", 0.18), (0.2, "E5", 0.18), (0.4, "C5", 0.32)]:
        tone(buf, rate, at, note(name), dur, SOFT, attack=0.01, decay=4)
        tone(buf, rate, at, note(name) / 2, dur, SOFT, attack=0.01, decay=5, level=0.3)
    return finish(buf, rate)


def topplace(n, rate):
    """A fanfare: a quick rising triad, then the octave held."""
    buf = [0.0] * n
    for at, name, dur in [(0.0, "C5", 0.09), (0.1, "E5", 0.09), (0.2, "G5", 0.09), (0.3, "C6", 0.45)]:
        tone(buf, rate, at, note(name), dur, BRASS, attack=0.015, decay=2.5, vibrato=0.004 if dur > 0.2 else 0)
    tone(buf, rate, 0.3, note("G5"), 0.45, BRASS, attack=0.02, decay=2.5, level=0.5)
    tone(buf, rate, 0.3, note("E5"), 0.45, BRASS, attack=0.02, decay=2.5, level=0.4)
    return finish(buf, rate)


def level(n, rate):
    """A rising figure: a plucked pentatonic run up an octave and more."""
    buf = [0.0] * n
    for k, name in enumerate(["C5", "D5", "E5", "G5", "A5", "C6", "D6"]):
        tone(buf, rate, k * 0.085, note(name), 0.08 if k < 6 else 0.3, BELL, attack=0.003, decay=9 if k < 6 else 5)
    return finish(buf, rate)


def champions(n, rate):
    """A small marimba tune that ends at home."""
    buf = [0.0] * n
    tune = [("G5", 1), ("E5", 1), ("F5", 1), ("D5", 1), ("E5", 1), ("C5", 1), ("D5", 1), ("G5", 1),
            ("E5", 0.5), ("F5", 0.5), ("G5", 1), ("C6", 2)]
    beat = 0.125
    at = 0.0
    for name, beats in tune:
        tone(buf, rate, at, note(name), beats * beat, MARIMBA, attack=0.002, decay=7)
        at += beats * beat
    for name in ["C4", "G4"]:
        tone(buf, rate, 0.0, note(name), 1.2, MARIMBA, attack=0.002, decay=3, level=0.25)
    return finish(buf, rate)


def gameover(n, rate):
    """A falling cadence: a slow line down over minor chords, a long low close."""
    buf = [0.0] * n
    chords = [(0.0, ["A4", "C5", "E5"], "A3"), (0.7, ["G4", "B4", "D5"], "G3"),
              (1.4, ["F4", "A4", "D5"], "D3"), (2.1, ["E4", "G#4", "B4"], "E3")]
    for at, names, bass in chords:
        for name in names:
            tone(buf, rate, at, note(name), 0.6, ORGAN, attack=0.04, decay=1.2, vibrato=0.003, level=0.4)
        tone(buf, rate, at, note(bass), 0.6, ORGAN, attack=0.04, decay=1.0, level=0.5)
    for name in ["A3", "E4", "A4", "C5"]:
        tone(buf, rate, 2.8, note(name), 0.45, ORGAN, attack=0.05, decay=1.5, vibrato=0.003, level=0.4)
    for at, name in [(0.0, "E5"), (0.35, "D5"), (0.7, "D5"), (1.05, "C5"), (1.4, "A4"), (1.75, "B4"), (2.1, "G#4")]:
        tone(buf, rate, at, note(name), 0.3, SOFT, attack=0.02, decay=2.0, level=0.6)
    return finish(buf, rate)


# name, synthesis, sample rate, bits per sample
EFFECTS = [
    (drop, 11025, 8),
    (rows, 11025, 8),
    (exit_, 11025, 8),
    (topplace, 11025, 8),
    (level, 11025, 8),
    (champions, 11025, 8),
    (gameover, 11025, 16),
]


def scramble(data):
    """The inverse of the program's unscrambling, from offset 20 on."""
    out = bytearray(data)
    k = 0x4B
    for i in range(len(HEADER), len(out)):
        out[i] = (out[i] + k) & 0xFF if k & 1 else (out[i] - k) & 0xFF
        k = (k + 1) & 0xFF
    return bytes(out)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    images = []
    for (make, rate, bits), total, name in zip(EFFECTS, LENGTHS, NAMES):
        count = (total - WAVE_HEADER) // (bits // 8)
        images.append(wave(make(count, rate), rate, bits, total))
        if len(sys.argv) == 3:
            with open(f"{sys.argv[2]}/{name}.wav", "wb") as f:
                f.write(images[-1])
    plain = HEADER + b"".join(images)
    assert len(plain) == 126777
    with open(sys.argv[1], "wb") as f:
        f.write(scramble(plain))


if __name__ == "__main__":
    main()
