#!/usr/bin/python3
"""Draws the file grids' pictures into resources/icons: sync-operation and category icons (small for the
cells, larger for the tooltips), check boxes, the category notch, the compare label icon and the minus
overlay of items to be deleted. The small create, delete and update icons, the sort markers and
start_sync are draw_icons.py's. The operation and category pictures come in the colours of each theme
(draw_icons.GRID_THEMES; name_dark.png for the dark one), the larger ones too: the view buttons show
them on the theme's colours (the tooltips, light in both themes, ask for the light ones). Every
picture is computed from simple shapes:
    scripts/draw_grid_icons.py resources/icons
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import GRID_THEMES, coverage, write_png  # noqa: E402

LIGHT = GRID_THEMES[""]
RED, DARK, WHITE = (210, 50, 45), (40, 40, 40), (255, 255, 255)


def blend(width, height, layers):
    """layers: (inside(u, v), rgb) back to front, with u, v the position in 0..1 of the picture."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = [0.0, 0.0, 0.0]
            alpha = 0.0
            for inside, rgb in layers:
                a = coverage(lambda px, py: inside(px / width, py / height), x, y)
                if a == 0:
                    continue
                out = a + alpha * (1 - a)
                colour = [(rgb[i] * a + colour[i] * alpha * (1 - a)) / out for i in range(3)]
                alpha = out
            row.append((round(colour[0]), round(colour[1]), round(colour[2]), round(255 * alpha)))
        rows.append(row)
    return rows


def arrow(pointing_left, top=0.3, bottom=0.7):
    """A horizontal arrow over the whole width: shaft and triangular head."""
    def inside(u, v):
        w = 1 - u if pointing_left else u
        head = w >= 0.55 and abs(v - 0.5) <= (1 - w) * 0.9 + 0.02 and w <= 0.97
        shaft = 0.05 <= w < 0.6 and top + 0.08 <= v <= bottom - 0.08
        return head or shaft
    return inside


def disc(cu, cv, r):
    return lambda u, v: (u - cu) ** 2 + (v - cv) ** 2 <= r * r


def box(u0, v0, u1, v1):
    return lambda u, v: u0 <= u <= u1 and v0 <= v <= v1


def plus(cu, cv, r, t):
    return lambda u, v: (abs(u - cu) <= t and abs(v - cv) <= r) or (abs(v - cv) <= t and abs(u - cu) <= r)


def minus(cu, cv, r, t):
    return lambda u, v: abs(v - cv) <= t and abs(u - cu) <= r


def ring(cu, cv, r, t):
    return lambda u, v: (r - t) ** 2 <= (u - cu) ** 2 + (v - cv) ** 2 <= r * r


def side_colour(colours, left):
    return colours["blue"] if left else colours["green"]


def sync_op(kind, left, colours=LIGHT):
    """The arrow of the side written to, with the mark of the change in a disc at its tail."""
    colour = side_colour(colours, left)
    tail = 0.78 if left else 0.22
    layers = [(arrow(left), colour)]
    if kind != "none":
        layers += [(disc(tail, 0.5, 0.18), colours["paper"]), (ring(tail, 0.5, 0.25, 0.09), colour)]
    if kind == "create":
        layers += [(plus(tail, 0.5, 0.1, 0.04), colour)]
    elif kind == "delete":
        layers += [(minus(tail, 0.5, 0.1, 0.045), colours["red"])]
    elif kind == "update":
        layers += [(ring(tail, 0.5, 0.1, 0.045), colour)]
    elif kind == "move_source":
        layers += [(box(tail - 0.08, 0.42, tail + 0.08, 0.58), colours["grey"])]
    elif kind == "move_target":
        layers += [(box(tail - 0.08, 0.42, tail + 0.08, 0.58), colour)]
    elif kind == "rename":
        layers += [(box(tail - 0.1, 0.46, tail + 0.1, 0.54), colours["ink"])]
    return layers


def sync_none(colours=LIGHT):
    grey = colours["grey"]
    return [(disc(0.5, 0.5, 0.42), grey), (disc(0.5, 0.5, 0.34), colours["paper"]), (minus(0.5, 0.5, 0.22, 0.07), grey)]


def category(kind, colours=LIGHT):
    if kind == "equal":
        return [(box(0.15, 0.3, 0.85, 0.42), colours["grey"]), (box(0.15, 0.58, 0.85, 0.7), colours["grey"])]
    if kind == "different":
        red = colours["red"]
        slash = lambda u, v: abs((u - 0.5) + (v - 0.5) * 0.6) <= 0.06 and 0.15 <= v <= 0.85
        return [(box(0.15, 0.3, 0.85, 0.42), red), (box(0.15, 0.58, 0.85, 0.7), red), (slash, red)]
    if kind == "conflict":
        triangle = lambda u, v: v <= 0.92 and abs(u - 0.5) <= (v - 0.06) * 0.55
        inner = lambda u, v: 0.16 <= v <= 0.84 and abs(u - 0.5) <= (v - 0.06) * 0.55 - 0.1
        mark = colours["on_yellow"]
        return [(triangle, colours["yellow_rim"]), (inner, colours["yellow"]), (box(0.45, 0.35, 0.55, 0.66), mark), (box(0.45, 0.74, 0.55, 0.84), mark)]
    if kind == "excluded":
        # an empty check box crossed out: the rows the filter or the user left out
        cross = lambda u, v: (abs(u - v) <= 0.07 or abs(u + v - 1) <= 0.07) and 0.25 <= u <= 0.75
        return [(box(0.12, 0.12, 0.88, 0.88), colours["grey"]), (box(0.2, 0.2, 0.8, 0.8), colours["paper"]), (cross, colours["red"])]
    left = kind.startswith("left")
    colour = side_colour(colours, left)
    if kind.endswith("only"):
        # a framed box with the side's half filled
        half = box(0.08, 0.12, 0.5, 0.88) if left else box(0.5, 0.12, 0.92, 0.88)
        return [(box(0.08, 0.12, 0.92, 0.88), colours["grey"]), (box(0.14, 0.18, 0.86, 0.82), colours["box"]), (half, colour)]
    # newer: a sun-like star on the newer side next to an arrow towards it
    star = disc(0.25 if left else 0.75, 0.5, 0.22)
    return [(arrow(left, 0.35, 0.65), colour), (star, colours["yellow"]), (ring(0.25 if left else 0.75, 0.5, 0.22, 0.06), colour)]


def checkbox(checked, hover, colours=LIGHT, size=13):
    frame = colours["hover_frame"] if hover else colours["check_frame"]
    layers = [(box(0.0, 0.0, 1.0, 1.0), frame), (box(0.1, 0.1, 0.9, 0.9), colours["hover_paper"] if hover else colours["check_paper"])]
    if checked:
        tick = lambda u, v: (abs(v - (0.5 + (u - 0.22))) <= 0.09 and 0.2 <= u <= 0.45) or (abs(v - (0.73 - (u - 0.45) * 1.3)) <= 0.09 and 0.43 <= u <= 0.82)
        layers.append((tick, colours["tick"]))
    return blend(size, size, layers)


def notch(width=4, height=16):
    """A soft edge at the right of the category cell."""
    return [[(150, 150, 150, round(90 * (x + 1) / width)) for x in range(width)] for y in range(height)]


def compare_icon(size=16):
    lens = ring(0.42, 0.42, 0.32, 0.11)
    handle = lambda u, v: abs(u - v) <= 0.08 and 0.62 <= u <= 0.94
    return blend(size, size, [(disc(0.42, 0.42, 0.23), (220, 235, 255)), (lens, (60, 90, 160)), (handle, DARK)])


def file_minus(size):
    """A red disc with a white bar in the lower right quarter: the item goes away."""
    r = 0.22
    return blend(size, size, [(disc(1 - r - 0.02, 1 - r - 0.02, r), RED), (minus(1 - r - 0.02, 1 - r - 0.02, r * 0.6, r * 0.2), WHITE)])


# Small operation icons that draw_icons.py draws for the dialogs too.
OWNED_ELSEWHERE = ("create", "delete", "update")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)

    def save(name, rows):
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)

    ops = {"create": "create", "delete": "delete", "update": "update", "move_{}_source": "move_source",
           "move_{}_target": "move_target", "move_{}": "rename"}
    for stem, kind in ops.items():
        for side in ("left", "right"):
            name = "so_" + (stem.format(side) if "{}" in stem else f"{stem}_{side}")
            for theme, colours in GRID_THEMES.items():
                if kind not in OWNED_ELSEWHERE:
                    save(name + "_sicon" + theme, blend(16, 16, sync_op(kind, side == "left", colours)))
                save(name + theme, blend(24, 24, sync_op(kind, side == "left", colours)))
    for theme, colours in GRID_THEMES.items():
        save("so_none_sicon" + theme, blend(16, 16, sync_none(colours)))
        save("so_none" + theme, blend(24, 24, sync_none(colours)))
        for kind in ("equal", "different", "left_only", "right_only", "left_newer", "right_newer"):
            save(f"cat_{kind}_sicon{theme}", blend(16, 16, category(kind, colours)))
            save(f"cat_{kind}{theme}", blend(24, 24, category(kind, colours)))
        save("cat_conflict_small" + theme, blend(16, 16, category("conflict", colours)))
        save("cat_conflict" + theme, blend(24, 24, category("conflict", colours)))
        save("cat_excluded" + theme, blend(24, 24, category("excluded", colours)))

    for checked in (True, False):
        for hover in (False, True):
            for theme, colours in GRID_THEMES.items():
                save(f"checkbox_{'true' if checked else 'false'}{'_hover' if hover else ''}{theme}", checkbox(checked, hover, colours))
    save("notch", notch())
    save("compare", compare_icon())
    for size in (16, 20, 48, 128):
        save(f"file_minus_{size}", file_minus(size))


if __name__ == "__main__":
    main()
