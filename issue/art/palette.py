"""The VGA default palette of mode 13h and exact indexed PNG output."""

import struct
import zlib

EGA = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42),
    (42, 0, 0), (42, 0, 42), (42, 21, 0), (42, 42, 42),
    (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63),
    (63, 21, 21), (63, 21, 63), (63, 63, 21), (63, 63, 63),
]
GREYS = [0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63]
WHEEL_LEVELS = [
    (0, 16, 31, 47, 63), (31, 39, 47, 55, 63), (45, 49, 54, 58, 63),
    (0, 7, 14, 21, 28), (14, 17, 21, 24, 28), (20, 22, 24, 26, 28),
    (0, 4, 8, 12, 16), (8, 10, 12, 14, 16), (11, 12, 13, 15, 16),
]


def HueWheel(a, b, c, d, e):
    """24 entries: blue, magenta, red, yellow, green, cyan and back."""
    return [
        (a, a, e), (b, a, e), (c, a, e), (d, a, e),
        (e, a, e), (e, a, d), (e, a, c), (e, a, b),
        (e, a, a), (e, b, a), (e, c, a), (e, d, a),
        (e, e, a), (d, e, a), (c, e, a), (b, e, a),
        (a, e, a), (a, e, b), (a, e, c), (a, e, d),
        (a, e, e), (a, d, e), (a, c, e), (a, b, e),
    ]


def DacPalette():
    """256 entries of 6-bit (r, g, b)."""
    entries = list(EGA) + [(g, g, g) for g in GREYS]
    for levels in WHEEL_LEVELS:
        entries += HueWheel(*levels)
    entries += [(0, 0, 0)] * 8
    assert len(entries) == 256
    return entries


def ToEightBit(v):
    """6-bit DAC value to 8 bits by repeating its top bits, as screenshots do."""
    return v << 2 | v >> 4


def RgbPalette():
    """256 entries of 8-bit (r, g, b), as a PNG carries them."""
    return [tuple(ToEightBit(v) for v in e) for e in DacPalette()]


def WriteIndexedPng(path, width, height, indices):
    """8-bit indexed PNG whose palette is the default palette, entry for entry."""
    def Chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    plte = b"".join(bytes(rgb) for rgb in RgbPalette())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(Chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)))
        f.write(Chunk(b"PLTE", plte))
        f.write(Chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(Chunk(b"IEND", b""))
