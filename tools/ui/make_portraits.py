#!/usr/bin/env python3
"""Draws each fighter's portrait sprite from his own rig with the game itself.

For every fighter template it writes a small studio scene (the fighter's rig
on a MenuFigure, and a HUDPlayerPortrait whose camera frames his head exactly
as the heads-up display does), has the game render one frame of it into a
screenshot, and keeps the middle square, scaled down, as
assets/sprites/Portraits/<Fighter>.png. The game needs a display; run from the
repository root after a build:
    xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/ui/make_portraits.py [path/to/brawler]
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ASSETS = os.path.join(ROOT, "assets")
FIGHTERS = ["Brawler", "Bruiser", "Striker"]
SIZE = 180          # pixels of the kept sprite
WINDOW = (1280, 720)  # the game's window
SQUARE = 720        # the studio's portrait window, centred


def studio(fighter):
    half = SQUARE / 2
    return {"objects": [
        {"name": "Light", "rotation": [30, 200, 0],
         "components": [{"type": "Light", "intensity": 1.1, "color": "#fff1de"}]},
        {"name": "Rim", "position": [-0.6, 2.2, -0.6],
         "components": [{"type": "Light", "lightType": "Point", "intensity": 1.4, "range": 3, "color": "#ff9a3c"}]},
        {"name": "Fighter", "tag": "Player", "layer": "Player",
         "components": [{"type": "MenuFigure", "fighter": "Characters/" + fighter, "turnSpeed": 0, "facing": 18}]},
        {"name": "UI", "components": [
            {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
            {"type": "HUDPlayerPortrait", "viewport": "@/UI/Window:Image", "background": [0.13, 0.15, 0.22, 1],
             "cameraOffset": [0.3, 0.12, 1.5], "fieldOfView": 34}],
         "children": [{"name": "Window", "components": [
             {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
              "sizeDelta": [SQUARE, SQUARE], "anchoredPosition": [0, 0]},
             {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]}]},
    ]}


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and ctype in (2, 6), "8-bit RGB(A) only"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def crop_square(shot, out):
    w, h, bpp, rows = read_png(shot)
    x0, y0 = (w - SQUARE) // 2, (h - SQUARE) // 2
    k = SQUARE // SIZE
    px = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            acc = [0, 0, 0]
            for dy in range(k):
                line = rows[y0 + y * k + dy]
                for dx in range(k):
                    i = (x0 + x * k + dx) * bpp
                    acc[0] += line[i]
                    acc[1] += line[i + 1]
                    acc[2] += line[i + 2]
            px.extend([v // (k * k) for v in acc] + [255])
    write_png(out, SIZE, SIZE, px)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "src", "app", "brawler")
    work = tempfile.mkdtemp(prefix="portraits-")
    try:
        # The studio's data: the game's own assets with one scene added.
        for entry in os.listdir(ASSETS):
            if entry != "scenes":
                os.symlink(os.path.join(os.path.abspath(ASSETS), entry), os.path.join(work, entry))
        os.makedirs(os.path.join(work, "scenes"))
        for fighter in FIGHTERS:
            with open(os.path.join(work, "scenes", "PortraitStudio.json"), "w") as f:
                json.dump(studio(fighter), f)
            shot = os.path.join(work, fighter + ".png")
            subprocess.run([game, "--assets", work, "--scene", "PortraitStudio", "--screenshot", shot,
                            "--at-frame", "20"], check=True)
            out = os.path.join(ASSETS, "sprites", "Portraits", fighter + ".png")
            crop_square(shot, out)
            print("portrait:", os.path.relpath(out, ROOT))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
