#!/usr/bin/python3
"""Draws the configuration history's pictures into resources/icons: "color", the background-colour
menu's palette of four colour spots on a grey rim, computed from discs:
    scripts/draw_history_icons.py resources/icons
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_grid_icons import blend, disc  # noqa: E402
from draw_icons import write_png  # noqa: E402


def palette():
    rim = disc(0.5, 0.5, 0.47)
    spots = [((0.32, 0.32), (230, 70, 60)), ((0.68, 0.32), (250, 210, 40)),
             ((0.32, 0.68), (60, 170, 70)), ((0.68, 0.68), (70, 110, 230))]
    layers = [(rim, (120, 120, 120)), (disc(0.5, 0.5, 0.41), (245, 245, 245))]
    layers += [(disc(cu, cv, 0.13), rgb) for (cu, cv), rgb in spots]
    return layers


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    rows = blend(48, 48, palette())
    write_png(os.path.join(out, "color.png"), 48, 48, rows)


if __name__ == "__main__":
    main()
