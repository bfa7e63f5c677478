#!/usr/bin/python3
"""Draws the About box's pictures into resources/icons (logo, banner, link buttons; each in a light and
a dark form where the appearance matters) and its picture resources/Animal.dat, a JPEG made with
cjpeg from a drawn owl. Run again after changing a drawing:
    scripts/draw_about_images.py resources
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import blend_shapes, coverage, write_png  # noqa: E402
from draw_view_icons import box, disc, frame, near_segment, triangle  # noqa: E402


def ellipse(cx, cy, rx, ry):
    return lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1


def blend_rect(width, height, layers, background=None):
    """blend_shapes for a non-square picture; background: an opaque colour under everything."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = list(background) if background else [0.0, 0.0, 0.0]
            alpha = 1.0 if background else 0.0
            for inside, rgb in layers:
                a = coverage(inside, x, y, 2)
                if a == 0:
                    continue
                out_alpha = a + alpha * (1 - a)
                colour = [(rgb[i] * a + colour[i] * alpha * (1 - a)) / out_alpha for i in range(3)]
                alpha = out_alpha
            row.append((round(colour[0]), round(colour[1]), round(colour[2]), round(255 * alpha)))
        rows.append(row)
    return rows


def logo(size, dark):
    """Two mirrored blue halves of a folder around a bright axis: the program's mark."""
    s = size / 64
    rim = (230, 235, 245) if dark else (30, 60, 120)
    return blend_shapes(size, [
        (disc(32 * s, 32 * s, 30 * s), rim),
        (disc(32 * s, 32 * s, 27 * s), (40, 110, 200)),
        (triangle([(10 * s, 20 * s), (29 * s, 32 * s), (10 * s, 44 * s)]), (250, 250, 255)),
        (triangle([(54 * s, 20 * s), (35 * s, 32 * s), (54 * s, 44 * s)]), (170, 210, 250)),
        (box(31 * s, 10 * s, 33 * s, 54 * s), (255, 210, 60)),
    ])


def header(width, height, dark):
    """A banner of mirrored waves beside the logo's colours."""
    ink = (220, 230, 245) if dark else (30, 60, 120)
    layers = [(box(0, height * 0.45, width, height * 0.55), ink)]
    for i in range(6):
        cx = width * (0.1 + 0.16 * i)
        layers.append((ellipse(cx, height * 0.3, width * 0.06, height * 0.18), (40, 110, 200)))
        layers.append((ellipse(cx, height * 0.7, width * 0.06, height * 0.18), (170, 210, 250)))
    return blend_rect(width, height, layers)


def forum(size=24):
    """A speech bubble with three dots."""
    s = size / 24
    return blend_shapes(size, [
        (ellipse(12 * s, 10 * s, 10.5 * s, 7.5 * s), (40, 110, 200)),
        (triangle([(6 * s, 14 * s), (11 * s, 16 * s), (4 * s, 22 * s)]), (40, 110, 200)),
        (disc(7.5 * s, 10 * s, 1.6 * s), (255, 255, 255)),
        (disc(12 * s, 10 * s, 1.6 * s), (255, 255, 255)),
        (disc(16.5 * s, 10 * s, 1.6 * s), (255, 255, 255)),
    ])


def email(size=24):
    """A closed envelope."""
    s = size / 24
    return blend_shapes(size, [
        (box(2 * s, 5 * s, 22 * s, 19 * s), (245, 240, 225)),
        (frame(2 * s, 5 * s, 22 * s, 19 * s, 1.2 * s), (120, 100, 70)),
        (near_segment(2.5 * s, 5.5 * s, 12 * s, 13 * s, 0.8 * s), (120, 100, 70)),
        (near_segment(21.5 * s, 5.5 * s, 12 * s, 13 * s, 0.8 * s), (120, 100, 70)),
    ])


def owl(width=420, height=260):
    """An owl on a branch at dusk: the About box's picture."""
    cx = width / 2
    brown, light, eye = (120, 85, 55), (200, 170, 120), (250, 200, 60)
    layers = [
        (ellipse(width * 0.8, height * 0.2, 28, 28), (250, 240, 200)),
        (box(0, height * 0.84, width, height * 0.88), (90, 60, 35)),
        (ellipse(cx, height * 0.55, 70, 90), brown),
        (ellipse(cx, height * 0.62, 45, 60), light),
        (triangle([(cx - 60, height * 0.2), (cx - 40, height * 0.02), (cx - 20, height * 0.2)]), brown),
        (triangle([(cx + 20, height * 0.2), (cx + 40, height * 0.02), (cx + 60, height * 0.2)]), brown),
        (disc(cx - 28, height * 0.33, 22), (255, 255, 255)),
        (disc(cx + 28, height * 0.33, 22), (255, 255, 255)),
        (disc(cx - 28, height * 0.33, 13), eye),
        (disc(cx + 28, height * 0.33, 13), eye),
        (disc(cx - 28, height * 0.33, 6), (20, 20, 20)),
        (disc(cx + 28, height * 0.33, 6), (20, 20, 20)),
        (triangle([(cx - 8, height * 0.42), (cx + 8, height * 0.42), (cx, height * 0.52)]), (230, 150, 40)),
    ]
    return blend_rect(width, height, layers, background=(40, 50, 90))


def write_jpeg(path, pixels):
    height, width = len(pixels), len(pixels[0])
    ppm = b"P6\n%d %d\n255\n" % (width, height) + bytes(c for row in pixels for px in row for c in px[:3])
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "85"], input=ppm, stdout=out, check=True)


def main():
    resources = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    icons = os.path.join(resources, "icons")
    for name, dark in (("light", False), ("dark", True)):
        write_png(os.path.join(icons, f"mwr-logo-{name}.png"), 64, 64, logo(64, dark))
        write_png(os.path.join(icons, f"mwr-header-{name}.png"), 300, 48, header(300, 48, dark))
    write_png(os.path.join(icons, "mwr_forum.png"), 24, 24, forum())
    write_png(os.path.join(icons, "mwr_email.png"), 24, 24, email())
    write_jpeg(os.path.join(resources, "Animal.dat"), owl())


if __name__ == "__main__":
    main()
