#!/usr/bin/env python3
"""Draws the game's icon, packaging/brawler.png (256 x 256): a clenched fist
punching out of a red-orange rounded square, with speed streaks behind it.

Plain Python (zlib only, through make_sprites.write_png). Run from anywhere:
    python3 tools/make_icon.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import clamp01, coverage, segment_distance, write_png  # noqa: E402

SIZE = 256
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "brawler.png")


def box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded box centred at (cx, cy)."""
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(dst, src, alpha):
    return mix(dst, src, clamp01(alpha))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    s = SIZE
    # Background: a rounded square, warm gradient from top-left to bottom-right.
    bg = box(px, py, s / 2, s / 2, s / 2 - 2, s / 2 - 2, s * 0.2)
    t = clamp01((px + py) / (2 * s))
    colour = mix((255, 138, 40), (196, 28, 36), t)
    # A soft light spot behind the fist.
    glow = clamp01(1 - math.hypot(px - s * 0.6, py - s * 0.46) / (s * 0.45))
    colour = mix(colour, (255, 214, 120), 0.45 * glow * glow)

    # Speed streaks to the left of the fist.
    streak = min(segment_distance(px, py, s * 0.1, s * y0, s * 0.34, s * y0) - s * w
                 for y0, w in ((0.36, 0.018), (0.48, 0.024), (0.6, 0.018)))
    colour = over(colour, (255, 240, 220), 0.85 * coverage(streak))

    # The fist: a palm block, four knuckles in a column facing right, a thumb
    # across the front, a wrist going out to the left. Dark outline, then fill.
    fist = min(
        box(px, py, s * 0.56, s * 0.48, s * 0.15, s * 0.17, s * 0.06),
        *(box(px, py, s * 0.7, s * (0.35 + 0.087 * i), s * 0.07, s * 0.047, s * 0.04) for i in range(4)),
        box(px, py, s * 0.4, s * 0.5, s * 0.08, s * 0.11, s * 0.03),
    )
    thumb = segment_distance(px, py, s * 0.47, s * 0.56, s * 0.68, s * 0.56) - s * 0.045
    shape = min(fist, thumb)
    colour = over(colour, (52, 20, 16), coverage(shape - s * 0.022))
    skin = mix((255, 222, 190), (238, 176, 136), clamp01((py - s * 0.3) / (s * 0.4)))
    colour = over(colour, skin, coverage(shape))
    # Creases between the knuckles and along the thumb.
    crease = min(
        *(segment_distance(px, py, s * 0.64, s * (0.393 + 0.087 * i), s * 0.77, s * (0.393 + 0.087 * i))
          for i in range(3)),
        segment_distance(px, py, s * 0.47, s * 0.515, s * 0.66, s * 0.515),
    ) - s * 0.006
    colour = over(colour, (150, 80, 60), 0.8 * coverage(crease) * coverage(fist))
    return tuple(int(round(c)) for c in colour[:3]) + (int(round(255 * coverage(bg))),)


if __name__ == "__main__":
    write_png(OUT, SIZE, SIZE, pixel)
