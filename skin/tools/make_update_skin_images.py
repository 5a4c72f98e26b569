#!/usr/bin/env python3
"""Draws the pictures of the update programs' windows in our skin (skin/ZelSkins): the dark
frame face of "UpdateDlg" and its step records, and the animation Login/updater/updater.gif (a
light sweeping along the window's top edge). Run from the repository root; the pictures are
committed, so this runs only on change. The GIF is written here directly (no image tool)."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_zelskins_images import OUT, bmp, write  # noqa: E402

GROUND = (0x12, 0x12, 0x12)
EDGE = (0x3A, 0x3A, 0x3A)


def gif(name, width, height, palette, frames, delay_cs):
    """An endlessly looping GIF; frames are lists of rows of palette indices (up to 256
    colours). The image data is LZW with a clear code before the table would grow past 9-bit
    codes, so no compression tables are needed and every decoder reads it."""
    colours = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', width, height, 0xF7, 0, 0)
    for r, g, b in colours:
        out += bytes((r, g, b))
    out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    for pixels in frames:
        out += b'\x21\xF9\x04' + struct.pack('<BHBB', 0x04, delay_cs, 0, 0)
        out += b'\x2C' + struct.pack('<HHHHB', 0, 0, width, height, 0)
        out += bytes((8,))
        codes = [256]
        run = 0
        for row in pixels:
            for index in row:
                if run == 254:
                    codes.append(256)
                    run = 0
                codes.append(index)
                run += 1
        codes.append(257)
        bits = 0
        count = 0
        data = bytearray()
        for code in codes:
            bits |= code << count
            count += 9
            while count >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            data.append(bits & 0xFF)
        for at in range(0, len(data), 255):
            block = data[at:at + 255]
            out += bytes((len(block),)) + block
        out += b'\x00'
    out += b'\x3B'
    write(name, bytes(out))


def main():
    # The frame face: the dark ground with a one-pixel edge, drawn as a nine-grid.
    bmp('update/update_background.bmp', 32, 32,
        lambda x, y: EDGE if x in (0, 31) or y in (0, 31) else GROUND)

    # The sweep: twelve frames of a 536 x 3 band, a soft light moving left to right.
    width, height, steps = 536, 3, 12
    palette = [GROUND] + [(0x12 + (0x2B - 0x12) * i // 15, 0x12 + (0x87 - 0x12) * i // 15,
                           0x12 + (0xE8 - 0x12) * i // 15) for i in range(1, 16)]
    frames = []
    for frame in range(steps):
        centre = (frame + 0.5) * width / steps
        row = []
        for x in range(width):
            distance = abs(x - centre)
            row.append(max(0, 15 - int(distance / 8)) if distance < 120 else 0)
        frames.append([row] * height)
    gif('Login/updater/updater.gif', width, height, palette, frames, 10)


if __name__ == '__main__':
    sys.exit(main())
