#!/usr/bin/env python3
"""Writes the seed corpora of the new fuzz targets: small valid files and edge
cases made here. Run from anywhere; it rewrites fuzz/corpus/<target>/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Settings files.
DEFAULTS = [("Size", "1"), ("Starting level", "1"), ("Show next brick", "1"), ("Game type", "Brikka"),
            ("Background color", "$00B0FFFF"), ("Bricks scheme", "Scheme02.brk"), ("Sound", "1"),
            ("Music", "1"), ("Shuffling music", "0"), ("Music scheme", "Scheme01.txt"),
            ("Name", "Olev Tarkan"), ("City", "Moscow"), ("Country", "Russia"), ("Email", ""),
            ("EmailYes", "0")]
put("settings", "defaults.ini", b"[General]\n" + b"".join(f"{k}={v}\n".encode() for k, v in DEFAULTS))
put("settings", "crlf-spaced.ini",
    b"[ general ]\r\n" + b"".join(f"  {k.upper()} = {v} \r\n".encode() for k, v in DEFAULTS[:6]))
put("settings", "sound-only.ini", b"[General]\nSound=0\n")
put("settings", "sections.ini",
    b"Size=5\n[Other]\nSize=9\n[General]\nSize=3\n\n; a comment\n[General]\nSize=4\n[Last]\n")
put("settings", "odd-lines.ini",
    b"[General\n=x\nSize\nName=\xce\xeb\xe5\xe3\rCity=a\r\r\n\x00Sound=0\n[General]x\nMusic=\xff\x98")
put("settings", "empty.ini", b"")


# Champions tables: three blocks of eleven 32-byte slots.
def slot(name, score, lines, length=None):
    raw = name.encode("cp1251")
    return struct.pack("<B20s3sIH2s", len(raw) if length is None else length, raw, b"", score, lines, b"")


EMPTY = slot("", 0, 0) * 11
ordered = b"".join(slot(f"Player {i}", 10000 - 900 * i, 100 - i) for i in range(10)) + slot("", 0, 0)
put("champions", "empty.dat", EMPTY * 3)
put("champions", "full.dat", ordered * 3)
put("champions", "one-each.dat", (slot("\u041e\u043b\u0435\u0433", 500, 7) + slot("", 0, 0) * 10) * 3)
put("champions", "short.dat", (ordered * 3)[:500])
put("champions", "damaged-with-result.dat",
    slot("x" * 20, 5, 1, length=255) + slot("", 9, 9) + slot("gap", 100, 2) + slot("", 0, 0) * 7
    + slot("spare", 7, 7) + ordered + slot("Max", 0xFFFFFFFF, 65535) + EMPTY[32:]
    + struct.pack(">IH", 4000, 12))


# MIDI files.
def chunk(kind, body, endian=">"):
    return kind + struct.pack(endian + "I", len(body)) + body


def smf(tracks, fmt=1, division=480):
    return chunk(b"MThd", struct.pack(">HHH", fmt, len(tracks), division)) + b"".join(
        chunk(b"MTrk", t) for t in tracks)


END = b"\x00\xff\x2f\x00"
notes = b"\x00\x90\x3c\x40\x83\x60\x80\x3c\x00" + END
rich = (b"\x00\xff\x51\x03\x07\xa1\x20" b"\x00\xc0\x05" b"\x00\x90\x40\x40\x60\x43\x40"
        b"\x81\x00\x40\x00" b"\x00\xf0\x03\x7e\x09\xf7" b"\x00\xe0\x00\x40" b"\x00\xff\x01\x02hi" + END)
put("midi", "one-note.mid", smf([notes], fmt=0))
put("midi", "two-tracks.mid", smf([rich, notes]))
odd = smf([notes], fmt=0, division=77)  # 35 bytes: the data chunk gets a pad byte
put("midi", "wrapped.rmi", b"RIFF" + struct.pack("<I", 0) + b"RMID" + chunk(b"LIST", b"INFOabc", "<")
    + b"\x00" + chunk(b"data", odd, "<"))
put("midi", "no-end-of-track.mid", smf([b"\x00\x90\x3c\x40\x60\x3c\x00"]))
put("midi", "track-too-long.mid", smf([notes])[:-3])
put("midi", "header-only.mid", chunk(b"MThd", struct.pack(">HHH", 0, 0, 0)))
# The RIFF size of the wrapped file.
path = os.path.join(HERE, "corpus", "midi", "wrapped.rmi")
with open(path, "r+b") as f:
    data = f.read()
    f.seek(4)
    f.write(struct.pack("<I", len(data) - 8))

# Music schemes (the fuzz target's music folder holds Sockhop.mid, KUZNEC.MID
# and Sub/Deep.rmi, with Outside.mid beside the folder).
put("musicscheme", "scheme01.txt", b"  Sockhop.mid  \r\nkuznec.mid\r\n")
put("musicscheme", "mixed.txt", b"Sub\\Deep.rmi\nmissing.mid\n\n\tSockhop.mid\n..\\Outside.mid\rSOCKHOP.MID")
put("musicscheme", "folders-only.txt", b"Sub\n.\n..\n/\nSub/\n")
put("musicscheme", "cyrillic.txt", b"\xcc\xf3\xe7\xfb\xea\xe0.mid\n\xff\x98\n")
put("musicscheme", "empty.txt", b"")

# SMTP reply streams.
put("smtp", "willing.txt",
    b"220 ready\r\n250 hello\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go on\r\n250 queued\r\n221 bye\r\n")
put("smtp", "multi-line.txt", b"220-first\r\n220 second\r\n250-x\r\n 250 y\r\n250 z\r\n")
put("smtp", "refusals.txt", b"554 no\r\n421 busy\n452 full\r\n550 5.1.1\r\n")
put("smtp", "odd-numbers.txt", b"99999999999 x\r\n0000000000250\r\n32768\r\nabc\r\n\r\n\n250")


# Preset data lists of soundfonts: the first byte picks the presets wanted.
def sf_chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body


def sf_pdta(presets, instruments):
    """presets: [(name, bank, program, [[(oper, amount)...] per zone])]; instruments likewise by name."""
    phdr, pbag, pgen, inst, ibag, igen = b"", b"", b"", b"", b"", b""
    for name, bank, program, zones in presets:
        phdr += struct.pack("<20sHHH12s", name, program, bank, len(pbag) // 4, b"")
        for zone in zones:
            pbag += struct.pack("<HH", len(pgen) // 4, 0)
            pgen += b"".join(struct.pack("<HH", o, a) for o, a in zone)
    phdr += struct.pack("<20sHHH12s", b"EOP", 0, 0, len(pbag) // 4, b"")
    pbag += struct.pack("<HH", len(pgen) // 4, 0)
    pgen += struct.pack("<HH", 0, 0)
    for name, zones in instruments:
        inst += struct.pack("<20sH", name, len(ibag) // 4)
        for zone in zones:
            ibag += struct.pack("<HH", len(igen) // 4, 0)
            igen += b"".join(struct.pack("<HH", o, a) for o, a in zone)
    inst += struct.pack("<20sH", b"EOI", len(ibag) // 4)
    ibag += struct.pack("<HH", len(igen) // 4, 0)
    igen += struct.pack("<HH", 0, 0)
    shdr = struct.pack("<20s26s", b"s", b"") * 2 + struct.pack("<20s26s", b"EOS", b"")
    body = (b"pdta" + sf_chunk(b"phdr", phdr) + sf_chunk(b"pbag", pbag) + sf_chunk(b"pmod", b"\0" * 10)
            + sf_chunk(b"pgen", pgen) + sf_chunk(b"inst", inst) + sf_chunk(b"ibag", ibag)
            + sf_chunk(b"imod", b"\0" * 10) + sf_chunk(b"igen", igen) + sf_chunk(b"shdr", shdr))
    return sf_chunk(b"LIST", body)


SF_SMALL = sf_pdta([(b"Piano", 0, 0, [[(48, 7)], [(41, 0)]]), (b"Organ", 0, 16, [[(41, 1)]]),
                    (b"Kit", 128, 0, [[(41, 0)], [(43, 0x7F00), (41, 1)]])],
                   [(b"Keys", [[(53, 0)]]), (b"Pipes", [[(17, 5), (53, 1)], [(53, 0)]])])
put("soundfont", "all.bin", bytes([128]) + SF_SMALL)
put("soundfont", "piano-and-kit.bin", bytes([1]) + SF_SMALL)
put("soundfont", "kit-only.bin", bytes([0]) + SF_SMALL)
put("soundfont", "empty-font.bin", bytes([5]) + sf_pdta([], []))
put("soundfont", "cut.bin", bytes([128]) + SF_SMALL[:-30])
