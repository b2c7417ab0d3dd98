#!/usr/bin/env python3
"""What a text screen in the console font looks like, drawn independently of
velmira for the window tests to compare with.

text_screen.py FONT.psf.gz OUT.ppm COLUMNS ROWS < LINES

Each line of LINES is "ROW COLUMN R,G,B TEXT": TEXT (UTF-8) at that cell in
that colour, on black. A PSF 1 or 2 font, its Unicode table read.
"""
import gzip
import struct
import sys


def read_font(path):
    data = gzip.open(path).read() if path.endswith('.gz') else open(path, 'rb').read()
    if data[:2] == b'\x36\x04':
        mode, height = data[2], data[3]
        count, width, start, has_table = (512 if mode & 1 else 256), 8, 4, mode & 6
        size = height
        utf8 = False
    elif data[:4] == b'\x72\xb5\x4a\x86':
        _, start, flags, count, size, height, width = struct.unpack('<7I', data[4:32])
        has_table, utf8 = flags & 1, True
    else:
        sys.exit('not a PSF font: ' + path)
    glyphs = [data[start + i * size:start + (i + 1) * size] for i in range(count)]
    table = {}
    at = start + count * size
    glyph = 0
    while has_table and glyph < count and at < len(data):
        if utf8:
            end = data.index(b'\xff', at)
            entry = data[at:end].split(b'\xfe')[0].decode('utf-8', 'replace')
            for c in entry:
                table.setdefault(c, glyph)
            at = end + 1
        else:
            while at + 1 < len(data):
                (u,) = struct.unpack('<H', data[at:at + 2])
                at += 2
                if u == 0xffff:
                    break
                if u == 0xfffe:
                    while at + 1 < len(data) and struct.unpack('<H', data[at:at + 2])[0] != 0xffff:
                        at += 2
                    continue
                table.setdefault(chr(u), glyph)
        glyph += 1
    return width, height, glyphs, table


def main():
    font, out, columns, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    width, height, glyphs, table = read_font(font)
    row_bytes = (width + 7) // 8
    picture = bytearray(columns * width * rows * height * 3)
    stride = columns * width * 3
    for line in sys.stdin.read().splitlines():
        row, column, colour, text = (line.split(' ', 3) + [''])[:4]
        rgb = bytes(int(v) for v in colour.split(','))
        for i, c in enumerate(text):
            glyph = glyphs[table.get(c, table.get('?', 0))]
            x0, y0 = (int(column) + i) * width, int(row) * height
            for y in range(height):
                for x in range(width):
                    if glyph[y * row_bytes + x // 8] & (0x80 >> (x % 8)):
                        at = (y0 + y) * stride + (x0 + x) * 3
                        picture[at:at + 3] = rgb
    with open(out, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (columns * width, rows * height))
        f.write(picture)


main()
