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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (16, 48, 128):
        write_png(os.path.join(out, f"file_link_{size}.png"), size, size, link_overlay(size))
    write_png(os.path.join(out, "flag_usa.png"), 24, 16, flag_usa())
    write_png(os.path.join(out, "msg_warning.png"), 48, 48, msg_warning())
    write_png(os.path.join(out, "msg_error.png"), 48, 48, msg_error())


if __name__ == "__main__":
    main()
