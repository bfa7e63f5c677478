#!/usr/bin/python3
"""Draws the program's own pictures into resources/icons as PNG files with alpha, each at its 100 % size.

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
    """Thirteen stripes, red first, with a blue canton of dots at the upper left."""
    red, white, blue = (178, 34, 52), (255, 255, 255), (60, 59, 110)
    canton_w, canton_h = width * 2 // 5, height * 7 // 13 + 1

    def stripe_colour(py):
        return red if int(py * 13 / height) % 2 == 0 else white

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < canton_w and y < canton_h:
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


def msg_warning(size=48):
    """A yellow triangle with a rounded dark rim and a black exclamation mark: a popup's warning."""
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

    return blend_shapes(size, [(in_triangle, (150, 100, 0)),
                               (lambda px, py: in_triangle(px, py, rim), (252, 196, 25)),
                               (in_bar, (20, 20, 20)), (in_dot, (20, 20, 20))])


def msg_error(size=48):
    """A red disc with a darker rim and a white cross: a popup's error."""
    centre, radius = size / 2, size * 0.46

    def in_disc(px, py, inset=0.0):
        return (px - centre) ** 2 + (py - centre) ** 2 <= (radius - inset) ** 2

    def in_cross(px, py):
        u, v = px - centre, py - centre
        arm = size * 0.22
        return (abs(u - v) <= size * 0.07 or abs(u + v) <= size * 0.07) and abs(u) <= arm and abs(v) <= arm

    return blend_shapes(size, [(in_disc, (150, 20, 20)),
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


def cloud_small(size=16):
    """A cloud of three bulges over a flat base, light blue with a darker rim: online storage."""
    s = size / 16
    circles = [(5.5 * s, 9.5 * s, 3.2 * s), (9.0 * s, 7.0 * s, 4.0 * s), (12.0 * s, 10.0 * s, 2.8 * s)]

    def inside(px, py, grow=0.0):
        if 5.5 * s <= px <= 12.0 * s and 7.5 * s <= py <= 12.8 * s + grow:
            return True
        return any((px - cx) ** 2 + (py - cy) ** 2 <= (r + grow) ** 2 for cx, cy, r in circles) and py <= 12.8 * s + grow

    def rim(px, py):
        return inside(px, py, 0.9 * s) and not inside(px, py)

    pixel = shade(inside, rim, (190, 220, 250), (40, 100, 180))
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


def start_sync(size=32):
    """Two green arrows chasing each other round a circle: a synchronisation, the notification-area icon."""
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

    return blend_shapes(size, [(lambda px, py: inside(px, py, size / 20), (20, 110, 30)),
                               (inside, (70, 200, 70))])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (16, 48, 128):
        write_png(os.path.join(out, f"file_link_{size}.png"), size, size, link_overlay(size))
    write_png(os.path.join(out, "flag_usa.png"), 24, 16, flag_usa())
    write_png(os.path.join(out, "cloud_small.png"), 16, 16, cloud_small())
    write_png(os.path.join(out, "server.png"), 16, 16, server())
    write_png(os.path.join(out, "msg_warning.png"), 48, 48, msg_warning())
    write_png(os.path.join(out, "msg_error.png"), 48, 48, msg_error())
    write_png(os.path.join(out, "start_sync.png"), 32, 32, start_sync())


if __name__ == "__main__":
    main()
