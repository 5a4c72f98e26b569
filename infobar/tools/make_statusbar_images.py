#!/usr/bin/env python3
"""Draws the status bar's pictures into ship/StatusBar (run by hand when they change)."""
import os, struct, zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ship", "StatusBar")


def save(name, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


def disc(colour, size=12):
    centre, radius = (size - 1) / 2, size / 2 - 0.5
    def pixel(x, y):
        d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        alpha = max(0, min(255, int((radius - d + 0.5) * 255)))
        return (*colour, alpha)
    return pixel


def framed(fill, border):
    return lambda x, y: (*(border if x in (0, 9) or y in (0, 9) else fill), 255)


def bell(x, y):
    # A warning triangle with an exclamation mark, 14 x 14.
    inside = y >= 1 and y <= 12 and abs(x - 6.5) <= (y - 0.5) / 2 + 0.5
    mark = x in (6, 7) and (3 <= y <= 8 or 10 <= y <= 11)
    if mark:
        return (30, 31, 32, 255)
    return (241, 200, 29, 255) if inside else (0, 0, 0, 0)


def keyboard(x, y):
    # The keyboard area as wide as the bar gives it (224 x 24): a framed box with a small
    # keyboard at its left, so that stretching it changes nearly nothing.
    if x in (0, 1, 222, 223) or y in (0, 1, 22, 23):
        return (58, 61, 64, 255)
    if 8 <= x <= 29 and 6 <= y <= 17:
        if x in (8, 29) or y in (6, 17):
            return (150, 150, 150, 255)
        if (y in (9, 12) and x % 3 != 0 and 10 <= x <= 27) or (y == 15 and 13 <= x <= 24):
            return (200, 200, 200, 255)
    return (36, 38, 40, 255)


os.makedirs(HERE, exist_ok=True)
save("commGreat.png", 12, 12, disc((40, 200, 60)))
save("commGood.png", 12, 12, disc((230, 180, 20)))
save("commFail.png", 12, 12, disc((220, 40, 40)))
save("alter.png", 14, 14, bell)
save("keyboard.png", 224, 24, keyboard)
save("interBackground.png", 10, 18, framed((38, 40, 42), (48, 50, 52)))
save("imageNormal.png", 10, 10, framed((30, 31, 32), (30, 31, 32)))
save("imageOver.png", 10, 10, framed((52, 55, 58), (70, 74, 78)))
save("imageDown.png", 10, 10, framed((20, 21, 22), (70, 74, 78)))
