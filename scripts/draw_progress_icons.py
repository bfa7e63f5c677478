#!/usr/bin/python3
"""Draws the pictures of the progress displays into resources/icons, from simple shapes like
draw_icons.py (whose helpers it uses), for each theme (draw_icons.THEMES) where the dark one needs its
own drawing; run again after changing a drawing:
    scripts/draw_progress_icons.py resources/icons
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import DARK_PAPER, GRID_THEMES, LIGHT_BLUE, blend_shapes, rimmed, write_for_themes, write_png  # noqa: E402


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda px, py: r_in * r_in <= (px - cx) ** 2 + (py - cy) ** 2 <= r_out * r_out


def box(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def segment(x0, y0, x1, y1, width):
    """A thick line from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(px, py):
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
        return (px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring sector, angles clockwise from the top."""
    def inside(px, py):
        d = math.hypot(px - cx, py - cy)
        if abs(d - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(px - cx, cy - py)) % 360
        return start_deg <= angle <= end_deg
    return inside


def triangle(a, b, c):
    def sign(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def inside(px, py):
        p = (px, py)
        d1, d2, d3 = sign(p, a, b), sign(p, b, c), sign(p, c, a)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


def badge(size, fill, rim, marks):
    """A disc with a rim and white marks in front: the result and status pictures."""
    c, r = size / 2, size * 0.47
    return blend_shapes(size, [(disc(c, c, r), rim), (disc(c, c, r - size / 16), fill)] + [(m, (255, 255, 255)) for m in marks])


# The rims and lines on dark backgrounds, a shade below draw_icons.LIGHT_RIM.
LIGHT_RIM = (205, 210, 222)


def result_success(size=32, dark=False):
    s = size
    return badge(s, (60, 170, 70), (130, 220, 140) if dark else (30, 110, 40), [segment(s * 0.28, s * 0.52, s * 0.44, s * 0.68, s * 0.11),
                                                                                segment(s * 0.44, s * 0.68, s * 0.73, s * 0.34, s * 0.11)])


def result_warning(size=32):
    s = size
    return blend_shapes(s, [(triangle((s / 2, s * 0.05), (s * 0.97, s * 0.93), (s * 0.03, s * 0.93)), (150, 100, 0)),
                            (triangle((s / 2, s * 0.14), (s * 0.88, s * 0.88), (s * 0.12, s * 0.88)), (252, 196, 25)),
                            (box(s * 0.45, s * 0.35, s * 0.55, s * 0.66), (20, 20, 20)), (disc(s / 2, s * 0.77, s * 0.06), (20, 20, 20))])


def result_error(size=32, dark=False):
    s = size
    return badge(s, (220, 50, 47), (250, 130, 120) if dark else (150, 20, 20), [segment(s * 0.32, s * 0.32, s * 0.68, s * 0.68, s * 0.12),
                                                                                segment(s * 0.68, s * 0.32, s * 0.32, s * 0.68, s * 0.12)])


def status_pause(size=32):
    s = size
    return badge(s, (240, 160, 30), (160, 100, 10), [box(s * 0.34, s * 0.28, s * 0.45, s * 0.72), box(s * 0.55, s * 0.28, s * 0.66, s * 0.72)])


def status_scanning(size=32, dark=False):
    """A magnifying glass: the folders are being read."""
    s = size
    rim = (140, 175, 230) if dark else (60, 90, 140)
    return blend_shapes(s, [(ring(s * 0.42, s * 0.42, s * 0.32, s * 0.22), rim),
                            (disc(s * 0.42, s * 0.42, s * 0.22), (200, 225, 250)),
                            (segment(s * 0.64, s * 0.64, s * 0.9, s * 0.9, s * 0.14), rim)])


def status_binary_compare(size=32, dark=False):
    """Two sheets side by side with an equals sign: contents compared byte by byte."""
    s = size
    rim, paper, sign = (LIGHT_RIM, DARK_PAPER, LIGHT_BLUE) if dark else ((90, 90, 100), (250, 250, 250), (40, 120, 200))
    return blend_shapes(s, [(box(s * 0.05, s * 0.12, s * 0.42, s * 0.88), rim), (box(s * 0.09, s * 0.16, s * 0.38, s * 0.84), paper),
                            (box(s * 0.58, s * 0.12, s * 0.95, s * 0.88), rim), (box(s * 0.62, s * 0.16, s * 0.91, s * 0.84), paper),
                            (box(s * 0.44, s * 0.38, s * 0.56, s * 0.45), sign), (box(s * 0.44, s * 0.55, s * 0.56, s * 0.62), sign)])


def status_syncing(size=32):
    """Two arrows chasing each other round a circle: items being copied."""
    s = size
    c, r, w = s / 2, s * 0.33, s * 0.13
    head = s * 0.16
    return blend_shapes(s, [(arc(c, c, r, w, 20, 160), (40, 150, 60)), (arc(c, c, r, w, 200, 340), (40, 150, 60)),
                            (triangle((c + r + head, c - head * 0.3), (c + r - head, c - head * 0.3), (c + r, c + head)), (40, 150, 60)),
                            (triangle((c - r - head, c + head * 0.3), (c - r + head, c + head * 0.3), (c - r, c - head)), (40, 150, 60))])


def time_clock(size=16, dark=False):
    s = size
    rim, paper, hands = (LIGHT_RIM, DARK_PAPER, (230, 230, 235)) if dark else ((60, 70, 90), (250, 250, 250), (40, 40, 40))
    return blend_shapes(s, [(disc(s / 2, s / 2, s * 0.47), rim), (disc(s / 2, s / 2, s * 0.38), paper),
                            (segment(s / 2, s / 2, s / 2, s * 0.22, s * 0.1), hands),
                            (segment(s / 2, s / 2, s * 0.72, s * 0.6, s * 0.1), hands)])


def error_retry(size=16, dark=False):
    """A circular arrow: an error is tried again."""
    s = size
    c, r, w = s / 2, s * 0.32, s * 0.14
    blue = LIGHT_BLUE if dark else (40, 110, 200)
    return blend_shapes(s, [(arc(c, c, r, w, 60, 360), blue),
                            (triangle((c - s * 0.02, s * 0.02), (c + s * 0.3, c - r), (c - s * 0.02, c - r * 2 + s * 0.06)), blue)])


def error_ignore_active(size=16, dark=False):
    """A red error disc crossed out by a grey bar: errors are ignored. On dark backgrounds the disc is a
    lighter red and the bar light grey."""
    s = size
    red, bar = ((240, 95, 85), (215, 215, 220)) if dark else ((220, 50, 47), (90, 90, 90))
    return blend_shapes(s, [(disc(s / 2, s / 2, s * 0.42), red), (box(s * 0.44, s * 0.2, s * 0.56, s * 0.6), (255, 255, 255)),
                            (disc(s / 2, s * 0.74, s * 0.07), (255, 255, 255)), (segment(s * 0.08, s * 0.92, s * 0.92, s * 0.08, s * 0.13), bar)])


def minimize_to_tray(size=24, dark=False):
    """A window shrinking down into a bar at the bottom right."""
    s = size
    frame, inside, blue = (LIGHT_RIM, DARK_PAPER, LIGHT_BLUE) if dark else ((70, 80, 100), (235, 240, 248), (40, 110, 200))
    return blend_shapes(s, [(box(s * 0.05, s * 0.05, s * 0.7, s * 0.6), frame), (box(s * 0.1, s * 0.18, s * 0.65, s * 0.55), inside),
                            (segment(s * 0.45, s * 0.45, s * 0.82, s * 0.82, s * 0.1), blue),
                            (triangle((s * 0.9, s * 0.9), (s * 0.58, s * 0.9), (s * 0.9, s * 0.58)), blue),
                            (box(s * 0.05, s * 0.92, s * 0.95, s * 0.99), frame)])


def progress(size=16, dark=False):
    """Two bars of different length in their frames: the progress page. The frames are what stands off
    the tab: dark grey on light backgrounds, light grey on dark ones."""
    s = size
    frame, track = (LIGHT_RIM, DARK_PAPER) if dark else ((95, 100, 110), (225, 228, 232))
    bars = []
    for top, bottom, end, colour in ((0.15, 0.47, 0.7, (40, 150, 60)), (0.55, 0.87, 0.4, (40, 110, 200))):
        bars += [(box(0, s * top, s, s * bottom), frame), (box(s / 16, s * top + s / 16, s - s / 16, s * bottom - s / 16), track),
                 (box(s / 16, s * top + s / 16, s * end, s * bottom - s / 16), colour)]
    return blend_shapes(s, bars)


def program_icon(size=128, dark=False):
    """The program's picture: two folders facing each other across a pair of arrows. On light backgrounds
    in a deep amber rim, where the folders' amber keeps no outline on white (still a pixel wide at 48);
    on dark ones the amber is outline enough."""
    s = size
    picture = blend_shapes(s, [(box(s * 0.04, s * 0.22, s * 0.44, s * 0.82), (200, 150, 40)), (box(s * 0.04, s * 0.16, s * 0.22, s * 0.26), (200, 150, 40)),
                            (box(s * 0.56, s * 0.22, s * 0.96, s * 0.82), (200, 150, 40)), (box(s * 0.78, s * 0.16, s * 0.96, s * 0.26), (200, 150, 40)),
                            (segment(s * 0.3, s * 0.42, s * 0.66, s * 0.42, s * 0.08), (30, 100, 190)),
                            (triangle((s * 0.76, s * 0.42), (s * 0.64, s * 0.32), (s * 0.64, s * 0.52)), (30, 100, 190)),
                            (segment(s * 0.34, s * 0.64, s * 0.7, s * 0.64, s * 0.08), (40, 150, 60)),
                            (triangle((s * 0.24, s * 0.64), (s * 0.36, s * 0.54), (s * 0.36, s * 0.74)), (40, 150, 60))])
    return picture if dark else rimmed(picture, (125, 85, 15), round(s / 40))


def file_count(colours, size=16):
    """A sheet with a folded corner and a rim that stands off the progress panes: the files counted."""
    s = size / 16
    sheet = lambda px, py: 2.5 * s <= px <= 13.5 * s and 1 * s <= py <= 15 * s and px - 9.5 * s <= py - 1 * s
    inner = lambda px, py: 4 * s <= px <= 12 * s and 2.5 * s <= py <= 13.5 * s and px - 9 * s <= py - 2.5 * s
    fold = lambda px, py: 9.5 * s <= px <= 13.5 * s and 1 * s <= py <= 5 * s and px - 9.5 * s <= py - 1 * s
    lines = lambda px, py: inner(px, py) and 5.5 * s <= px <= 10.5 * s and any(abs(py - y * s) <= 0.5 * s for y in (8, 10.5))
    return blend_shapes(size, [(sheet, colours["grey"]), (inner, colours["paper"]), (fold, colours["grey"]), (lines, colours["grey"])])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "result_warning": (32, result_warning), "status_pause": (32, status_pause), "status_syncing": (32, status_syncing),
    }
    for name, (size, draw) in pictures.items():
        write_png(os.path.join(out, name + ".png"), size, size, draw(size))
    themed = {"result_success": (32, result_success), "result_error": (32, result_error), "status_scanning": (32, status_scanning),
              "status_binary_compare": (32, status_binary_compare), "time": (16, time_clock), "error_retry": (16, error_retry),
              "error_ignore_active": (16, error_ignore_active), "minimize_to_tray": (24, minimize_to_tray), "progress": (16, progress),
              "Mirrorwright": (128, program_icon)}
    write_for_themes(out, {name: lambda dark, size=size, draw=draw: draw(size, dark) for name, (size, draw) in themed.items()})
    # beside the item counts, on the panes' button face: drawn for each theme, as the file grids' are
    for theme, colours in GRID_THEMES.items():
        write_png(os.path.join(out, f"file_count{theme}.png"), 16, 16, file_count(colours))


if __name__ == "__main__":
    main()
