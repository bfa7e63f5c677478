#!/usr/bin/python3
"""Draws the desktop's pictures of both programs for the hicolor icon theme into
resources/desktop/icons/hicolor/<size>x<size>/: each program's icon in apps/ (the picture its windows
show, Mirrorwright.png and start_nwt.png of resources/icons, drawn from the same shapes at each size
rather than scaled), and one icon per file type in mimetypes/:
a sheet with the owning program's picture, the batch job's with a green run arrow in front. Run again
after changing a drawing:
    scripts/draw_desktop_icons.py resources/desktop/icons/hicolor
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import blend_shapes, in_polygon as polygon, start_nwt, write_png  # noqa: E402
from draw_progress_icons import program_icon, triangle  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
GREY = (110, 110, 120)
PAPER = (250, 250, 250)
FOLD = (215, 215, 222)
GREEN = (40, 150, 60)
DARK_GREEN = (20, 95, 35)


def over(back, front, left, top):
    """Lays the picture front over back (both lists of rows of (r, g, b, a)) with its corner at (left, top)."""
    rows = [list(row) for row in back]
    for y, front_row in enumerate(front):
        for x, (r, g, b, a) in enumerate(front_row):
            if a == 0:
                continue
            br, bg, bb, ba = rows[top + y][left + x]
            fa, bal = a / 255, ba / 255
            out = fa + bal * (1 - fa)
            mix = [(f * fa + k * bal * (1 - fa)) / out for f, k in zip((r, g, b), (br, bg, bb))]
            rows[top + y][left + x] = (round(mix[0]), round(mix[1]), round(mix[2]), round(255 * out))
    return rows


def sheet(size):
    """A sheet of paper with its upper right corner folded down, in a grey rim."""
    s = size / 16
    rim = 1.0 if size < 48 else s * 0.6
    x0, y0, x1, y1, fold = 1.5 * s, 0.5 * s, 14.5 * s, 15.5 * s, 4.5 * s
    outline = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    paper = polygon([(x0 + rim, y0 + rim), (x1 - fold, y0 + rim), (x1 - rim, y0 + fold), (x1 - rim, y1 - rim), (x0 + rim, y1 - rim)])
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    return blend_shapes(size, [(outline, GREY), (paper, PAPER), (corner, GREY),
                               (polygon([(x1 - fold + rim, y0 + rim * 2), (x1 - fold + rim, y0 + fold - rim), (x1 - rim * 2, y0 + fold - rim)]), FOLD)])


def run_arrow(size):
    """A green arrow pointing right in a dark rim: the job runs by itself."""
    s = size
    return blend_shapes(s, [(triangle((s * 0.98, s * 0.5), (s * 0.1, s * 0.02), (s * 0.1, s * 0.98)), DARK_GREEN),
                            (triangle((s * 0.84, s * 0.5), (s * 0.2, s * 0.18), (s * 0.2, s * 0.82)), GREEN)])


def document_icon(size, emblem, with_run_arrow=False):
    """The sheet with the program's picture on its lower part, and the run arrow at the lower right."""
    picture = over(sheet(size), emblem(size * 5 // 8), size * 3 // 16, size * 5 // 16)
    if with_run_arrow:
        arrow = max(size * 7 // 16, 7)
        picture = over(picture, run_arrow(arrow), size - arrow, size - arrow)
    return picture


PICTURES = {
    ("apps", "Tobrin.Mirrorwright"): program_icon,
    ("apps", "Tobrin.Nightwatcher"): start_nwt,
    ("mimetypes", "application-x-mirrorwright-gui"): lambda size: document_icon(size, program_icon),
    ("mimetypes", "application-x-mirrorwright-batch"): lambda size: document_icon(size, program_icon, with_run_arrow=True),
    ("mimetypes", "application-x-mirrorwright-real"): lambda size: document_icon(size, start_nwt),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "desktop", "icons", "hicolor")
    for size in SIZES:
        for (context, name), draw in PICTURES.items():
            folder = os.path.join(out, "%dx%d" % (size, size), context)
            os.makedirs(folder, exist_ok=True)
            write_png(os.path.join(folder, name + ".png"), size, size, draw(size))


if __name__ == "__main__":
    main()
