#!/usr/bin/env python3
"""Draws the floating tip's pin pictures (16 x 16, 24-bit BMP): a pin lying on its side when
the tip is not pinned, standing upright when it is."""
import struct
import sys

SIZE = 16
BACK = (0x20, 0x20, 0x20)
PIN = (0xE0, 0xE0, 0xE0)
HEAD = (0x30, 0x90, 0xF0)


def upright():
    pixels = [[BACK] * SIZE for _ in range(SIZE)]
    for y in range(2, 7):          # head
        for x in range(5, 11):
            pixels[y][x] = HEAD
    for x in range(3, 13):          # collar
        pixels[7][x] = PIN
    for y in range(8, 14):          # needle
        pixels[y][7] = PIN
        pixels[y][8] = PIN
    return pixels


def lying():
    pixels = upright()
    # Turned a quarter to the left: (x, y) -> (y, SIZE - 1 - x).
    return [[pixels[x][SIZE - 1 - y] for x in range(SIZE)] for y in range(SIZE)]


def write_bmp(path, pixels):
    row = SIZE * 3
    padded = (row + 3) & ~3
    data = b""
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        line = b"".join(bytes((b, g, r)) for (r, g, b) in pixels[y])
        data += line + b"\0" * (padded - row)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


folder = sys.argv[1] if len(sys.argv) > 1 else "."
write_bmp(folder + "/TipTop.bmp", upright())
write_bmp(folder + "/TipNotTop.bmp", lying())
