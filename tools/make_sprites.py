#!/usr/bin/env python3
"""Draws the interface sprites and the blob-shadow texture into assets/.

Plain Python (zlib only): every picture is white (tinted by the interface)
or black with soft, anti-aliased edges. Run from the repository root:
    python3 tools/make_sprites.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, w, h, pixels):
    """pixels: function (x, y) -> (r, g, b, a) in 0..255, y from the top."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(pixels(x, y)))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def coverage(sdf):
    """Signed distance in pixels (negative inside) to an anti-aliased alpha."""
    return clamp01(0.5 - sdf)


def white(a):
    return (255, 255, 255, int(round(255 * clamp01(a))))


def circle(size):
    r = size / 2 - 1
    c = size / 2
    return lambda x, y: white(coverage(math.hypot(x + 0.5 - c, y + 0.5 - c) - r))


def ring(size, thickness):
    r = size / 2 - 1 - thickness / 2
    c = size / 2
    return lambda x, y: white(coverage(abs(math.hypot(x + 0.5 - c, y + 0.5 - c) - r) - thickness / 2))


def rounded_rect(w, h, radius):
    def px(x, y):
        qx = abs(x + 0.5 - w / 2) - (w / 2 - radius - 1)
        qy = abs(y + 0.5 - h / 2) - (h / 2 - radius - 1)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        return white(coverage(d))
    return px


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def pointer_arrow(size):
    """A bold arrow pointing right with a round-capped shaft."""
    def px(x, y):
        p = (x + 0.5, y + 0.5)
        s = size
        shaft = segment_distance(p[0], p[1], s * 0.16, s * 0.5, s * 0.62, s * 0.5) - s * 0.11
        head1 = segment_distance(p[0], p[1], s * 0.84, s * 0.5, s * 0.56, s * 0.22) - s * 0.1
        head2 = segment_distance(p[0], p[1], s * 0.84, s * 0.5, s * 0.56, s * 0.78) - s * 0.1
        return white(coverage(min(shaft, head1, head2)))
    return px


def blob_shadow(size):
    c = size / 2
    def px(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
        a = clamp01(1 - d)
        return (0, 0, 0, int(round(255 * 0.75 * a * a * (3 - 2 * a))))
    return px


def main():
    sprites = os.path.join(ROOT, "sprites", "UI")
    write_png(os.path.join(sprites, "Circle.png"), 128, 128, circle(128))
    write_png(os.path.join(sprites, "Ring.png"), 128, 128, ring(128, 6))
    write_png(os.path.join(sprites, "RoundedRect.png"), 64, 64, rounded_rect(64, 64, 14))
    write_png(os.path.join(sprites, "Arrow.png"), 128, 128, pointer_arrow(128))
    write_png(os.path.join(ROOT, "textures", "BlobShadow.png"), 64, 64, blob_shadow(64))


if __name__ == "__main__":
    main()
