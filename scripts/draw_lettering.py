#!/usr/bin/python3
"""A small stroke alphabet for the programs' names in their pictures: each letter a few lines and arcs
of one pen, drawn anti-aliased like the shapes of draw_icons.py. Only the letters the names need are
there; an unknown letter raises KeyError. Used by draw_dialog_images.py.

    lettering("Mirrorwright", 26, (30, 60, 120), height=48) => rows of (r, g, b, a), 48 high and 213 wide
    lettering("Mirrorwright", 24, (30, 60, 120))            => 39 high: what the text needs
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import coverage  # noqa: E402

PEN = 0.17  # the pen's width, in cap heights
X_HEIGHT = 0.7
DESCENDER = -0.3


def arc(cx, cy, rx, ry, start_deg, end_deg, steps=18):
    """Points along an ellipse, angles counter-clockwise from the right (y points up)."""
    return [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
            for a in (start_deg + (end_deg - start_deg) * i / steps for i in range(steps + 1))]


def bowl(cx, rx):
    """The round body of o, a, g, c and e, between the baseline and the x-height."""
    return arc(cx, X_HEIGHT / 2, rx, X_HEIGHT / 2, 0, 360, 28)


X = X_HEIGHT
# Each letter: its advance and its strokes (polylines), in cap heights with the baseline at y = 0.
GLYPHS = {
    "M": (1.02, [[(0.1, 0), (0.1, 1), (0.51, 0.28), (0.92, 1), (0.92, 0)]]),
    "N": (0.9, [[(0.1, 0), (0.1, 1), (0.8, 0), (0.8, 1)]]),
    "a": (0.8, [bowl(0.38, 0.28), [(0.66, X), (0.66, 0)]]),
    "c": (0.72, [arc(0.4, X / 2, 0.29, X / 2, 50, 310, 22)]),
    "e": (0.76, [[(0.1, X / 2), (0.67, X / 2)] + arc(0.385, X / 2, 0.285, X / 2, 0, 305, 26)[1:]]),
    "g": (0.8, [bowl(0.38, 0.28), [(0.66, X), (0.66, -0.05)] + arc(0.39, -0.05, 0.27, 0.25, 0, -165, 14)[1:]]),
    "h": (0.78, [[(0.1, 0), (0.1, 1)], [(0.1, X - 0.29)] + arc(0.385, X - 0.29, 0.285, 0.29, 180, 0, 14)[1:] + [(0.67, 0)]]),
    "i": (0.32, [[(0.16, 0), (0.16, X)], [(0.16, X + 0.24), (0.16, X + 0.245)]]),
    "o": (0.8, [bowl(0.4, 0.3)]),
    "r": (0.52, [[(0.1, 0), (0.1, X)], arc(0.42, X - 0.32, 0.32, 0.32, 180, 75, 10)]),
    "t": (0.52, [[(0.22, 0.93), (0.22, 0.14)] + arc(0.4, 0.14, 0.18, 0.14, 180, 270, 6)[1:] + [(0.48, 0)], [(0.04, X), (0.44, X)]]),
    "w": (1.04, [[(0.06, X), (0.28, 0), (0.52, X * 0.88), (0.76, 0), (0.98, X)]]),
}


def segments(text):
    """Every stroke of the text as line segments, in cap heights from the text's left end."""
    left = 0.0
    out = []
    for letter in text:
        advance, strokes = GLYPHS[letter]
        for stroke in strokes:
            points = [(left + x, y) for x, y in stroke]
            out += list(zip(points, points[1:]))
        left += advance
    return out, left


def lettering(text, cap_height, ink, height=None, margin=None):
    """The text in ink on a transparent ground; the baseline leaves room for the descender below and
    the pen's round ends above the capitals. height: the picture's height (at least what the text needs)."""
    half_pen = PEN / 2
    margin = round(cap_height * 0.15) if margin is None else margin
    needed = round(cap_height * (1 - DESCENDER + PEN + 0.15))
    height = max(height or 0, needed)
    strokes, advance = segments(text)
    width = math.ceil(cap_height * (advance + PEN)) + 2 * margin
    # Centre the span from the descender to the capitals' top in the picture.
    top = (height - cap_height * (1 - DESCENDER + 2 * half_pen)) / 2
    baseline = top + cap_height * (1 + half_pen)
    left = margin + cap_height * half_pen

    pixel_segments = [((left + ax * cap_height, baseline - ay * cap_height), (left + bx * cap_height, baseline - by * cap_height))
                      for (ax, ay), (bx, by) in strokes]
    radius = half_pen * cap_height

    def near_any(candidates):
        def inside(px, py):
            for (ax, ay), (bx, by) in candidates:
                dx, dy = bx - ax, by - ay
                length2 = dx * dx + dy * dy
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
                if (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= radius * radius:
                    return True
            return False
        return inside

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # Only the segments whose box, grown by the pen, holds the pixel can cover it.
            candidates = [s for s in pixel_segments
                          if min(s[0][0], s[1][0]) - radius <= x + 1 and max(s[0][0], s[1][0]) + radius >= x
                          and min(s[0][1], s[1][1]) - radius <= y + 1 and max(s[0][1], s[1][1]) + radius >= y]
            a = coverage(near_any(candidates), x, y, 4) if candidates else 0
            row.append((ink[0], ink[1], ink[2], round(255 * a)) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows
