#!/usr/bin/python3
"""Draws the pictures of the options dialog into resources/icons, with the shape helpers of
draw_icons.py: its header, the notification sounds, the play button, the three colour themes and
the program's own file manager (shown where the desktop has none); run again after changing a drawing:
    scripts/draw_options_icons.py resources/icons
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import DARK_RIM, LIGHT_RIM, blend_shapes, in_polygon, in_rect, rimmed, write_for_themes, write_png  # noqa: E402


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def half_disc(cx, cy, r, left):
    inside = disc(cx, cy, r)
    return lambda px, py: inside(px, py) and ((px < cx) == left)


def settings(size=32):
    """A grey gear wheel with a hole: the program's settings."""
    c = size / 2

    def ring(outer_of_angle, inner):
        def inside(px, py):
            r = math.hypot(px - c, py - c)
            return inner <= r <= outer_of_angle(math.atan2(py - c, px - c))
        return inside
    teeth = ring(lambda angle: size * (0.47 if math.cos(8 * angle) > 0.2 else 0.36), size * 0.15)
    face = ring(lambda angle: size * 0.30, size * 0.15)
    return blend_shapes(size, [(teeth, (85, 90, 100)), (face, (150, 155, 165))])


def notification_sounds(size=20):
    """A golden bell with its clapper: the sounds played when something is done."""
    s = size / 20
    body = in_polygon([(6 * s, 14 * s), (7 * s, 6 * s), (10 * s, 3 * s), (13 * s, 6 * s), (14 * s, 14 * s)])
    return blend_shapes(size, [(in_rect(4 * s, 14 * s, 16 * s, 15.5 * s), (170, 120, 20)), (body, (230, 170, 30)),
                               (disc(10 * s, 17 * s, 1.8 * s), (170, 120, 20)), (disc(10 * s, 2.6 * s, 1.2 * s), (170, 120, 20))])


def play_sound(size=16, dark=False):
    """A green triangle pointing right: play the sound; a light green on dark backgrounds."""
    s = size / 16
    return blend_shapes(size, [(in_polygon([(4 * s, 2 * s), (13.5 * s, 8 * s), (4 * s, 14 * s)]), (110, 210, 120) if dark else (30, 140, 50))])


def theme(kind, size=20, dark=False):
    """A disc: half light and half dark for the desktop's choice, a sun for light, a moon for dark; its
    outline a mid grey, a lighter one on dark backgrounds."""
    c, r = size / 2, size * 0.42
    if kind == "default":
        layers = [(half_disc(c, c, r, True), (245, 245, 240)), (half_disc(c, c, r, False), (50, 55, 70))]
    elif kind == "light":
        layers = [(disc(c, c, r), (250, 200, 40)), (disc(c, c, r * 0.7), (255, 230, 120))]
    else:
        moon = disc(c, c, r)
        cut = disc(c + r * 0.45, c - r * 0.35, r * 0.8)
        layers = [(disc(c, c, r), (40, 45, 70)), (lambda px, py: moon(px, py) and not cut(px, py), (210, 215, 235))]
    outline = disc(c, c, r + size * 0.05)
    return blend_shapes(size, [(outline, (160, 160, 170) if dark else (110, 110, 120))] + layers)


def file_manager(size=20):
    """A yellow folder: the file manager."""
    s = size / 20
    return blend_shapes(size, [(in_rect(2 * s, 4 * s, 9 * s, 7 * s), (200, 150, 40)), (in_rect(2 * s, 6 * s, 18 * s, 16 * s), (200, 150, 40)),
                               (in_rect(3 * s, 8 * s, 17 * s, 15 * s), (245, 200, 80))])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "icons")
    write_for_themes(out, {f"theme-{kind}": lambda dark, kind=kind: theme(kind, dark=dark) for kind in ("default", "light", "dark")})
    # Their light greys and yellows want a rim of the other end: dark on light backgrounds, light on dark
    # ones.
    write_for_themes(out, {
        "settings": lambda dark: rimmed(settings(), LIGHT_RIM if dark else DARK_RIM),
        "notification_sounds": lambda dark: rimmed(notification_sounds(), LIGHT_RIM if dark else DARK_RIM),
        "play_sound": lambda dark: play_sound(dark=dark),
        "file_manager": lambda dark: rimmed(file_manager(), LIGHT_RIM if dark else DARK_RIM),
    })


if __name__ == "__main__":
    main()
