#!/usr/bin/python3
"""Draws the pictures of the main window's menus, configuration buttons, search bar and view-type
button into resources/icons, with the shape helpers of draw_icons.py and draw_view_icons.py; the
buttons' pictures come for each theme (draw_icons.THEMES). Run again after changing a drawing:
    scripts/draw_main_window_icons.py resources/icons
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import (DARK_PAPER, DEEP_GREEN, GRID_THEMES, LIGHT_BLUE, LIGHT_GREEN, blend_shapes, item_add,  # noqa: E402
                        write_for_themes, write_png)
from draw_view_icons import box, disc, folder_shape, near_segment, ring_arc, triangle  # noqa: E402

BLUE = (50, 110, 200)
DARK_BLUE = (30, 80, 160)
GREEN = (60, 160, 70)
GREY = (100, 100, 110)
LIGHT_GREY = (200, 200, 210)  # the sheet's rim and the cross on dark backgrounds


def sheet(x0, y0, x1, y1, dark=False, rim_width=1):
    """A white sheet with a grey rim; on dark backgrounds a dark one with a light rim."""
    rim, paper = (LIGHT_GREY, DARK_PAPER) if dark else (GREY, (250, 250, 250))
    w = rim_width
    return [(box(x0, y0, x1, y1), rim), (box(x0 + w, y0 + w, x1 - w, y1 - w), paper)]


def cfg_new(size=16, dark=False):
    """A blank sheet with a green plus at its lower right: a new configuration. Its rim is a pixel and a
    half wide: the buttons show the picture resampled at a display scale of 1.5, where a thinner one
    fades into the sheet."""
    green = LIGHT_GREEN if dark else DEEP_GREEN
    return blend_shapes(size, sheet(1.5, 0.5, 12.5, 14.5, dark, 1.5) + [(box(8.5, 11, 15.5, 13), green), (box(11, 8.5, 13, 15.5), green)])


def cfg_load(size=16, dark=False):
    """A yellow folder with a blue arrow rising from it: open a configuration. The folder's rim is dark
    brown on light backgrounds, its own yellow on dark ones; a pixel and a half wide where its edge
    falls between pixels."""
    rim, blue = ((240, 200, 90), LIGHT_BLUE) if dark else ((130, 95, 15), BLUE)
    return blend_shapes(size, [(folder_shape(0.5, 5, 15.5, 15), rim), (folder_shape(2, 6.5, 14, 14), (240, 200, 90)),
                               (box(7, 3.5, 9, 11), blue), (triangle([(3.5, 4.5), (12.5, 4.5), (8, 0)]), blue)])


def close_panel(size=16, dark=False):
    """A grey cross: close the search bar."""
    grey = LIGHT_GREY if dark else GREY
    return blend_shapes(size, [(near_segment(4, 4, 12, 12, 1.2), grey), (near_segment(12, 4, 4, 12, 1.2), grey)])


def find_sicon(size=16):
    """A magnifying glass: find."""
    return blend_shapes(size, [(ring_arc(6.5, 6.5, 4.5, 2, 0, 360), GREY), (disc(6.5, 6.5, 3.5), (215, 235, 250)),
                               (near_segment(10, 10, 14.5, 14.5, 1.5), (70, 70, 80))])


def help_picture(size=48):
    """A blue disc with a white question mark: the manual."""
    s = size / 48
    return blend_shapes(size, [(disc(24 * s, 24 * s, 22 * s), DARK_BLUE), (disc(24 * s, 24 * s, 19 * s), BLUE),
                               (ring_arc(24 * s, 18 * s, 6.5 * s, 4 * s, 0, 200), (255, 255, 255)),
                               (ring_arc(24 * s, 18 * s, 6.5 * s, 4 * s, 300, 360), (255, 255, 255)),
                               (box(22 * s, 22 * s, 26 * s, 29 * s), (255, 255, 255)), (disc(24 * s, 35 * s, 2.6 * s), (255, 255, 255))])


def about(size=48):
    """A green disc with a white "i": about the program."""
    s = size / 48
    return blend_shapes(size, [(disc(24 * s, 24 * s, 22 * s), (30, 110, 60)), (disc(24 * s, 24 * s, 19 * s), GREEN),
                               (disc(24 * s, 13.5 * s, 3.2 * s), (255, 255, 255)), (box(21 * s, 19.5 * s, 27 * s, 36 * s), (255, 255, 255))])


def viewtype_sync_action(colours, width=48, height=24):
    """Two arrows, green to the left and blue to the right: the view of the actions synchronisation takes."""
    green, blue = colours["green"], colours["blue"]
    rows = blend_shapes(width, [(box(6, 6, 22, 9), green), (triangle([(6, 2.5), (6, 12.5), (0.5, 7.5)]), green),
                                (box(26, 15, 42, 18), blue), (triangle([(42, 11.5), (42, 21.5), (47.5, 16.5)]), blue)])
    return rows[:height]


def viewtype_cmp_result(colours, width=48, height=24):
    """An equals sign beside an unequal sign: the view of what the comparison found."""
    grey, red = colours["grey"], colours["red"]
    rows = blend_shapes(width, [(box(4, 7, 20, 10), grey), (box(4, 14, 20, 17), grey),
                                (box(28, 7, 44, 10), red), (box(28, 14, 44, 17), red), (near_segment(39, 3, 33, 21, 1.4), red)])
    return rows[:height]


def move_sicon(up, size=16):
    """A blue arrow up or down: move a folder pair."""
    head = [(2, 7), (14, 7), (8, 1)] if up else [(2, 9), (14, 9), (8, 15)]
    stem = box(6, 6, 10, 14) if up else box(6, 2, 10, 10)
    return blend_shapes(size, [(triangle(head), BLUE), (stem, BLUE)])


def swap(size, slim, dark=False):
    """A blue arrow to the right above a green one to the left: swap the sides; the slim one sits
    beside the local settings buttons."""
    blue, green = (LIGHT_BLUE, LIGHT_GREEN) if dark else (BLUE, DEEP_GREEN)
    s = size / 24.0
    width = 16 if slim else size
    left, right = (2 * s if not slim else 1), (width - 2 * s if not slim else width - 1)
    head = 5 * s
    rows = blend_shapes(size, [
        (box(left, 6 * s, right - head, 8.5 * s), blue), (triangle([(right - head, 3 * s), (right - head, 11.5 * s), (right, 7.25 * s)]), blue),
        (box(left + head, 15.5 * s, right, 18 * s), green), (triangle([(left + head, 12.5 * s), (left + head, 21 * s), (left, 16.75 * s)]), green)])
    return [row[:width] for row in rows]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "find_sicon": find_sicon(), "help": help_picture(), "about": about(),
        "item_add_sicon": item_add(16), "move_up_sicon": move_sicon(True), "move_down_sicon": move_sicon(False),
    }
    write_for_themes(out, {"cfg_new": lambda dark: cfg_new(dark=dark), "cfg_load": lambda dark: cfg_load(dark=dark),
                           "close_panel": lambda dark: close_panel(dark=dark), "swap": lambda dark: swap(24, False, dark),
                           "swap_slim": lambda dark: swap(24, True, dark)})
    # the view type button's pictures, in the colours of each theme, as the file grids' are
    for theme, colours in GRID_THEMES.items():
        pictures["viewtype_sync_action" + theme] = viewtype_sync_action(colours)
        pictures["viewtype_cmp_result" + theme] = viewtype_cmp_result(colours)
    for name, rows in pictures.items():
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)


if __name__ == "__main__":
    main()
