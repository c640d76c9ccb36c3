#!/usr/bin/env python3
"""Writes pagepak.ico beside this script: the viewer's screen in miniature (white lines of
text on blue, the cyan status line below, in a grey frame), at 16, 32, 48 and 256 pixels
square in the PC's sixteen colours: the small ones as bitmaps, which every Windows reads,
the 256-pixel one as a PNG (Windows Vista and later), which keeps its 64K pixels to a few
hundred bytes. Run it again after changing the picture; the build takes the .ico.

usage: make_icon.py
"""

import os
import struct
import zlib

# The sixteen colours in the PC's order, as the icon's palette (blue, green, red).
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85),
    (255, 255, 255),
]
CLEAR, FRAME, SCREEN, TEXT, STATUS = None, 8, 1, 15, 3

# The picture at 16 x 16, one character a pixel: '.' clear, 'f' frame, 'b' screen,
# 'w' text, 'c' status line. The larger icons are it scaled up.
PICTURE = [
    "................",
    "ffffffffffffffff",
    "fbbbbbbbbbbbbbbf",
    "fbwwwwwwwwwbbbbf",
    "fbbbbbbbbbbbbbbf",
    "fbwwwwwwwwwwwwbf",
    "fbbbbbbbbbbbbbbf",
    "fbwwwwwwwbbbbbbf",
    "fbbbbbbbbbbbbbbf",
    "fbwwwwwwwwwwbbbf",
    "fbbbbbbbbbbbbbbf",
    "fbbbbbbbbbbbbbbf",
    "fccccccccccccccf",
    "ffffffffffffffff",
    "......ffff......",
    "....ffffffff....",
]
COLOURS = {".": CLEAR, "f": FRAME, "b": SCREEN, "w": TEXT, "c": STATUS}


def picture(size):
    """The picture scaled to size, rows top down: a PC colour, or None where it is clear."""
    scale = size // len(PICTURE)
    return [[COLOURS[PICTURE[y // scale][x // scale]] for x in range(size)] for y in range(size)]


def png(size):
    """One icon image as a PNG: 4-bit pixels in the PC's palette, its black transparent for the clear ones."""
    rows = picture(size)
    # The palette's index 0 is black, which the picture does not use: it stands for clear.
    assert all(colour != 0 for row in rows for colour in row)
    raw = b"".join(b"\0" + bytes(((row[x] or 0) << 4) | (row[x + 1] or 0) for x in range(0, size, 2)) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(colour) for colour in PALETTE)) + chunk(b"tRNS", b"\0") +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def image(size):
    """One icon image: a BITMAPINFOHEADER, the palette, 4-bit pixels and the AND mask, rows bottom up."""
    rows = picture(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    pixels, mask = b"", b""
    for row in reversed(rows):
        line = bytes(((row[x] or 0) << 4) | (row[x + 1] or 0) for x in range(0, size, 2))
        pixels += line + b"\0" * (-len(line) % 4)
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (row[x] is None)
        line = bits.to_bytes(size // 8, "big")
        mask += line + b"\0" * (-len(line) % 4)
    return header + palette + pixels + mask


def main():
    images = [(size, image(size)) for size in (16, 32, 48)] + [(256, png(256))]
    data = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 (icon), count
    offset = 6 + 16 * len(images)
    for size, bits in images:
        # A width or height of 256 is written as 0.
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(bits), offset)
        offset += len(bits)
    data += b"".join(bits for _, bits in images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pagepak.ico"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
