#!/usr/bin/env python3
"""Writes a small 16-colour, four-plane PCX test picture: bands of colour crossed by
diagonals, so that no two pieces of a level look alike. Usage: makepcx.py OUT.PCX HEIGHT"""
import struct, sys

def encode_line(data):
    out, i = bytearray(), 0
    while i < len(data):
        b, n = data[i], 1
        while i + n < len(data) and data[i + n] == b and n < 63:
            n += 1
        if n > 1 or b >= 0xC0:
            out += bytes([0xC0 | n, b])
        else:
            out.append(b)
        i += n
    return out

def main(path, height):
    width, bpl = 640, 80
    palette = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
               (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
               (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
    head = struct.pack('<BBBBHHHHHH', 10, 5, 1, 1, 0, 0, width - 1, height - 1, 640, height)
    head += bytes(c for rgb in palette for c in rgb)
    head += struct.pack('<BBHH', 0, 4, bpl, 1) + bytes(58)
    body = bytearray()
    for y in range(height):
        row = [((x // 80) + (y // 60) * 3 + ((x + 2 * y) // 97)) % 15 + 1 for x in range(width)]
        for plane in range(4):
            line = bytearray(bpl)
            for x, c in enumerate(row):
                if c >> plane & 1:
                    line[x // 8] |= 0x80 >> (x % 8)
            body += encode_line(line)
    open(path, 'wb').write(head + body)

main(sys.argv[1], int(sys.argv[2]))
