#!/usr/bin/env python3
"""Draws our pictures of the menu band (topstrip/ship/MenuBar, installed as skin/MenuBar): the band
face, the title faces by state, the separator, the window buttons by state and the logo. Pure
Python; the pictures are committed, so this runs only when they change."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ship', 'MenuBar')
BUTTON = (36, 31)


def save(name, width, height, pixel):
    """An RGBA PNG; pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), 'wb') as out:
        out.write(data)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def coverage(distance, half_width):
    """Anti-aliased coverage of a stroke of that half width at a pixel centre's distance."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def over(base, colour, alpha):
    """colour with alpha laid over the straight RGBA base."""
    r, g, b, a = base
    a0, a1 = a / 255.0, alpha
    out = a1 + a0 * (1 - a1)
    if out <= 0:
        return (0, 0, 0, 0)
    mixed = [int(round((colour[i] * a1 + base[i] * a0 * (1 - a1)) / out)) for i in range(3)]
    return (mixed[0], mixed[1], mixed[2], int(round(out * 255)))


def rounded(x, y, w, h, radius):
    """Whether (x, y) lies in a w by h rectangle with rounded corners."""
    cx = min(max(x + 0.5, radius), w - radius)
    cy = min(max(y + 0.5, radius), h - radius)
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius


def glyph_segments(kind):
    cx, cy = BUTTON[0] / 2.0, BUTTON[1] / 2.0
    if kind == 'close':
        return [(cx - 5, cy - 5, cx + 5, cy + 5), (cx - 5, cy + 5, cx + 5, cy - 5)]
    if kind == 'max':
        l, t, r, b = cx - 5, cy - 5, cx + 5, cy + 5
        return [(l, t, r, t), (r, t, r, b), (r, b, l, b), (l, b, l, t)]
    if kind == 'restore':
        l, t, r, b = cx - 5, cy - 2, cx + 3, cy + 6
        return [(l, t, r, t), (r, t, r, b), (r, b, l, b), (l, b, l, t),
                (cx - 2, cy - 2, cx - 2, cy - 5), (cx - 2, cy - 5, cx + 6, cy - 5), (cx + 6, cy - 5, cx + 6, cy + 3)]
    return [(cx - 5, cy + 1, cx + 5, cy + 1)]


def button(kind, state):
    faces = {'normal': ((0, 0, 0), 0.0, (200, 204, 212)),
             'over': ((255, 255, 255), 0.14, (255, 255, 255)),
             'down': ((0, 0, 0), 0.25, (255, 255, 255))}
    face, face_alpha, sign = faces[state]
    if kind == 'close' and state != 'normal':
        face, face_alpha = ((216, 54, 62) if state == 'over' else (168, 38, 45)), 1.0
    segments = glyph_segments(kind)

    def pixel(x, y):
        value = over((0, 0, 0, 0), face, face_alpha)
        d = min(segment_distance(x + 0.5, y + 0.5, *s) for s in segments)
        return over(value, sign, coverage(d, 0.7))
    save('top_btn_%s_%s.png' % (kind, state), BUTTON[0], BUTTON[1], pixel)


def main():
    top, bottom = (48, 52, 61), (34, 37, 43)

    def background(x, y):
        if y == 30:
            return (60, 64, 74, 255)
        t = y / 30.0
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
    # As wide as the widest band: the foundation draws the 2-pixel top and bottom bands of a
    # stretched picture at the picture's own width.
    save('menu_bar_background.png', 4096, 31, background)
    save('menu_bar_item_normal.png', 20, 27, lambda x, y: (0, 0, 0, 0))
    save('menu_bar_item_over.png', 20, 27,
         lambda x, y: (255, 255, 255, 36) if rounded(x, y, 20, 27, 3) else (0, 0, 0, 0))
    save('menu_bar_item_down.png', 20, 27,
         lambda x, y: (31, 111, 197, 255) if rounded(x, y, 20, 27, 3) else (0, 0, 0, 0))
    save('menu_bar_separator.png', 1, 18, lambda x, y: (85, 90, 102, 255))
    for kind in ('close', 'max', 'restore', 'min'):
        for state in ('normal', 'over', 'down'):
            button(kind, state)

    # The logo: a ring with a tail, then rising bars.
    def logo(ring):
        bars = [(28, 13, 33, 19, (208, 212, 220)), (37, 9, 42, 19, (208, 212, 220)),
                (46, 4, 51, 19, (208, 212, 220)), (55, 7, 60, 19, (224, 72, 72))]

        def pixel(x, y):
            value = (0, 0, 0, 0)
            d = abs(math.hypot(x + 0.5 - 11, y + 0.5 - 11) - 7.5)
            value = over(value, ring, coverage(d, 1.2))
            value = over(value, ring, coverage(segment_distance(x + 0.5, y + 0.5, 16, 16, 20.5, 20.5), 1.2))
            for l, t, r, b, colour in bars:
                if l <= x <= r and t <= y <= b:
                    value = over(value, colour, 1.0)
            return value
        return pixel
    save('toolbar_logo_tradenotlogin.png', 64, 22, logo((61, 143, 224)))
    save('toolbar_logo_tradelogin.png', 64, 22, logo((224, 160, 61)))


if __name__ == '__main__':
    main()
