#!/usr/bin/env python3
"""Draws the widget pictures of the diagram foundation (chartbase/ship/skin/Diagram and
ToolBar): scroll bars, arrow scrolls, title strips, the drawn tip, tool-bar items, check boxes
and table icons, as RGBA PNGs in the dark look of the charts. The tab strip's pictures are the
holder's (holder/ship/skin/Diagram/Tab). Run from anywhere; the pictures are committed, so this
runs only on change."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ship', 'skin')


def png(name, width, height, pixel):
    """RGBA PNG; pixel(x, y) -> (r, g, b, a)."""
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data)))
    data = b'\x89PNG\r\n\x1a\n' + chunk(
        b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def gradient(top, bottom, border=None, vertical=True, alpha=255):
    """A face shading from top to bottom (or left to right) with an optional 1-pixel border."""
    def make(width, height):
        def pixel(x, y):
            if border is not None and (x in (0, width - 1) or y in (0, height - 1)):
                return border + (alpha,)
            t = y / max(height - 1, 1) if vertical else x / max(width - 1, 1)
            return mix(top, bottom, t) + (alpha,)
        return pixel
    return make


def in_triangle(x, y, t):
    def side(i, j):
        return (t[j][0] - t[i][0]) * (y - t[i][1]) - (t[j][1] - t[i][1]) * (x - t[i][0])
    a, b, c = side(0, 1), side(1, 2), side(2, 0)
    return (a >= 0 and b >= 0 and c >= 0) or (a <= 0 and b <= 0 and c <= 0)


def triangle(direction, w, h, scale=0.5):
    cx, cy = w / 2, h / 2
    s = min(w, h) * scale / 2
    if direction == 'up':
        return ((cx, cy - s), (cx - s, cy + s * 0.6), (cx + s, cy + s * 0.6))
    if direction == 'down':
        return ((cx, cy + s), (cx - s, cy - s * 0.6), (cx + s, cy - s * 0.6))
    if direction == 'left':
        return ((cx - s, cy), (cx + s * 0.6, cy - s), (cx + s * 0.6, cy + s))
    return ((cx + s, cy), (cx - s * 0.6, cy - s), (cx - s * 0.6, cy + s))


def glyph(face, direction, colour, scale=0.5):
    """A face with an arrow glyph in its middle."""
    def make(width, height):
        base = face(width, height)
        tri = triangle(direction, width, height, scale)

        def pixel(x, y):
            if in_triangle(x + 0.5, y + 0.5, tri):
                return colour + (255,)
            return base(x, y)
        return pixel
    return make


def clear(width, height):
    return lambda x, y: (0, 0, 0, 0)


def draw(name, width, height, maker):
    png(name, width, height, maker(width, height))


STATES = {
    'Normal': ((70, 74, 86), (52, 55, 64), (96, 100, 112)),
    'Over': ((92, 98, 116), (70, 75, 90), (130, 136, 156)),
    'Down': ((48, 52, 62), (64, 68, 80), (150, 120, 60)),
}
ARROW = {'Normal': (170, 174, 184), 'Over': (230, 232, 238), 'Down': (240, 200, 90)}


def scroll_set(folder, thickness):
    track = (30, 31, 36)
    draw(folder + 'scrollbarVerBg.png', thickness, 20, gradient(track, track, vertical=False))
    draw(folder + 'scrollbarHorBg.png', 20, thickness, gradient(track, track))
    for look, (top, bottom, border) in STATES.items():
        thumb = thickness - 2
        draw(folder + 'scrollbarVer%s.png' % look, thumb, 20,
             gradient(top, bottom, border, vertical=False))
        draw(folder + 'scrollbarHor%s.png' % look, 20, thumb, gradient(top, bottom, border))
        face = gradient(top, bottom, border)
        for part, direction in (('VerUp', 'up'), ('VerDown', 'down'), ('HorLeft', 'left'),
                                ('HorRight', 'right')):
            draw(folder + 'scrollbar%s%s.png' % (part, look), thickness, thickness,
                 glyph(face, direction, ARROW[look]))


def main():
    diagram = 'Diagram/'
    scroll_set(diagram + 'Scroll/', 14)
    scroll_set(diagram + 'MiniScroll/', 10)

    for look in ('Normal', 'Over', 'Down'):
        for direction in ('Left', 'Right'):
            draw(diagram + 'ArrowScroll/arrow%s%s.png' % (direction, look), 12, 20,
                 glyph(clear, direction.lower(), ARROW[look], 0.7))

    title = diagram + 'Title/'
    draw(title + 'titlenormal_bg.png', 10, 24, gradient((44, 46, 54), (28, 29, 34)))
    draw(title + 'titlegradual_bg.png', 10, 24, gradient((60, 64, 84), (30, 32, 42)))
    draw(title + 'titleoverlapped_bg.png', 10, 26, gradient((54, 50, 62), (32, 30, 38)))
    item_states = {'normal': STATES['Normal'], 'over': STATES['Over'], 'down': STATES['Down']}
    arrow_states = {'normal': ARROW['Normal'], 'over': ARROW['Over'], 'down': ARROW['Down']}
    for prefix in ('titlenormal', 'titlegradual', 'titleoverlapped'):
        for state, (top, bottom, border) in item_states.items():
            face = gradient(top, bottom, border)
            draw(title + '%s_Item_%s.png' % (prefix, state), 20, 22, face)
            draw(title + '%s_arrow_%s.png' % (prefix, state), 12, 22,
                 glyph(clear, 'down', arrow_states[state], 0.6))
            if prefix == 'titleoverlapped':
                draw(title + '%s_arrowItem_%s.png' % (prefix, state), 20, 22, face)

    tip = diagram + 'Tip/'
    paper, edge = (252, 250, 232), (120, 116, 96)
    draw(tip + 'tip_border.png', 24, 30, gradient(paper, (244, 240, 214), edge))
    draw(tip + 'tip_single_border.png', 24, 30, gradient(paper, (244, 240, 214), edge))
    draw(tip + 'tip_select.png', 12, 20, gradient((200, 220, 250), (160, 192, 240)))
    draw(tip + 'tip_title_separate.png', 12, 2, gradient((180, 176, 150), (180, 176, 150)))
    for direction in ('up', 'down'):
        for state, colour in (('normal', (110, 110, 110)), ('active', (200, 120, 20)),
                              ('disable', (200, 200, 200))):
            draw(tip + 'tip_%sarrow_%s.png' % (direction, state), 12, 8,
                 glyph(clear, direction, colour, 1.4))

    kline = diagram + 'TechKLine/'
    for state, colour in (('normal', ARROW['Normal']), ('down', ARROW['Down']),
                          ('over', ARROW['Over'])):
        draw(kline + 'switch_arrow_%s.png' % state, 14, 24, glyph(clear, 'down', colour, 0.6))
    draw(kline + 'toolbar_bg.png', 10, 28, gradient((38, 40, 48), (22, 23, 28)))
    for state, (top, bottom, border) in item_states.items():
        draw(kline + 'bar_Item_%s.png' % state, 12, 22, gradient(top, bottom, border))

    box, tick = (210, 212, 220), (40, 110, 210)

    def checkbox(checked):
        def make(width, height):
            def pixel(x, y):
                if x in (0, width - 1) or y in (0, height - 1):
                    return (120, 124, 136, 255)
                if checked and 3 <= x <= width - 4 and 3 <= y <= height - 4:
                    return tick + (255,)
                return box + (255,)
            return pixel
        return make
    draw(diagram + 'checkbox_nor.png', 13, 13, checkbox(False))
    draw(diagram + 'checkbox_select_nor.png', 13, 13, checkbox(True))

    def disc(colour, ring=None):
        def make(width, height):
            cx, cy, r = (width - 1) / 2, (height - 1) / 2, min(width, height) / 2 - 0.5

            def pixel(x, y):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d > r:
                    return (0, 0, 0, 0)
                if ring is not None and d > r - 1.5:
                    return ring + (255,)
                return colour + (255,)
            return pixel
        return make
    report = diagram + 'QuoteReport/'
    draw(report + 'sun.png', 16, 16, disc((250, 180, 30), (220, 120, 0)))
    draw(report + 'youzi.png', 16, 16, disc((230, 70, 60), (170, 30, 30)))
    draw(report + 'foreigncapital.png', 16, 16, disc((60, 140, 230), (30, 80, 170)))
    draw(report + 'others.png', 16, 16, disc((150, 150, 160), (100, 100, 110)))
    draw(report + 'SocialSecurity.png', 16, 16, disc((60, 180, 90), (30, 120, 50)))

    draw(diagram + 'new_user_column.png', 60, 24, gradient((236, 80, 60), (200, 40, 30)))
    draw('ToolBar/xggj.png', 10, 10, disc((240, 50, 40)))


if __name__ == '__main__':
    main()
