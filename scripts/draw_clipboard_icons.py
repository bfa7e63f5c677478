#!/usr/bin/python3
"""Draws the paste and cut pictures of the filter menus (beside draw_view_icons.py's copy picture)
into resources/icons; run again after changing a drawing:
    scripts/draw_clipboard_icons.py resources/icons
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import blend_shapes, write_png  # noqa: E402
from draw_view_icons import box, near_segment, ring_arc  # noqa: E402

GREY = (90, 90, 90)
WHITE = (255, 255, 255)


def item_paste_sicon(size=16):
    """A brown board with its clip and a white sheet on it: paste."""
    return blend_shapes(size, [(box(1.5, 2, 12.5, 15), (120, 80, 40)), (box(2.5, 3, 11.5, 14), (200, 150, 90)),
                               (box(4.5, 0.5, 9.5, 3.5), GREY), (box(6, 6, 15, 15.5), GREY), (box(7, 7, 14, 14.5), WHITE)])


def item_cut_sicon(size=16):
    """Scissors: two crossing blades over two rings: cut."""
    return blend_shapes(size, [(near_segment(5, 0.5, 10, 10, 0.8), GREY), (near_segment(11, 0.5, 6, 10, 0.8), GREY),
                               (ring_arc(4.5, 12, 2.6, 1.2, 0, 360), (200, 40, 40)), (ring_arc(11.5, 12, 2.6, 1.2, 0, 360), (200, 40, 40))])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for name, rows in {"item_paste_sicon": item_paste_sicon(), "item_cut_sicon": item_cut_sicon()}.items():
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)


if __name__ == "__main__":
    main()
