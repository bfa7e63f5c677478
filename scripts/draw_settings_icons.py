#!/usr/bin/python3
"""Draws the pictures of the synchronisation settings dialog (page tabs, comparison variants, filter,
versioning, database, notification, file manager) into resources/icons, with the shape helpers of
draw_icons.py; those the main window's buttons show come for each theme (draw_icons.THEMES). Run
again after changing a drawing:
    scripts/draw_settings_icons.py resources/icons
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import (BLUE, DARK, GREEN, GREY, PAPER, RED, YELLOW, arrow, blend_shapes, darker, document, framed,  # noqa: E402
                        in_polygon, in_rect, in_segment, DARK_PAPER, DARK_RIM, DEEP_GREEN, LIGHT_BLUE, LIGHT_GREEN, rimmed,
                        write_for_themes, write_png)

# The rims on dark backgrounds, a shade above draw_icons.LIGHT_RIM.
LIGHT_RIM = (215, 218, 228)


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r ** 2


def ring(cx, cy, r, width):
    return lambda px, py: (r - width) ** 2 <= (px - cx) ** 2 + (py - cy) ** 2 <= r ** 2


def clock(size, dark=False):
    """A clock face at ten past ten: comparison by modification time."""
    s = size
    ink, paper = (LIGHT_RIM, DARK_PAPER) if dark else (DARK, PAPER)
    hands = lambda px, py: in_segment(s / 2, s / 2, s / 2, 0.2 * s, s / 16)(px, py) or in_segment(s / 2, s / 2, 0.72 * s, 0.56 * s, s / 16)(px, py)
    return [(disc(s / 2, s / 2, 0.47 * s), ink), (disc(s / 2, s / 2, 0.4 * s), paper), (hands, ink)]


def cmp_time(size=32, dark=False):
    return blend_shapes(size, clock(size, dark))


def cmp_content(size=32, dark=False):
    """Two documents side by side: comparison by content. The sheets' rim is dark enough for the button
    face at half the size, where the Compare button and the comparison variants show it, and wide enough
    to stay a rim there."""
    if dark:
        sheet, left, right = dict(rim=LIGHT_RIM, paper=DARK_PAPER, line=(150, 155, 165)), 0.04, 0.96
    else:  # the wider rim within the picture
        sheet, left, right = dict(rim=(80, 85, 95), grow=size / 16), 0.1, 0.9
    return blend_shapes(size, document(size, left, 0.1, 0.5, 0.9, **sheet) + document(size, 0.5, 0.1, right, 0.9, **sheet))


def cmp_size(size=32, dark=False):
    """Three bars of rising height: comparison by size."""
    s = size
    layers = []
    for i, height in enumerate((0.35, 0.6, 0.85)):
        bar = in_rect((0.08 + i * 0.3) * s, (0.95 - height) * s, (0.3 + i * 0.3) * s, 0.95 * s)
        layers += [(framed(bar, s / 32), LIGHT_BLUE if dark else DARK), (bar, BLUE)]
    return blend_shapes(size, layers)


def options_compare(size=16, dark=False):
    """Two bars of different length with an equals-or-not mark: the comparison page."""
    s = size
    blue, green = (LIGHT_BLUE, LIGHT_GREEN) if dark else (BLUE, DEEP_GREEN)
    return blend_shapes(size, [(in_rect(0.1 * s, 0.2 * s, 0.9 * s, 0.38 * s), blue), (in_rect(0.1 * s, 0.62 * s, 0.6 * s, 0.8 * s), green)])


def funnel(size, colour, rim=DARK):
    s = size
    cone = in_polygon([(0.05 * s, 0.08 * s), (0.95 * s, 0.08 * s), (0.6 * s, 0.5 * s), (0.6 * s, 0.92 * s), (0.4 * s, 0.8 * s), (0.4 * s, 0.5 * s)])
    return [(framed(cone, s / 24), rim), (cone, colour)]


def options_filter(size=16, dark=False):
    """A yellow funnel: the filter; the yellow itself is the rim on dark backgrounds."""
    return blend_shapes(size, funnel(size, YELLOW, YELLOW if dark else DARK))


def options_sync(size=16, dark=False):
    """Two green arrows: the synchronisation page, rimmed a pixel wide in dark green; light green without a
    rim on dark backgrounds."""
    upper, lower = arrow(size, 0.3, 0.05, 0.95, 0.13), arrow(size, 0.72, 0.95, 0.05, 0.13)
    if dark:
        return blend_shapes(size, [(upper, LIGHT_GREEN), (lower, LIGHT_GREEN)])
    rim = darker(GREEN)
    return blend_shapes(size, [(framed(upper, size / 16), rim), (upper, GREEN), (framed(lower, size / 16), rim), (lower, GREEN)])


def filter_include(size=32, dark=False):
    """A funnel with a green tick: what the filter lets through; on dark backgrounds the yellow itself is
    the funnel's rim and the tick's is light."""
    s = size
    tick = lambda px, py: in_segment(0.5 * s, 0.75 * s, 0.64 * s, 0.9 * s, s / 14)(px, py) or in_segment(0.64 * s, 0.9 * s, 0.95 * s, 0.55 * s, s / 14)(px, py)
    return blend_shapes(size, funnel(size, YELLOW, YELLOW if dark else DARK) + [(framed(tick, s / 40), LIGHT_GREEN if dark else (20, 90, 30)), (tick, GREEN)])


def filter_exclude(size=32, dark=False):
    """A funnel with a red cross: what the filter keeps out; on dark backgrounds the yellow itself is the
    funnel's rim and the cross's is light."""
    s = size
    cross = lambda px, py: in_segment(0.55 * s, 0.55 * s, 0.92 * s, 0.92 * s, s / 14)(px, py) or in_segment(0.92 * s, 0.55 * s, 0.55 * s, 0.92 * s, s / 14)(px, py)
    return blend_shapes(size, funnel(size, YELLOW, YELLOW if dark else DARK) + [(framed(cross, s / 40), (255, 190, 180) if dark else (110, 20, 20)), (cross, RED)])


def delete_versioning(size=48):
    """A stack of documents with a clock: deleted files kept as versions."""
    s = size
    face = [(disc(0.7 * s, 0.7 * s, 0.27 * s), DARK), (disc(0.7 * s, 0.7 * s, 0.22 * s), PAPER),
            (lambda px, py: in_segment(0.7 * s, 0.7 * s, 0.7 * s, 0.54 * s, s / 28)(px, py) or in_segment(0.7 * s, 0.7 * s, 0.82 * s, 0.74 * s, s / 28)(px, py), DARK)]
    return blend_shapes(size, document(s, 0.04, 0.04, 0.5, 0.7) + document(s, 0.16, 0.14, 0.62, 0.8) + face)


def padded(rows, margin):
    """The picture in a clear margin of the given pixels on every side."""
    clear = (0, 0, 0, 0)
    width = len(rows[0]) + 2 * margin
    return [[clear] * width for _ in range(margin)] + [[clear] * margin + row + [clear] * margin for row in rows] + \
        [[clear] * width for _ in range(margin)]


def database(size=22, dark=False):
    """A drum of three layers: the database of the last synchronous state; rimmed a pixel wide in dark
    brown, or in light yellow on dark backgrounds."""
    s = size
    layers = []
    for top in (0.62, 0.38, 0.14):
        cap = lambda px, py, t=top: ((px - s / 2) / (0.42 * s)) ** 2 + ((py - (t + 0.1) * s) / (0.1 * s)) ** 2 <= 1
        body = lambda px, py, t=top, cap=cap: (abs(px - s / 2) <= 0.42 * s and (t + 0.1) * s <= py <= (t + 0.24) * s) or \
            ((px - s / 2) / (0.42 * s)) ** 2 + ((py - (t + 0.24) * s) / (0.1 * s)) ** 2 <= 1 or cap(px, py)
        layers += [(framed(body, s / 22), (250, 215, 130) if dark else (110, 70, 0)), (body, (230, 170, 60)), (cap, (250, 215, 130))]
    return blend_shapes(size, layers)


def button_arrow_right(width=8, height=12, dark=False):
    """A menu button's arrow: dark grey, light grey on dark backgrounds."""
    tip = in_polygon([(1, 1), (width - 1, height / 2), (1, height - 1)])
    rows = blend_shapes(max(width, height), [(tip, LIGHT_RIM if dark else DARK)])
    return [row[:width] for row in rows[:height]]


def cfg_save(size=16, dark=False):
    """A floppy disk: save; rimmed in light blue on dark backgrounds."""
    s = size
    body = in_rect(0.08 * s, 0.08 * s, 0.92 * s, 0.92 * s)
    label = in_rect(0.25 * s, 0.12 * s, 0.75 * s, 0.4 * s)
    slot = in_rect(0.25 * s, 0.6 * s, 0.75 * s, 0.88 * s)
    return blend_shapes(size, [(framed(body, s / 16 if dark else s / 24), LIGHT_BLUE if dark else DARK), (body, BLUE), (label, PAPER), (slot, GREY)])


def email(size=20, dark=False):
    """An envelope: the e-mail notification; its frame light on dark backgrounds."""
    s = size
    body = in_rect(0.06 * s, 0.2 * s, 0.94 * s, 0.8 * s)
    flap = lambda px, py: in_segment(0.06 * s, 0.22 * s, 0.5 * s, 0.55 * s, s / 28)(px, py) or in_segment(0.94 * s, 0.22 * s, 0.5 * s, 0.55 * s, s / 28)(px, py)
    return blend_shapes(size, [(framed(body, s / 16 if dark else s / 24), LIGHT_RIM if dark else DARK), (body, PAPER), (flap, DARK)])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    write_for_themes(out, {name: lambda dark, draw=draw: draw(dark=dark) for name, draw in (
        ("cmp_time", cmp_time), ("cmp_content", cmp_content), ("cmp_size", cmp_size), ("options_compare", options_compare),
        ("options_filter", options_filter), ("options_sync", options_sync), ("database", database), ("cfg_save", cfg_save),
        ("filter_include", filter_include), ("filter_exclude", filter_exclude), ("button_arrow_right", button_arrow_right))})
    # The versioning folder's grey pages want a dark rim on light backgrounds too, a light one on dark: three
    # pixels round a drawing a little smaller than the picture, so that one is left where the deletion
    # choices show it at 16.
    write_for_themes(out, {"delete_versioning": lambda dark: rimmed(padded(delete_versioning(42), 3), LIGHT_RIM if dark else DARK_RIM, 3),
                           "email": lambda dark: email(dark=dark)})


if __name__ == "__main__":
    main()
