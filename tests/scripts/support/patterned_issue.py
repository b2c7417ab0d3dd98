#!/usr/bin/env python3
"""Writes a small issue into the folder given: two patterned pictures, so
that every highlight differs from its plain image, and nine articles of three
pages ("ARTICLE n LINE i")."""
import os
import sys

folder = sys.argv[1]


def picture(name, colour):
    planes = bytearray(64000)
    for y in range(200):
        for x in range(320):
            planes[(x % 4) * 16000 + y * 80 + x // 4] = colour(x, y)
    open(os.path.join(folder, name), 'wb').write(b'PIC' + planes)


picture('file001.dat', lambda x, y: (x // 10 + (y // 10) * 7) % 64 + 16)
picture('file002.dat', lambda x, y: ((x // 5) ^ (y // 5)) % 200 + 40)
for n, name in enumerate('mk2 fif tim mnt lis zab dow odr now'.split()):
    lines = [('ARTICLE %d LINE %d' % (n, i)).encode() for i in range(45)]
    with open(os.path.join(folder, name + '.vel'), 'wb') as f:
        f.write(b''.join(bytes([len(line)]) + line.ljust(50) for line in lines))
