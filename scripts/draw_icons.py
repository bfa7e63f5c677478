#!/usr/bin/python3
"""Draws the program's own pictures into resources/icons as PNG files with alpha, each at its 100 % size.
The pictures of the main window, the progress displays and Nightwatcher's window come for each theme:
name.png for light backgrounds, name_dark.png for dark ones (THEMES).

Every picture is computed here from simple shapes; run again after changing a drawing:
    scripts/draw_icons.py resources/icons
"""
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(inside, x, y, samples=4):
    """Fraction of the pixel (x, y) for which inside(px, py) holds, by supersampling."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def link_overlay(size):
    """A curved arrow in a white box in the lower left quarter: the mark of a symbolic link."""
    box = max(6, size * 7 // 16)
    top = size - box
    border = max(1, size // 16)

    def in_box(px, py):
        return 0 <= px < box and top <= py < size

    def in_frame(px, py):
        return in_box(px, py) and not (border <= px < box - border and top + border <= py < size - border)

    # Arrow: a shaft rising from the lower left towards the upper right, with a triangular head.
    def in_arrow(px, py):
        u = (px) / box
        v = (size - py) / box  # 0 at the bottom, 1 at the top of the box
        shaft = abs(v - u) < 0.09 and 0.2 < u < 0.62
        head = u <= 0.82 and v <= 0.82 and u + v >= 1.18 and abs(u - v) < 0.4
        return shaft or head

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            arrow = coverage(in_arrow, x, y)
            frame = coverage(in_frame, x, y)
            fill = coverage(in_box, x, y)
            if fill == 0:
                row.append((0, 0, 0, 0))
                continue
            dark = max(arrow, frame)
            grey = round(255 * (1 - dark) + 30 * dark)
            blue = round(255 * (1 - arrow) + 200 * arrow)
            row.append((grey if arrow == 0 else round(30 * arrow + 255 * (1 - arrow)),
                        grey if arrow == 0 else round(90 * arrow + 255 * (1 - arrow)),
                        grey if arrow == 0 else blue,
                        round(255 * fill)))
        rows.append(row)
    return rows


def flag_usa(width=24, height=16):
    """Thirteen stripes, red first, with a blue canton of dots at the upper left, in a mid grey frame a
    pixel wide that stands off light and dark backgrounds alike, as the white stripes do not."""
    red, white, blue = (178, 34, 52), (255, 255, 255), (60, 59, 110)
    canton_w, canton_h = width * 2 // 5, height * 7 // 13 + 1

    def stripe_colour(py):
        return red if int(py * 13 / height) % 2 == 0 else white

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.append((128, 128, 128, 255))
            elif x < canton_w and y < canton_h:
                dot = (x % 3 == 1) and (y % 3 == 1)
                row.append((*(white if dot else blue), 255))
            else:
                # Average the stripes covering the pixel.
                acc = [0.0, 0.0, 0.0]
                for s in range(4):
                    c = stripe_colour(y + (s + 0.5) / 4)
                    for i in range(3):
                        acc[i] += c[i] / 4
                row.append((round(acc[0]), round(acc[1]), round(acc[2]), 255))
        rows.append(row)
    return rows


def blend_shapes(size, layers):
    """layers: (inside(px, py), (r, g, b)) from the back to the front; anti-aliased by coverage."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = [0.0, 0.0, 0.0]
            alpha = 0.0
            for inside, rgb in layers:
                a = coverage(inside, x, y)
                if a == 0:
                    continue
                out_alpha = a + alpha * (1 - a)
                colour = [(rgb[i] * a + colour[i] * alpha * (1 - a)) / out_alpha for i in range(3)]
                alpha = out_alpha
            row.append((round(colour[0]), round(colour[1]), round(colour[2]), round(255 * alpha)))
        rows.append(row)
    return rows


# The theme suffixes of the archive's names, and whether the theme is dark: a picture drawn for it
# keeps 3:1 against the dark theme's window (30,30,30) and button face (51,51,51), and the light one's
# against white, the button face (241,240,238) and the panes' (221,220,218). Its outline does, that is:
# a rim at least a pixel wide where the shape's own colour does not reach that.
THEMES = (("", False), ("_dark", True))


def blend_over(front, back):
    """One pixel over another, both (r, g, b, a)."""
    fa, ba = front[3] / 255, back[3] / 255
    out = fa + ba * (1 - fa)
    if out == 0:
        return (0, 0, 0, 0)
    return tuple(round((f * fa + b * ba * (1 - fa)) / out) for f, b in zip(front[:3], back[:3])) + (round(255 * out),)


def rimmed(rows, colour, width=1):
    """The picture over a rim of the colour that reaches width pixels past its shape: an outline for a
    picture whose own edge colours do not stand off the background."""
    height, length = len(rows), len(rows[0])
    def reach(x, y):
        return max(rows[v][u][3] for v in range(max(0, y - width), min(height, y + width + 1))
                   for u in range(max(0, x - width), min(length, x + width + 1)))
    return [[blend_over(rows[y][x], tuple(colour) + (reach(x, y),)) for x in range(length)] for y in range(height)]


# The rims of pictures that need one: light on dark backgrounds, dark on light ones.
LIGHT_RIM, DARK_RIM = (210, 215, 225), (50, 60, 80)
# The dark theme's paper and its lighter blue and green, and the light theme's green that keeps 3:1 on
# the light button face without a rim.
DARK_PAPER, LIGHT_BLUE, LIGHT_GREEN = (45, 45, 50), (120, 170, 245), (130, 220, 130)
DEEP_GREEN = (30, 135, 45)


def write_for_themes(out, pictures):
    """pictures: name => draw(dark) giving the rows of the picture."""
    for suffix, dark in THEMES:
        for name, draw in pictures.items():
            rows = draw(dark)
            write_png(os.path.join(out, f"{name}{suffix}.png"), len(rows[0]), len(rows), rows)


def msg_warning(size=48, dark=False):
    """A yellow triangle with a rounded dark rim and a black exclamation mark: a popup's warning. On dark
    backgrounds the yellow itself is the rim."""
    rim = size / 16

    def in_triangle(px, py, inset=0.0):
        top, bottom = size * 0.06 + inset * 2, size * 0.94 - inset
        if not top <= py <= bottom:
            return False
        half = (py - size * 0.06) / (size * 0.88) * size * 0.47 - inset
        return abs(px - size / 2) <= half

    def in_bar(px, py):
        return abs(px - size / 2) <= size * 0.055 and size * 0.33 <= py <= size * 0.68

    def in_dot(px, py):
        return (px - size / 2) ** 2 + (py - size * 0.8) ** 2 <= (size * 0.065) ** 2

    return blend_shapes(size, [(in_triangle, (252, 196, 25) if dark else (150, 100, 0)),
                               (lambda px, py: in_triangle(px, py, rim), (252, 196, 25)),
                               (in_bar, (20, 20, 20)), (in_dot, (20, 20, 20))])


def msg_error(size=48, dark=False):
    """A red disc with a darker rim and a white cross: a popup's error; the rim lighter on dark backgrounds."""
    centre, radius = size / 2, size * 0.46

    def in_disc(px, py, inset=0.0):
        return (px - centre) ** 2 + (py - centre) ** 2 <= (radius - inset) ** 2

    def in_cross(px, py):
        u, v = px - centre, py - centre
        arm = size * 0.22
        return (abs(u - v) <= size * 0.07 or abs(u + v) <= size * 0.07) and abs(u) <= arm and abs(v) <= arm

    return blend_shapes(size, [(in_disc, (250, 130, 120) if dark else (150, 20, 20)),
                               (lambda px, py: in_disc(px, py, size / 16), (220, 50, 47)),
                               (in_cross, (255, 255, 255))])


def shade(inside_fill, inside_line, fill, line):
    """A pixel function: the line colour over the fill colour, each by its coverage."""
    def pixel(x, y):
        f = coverage(inside_fill, x, y)
        l = coverage(inside_line, x, y)
        if f == 0 and l == 0:
            return (0, 0, 0, 0)
        rest = max(f - l, 0.0)  # fill showing beside the line
        alpha = l + rest
        colour = tuple(min(255, round((line[i] * l + fill[i] * rest) / alpha)) for i in range(3))
        return colour + (round(255 * alpha),)
    return pixel


def cloud_small(size=16, dark=False):
    """A cloud of three bulges over a flat base, light blue with a darker rim: online storage; the rim a
    lighter blue on dark backgrounds."""
    s = size / 16
    circles = [(5.5 * s, 9.5 * s, 3.2 * s), (9.0 * s, 7.0 * s, 4.0 * s), (12.0 * s, 10.0 * s, 2.8 * s)]

    def inside(px, py, grow=0.0):
        if 5.5 * s <= px <= 12.0 * s and 7.5 * s <= py <= 12.8 * s + grow:
            return True
        return any((px - cx) ** 2 + (py - cy) ** 2 <= (r + grow) ** 2 for cx, cy, r in circles) and py <= 12.8 * s + grow

    def rim(px, py):
        return inside(px, py, 0.9 * s) and not inside(px, py)

    pixel = shade(inside, rim, (190, 220, 250), (130, 180, 245) if dark else (40, 100, 180))
    return [[pixel(x, y) for x in range(size)] for y in range(size)]


def server(size=16):
    """A server cabinet: two grey drawers with a green light each: the root of a remote device."""
    s = size / 16

    def body(px, py):
        return 3 * s <= px <= 13 * s and 1.5 * s <= py <= 14.5 * s

    def line(px, py):
        edge = body(px, py) and not (4 * s <= px <= 12 * s and 2.5 * s <= py <= 13.5 * s)
        divider = 3 * s <= px <= 13 * s and 7.5 * s <= py <= 8.5 * s
        return edge or divider

    def light(px, py):
        return any((px - 10.5 * s) ** 2 + (py - cy * s) ** 2 <= (1.1 * s) ** 2 for cy in (5, 11))

    base = shade(body, line, (200, 205, 212), (70, 75, 85))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b, a = base(x, y)
            lit = coverage(light, x, y)
            if lit:
                r, g, b = (round(r * (1 - lit) + 40 * lit), round(g * (1 - lit) + 190 * lit), round(b * (1 - lit) + 70 * lit))
            row.append((r, g, b, a))
        rows.append(row)
    return rows


def start_sync(size=32, dark=False):
    """Two green arrows chasing each other round a circle: a synchronisation, the notification-area icon.
    The rim stays a pixel wide at half the size, where the configuration list shows it; light green on
    dark backgrounds."""
    import math
    centre = size / 2
    outer, inner = size * 0.44, size * 0.25
    middle, half = (outer + inner) / 2, (outer - inner) / 2

    def inside(px, py, grow=0.0):
        u, v = px - centre, py - centre
        r = math.hypot(u, v)
        angle = math.degrees(math.atan2(v, u)) % 360  # clockwise on screen
        slack = math.degrees(grow / middle)
        for start in (20, 200):
            along = (angle - start + slack) % 360
            if along <= 130 + 2 * slack and abs(r - middle) <= half + grow:
                return True  # the shaft
            head = along - 130 - slack
            if 0 <= head <= 40 + 2 * slack:
                width = (half * 1.9 + grow) * (1 - max(head - slack, 0) / 40)
                if abs(r - middle) <= width:
                    return True
        return False

    return blend_shapes(size, [(lambda px, py: inside(px, py, size / 16), (160, 240, 160) if dark else (15, 95, 25)),
                               (inside, (70, 200, 70))])


# ---- the pictures of the item dialogs: rename, copy, delete and the synchronisation question

def in_rect(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def in_polygon(points):
    """Even-odd rule over the polygon's edges."""
    def inside(px, py):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def in_segment(ax, ay, bx, by, half_width):
    def inside(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= half_width ** 2
    return inside


def arrow(size, y, from_x, to_x, half_height):
    """A horizontal arrow from from_x to to_x (either way) at height y, in units of the picture."""
    s = size
    direction = 1 if to_x > from_x else -1
    head = half_height * 2.2 * s
    shaft = in_rect(min(from_x * s, to_x * s - direction * head), (y - half_height / 2) * s,
                    max(from_x * s, to_x * s - direction * head), (y + half_height / 2) * s)
    tip = in_polygon([(to_x * s, y * s), (to_x * s - direction * head, (y - half_height * 1.4) * s),
                      (to_x * s - direction * head, (y + half_height * 1.4) * s)])
    return lambda px, py: shaft(px, py) or tip(px, py)


def framed(inside, grow):
    """The shape with a rim of the given width around it."""
    return lambda px, py: any(inside(px + dx, py + dy) for dx in (-grow, 0, grow) for dy in (-grow, 0, grow))


GREEN, BLUE, RED, GREY, DARK = (60, 170, 70), (45, 110, 200), (210, 50, 45), (150, 155, 165), (60, 60, 70)
PAPER, YELLOW = (250, 250, 248), (245, 190, 40)

# The colours of the file grids' small pictures, by the suffix of the theme they are drawn for. They
# stand 3:1 off every row colour of their theme: the light ones off the deepest tint (the left side's
# (185,188,255)) as well as off white, the dark ones off the excluded rows' mid grey (108,108,108) as
# well as off the dark window. The light blue and green are deeper than the big pictures' for that;
# the sides are blue (left) and green (right), as the rows' tints are.
GRID_THEMES = {
    "": {"ink": DARK, "blue": (30, 85, 190), "green": (20, 110, 35), "red": (185, 30, 30), "grey": (95, 95, 95),
         "paper": (255, 255, 255), "box": (225, 225, 225), "yellow": (240, 200, 30), "yellow_rim": (110, 75, 0),
         "on_yellow": (40, 40, 40), "check_frame": (120, 120, 120), "check_paper": (255, 255, 255), "tick": (40, 40, 40),
         "hover_frame": (70, 110, 230), "hover_paper": (235, 242, 255)},
    "_dark": {"ink": (235, 235, 240), "blue": (170, 205, 255), "green": (130, 225, 130), "red": (255, 180, 170), "grey": (210, 210, 210),
              "paper": (40, 40, 45), "box": (40, 40, 45), "yellow": (240, 200, 30), "yellow_rim": (240, 200, 30),
              "on_yellow": (40, 40, 40), "check_frame": (215, 215, 215), "check_paper": (40, 40, 45), "tick": (235, 235, 240),
              "hover_frame": (170, 205, 255), "hover_paper": (45, 55, 80)},
}


def document(s, x0, y0, x1, y1, rim=GREY, paper=PAPER, line=(185, 190, 200), grow=None):
    """A sheet with lines in a rim of the given width (a thirty-second of the size by default)."""
    body = in_rect(x0 * s, y0 * s, x1 * s, y1 * s)
    lines = lambda px, py: body(px, py) and (x0 + 0.06) * s <= px <= (x1 - 0.06) * s and int((py / s - y0) * 16) % 3 == 2 and py < (y1 - 0.06) * s
    return [(framed(body, grow or s / 32), rim), (body, paper), (lines, line)]


# The rims of the item dialogs' pictures by theme: the documents' grey, the dark outlines and the
# arrow's and cross's deeper colours, light on dark backgrounds.
ITEM_RIMS = {False: {"paper": (110, 115, 125), "ink": DARK, "green": (30, 100, 40), "red": (120, 20, 20)},
             True: {"paper": (200, 205, 215), "ink": LIGHT_RIM, "green": (150, 225, 150), "red": (255, 195, 185)}}


def rename(size=48, dark=False):
    s, rim = size, ITEM_RIMS[dark]
    pencil = in_segment(0.48 * s, 0.78 * s, 0.9 * s, 0.36 * s, 0.07 * s)
    tip = in_segment(0.4 * s, 0.86 * s, 0.48 * s, 0.78 * s, 0.035 * s)
    return blend_shapes(size, document(s, 0.12, 0.08, 0.66, 0.92, rim["paper"]) + [(framed(pencil, s / 40), rim["ink"]), (pencil, YELLOW), (tip, DARK)])


def copy_to(size=48, dark=False):
    s, rim = size, ITEM_RIMS[dark]
    move = arrow(s, 0.72, 0.42, 0.96, 0.1)
    return blend_shapes(size, document(s, 0.06, 0.06, 0.5, 0.7, rim["paper"]) + document(s, 0.2, 0.18, 0.64, 0.84, rim["paper"]) +
                        [(framed(move, s / 40), rim["green"]), (move, GREEN)])


def bin_shapes(s, colour, rim=DARK):
    body = in_polygon([(0.2 * s, 0.28 * s), (0.8 * s, 0.28 * s), (0.72 * s, 0.94 * s), (0.28 * s, 0.94 * s)])
    lid = in_rect(0.14 * s, 0.16 * s, 0.86 * s, 0.25 * s)
    handle = in_rect(0.4 * s, 0.08 * s, 0.6 * s, 0.16 * s)
    ribs = lambda px, py: body(px, py) and 0.36 * s < py < 0.86 * s and any(abs(px - x * s) < 0.025 * s for x in (0.38, 0.5, 0.62))
    return [(framed(body, s / 32), rim), (body, colour), (ribs, DARK), (framed(lid, s / 32), rim), (lid, colour), (handle, rim)]


def delete_recycler(size=48, dark=False):
    return blend_shapes(size, bin_shapes(size, (120, 180, 110), ITEM_RIMS[dark]["ink"]))


def delete_permanently(size=48, dark=False):
    s, rim = size, ITEM_RIMS[dark]
    cross = lambda px, py: in_segment(0.45 * s, 0.5 * s, 0.95 * s, 0.95 * s, 0.07 * s)(px, py) or in_segment(0.95 * s, 0.5 * s, 0.45 * s, 0.95 * s, 0.07 * s)(px, py)
    return blend_shapes(size, document(s, 0.1, 0.06, 0.7, 0.9, rim["paper"]) + [(framed(cross, s / 32), rim["red"]), (cross, RED)])


def darker(colour, share=0.5):
    """The colour darkened to the share of each channel: the rim of a shape in its own colour."""
    return tuple(round(c * share) for c in colour)


def sync_arrows(size, upper, lower, rim=DARK, rim_width=None):
    """upper/lower: (colour, from_x, to_x) or None, each a horizontal arrow with a rim: a colour, "darker"
    for the arrow's own colour darkened, None for none."""
    layers = []
    for row, arrow_row in ((0.32, upper), (0.7, lower)):
        if arrow_row:
            colour, a, b = arrow_row
            shape = arrow(size, row, a, b, 0.13)
            if rim:
                layers.append((framed(shape, rim_width or size / 40), darker(colour) if rim == "darker" else rim))
            layers.append((shape, colour))
    return layers


def start_sync_selection(size=48):
    s = size
    frame = lambda px, py: in_rect(0.02 * s, 0.02 * s, 0.98 * s, 0.98 * s)(px, py) and not in_rect(0.08 * s, 0.08 * s, 0.92 * s, 0.92 * s)(px, py) \
        and int((px + py) / (s / 8)) % 2 == 0
    return blend_shapes(size, [(frame, BLUE)] + sync_arrows(size, (GREEN, 0.14, 0.86), (BLUE, 0.86, 0.14)))


def sync_variant(kind, size=16, dark=False):
    """The arrows of a synchronisation variant. At 16 pixels a rim of a fortieth is no rim: the light
    theme's is a pixel wide; on dark backgrounds the arrows are light and need none."""
    green, blue, yellow, ink = ((130, 225, 130), (150, 190, 250), YELLOW, (215, 215, 220)) if dark else (GREEN, BLUE, YELLOW, DARK)
    rim, rim_width = (None, None) if dark else ("darker", size / 16)
    arrows = lambda upper, lower: sync_arrows(size, upper, lower, rim, rim_width)
    if kind == "twoway":
        return blend_shapes(size, arrows((green, 0.05, 0.95), (green, 0.95, 0.05)))
    if kind == "mirror":
        bar = in_rect(0.84 * size, 0.1 * size, 0.96 * size, 0.9 * size)
        return blend_shapes(size, arrows((blue, 0.04, 0.8), (blue, 0.04, 0.8)) + [(bar, ink)])
    if kind == "update":
        return blend_shapes(size, arrows((green, 0.05, 0.95), None) + arrows(None, (green, 0.05, 0.95)))
    dot = lambda px, py: (px - size / 2) ** 2 + (py - size / 2) ** 2 <= (size * 0.16) ** 2
    return blend_shapes(size, arrows((yellow, 0.05, 0.95), (yellow, 0.95, 0.05)) + [(dot, ink)])


def sync_operation(kind, side, theme, size=16):
    """A small sign of the operation with an arrow towards the side it writes on, in the colours of
    GRID_THEMES[theme]: the sign in the colour of the change (created, updated or deleted)."""
    colours = GRID_THEMES[theme]
    s = size
    towards_left = side == "left"
    pointer = arrow(s, 0.8, 0.9 if towards_left else 0.1, 0.1 if towards_left else 0.9, 0.09)
    centre_x = 0.64 if towards_left else 0.36
    if kind == "create":
        sign = lambda px, py: (abs(px - centre_x * s) < 0.09 * s and 0.08 * s < py < 0.62 * s) or (abs(py - 0.35 * s) < 0.09 * s and abs(px - centre_x * s) < 0.27 * s)
        colour = colours["green"]
    elif kind == "update":
        sign = lambda px, py: in_segment((centre_x - 0.2) * s, 0.35 * s, centre_x * s, 0.15 * s, 0.08 * s)(px, py) or \
            in_segment(centre_x * s, 0.15 * s, (centre_x + 0.2) * s, 0.35 * s, 0.08 * s)(px, py) or abs(px - centre_x * s) < 0.08 * s and 0.15 * s < py < 0.6 * s
        colour = colours["blue"]
    else:
        sign = lambda px, py: in_segment((centre_x - 0.22) * s, 0.1 * s, (centre_x + 0.22) * s, 0.58 * s, 0.08 * s)(px, py) or \
            in_segment((centre_x + 0.22) * s, 0.1 * s, (centre_x - 0.22) * s, 0.58 * s, 0.08 * s)(px, py)
        colour = colours["red"]
    return blend_shapes(size, [(sign, colour), (pointer, colours["ink"])])


def data(size=16, dark=False):
    """Three stacked discs of a disk: bytes to copy; rimmed a pixel wide in dark blue, or in light blue
    on dark backgrounds."""
    s = size
    layers = []
    for top in (0.62, 0.38, 0.14):
        cap = lambda px, py, t=top: ((px - s / 2) / (0.4 * s)) ** 2 + ((py - (t + 0.1) * s) / (0.1 * s)) ** 2 <= 1
        body = lambda px, py, t=top, cap=cap: (abs(px - s / 2) <= 0.4 * s and t * s + 0.1 * s <= py <= (t + 0.24) * s) or \
            ((px - s / 2) / (0.4 * s)) ** 2 + ((py - (t + 0.24) * s) / (0.1 * s)) ** 2 <= 1 or cap(px, py)
        layers += [(framed(body, s / 16), (180, 210, 250) if dark else (30, 60, 120)), (body, (110, 150, 210)), (cap, (170, 200, 240))]
    return blend_shapes(size, layers)


def draw_item_dialog_pictures(out):
    pictures = {"start_sync_selection": start_sync_selection()}
    for kind in ("create", "update", "delete"):
        for side in ("left", "right"):
            for theme in GRID_THEMES:
                pictures[f"so_{kind}_{side}_sicon{theme}"] = sync_operation(kind, side, theme)
    for name, rows in pictures.items():
        write_png(os.path.join(out, f"{name}.png"), len(rows[0]), len(rows), rows)
    themed = {"data": lambda dark: data(dark=dark), "rename": lambda dark: rename(dark=dark), "copy_to": lambda dark: copy_to(dark=dark),
              "delete_recycler": lambda dark: delete_recycler(dark=dark), "delete_permanently": lambda dark: delete_permanently(dark=dark)}
    for kind in ("twoway", "mirror", "update", "custom"):
        themed[f"sync_{kind}"] = lambda dark, kind=kind: sync_variant(kind, dark=dark)
    write_for_themes(out, themed)


# ---- Nightwatcher's pictures: its own icon, the folder rows' add and remove, the command line

def start_nwt(size=32, dark=False):
    """A blue eye with a dark pupil on a dark blue disc: a watcher of folders, Nightwatcher's own icon;
    on dark backgrounds the disc has a light rim."""
    import math
    c = size / 2

    def disc(px, py):
        return math.hypot(px - c, py - c) <= size * 0.47

    def eye(px, py, grow=0.0):
        # Two arcs meeting at the corners of the eye.
        u, v = (px - c) / (size * 0.42 + grow), (py - c) / (size * 0.42 + grow)
        return abs(u) <= 1 and abs(v) <= 0.55 * (1 - u * u)

    def iris(px, py):
        return math.hypot(px - c, py - c) <= size * 0.17

    def pupil(px, py):
        return math.hypot(px - c, py - c) <= size * 0.08

    rim = [(disc, (150, 170, 225)), (lambda px, py: math.hypot(px - c, py - c) <= size * 0.47 - max(1.0, size / 16), (40, 50, 90))] if dark else \
        [(disc, (40, 50, 90))]
    return blend_shapes(size, rim + [(lambda px, py: eye(px, py, size / 24), (20, 25, 45)), (eye, (235, 240, 250)),
                                     (iris, (50, 120, 210)), (pupil, (15, 20, 35))])


def item_add(size=16, dark=False):
    """A green plus: add a row; light green on dark backgrounds. Its edges lie on whole pixels of the
    16-pixel picture, so that the rim stays whole when the display scale enlarges it."""
    s = size
    bar = lambda px, py: (7 / 16 * s <= px <= 9 / 16 * s and 3 / 16 * s <= py <= 13 / 16 * s) or \
        (3 / 16 * s <= px <= 13 / 16 * s and 7 / 16 * s <= py <= 9 / 16 * s)
    rim, fill = ((100, 200, 100), (160, 240, 160)) if dark else ((10, 80, 20), (70, 190, 70))
    return blend_shapes(size, [(framed(bar, s / 16), rim), (bar, fill)])


def item_remove(size=16, dark=False):
    """A red minus: remove a row; light red on dark backgrounds. Its edges lie on whole pixels, as the
    plus's do."""
    s = size
    bar = in_rect(3 / 16 * s, 7 / 16 * s, 13 / 16 * s, 9 / 16 * s)
    rim, fill = ((240, 110, 100), (255, 165, 155)) if dark else ((120, 20, 20), (220, 60, 50))
    return blend_shapes(size, [(framed(bar, s / 16), rim), (bar, fill)])


def command_line(size=20, dark=False):
    """A dark terminal window with a prompt: the command to run; its frame light on dark backgrounds."""
    s = size
    window = in_rect(0.05 * s, 0.15 * s, 0.95 * s, 0.85 * s)
    title = in_rect(0.05 * s, 0.15 * s, 0.95 * s, 0.3 * s)
    prompt = lambda px, py: in_segment(0.2 * s, 0.42 * s, 0.38 * s, 0.55 * s, 0.05 * s)(px, py) or \
        in_segment(0.38 * s, 0.55 * s, 0.2 * s, 0.68 * s, 0.05 * s)(px, py) or in_rect(0.45 * s, 0.64 * s, 0.7 * s, 0.7 * s)(px, py)
    return blend_shapes(size, [(framed(window, s / 20), (185, 190, 205) if dark else (60, 65, 75)), (window, (30, 32, 40)), (title, (120, 125, 140)),
                               (prompt, (90, 220, 110))])


def draw_monitor_pictures(out):
    write_for_themes(out, {"start_nwt": lambda dark: start_nwt(dark=dark), "item_add": lambda dark: item_add(dark=dark),
                           "item_remove": lambda dark: item_remove(dark=dark), "command_line": lambda dark: command_line(dark=dark)})


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (16, 48, 128):
        write_png(os.path.join(out, f"file_link_{size}.png"), size, size, link_overlay(size))
    write_png(os.path.join(out, "flag_usa.png"), 24, 16, flag_usa())
    write_for_themes(out, {"server": lambda dark: rimmed(server(), LIGHT_RIM) if dark else server(),
                           "msg_warning": lambda dark: msg_warning(dark=dark), "msg_error": lambda dark: msg_error(dark=dark),
                           "start_sync": lambda dark: start_sync(dark=dark), "cloud_small": lambda dark: cloud_small(dark=dark)})
    draw_item_dialog_pictures(out)
    draw_monitor_pictures(out)


if __name__ == "__main__":
    main()
