#!/usr/bin/python3
"""Draws the pictures of the log panel, the overview tree and the configuration history into
resources/icons, with the shape helpers of draw_icons.py; those the main window and the progress
displays show come for each theme (draw_icons.THEMES). Run again after changing a drawing:
    scripts/draw_view_icons.py resources/icons
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import DARK_PAPER, blend_shapes, write_for_themes, write_png  # noqa: E402


def disc(centre_x, centre_y, radius):
    return lambda px, py: (px - centre_x) ** 2 + (py - centre_y) ** 2 <= radius ** 2


def box(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def frame(x0, y0, x1, y1, width):
    outer, inner = box(x0, y0, x1, y1), box(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda px, py: outer(px, py) and not inner(px, py)


def near_segment(ax, ay, bx, by, half_width):
    def inside(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= half_width ** 2
    return inside


def triangle(points):
    (x1, y1), (x2, y2), (x3, y3) = points

    def inside(px, py):
        d1 = (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
        d2 = (px - x3) * (y2 - y3) - (x2 - x3) * (py - y3)
        d3 = (px - x1) * (y3 - y1) - (x3 - x1) * (py - y1)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


def ring_arc(cx, cy, radius, width, start_deg, end_deg):
    def inside(px, py):
        r = math.hypot(px - cx, py - cy)
        angle = math.degrees(math.atan2(cy - py, px - cx)) % 360
        return abs(r - radius) <= width / 2 and start_deg <= angle <= end_deg
    return inside


def msg_info(size=48, dark=False):
    """A blue disc with a white "i": an informational message; the rim light blue on dark backgrounds."""
    s = size / 48
    return blend_shapes(size, [(disc(24 * s, 24 * s, 22 * s), (130, 180, 250) if dark else (30, 90, 170)), (disc(24 * s, 24 * s, 19 * s), (50, 130, 220)),
                               (disc(24 * s, 13.5 * s, 3.2 * s), (255, 255, 255)), (box(21 * s, 19.5 * s, 27 * s, 36 * s), (255, 255, 255))])


def msg_success(size=48, dark=False):
    """A green disc with a white tick: a run that completed without problems; the rim light green on dark
    backgrounds."""
    s = size / 48
    return blend_shapes(size, [(disc(24 * s, 24 * s, 22 * s), (130, 220, 140) if dark else (30, 120, 50)), (disc(24 * s, 24 * s, 19 * s), (60, 170, 75)),
                               (near_segment(13 * s, 24 * s, 21 * s, 32 * s, 3 * s), (255, 255, 255)),
                               (near_segment(21 * s, 32 * s, 35 * s, 16 * s, 3 * s), (255, 255, 255))])


def msg_button_pressed(size=30, dark=False):
    """A sunken square with a darker rim: the frame behind an active filter button's picture; on dark
    backgrounds a dark blue square with a light rim."""
    rim, fill = ((150, 165, 200), (45, 55, 80)) if dark else ((120, 130, 150), (205, 215, 235))
    return blend_shapes(size, [(box(0, 0, size, size), rim), (box(1, 1, size - 1, size - 1), fill)])


def item_copy_sicon(size=16):
    """Two overlapping sheets: copy."""
    return blend_shapes(size, [(box(1, 1, 10, 11), (90, 90, 90)), (box(2, 2, 9, 10), (255, 255, 255)),
                               (box(5, 5, 14, 15), (90, 90, 90)), (box(6, 6, 13, 14), (255, 255, 255))])


def item_paste_sicon(size=16):
    """A clipboard with a sheet on it: paste."""
    return blend_shapes(size, [(box(1.5, 2, 12.5, 15), (120, 85, 40)), (box(2.5, 3, 11.5, 14), (205, 160, 95)),
                               (box(4.5, 0.5, 9.5, 3.5), (90, 90, 90)), (box(6, 6, 15, 15.5), (90, 90, 90)),
                               (box(7, 7, 14, 14.5), (255, 255, 255))])


def item_cut_sicon(size=16):
    """Open scissors: cut."""
    return blend_shapes(size, [(near_segment(4, 1, 10, 10.5, 0.9), (90, 90, 90)), (near_segment(12, 1, 6, 10.5, 0.9), (90, 90, 90)),
                               (ring_arc(4.5, 12.5, 2.5, 1.3, 0, 360), (200, 50, 50)), (ring_arc(11.5, 12.5, 2.5, 1.3, 0, 360), (200, 50, 50))])


def node(expanded, hover, size=16):
    """The expander of a tree row: a triangle to the right (reduced) or down (expanded)."""
    colour = (40, 110, 220) if hover else (90, 90, 90)
    points = [(4, 6), (12, 6), (8, 11)] if expanded else [(6, 4), (11, 8), (6, 12)]
    return blend_shapes(size, [(triangle(points), colour)])


def sort_marker(ascending, width=11, height=6):
    """A flat triangle above a column label: up for ascending, down for descending."""
    points = [(0, height), (width, height), (width / 2, 0)] if ascending else [(0, 0), (width, 0), (width / 2, height)]
    rows = blend_shapes(max(width, height), [(triangle(points), (90, 110, 140))])
    return [row[:width] for row in rows[:height]]


def folder_shape(x0, y0, x1, y1):
    tab = box(x0, y0, x0 + (x1 - x0) * 0.45, y0 + 2)
    body = box(x0, y0 + 1.5, x1, y1)
    return lambda px, py: tab(px, py) or body(px, py)


def root_folder(size=16):
    """A folder on a blue base line: the base folder pair of a tree."""
    return blend_shapes(size, [(folder_shape(1, 2, 15, 12), (170, 120, 20)), (folder_shape(2, 3.5, 14, 11), (245, 195, 70)),
                               (box(0, 13, 16, 15), (40, 90, 180))])


def reset_sicon(size=16):
    """A circular arrow: back to the defaults."""
    return blend_shapes(size, [(ring_arc(8, 8, 5, 2.2, 60, 360), (50, 110, 200)), (triangle([(10, 0.5), (15, 3.5), (10, 7)]), (50, 110, 200))])


def cfg_batch(size=16, dark=False):
    """A small console window with a prompt: a batch job; its frame light on dark backgrounds."""
    return blend_shapes(size, [(box(0.5, 2, 15.5, 14), (185, 185, 200) if dark else (60, 60, 70)), (box(1.5, 4.5, 14.5, 13), (30, 30, 35)),
                               (near_segment(4, 6.5, 7, 8.75, 0.8), (120, 230, 120)), (near_segment(7, 8.75, 4, 11, 0.8), (120, 230, 120)),
                               (box(8.5, 10.5, 12, 11.5), (120, 230, 120))])


def notes(size=16, dark=False):
    """A yellow note with three lines: the configuration has notes; the yellow itself is the rim on dark
    backgrounds."""
    lines = [(box(4, y, 12, y + 1), (150, 120, 40)) for y in (5, 8, 11)]
    return blend_shapes(size, [(box(2, 1, 14, 15), (255, 230, 120) if dark else (150, 110, 10)), (box(3, 2, 13, 14), (255, 230, 120))] + lines)


def log_file(size=16, dark=False):
    """A sheet with text lines: the log file of a run; on dark backgrounds a dark sheet with a light rim
    and light lines."""
    rim, paper, line = ((200, 200, 210), DARK_PAPER, (175, 175, 185)) if dark else ((100, 100, 110), (250, 250, 250), (110, 110, 120))
    lines = [(box(5, y, 12, y + 0.9), line) for y in (5, 7.5, 10, 12.5)]
    return blend_shapes(size, [(box(2.5, 0.5, 13.5, 15.5), rim), (box(3.5, 1.5, 12.5, 14.5), paper)] + lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "item_copy_sicon": item_copy_sicon(), "item_paste_sicon": item_paste_sicon(), "item_cut_sicon": item_cut_sicon(),
        "root_folder": root_folder(), "reset_sicon": reset_sicon(),
        "node_expanded": node(True, False), "node_expanded_hover": node(True, True),
        "node_reduced": node(False, False), "node_reduced_hover": node(False, True),
        "sort_ascending": sort_marker(True), "sort_descending": sort_marker(False),
    }
    for name, rows in pictures.items():
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)
    write_for_themes(out, {"msg_info": lambda dark: msg_info(dark=dark), "msg_success": lambda dark: msg_success(dark=dark),
                           "msg_button_pressed": lambda dark: msg_button_pressed(dark=dark), "cfg_batch": lambda dark: cfg_batch(dark=dark),
                           "notes": lambda dark: notes(dark=dark), "log_file": lambda dark: log_file(dark=dark)})


if __name__ == "__main__":
    main()
