#!/usr/bin/env python3
"""Draws the pictures of our own skin (skin/ZelSkins): BMP faces with the magenta key colour in
their corners, PNG glyphs with alpha, one animated GIF (through ImageMagick's convert) and one
cursor. Run from the repository root; the pictures are committed, so this runs only on change."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ZelSkins')
KEY = (255, 0, 255)


def bmp(name, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) -> (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b'\0' * (stride - width * 3)
        rows.append(bytes(row))
    bits = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(bits), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    write(name, header + info + bits)


def png(name, width, height, pixel):
    """RGBA PNG; pixel(x, y) -> (r, g, b, a)."""
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    write(name, data)
    return data


def write(name, data):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def face(top, bottom, border, corner=2):
    """A vertical gradient face with a one-pixel border and key-coloured corners."""
    def make(width, height):
        def pixel(x, y):
            cx = min(x, width - 1 - x)
            cy = min(y, height - 1 - y)
            if cx + cy < corner:
                return KEY
            if cx == 0 or cy == 0:
                return border
            return mix(top, bottom, y / max(height - 1, 1))
        return pixel
    return make


def scroll_strip(x, y):
    """The scroll-bar strip: 16 x 16 cells; row 0 the vertical bar's parts, row 1 the
    horizontal bar's, row 2 the corner box. Along x: first arrow (normal, hover, pressed,
    disabled), second arrow (the same four), thumb (three states), thumb grip (three states),
    channel."""
    channel = (236, 239, 244)
    faces = [((226, 230, 237), (188, 196, 208)), ((208, 224, 244), (112, 152, 206)),
             ((176, 202, 236), (74, 122, 188)), ((232, 234, 238), (210, 214, 220))]
    glyphs = [(70, 80, 100), (30, 90, 180), (20, 60, 140), (170, 176, 186)]
    row, cx, cy = y // 16, x % 16, y % 16
    cell = x // 16
    if row == 2:
        if cell > 1:
            return channel
        return (150, 160, 175) if (cx + cy) % 4 == 0 and cx + cy > 14 else channel
    # Along and across the bar, so one drawing serves both rows.
    along, across = (cy, cx) if row == 0 else (cx, cy)
    if cell == 14:
        return mix(channel, (226, 230, 238), abs(across - 7.5) / 8)
    def face(state):
        top, border = faces[state]
        if across in (1, 14) or along in (0, 15):
            return border if 1 <= across <= 14 else channel
        if across in (0, 15):
            return channel
        return mix(top, (255, 255, 255), 0.25 * (1 - across / 15))
    if cell < 8:
        state = cell % 4
        point = along if cell < 4 else 15 - along
        on = 5 <= point <= 9 and abs(across - 7.5) <= (point - 5) + 0.5
        return glyphs[state] if on else face(state)
    if cell < 11:
        return face(cell - 8)
    if cell < 14:
        state = cell - 11
        grip = 5 <= along <= 10 and along % 2 == 1 and 4 <= across <= 11
        return glyphs[state] if grip else face(state)
    return channel


def main():
    blue_top, blue_bottom, blue_border = (236, 244, 252), (200, 222, 245), (74, 120, 170)
    states = {
        'normal': ((246, 248, 250), (222, 228, 236), (130, 140, 155)),
        'over': (blue_top, blue_bottom, blue_border),
        'down': ((190, 212, 238), (160, 190, 228), (50, 90, 140)),
        'disable': ((240, 240, 240), (232, 232, 232), (190, 190, 190)),
        'focus': (blue_top, blue_bottom, (40, 80, 200)),
    }
    for state, colours in states.items():
        bmp('button/button_%s.bmp' % state, 60, 24, face(*colours)(60, 24))
        bmp('tab/tab_%s.bmp' % state, 48, 24, face(*colours, corner=3)(48, 24))
        bmp('header/header_%s.bmp' % state, 40, 24, face(*colours, corner=0)(40, 24))

    def box(checked, round_):
        def pixel(x, y):
            cx, cy = x - 6.5, y - 6.5
            inside = (cx * cx + cy * cy <= 42) if round_ else (1 <= x <= 12 and 1 <= y <= 12)
            edge = (cx * cx + cy * cy > 30) if round_ else (x in (1, 12) or y in (1, 12))
            if not inside:
                return KEY
            if edge:
                return (90, 110, 140)
            if checked and ((round_ and cx * cx + cy * cy <= 8) or (not round_ and tick(x, y))):
                return (30, 90, 180)
            return (255, 255, 255)
        return pixel

    def tick(x, y):
        """The tick of a checked box: a short stroke down to (5.5, 9) and a long one up to
        (10, 4), each about two pixels thick."""
        def near(ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= 0.85
        return near(3, 6.5, 5.5, 9) or near(5.5, 9, 10, 4)
    for checked in (False, True):
        tag = 'checked' if checked else 'unchecked'
        bmp('check/check_%s.bmp' % tag, 14, 14, box(checked, False))
        bmp('check/radio_%s.bmp' % tag, 14, 14, box(checked, True))

    caption, frame_border = (52, 92, 150), (30, 60, 110)

    def frame(x, y):
        if min(x, 63 - x) + min(y, 63 - y) < 3:
            return KEY
        if x in (0, 63) or y in (0, 63):
            return frame_border
        if y < 28:
            return mix((80, 124, 186), caption, y / 27)
        return (240, 242, 245)
    bmp('frame/frame_background.bmp', 64, 64, frame)
    bmp('frame/frame_inactive.bmp', 64, 64,
        lambda x, y: tuple(int(c * 0.6 + 100) if c != 255 or y < 28 else c for c in frame(x, y))
        if frame(x, y) != KEY else KEY)

    def glyph(kind, colour):
        def pixel(x, y):
            c = (x - 11.5, y - 9.5)
            on = False
            if kind == 'close':
                on = abs(abs(c[0]) - abs(c[1])) < 1.0 and abs(c[0]) < 5
            elif kind == 'max':
                on = (abs(c[0]) <= 5 and abs(c[1]) <= 4) and (abs(c[0]) > 4 or abs(c[1]) > 3 or c[1] < -2)
            elif kind == 'min':
                on = abs(c[0]) <= 5 and 3 <= c[1] <= 4.5
            elif kind == 'restore':
                on = ((abs(c[0] + 1) <= 4 and abs(c[1] - 1) <= 3) and (abs(c[0] + 1) > 3 or abs(c[1] - 1) > 2)) or \
                     (c[1] == -3.5 and -2 <= c[0] <= 6) or (c[0] == 5.5 and -3 <= c[1] <= 2)
            elif kind == 'help':
                on = (abs((c[0] ** 2 + (c[1] + 2) ** 2) ** 0.5 - 3) < 0.8 and c[1] < 0) or \
                     (abs(c[0]) < 1 and (0 <= c[1] <= 2 or 4 <= c[1] <= 5))
            return colour + (255,) if on else (0, 0, 0, 0)
        return pixel
    for kind in ('close', 'max', 'min', 'restore', 'help'):
        png('frame/sys_%s.png' % kind, 24, 20, glyph(kind, (255, 255, 255)))
        png('frame/sys_%s_over.png' % kind, 24, 20,
            lambda x, y, g=glyph(kind, (255, 255, 255)): g(x, y) if g(x, y)[3] else (255, 255, 255, 60))
    # Dark glyphs for the buttons a caption-less dialog paints on its light client.
    for kind in ('close', 'max', 'min', 'restore'):
        png('frame/dlg_%s.png' % kind, 24, 20, glyph(kind, (60, 70, 90)))
        png('frame/dlg_%s_over.png' % kind, 24, 20,
            lambda x, y, g=glyph(kind, (30, 90, 180)): g(x, y) if g(x, y)[3] else (30, 90, 180, 40))

    # The minimise, restore and close buttons of a maximised MDI child in the title menu bar: strips
    # of three 16 x 22 frames (normal, over, down), one bar row high.
    def mdi_strip(kind):
        dark, blue = glyph(kind, (60, 70, 90)), glyph(kind, (30, 90, 180))
        def pixel(x, y):
            state, u = divmod(x, 16)
            g = (dark if state == 0 else blue)(u + 4, y - 1)
            if g[3] or state == 0 or not (1 <= u <= 14 and 3 <= y <= 18):
                return g
            return (30, 90, 180, 40 if state == 1 else 90)
        return pixel
    for kind in ('min', 'restore', 'close'):
        png('menu/menubar_%s.png' % kind, 48, 22, mdi_strip(kind))

    def arrow(direction, colour):
        def pixel(x, y):
            u, v = {'up': (x, y), 'down': (x, 15 - y), 'left': (y, x), 'right': (y, 15 - x)}[direction]
            on = 5 <= v <= 9 and abs(u - 7.5) <= (v - 5) + 0.5
            return colour if on else (236, 239, 244)
        return pixel
    for direction in ('up', 'down', 'left', 'right'):
        bmp('arrow/arrow_%s.bmp' % direction, 16, 16, arrow(direction, (60, 70, 90)))
        bmp('arrow/arrow_%s_over.bmp' % direction, 16, 16, arrow(direction, (30, 90, 180)))

    bmp('scrollbar/scrollbar.bmp', 240, 48, scroll_strip)
    bmp('scrollbar/sizebox.bmp', 17, 17, lambda x, y: (150, 160, 175) if (x + y) % 4 == 0 and x + y > 16 else (236, 239, 244))
    bmp('edit/edit_frame.bmp', 20, 20, face((255, 255, 255), (255, 255, 255), (150, 160, 175), corner=0)(20, 20))
    bmp('edit/edit_frame_over.bmp', 20, 20, face((255, 255, 255), (255, 255, 255), blue_border, corner=0)(20, 20))
    bmp('progress/progress_channel.bmp', 40, 12, face((230, 232, 236), (245, 246, 248), (160, 166, 176), corner=1)(40, 12))
    bmp('progress/progress_active.bmp', 40, 12, face((120, 190, 110), (70, 150, 60), (50, 120, 40), corner=1)(40, 12))
    bmp('progress/progress_vchannel.bmp', 12, 40, face((230, 232, 236), (245, 246, 248), (160, 166, 176), corner=1)(12, 40))
    bmp('progress/progress_vactive.bmp', 12, 40, face((120, 190, 110), (70, 150, 60), (50, 120, 40), corner=1)(12, 40))
    for state, colours in (('normal', states['normal']), ('over', states['over']), ('down', states['down']),
                           ('disable', states['disable']), ('focus', states['focus'])):
        bmp('slider/thumb_h_%s.bmp' % state, 11, 20, face(*colours, corner=2)(11, 20))
        bmp('slider/thumb_v_%s.bmp' % state, 20, 11, face(*colours, corner=2)(20, 11))
    bmp('slider/channel_h.bmp', 40, 4, face((200, 204, 210), (220, 224, 230), (140, 146, 156), corner=0)(40, 4))
    bmp('slider/channel_v.bmp', 4, 40, face((200, 204, 210), (220, 224, 230), (140, 146, 156), corner=0)(4, 40))
    bmp('header/header_separator.bmp', 2, 24, lambda x, y: (170, 178, 190) if x == 0 else (255, 255, 255))
    bmp('list/item_over.bmp', 40, 20, face((232, 242, 252), (220, 236, 252), (180, 210, 240), corner=0)(40, 20))
    bmp('list/item_checked.bmp', 40, 20, face((204, 226, 250), (186, 214, 246), (120, 170, 225), corner=0)(40, 20))
    png('list/tree_expand.png', 9, 9, lambda x, y: (90, 100, 120, 255) if x in (0, 8) or y in (0, 8) or (y == 4 and 2 <= x <= 6) or (x == 4 and 2 <= y <= 6) else (255, 255, 255, 255))
    png('list/tree_collapse.png', 9, 9, lambda x, y: (90, 100, 120, 255) if x in (0, 8) or y in (0, 8) or (y == 4 and 2 <= x <= 6) else (255, 255, 255, 255))
    bmp('menu/menu_background.bmp', 40, 40, face((252, 252, 252), (246, 247, 249), (150, 160, 175), corner=0)(40, 40))
    bmp('menu/menu_item_over.bmp', 40, 22, face((222, 236, 252), (200, 222, 248), (140, 180, 230), corner=2)(40, 22))
    bmp('menu/menu_separator.bmp', 40, 3, lambda x, y: (200, 204, 210) if y == 1 else (250, 250, 250))
    png('menu/menu_arrow.png', 8, 8, lambda x, y: (60, 70, 90, 255) if 2 <= x <= 5 and abs(y - 3.5) <= (6 - x) - 0.5 else (0, 0, 0, 0))
    bmp('menu/menubar_background.bmp', 40, 22, lambda x, y: mix((246, 248, 250), (226, 232, 240), y / 21))
    bmp('bar/toolbar_background.bmp', 40, 28, lambda x, y: mix((248, 249, 251), (226, 231, 238), y / 27))
    bmp('bar/toolbar_vbackground.bmp', 28, 40, lambda x, y: mix((248, 249, 251), (226, 231, 238), x / 27))
    bmp('bar/toolbar_separator.bmp', 2, 28, lambda x, y: (180, 186, 196) if x == 0 else (255, 255, 255))
    bmp('bar/toolbar_vseparator.bmp', 28, 2, lambda x, y: (180, 186, 196) if y == 0 else (255, 255, 255))
    bmp('bar/statusbar_background.bmp', 40, 22, lambda x, y: (190, 196, 206) if y == 0 else mix((240, 242, 245), (228, 232, 238), y / 21))
    bmp('bar/statusbar_separator.bmp', 2, 22, lambda x, y: (180, 186, 196) if x == 0 else (255, 255, 255))
    png('bar/size_grip.png', 12, 12, lambda x, y: (140, 148, 160, 255) if (x + y) % 4 == 0 and x + y >= 11 else (0, 0, 0, 0))
    png('group/group_logo.png', 16, 16, lambda x, y: (52, 92, 150, 255) if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 40 else (0, 0, 0, 0))
    png('command/cmd_refresh.png', 16, 16, lambda x, y: (40, 130, 60, 255) if 20 <= (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 42 and not (x > 8 and y < 7) else (0, 0, 0, 0))
    png('command/cmd_print.png', 16, 16, lambda x, y: (70, 80, 100, 255) if (2 <= x <= 13 and 6 <= y <= 11) or (4 <= x <= 11 and (2 <= y <= 5 or 11 <= y <= 14) and (x in (4, 11) or y in (2, 14))) else (0, 0, 0, 0))

    # An animated busy mark: eight frames through ImageMagick.
    with tempfile.TemporaryDirectory() as folder:
        frames = []
        for i in range(8):
            def pixel(x, y, i=i):
                import math
                a = (math.atan2(y - 7.5, x - 7.5) / (2 * math.pi) * 8 + 8) % 8
                r = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
                if 4 <= r <= 7.5:
                    level = int((a - i) % 8)
                    return (52 + level * 20, 92 + level * 18, 150 + level * 12, 255)
                return (0, 0, 0, 0)
            data = png('busy.tmp.png', 16, 16, pixel)
            path = os.path.join(folder, 'frame%d.png' % i)
            with open(path, 'wb') as f:
                f.write(data)
            frames.append(path)
        os.remove(os.path.join(OUT, 'busy.tmp.png'))
        os.makedirs(os.path.join(OUT, 'anim'), exist_ok=True)
        subprocess.check_call(['convert', '-delay', '10', '-loop', '0', '-dispose', 'background'] +
                              frames + [os.path.join(OUT, 'anim', 'busy.gif')])

    # A cursor of our own set: an ICO picture written as a cursor (type 2, hot spot 7, 7).
    cursor_png = png('cursor.tmp.png', 16, 16, lambda x, y: (20, 20, 20, 255) if (x == 7 or y == 7) and abs(x - 7) + abs(y - 7) <= 7 else (0, 0, 0, 0))
    os.remove(os.path.join(OUT, 'cursor.tmp.png'))
    directory = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 7, 7, len(cursor_png), 22)
    write('cursor/cross.cur', directory + cursor_png)


if __name__ == '__main__':
    sys.exit(main())
