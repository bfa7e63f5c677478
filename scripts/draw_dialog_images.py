#!/usr/bin/python3
"""Draws the pictures of the About boxes and the online storage set-up into resources/icons (logo, the
program's name lettered for the header beside the program's picture, Nightwatcher's picture at the
size of a popup's, link buttons, each in a light and a dark form where the appearance matters;
accounts, drives, the cloud and the speed mark) and the About box's picture resources/Animal.dat, a
JPEG made with cjpeg from a drawn owl. Run again after changing a drawing:
    scripts/draw_dialog_images.py resources
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import DARK_RIM, LIGHT_RIM, blend_over, blend_shapes, coverage, rimmed, start_nwt, write_for_themes, write_png  # noqa: E402
from draw_lettering import lettering  # noqa: E402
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


def header(height, dark):
    """The program's name, lettered in the ink of the appearance: the About box shows it beside the
    program's picture (Mirrorwright.png at the same height)."""
    ink = (225, 232, 245) if dark else (30, 60, 120)
    return lettering("Mirrorwright", round(height * 0.54), ink, height=height)


def nightwatcher_logo(size, dark):
    """Nightwatcher's own picture at the size of a popup's; on dark a light ring keeps its dark disc apart
    from the background."""
    picture = start_nwt(size)
    if not dark:
        return picture
    ring = blend_shapes(size, [(disc(size / 2, size / 2, size * 0.495), (150, 160, 195))])
    return [[front if front[3] == 255 else blend_over(front, back) for front, back in zip(front_row, back_row)]
            for front_row, back_row in zip(picture, ring)]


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


def person(size, extra=None, dark=False):
    """A head and shoulders; extra: None, "add" (a green plus) or "remove" (a red minus). The shoulders
    end at the picture's edge, where no rim goes round them: on dark backgrounds they are a lighter blue."""
    s = size / 20
    body = (140, 175, 230) if dark else (70, 110, 170)
    layers = [(disc(8 * s, 6 * s, 3.6 * s), body),
              (ellipse(8 * s, 17 * s, 6.5 * s, 6 * s), body)]
    if extra == "add":
        layers += [(disc(15 * s, 15 * s, 4.8 * s), (40, 160, 70)), (box(12.5 * s, 14.2 * s, 17.5 * s, 15.8 * s), (255, 255, 255)),
                   (box(14.2 * s, 12.5 * s, 15.8 * s, 17.5 * s), (255, 255, 255))]
    elif extra == "remove":
        layers += [(disc(15 * s, 15 * s, 4.8 * s), (200, 50, 40)), (box(12.5 * s, 14.2 * s, 17.5 * s, 15.8 * s), (255, 255, 255))]
    return blend_shapes(size, layers)


def drive(size=20):
    """A flat disk drive with a light."""
    s = size / 20
    return blend_shapes(size, [(box(2 * s, 6 * s, 18 * s, 14 * s), (110, 115, 125)), (box(3 * s, 7 * s, 17 * s, 13 * s), (190, 195, 205)),
                               (disc(14.5 * s, 10 * s, 1.4 * s), (40, 190, 70))])


def online_drive(size=24):
    """A triangle of three coloured bands: a drive of files online."""
    s = size / 24
    return blend_shapes(size, [
        (triangle([(8 * s, 3 * s), (16 * s, 3 * s), (4 * s, 16 * s)]), (60, 150, 90)),
        (triangle([(16 * s, 3 * s), (22 * s, 16 * s), (14 * s, 16 * s)]), (240, 190, 50)),
        (box(4 * s, 16 * s, 22 * s, 21 * s), (60, 120, 210)),
    ])


def cloud(size=48):
    """A large cloud over a folder: the header of the online storage set-up."""
    s = size / 48
    shape = [disc(16 * s, 26 * s, 9 * s), disc(26 * s, 19 * s, 12 * s), disc(35 * s, 27 * s, 8 * s), box(16 * s, 24 * s, 35 * s, 35 * s)]
    return blend_shapes(size, [(lambda px, py: any(f(px, py) for f in shape), (60, 120, 200)),
                               (lambda px, py: any(f(px, py) for f in [disc(16 * s, 26 * s, 7.5 * s), disc(26 * s, 19 * s, 10.5 * s),
                                                                       disc(35 * s, 27 * s, 6.5 * s), box(16 * s, 25 * s, 35 * s, 33.5 * s)]),
                                (200, 225, 250))])


def speed(size=32):
    """A speedometer arc with its needle far to the right."""
    s = size / 32
    def upper(inside):
        return lambda px, py: py <= 20 * s and inside(px, py)
    return blend_shapes(size, [(upper(disc(16 * s, 18 * s, 13 * s)), (70, 75, 85)), (upper(disc(16 * s, 18 * s, 10.5 * s)), (235, 238, 242)),
                               (near_segment(16 * s, 18 * s, 24 * s, 10 * s, 1.4 * s), (210, 60, 40)), (disc(16 * s, 18 * s, 2.2 * s), (70, 75, 85))])


def globe(s, cx, cy):
    return [(disc(cx * s, cy * s, 19 * s), (40, 110, 200)), (disc(cx * s, cy * s, 16.5 * s), (170, 210, 250)),
            (box((cx - 17) * s, (cy - 1) * s, (cx + 17) * s, (cy + 1) * s), (40, 110, 200)),
            (ellipse(cx * s, cy * s, 7 * s, 16.5 * s), (120, 175, 235))]


def internet(size=48):
    """A blue globe: something comes from the internet."""
    return blend_shapes(size, globe(size / 48, 24, 24))


def update_check(size=48):
    """A blue globe with a green tick: the version was looked up."""
    s = size / 48
    return blend_shapes(size, globe(s, 22, 22) + [(disc(35 * s, 35 * s, 11 * s), (40, 160, 70)),
                               (near_segment(29.5 * s, 35 * s, 33.5 * s, 39.5 * s, 1.8 * s), (255, 255, 255)),
                               (near_segment(33.5 * s, 39.5 * s, 40.5 * s, 30 * s, 1.8 * s), (255, 255, 255))])


def heart(size=30):
    """A red heart."""
    s = size / 30
    return blend_shapes(size, [(disc(10 * s, 11 * s, 6.5 * s), (210, 40, 60)), (disc(20 * s, 11 * s, 6.5 * s), (210, 40, 60)),
                               (triangle([(4 * s, 13.5 * s), (26 * s, 13.5 * s), (15 * s, 26 * s)]), (210, 40, 60))])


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


# The dialogs' pictures: name => (draw(dark), whether the light form needs a rim). On dark backgrounds
# each has a light rim; on light ones those whose yellow, green or light grey edges fall below 3:1 a
# dark one.
DIALOG_PICTURES = {
    "update_check": (lambda dark: update_check(), True), "internet": (lambda dark: internet(), False),
    "mwr_forum": (lambda dark: forum(), False), "mwr_email": (lambda dark: email(), False),
    "user": (lambda dark: person(20, dark=dark), False), "user_add": (lambda dark: person(20, "add", dark), True),
    "user_remove": (lambda dark: person(20, "remove", dark), False), "drive": (lambda dark: drive(), False),
    "google_drive": (lambda dark: online_drive(), True), "cloud": (lambda dark: cloud(), False), "speed": (lambda dark: speed(), True),
}


def themed(draw, rim_on_light, rim_width=1):
    def picture(dark):
        rows = draw(dark)
        return rimmed(rows, LIGHT_RIM, rim_width) if dark else (rimmed(rows, DARK_RIM, rim_width) if rim_on_light else rows)
    return picture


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
        name_picture = header(48, dark)
        write_png(os.path.join(icons, f"mwr-header-{name}.png"), len(name_picture[0]), len(name_picture), name_picture)
        write_png(os.path.join(icons, f"nwt-logo-{name}.png"), 48, 48, nightwatcher_logo(48, dark))
    write_for_themes(icons, {name: themed(draw, rim_on_light) for name, (draw, rim_on_light) in DIALOG_PICTURES.items()})
    # The heart beside Auto-update is shrunk to 16 DIP: a rim of two pixels keeps one there.
    write_for_themes(icons, {"mwr_heart": themed(lambda dark: heart(), False, 2)})
    write_jpeg(os.path.join(resources, "Animal.dat"), owl())


if __name__ == "__main__":
    main()
