#!/usr/bin/env python3
"""Writes the three level scenes (assets/scenes/Level1..3.json) and their
small facade textures (assets/textures/levels/*.png). Run from the repository
root: python3 tools/levels/make_levels.py. The output is committed."""
import json
import os
import random
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEX = os.path.join(ROOT, "assets", "textures", "levels")
SCENES = os.path.join(ROOT, "assets", "scenes")

# The walkable depth band is the enemies' band: z -3.87 ... -0.13.
BACK_Z, FRONT_Z = -3.9, -0.1
MID_Z = -2.0


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in pixels[y * w:(y + 1) * w]), [])) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def painter(px, w, h):
    """A rectangle filler for a w x h list of pixels: rect(x0, y0, x1, y1, colour)
    fills [x0, x1) x [y0, y1), clipped to the image."""
    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(h, y1)):
            for x in range(max(0, x0), min(w, x1)):
                px[y * w + x] = c
    return rect


def facade(name, wall, window, lit, seed, door=True, shutter=False, sign=None, graffiti=None, w=64, h=96):
    rnd = random.Random(seed)
    px = [wall] * (w * h)

    rect = painter(px, w, h)

    # Brick rows.
    dark = tuple(max(0, c - 14) for c in wall)
    for y in range(0, h, 4):
        rect(0, y, w, y + 1, dark)
    # Windows: rows of four, some lit.
    for row in range(3):
        y0 = 8 + row * 18
        for col in range(4):
            x0 = 4 + col * 15
            rect(x0 - 1, y0 - 1, x0 + 10, y0 + 12, (40, 36, 34))
            rect(x0, y0, x0 + 9, y0 + 11, lit if rnd.random() < 0.45 else window)
            rect(x0 + 4, y0, x0 + 5, y0 + 11, (50, 46, 44))
    base = h - 26
    if sign:
        rect(6, base - 8, w - 6, base - 2, sign)
        for x in range(9, w - 9, 4):
            rect(x, base - 6, x + 2, base - 4, (250, 240, 200))
    if door:
        rect(w // 2 - 6, base + 4, w // 2 + 6, h, (70, 44, 30))
        rect(w // 2 + 3, base + 14, w // 2 + 5, base + 16, (220, 190, 90))
    if shutter:
        sx = 4 if door else w // 2 - 14
        rect(sx, base + 6, sx + 18, h, (128, 130, 134))
        for y in range(base + 6, h, 2):
            rect(sx, y, sx + 18, y + 1, (100, 102, 106))
    if graffiti:
        for i in range(40):
            x = rnd.randrange(2, w - 4)
            y = rnd.randrange(base + 6, h - 2)
            rect(x, y, x + rnd.randrange(2, 6), y + 1, graffiti[i % len(graffiti)])
    png(os.path.join(TEX, name + ".png"), w, h, px)


def shopfront(name, wall, trim, window, lit, seed, sign=None, awning=None, shutter=False, share=0.5, w=64, h=52):
    """A two-storey street front: a cornice band along the top, one floor of
    windows with lintels, and a shop floor with a display window, a door, and
    a sign board or a striped awning over it."""
    rnd = random.Random(seed)
    px = [wall] * (w * h)

    rect = painter(px, w, h)

    dark = tuple(max(0, c - 14) for c in wall)
    for y in range(8, h, 4):
        rect(0, y, w, y + 1, dark)
    shade = tuple(max(0, c - 40) for c in trim)
    # The cornice: a moulded band with a row of dentils under it.
    rect(0, 0, w, 4, trim)
    rect(0, 4, w, 5, shade)
    for x in range(1, w, 4):
        rect(x, 5, x + 2, 7, trim)
    # Upper floor: three tall windows under stone lintels.
    for col in range(3):
        x0 = 6 + col * 20
        rect(x0 - 1, 10, x0 + 13, 12, trim)
        rect(x0, 12, x0 + 12, 25, (40, 36, 34))
        rect(x0 + 1, 13, x0 + 11, 24, lit if rnd.random() < share else window)
        rect(x0 + 6, 13, x0 + 7, 24, (50, 46, 44))
    # A string course between the floors.
    rect(0, 28, w, 30, trim)
    # Shop floor.
    if sign:
        rect(3, 31, w - 3, 36, sign)
        for x in range(8, w - 8, 3):
            rect(x, 32, x + 2, 35, (250, 240, 200))
    if awning:
        for x in range(0, w, 6):
            rect(x, 31, x + 3, 37, awning)
            rect(x + 3, 31, x + 6, 37, (236, 230, 220))
    rect(4, 38, 36, h - 2, (40, 36, 34))
    rect(5, 39, 35, h - 3, (255, 206, 130) if rnd.random() < 0.7 else window)
    rect(20, 39, 21, h - 3, (60, 52, 46))
    if shutter:
        rect(4, 38, 36, 44, (128, 130, 134))
        for y in range(38, 44, 2):
            rect(4, y, 36, y + 1, (100, 102, 106))
    rect(44, 38, 56, h, (70, 44, 30))
    rect(53, 45, 55, 47, (220, 190, 90))
    png(os.path.join(TEX, name + ".png"), w, h, px)


def shed(name, wall, seed, sign=None, w=64, h=48):
    """A low yard shed: corrugated sheeting, a strip of high windows, a roller
    door and a side door."""
    rnd = random.Random(seed)
    groove = tuple(max(0, c - 22) for c in wall)
    px = [wall if (i % w) % 3 else groove for i in range(w * h)]

    rect = painter(px, w, h)

    rect(0, 0, w, 3, (70, 72, 74))
    for x in range(3, w - 6, 7):
        rect(x, 7, x + 6, 14, (40, 44, 48))
        rect(x + 1, 8, x + 5, 13, (200, 214, 170) if rnd.random() < 0.4 else (96, 112, 120))
    if sign:
        rect(4, 17, w - 4, 22, sign)
        for x in range(8, w - 8, 3):
            rect(x, 18, x + 2, 21, (245, 245, 235))
    rect(6, 25, 38, h, (60, 62, 64))
    for y in range(26, h, 2):
        rect(7, y, 37, y + 1, (150, 152, 150) if y % 4 else (118, 120, 120))
    rect(46, 32, 56, h, (70, 60, 50))
    rect(53, 40, 55, 42, (220, 190, 90))
    png(os.path.join(TEX, name + ".png"), w, h, px)


def signboard(name, back, letters, seed, w=64, h=16):
    """A shop sign's face: a framed board with a line of blocky letters, tinted
    by the board's colour."""
    rnd = random.Random(seed)
    px = [back] * (w * h)
    edge = tuple(max(0, c - 60) for c in back)
    for x in range(w):
        px[x] = px[(h - 1) * w + x] = edge
    for y in range(h):
        px[y * w] = px[y * w + w - 1] = edge
    x = 5
    while x < w - 8:
        cw = rnd.choice((3, 4, 5))
        for y in range(4, h - 4):
            for xx in range(x, x + cw):
                if y in (4, h - 5) or xx in (x, x + cw - 1) or rnd.random() < 0.3:
                    px[y * w + xx] = letters
        x += cw + 2
    png(os.path.join(TEX, name + ".png"), w, h, px)


def far_tower(name, wall, window, lit, seed, w=32, h=128, share=0.35):
    """A distant tower: many small windows, a share of them lit."""
    rnd = random.Random(seed)
    px = [wall] * (w * h)
    for row in range(2, h - 4, 6):
        for col in range(2, w - 2, 5):
            c = lit if rnd.random() < share else window
            for y in range(row, row + 3):
                for x in range(col, col + 3):
                    px[y * w + x] = c
    png(os.path.join(TEX, name + ".png"), w, h, px)


def plain(name, c1, c2, w=32, h=32, stripes=4):
    px = [c1 if ((x // stripes) + (y // stripes)) % 2 else c2 for y in range(h) for x in range(w)]
    png(os.path.join(TEX, name + ".png"), w, h, px)


def textures():
    os.makedirs(TEX, exist_ok=True)
    facade("brick_shop", (150, 74, 58), (60, 70, 86), (255, 214, 120), 1, sign=(200, 40, 40), graffiti=[(60, 200, 90), (230, 80, 200)])
    facade("brick_flats", (120, 96, 80), (56, 66, 80), (250, 200, 110), 2, shutter=True, graffiti=[(80, 160, 255)])
    facade("stucco_bar", (176, 150, 120), (50, 60, 74), (255, 180, 90), 3, sign=(40, 120, 210), shutter=True)
    facade("depot", (96, 100, 92), (50, 58, 64), (220, 230, 160), 4, door=False, shutter=True, graffiti=[(240, 200, 40), (230, 60, 60)])
    facade("tower", (84, 92, 110), (40, 50, 70), (150, 200, 255), 5, door=False)
    shopfront("front_grocer", (150, 74, 58), (214, 200, 176), (60, 70, 86), (255, 214, 120), 11, awning=(40, 130, 70))
    shopfront("front_noodle", (176, 150, 120), (120, 60, 50), (50, 60, 74), (255, 180, 90), 12, sign=(200, 40, 40))
    shopfront("front_pawn", (120, 96, 80), (200, 190, 170), (56, 66, 80), (250, 200, 110), 13, sign=(40, 120, 210), shutter=True)
    shopfront("front_cafe", (92, 110, 120), (220, 214, 200), (50, 60, 74), (255, 200, 120), 14, awning=(190, 50, 50))
    # The neighbours across a rooftop at night: more windows lit, and the dark
    # ones curtained warm (never the night sky's colour).
    shopfront("night_pawn", (120, 96, 80), (160, 150, 140), (70, 52, 46), (255, 206, 120), 17, share=0.7)
    shopfront("night_grocer", (150, 74, 58), (170, 160, 150), (74, 50, 44), (255, 214, 130), 18, share=0.7)
    shopfront("night_noodle", (176, 150, 120), (120, 60, 50), (72, 54, 48), (255, 190, 110), 19, share=0.7,
              sign=(200, 40, 40))
    shed("shed_green", (88, 112, 92), 31, sign=(220, 160, 30))
    shed("shed_rust", (150, 88, 62), 32)
    shed("shed_blue", (72, 98, 132), 33, sign=(200, 50, 40))
    signboard("sign_board", (236, 232, 222), (44, 38, 34), 41)
    signboard("sign_neon", (30, 24, 34), (255, 255, 255), 42)
    far_tower("far_warm", (70, 58, 70), (46, 40, 52), (255, 200, 120), 21)
    far_tower("far_cool", (78, 88, 102), (58, 66, 80), (210, 226, 240), 22, share=0.2)
    far_tower("far_night", (16, 19, 34), (22, 26, 42), (255, 214, 130), 23, share=0.45)
    far_tower("far_night_blue", (12, 15, 28), (18, 22, 36), (140, 200, 255), 24, share=0.4)
    plain("crate", (150, 110, 60), (128, 92, 48))
    plain("barrel", (60, 110, 70), (50, 92, 58), stripes=8)
    plain("asphalt", (58, 58, 62), (64, 64, 68), stripes=2)
    plain("gravel", (110, 104, 96), (96, 90, 84), stripes=2)
    plain("roof", (86, 86, 90), (96, 96, 100), stripes=8)
    plain("hazard", (230, 190, 30), (30, 30, 30), stripes=4)


def box(name, pos, scale, color, collider=False, layer=None, texture=None, emission=None, shadow=True, lit=True):
    r = {"type": "MeshRenderer", "mesh": "Cube", "color": color, "castShadow": shadow}
    if texture:
        r["texture"] = "levels/" + texture
    if emission:
        r["emission"] = emission
    if not lit:
        r["lit"] = False
    o = {"name": name, "position": pos, "scale": scale, "components": []}
    if collider:
        o["components"].append({"type": "BoxCollider"})
    o["components"].append(r)
    if layer:
        o["layer"] = layer
    return o


def cyl(name, pos, scale, color, emission=None, shadow=True, lit=True, rotation=None):
    r = {"type": "MeshRenderer", "mesh": "Cylinder", "color": color}
    if emission:
        r["emission"] = emission
    if not shadow:
        r["castShadow"] = False
    if not lit:
        r["lit"] = False
    o = {"name": name, "position": pos, "scale": scale, "components": [r]}
    if rotation:
        o["rotation"] = rotation
    return o


def breakable(name, x, z, kind, drop):
    """A crate or barrel standing on the ground (y = half its height)."""
    if kind == "crate":
        size, tex, color = [0.8, 0.8, 0.8], "crate", "#c8a070"
    else:
        size, tex, color = [0.6, 0.9, 0.6], "barrel", "#70a070"
    items = {"health": ["Drops/Health"], "weapon": ["Drops/Bat", "Drops/Pipe"], "any": ["Drops/Health", "Drops/Bat"]}[drop]
    return {"name": name, "position": [x, size[1] / 2, z], "scale": size,
            "components": [{"type": "BoxCollider"},
                           {"type": "MeshRenderer", "mesh": "Cube" if kind == "crate" else "Cylinder", "color": color,
                            "texture": "levels/" + tex},
                           {"type": "BreakableObject", "hitSFX": "PunchHit", "destroyedGO": "Effects/DustLand",
                            "spawnItems": items, "spawnChance": 100 if drop == "health" else 60, "destroyOnHit": True}]}


def enemy(name, tpl, x, z, **fields):
    o = {"name": name, "template": "Enemies/" + tpl, "position": [x, 0, z]}
    if fields:
        o["overrides"] = {":EnemyAI": fields}
    return o


class Level:
    def __init__(self, name, length, sky, light, ambient_note):
        self.name = name
        self.length = length
        self.objects = []
        self.env = []
        self.deco = []
        self.props = []
        self.enemies = []
        self.areas = []
        self.waves = []
        # How many enemies may attack the fighter at once.
        self.max_attackers = 2
        self.sky = sky
        self.light = light

    def ground(self, tex, color, sidewalk_color, pit=None):
        L = self.length
        mid = -L / 2 + 2
        segments = [(2.5, -L - 2)] if not pit else [(2.5, pit[0]), (pit[1], -L - 2)]
        for i, (a, b) in enumerate(segments):
            self.env.append(box("Floor%d" % i, [(a + b) / 2, -0.5, -1.5], [abs(a - b), 1, 9], color, True, "Environment", tex))
        # The sidewalk: a raised strip with its own collider, behind the band.
        self.env.append(box("Sidewalk", [mid, 0.05, -4.6], [L + 4, 0.1, 1.4], sidewalk_color, True, "Environment"))
        # The walls bounding the band are invisible and far taller than any
        # launch: a unit pushed up along one must not end up standing on it.
        # The back one stands on the sidewalk, 0.8 m behind its kerb: a fighter
        # steps up onto it but stays within the depth reach of enemies, who
        # keep to the band in front of it (pressed against the wall, the
        # slimmest fighter's middle is 0.53 m from the band, inside the
        # shortest reach, the Thug's 0.55).
        self.env.append({"name": "WallBack", "position": [mid, 20, -4.9], "scale": [L + 4, 40, 0.4],
                         "layer": "Environment", "components": [{"type": "BoxCollider"}]})
        self.env.append(box("Curb", [mid, 0.15, -5.4], [L + 4, 0.3, 0.3], "#6a6560", shadow=False))
        self.env.append({"name": "WallFront", "position": [mid, 20, FRONT_Z + 0.25], "scale": [L + 4, 40, 0.4],
                         "layer": "Environment", "components": [{"type": "BoxCollider"}]})
        # The end walls are thick and tall: a unit launched by a heavy hit
        # covers a thin wall's width within one physics step.
        for n, x in (("WallLeft", 4.5), ("WallRight", -L - 2)):
            self.env.append({"name": n, "position": [x, 20, -2], "scale": [4, 40, 9], "layer": "Environment",
                             "components": [{"type": "BoxCollider"}]})
        # Under everything: whatever leaves the level falls into this and is
        # gone (an enemy still counts as beaten; the fighter restarts).
        self.env.append({"name": "Void", "position": [mid, -12, -2], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [L + 200, 4, 60]},
            {"type": "KillBox", "RestartOnPlayerKill": True, "RestartOnEnemyKill": False}]})
        if pit:
            a, b = pit
            self.env.append({"name": "Pit", "position": [(a + b) / 2, -3, -2], "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [abs(a - b), 2, 8]},
                {"type": "KillBox", "RestartOnPlayerKill": True, "RestartOnEnemyKill": False}]})
            self.deco.append(box("PitWarning", [a + 0.3, 0.02, -2], [0.6, 0.04, 3.8], "#e6be1e", texture="hazard"))

    def street_front(self, fronts, face=-5.7, depth=4.4, gap=0.6):
        """The buildings along the back of the street, from the start to past
        the far end. Each entry of `fronts` (used in turn) is (texture,
        height, width, cornice colour or None, roof or None); a roof is called
        as roof(level, name, x, top, face, width) to put things on it. From the
        camera's distance the top of the frame at this row is about 6.7 m up,
        so a roofline under that shows against what stands behind."""
        x = 1
        i = 0
        while x > -self.length - 6:
            tex, h, w, trim, roof = fronts[i % len(fronts)]
            cx, cz = x - w / 2, face - depth / 2
            self.deco.append(box("Building%d" % i, [cx, h / 2, cz], [w, h, depth], "#ffffff", texture=tex,
                                 shadow=False))
            if trim:
                # An overhanging cornice along the roofline.
                self.deco.append(box("Cornice%d" % i, [cx, h + 0.12, cz + 0.15], [w + 0.2, 0.24, depth + 0.3], trim,
                                     shadow=False))
            if roof:
                roof(self, "Building%d" % i, cx, h, face, w)
            x -= w + gap
            i += 1

    def rear_row(self, name, face, x_from, x_to, specs, depth=6.0, lit=True):
        """A row of buildings further back, whose tops show at their distance.
        Each entry of `specs` (used in turn) is (texture, height, width, gap
        after it, tint); `lit` False draws them flat, as far shapes in the haze."""
        x = x_from
        i = 0
        placed = []
        while x > x_to:
            tex, h, w, gap, tint = specs[i % len(specs)]
            self.deco.append(box("%s%d" % (name, i), [x - w / 2, h / 2, face - depth / 2], [w, h, depth], tint,
                                 texture=tex, shadow=False, lit=lit))
            placed.append((x - w / 2, h))
            x -= w + gap
            i += 1
        return placed

    def lamps(self, every, color="#ffd890", z=-4.6):
        x = -4
        i = 0
        while x > -self.length + 2:
            self.deco.append(box("LampPost%d" % i, [x, 1.7, z], [0.14, 3.4, 0.14], "#3a3a3a"))
            self.deco.append(box("LampArm%d" % i, [x, 3.35, z + 0.3], [0.1, 0.1, 0.6], "#3a3a3a"))
            self.deco.append(box("Lamp%d" % i, [x, 3.25, z + 0.55], [0.42, 0.2, 0.42], color, emission=color, shadow=False))
            x -= every
            i += 1

    def wave(self, name, area_x, enemies, bosses=(), pool=(), spawn_max=2):
        idx = len(self.waves) + 1
        area = "Area%d" % idx
        self.areas.append({"name": area, "position": [area_x, 1, -2], "active": False,
                           "components": [{"type": "BoxCollider", "enabled": False, "size": [2, 3, 8]}]})
        refs = lambda lst: ["@/Enemies/%s" % e["name"] for e in lst]
        for e in list(enemies) + list(bosses) + list(pool):
            self.enemies.append(e)
        self.waves.append({"WaveName": name, "AreaCollider": "@/Areas/%s:BoxCollider" % area,
                           "EnemyList": refs(enemies), "BossList": refs(bosses),
                           "EnemySpawnList": refs(pool), "spawnMaxCount": spawn_max})

    def write(self, spawn_x, max_right, next_level=None, extra_env=()):
        objs = [
            {"name": "LevelInit", "components": [{"type": "LevelInit", "LevelMusic": "Music", "showMenuAtStart": "HUD",
                                                  "playMusic": True, "createUI": True, "createInputManager": True,
                                                  "createAudioPlayer": True, "createGameCamera": False,
                                                  "expAddForce": "Effects/ExpBurst",
                                                  "levelUpGameObject": "@/LevelUpEffect"}]},
            # Shown at the fighter's feet while the level-up panel is open (hidden again when it closes).
            {"name": "LevelUpEffect", "template": "Effects/LevelUp", "active": False},
            {"name": "GameCamera", "template": "GameCamera",
             "overrides": {":CameraFollow": {"UseWaveAreaCollider": True, "MaxRight": max_right},
                           "Main Camera:Camera": {"backgroundColor": self.sky}}},
            {"name": "PlayerSpawnPoint", "position": [spawn_x, 0, -1.2],
             "components": [{"type": "PlayerSpawnPoint", "defaultPlayerPrefab": "Characters/Brawler"}]},
            {"name": "Directional Light", "rotation": self.light["rotation"],
             "components": [{"type": "Light", "intensity": self.light["intensity"], "color": self.light["color"],
                             "shadows": True}]},
            {"name": "Level", "children": [{"name": "Environment", "children": self.env + list(extra_env)},
                                           {"name": "Decor", "children": self.deco},
                                           {"name": "Props", "children": self.props}]},
            {"name": "Areas", "children": self.areas},
            {"name": "Enemies", "children": self.enemies},
            {"name": "EnemyWaveSystem", "components": [{"type": "EnemyWaveSystem", "MaxAttackers": self.max_attackers,
                                                        "EnemyWaves": self.waves,
                                                        "activateSlowMotionOnLastHit": True, "effectDuration": 1.5,
                                                        "victoryPoseTime": 2.5,
                                                        "loadNewLevel": bool(next_level),
                                                        "levelName": next_level or ""}]},
        ]
        with open(os.path.join(SCENES, self.name + ".json"), "w") as f:
            json.dump({"objects": objs}, f, indent=1)
            f.write("\n")


def exit_gate(level, x, label_color):
    """The goal at the far end: a lit doorway with a sign above it."""
    level.deco.append(box("ExitFrameL", [x + 1.3, 1.5, -4.9], [0.3, 3, 0.3], "#404040"))
    level.deco.append(box("ExitFrameR", [x - 1.3, 1.5, -4.9], [0.3, 3, 0.3], "#404040"))
    level.deco.append(box("ExitDoor", [x, 1.3, -5.1], [2.3, 2.6, 0.1], "#f0e0a0", emission="#a08040"))
    level.deco.append(box("ExitSign", [x, 3.2, -4.9], [1.8, 0.5, 0.1], label_color, emission=label_color, shadow=False))


def street_end(level, side, near, far, near_height, far_height, back_z=-5.7, rear_z=-12.0):
    """Closes the street at one end so the camera never looks past it: near
    blocks across the walkable street and the foreground (from the end wall's
    inner face outward), and a taller block behind them reaching back to the
    facades, so no ground is missing below the horizon. Scenery only: the end
    walls' colliders stay where they are. `side` is +1 at the start (+x) and
    -1 at the far end; `near` and `far` are (texture, colour) pairs."""
    face = 2.5 if side > 0 else -level.length
    tag = "Start" if side > 0 else "Finish"
    depth = 6.0
    # Two near blocks across the street, each about a facade's width deep.
    z_front = 4.0
    cut = (z_front + back_z) / 2
    for i, (z0, z1) in enumerate(((cut, z_front), (back_z, cut))):
        tex, color = near[i % len(near)]
        h = near_height[i % len(near_height)]
        level.deco.append(box("StreetEnd%sNear%d" % (tag, i), [face + side * depth / 2, h / 2, (z0 + z1) / 2],
                              [depth, h, z1 - z0], color, texture=tex, shadow=False))
    # Behind the band's back wall, at the start, the block reaches to where the
    # facade row begins (at the far end the row itself runs on past the end).
    if side > 0:
        inner, outer = 1.0, face + depth
        tex, color = far
        level.deco.append(box("StreetEnd%sRear" % tag, [(inner + outer) / 2, far_height / 2, (rear_z + back_z) / 2],
                              [outer - inner, far_height, back_z - rear_z], color, texture=tex, shadow=False))


def backdrop(level, z, height, color):
    """A plain dark wall behind the facade row: what shows through the gaps
    between buildings is a back alley, not the sky below the horizon."""
    L = level.length
    # It reaches below the ground: past the street's floor, a look down
    # between two buildings ends on it, not under it.
    level.deco.append(box("Backdrop", [(9 - L - 20) / 2, (height - 2) / 2, z], [L + 29, height + 2, 0.3], color,
                          shadow=False))


def foreground(level, slab, kerb, slab_texture=None, gap=None, extra=()):
    """The near side of the street, between the band's front wall and the
    camera: a kerb and a low pavement, kept low enough that the feet of a unit
    at the band's front edge are never hidden (at most 0.1 high, from 0.35 in
    front of the wall). Scenery only, no colliders. `gap` (x0, x1) leaves a
    stretch open, such as a pit that runs across the whole street."""
    L = level.length
    spans = [(2.5, -L)] if not gap else [(2.5, gap[0]), (gap[1], -L)]
    for i, (a, b) in enumerate(spans):
        level.deco.append(box("NearKerb%d" % i, [(a + b) / 2, 0.05, 0.45], [abs(a - b), 0.1, 0.2], kerb, shadow=False))
        level.deco.append(box("NearPavement%d" % i, [(a + b) / 2, 0.04, 2.05], [abs(a - b), 0.08, 3.0], slab,
                              texture=slab_texture, shadow=False))
    for o in extra:
        level.deco.append(o)


def flat_disc(name, x, z, diameter, color):
    """A manhole cover or drain lid lying on the ground."""
    return {"name": name, "position": [x, 0.012, z], "scale": [diameter, 0.012, diameter],
            "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": color, "castShadow": False}]}


def water_tank(level, name, x, z, base, legs=0.6, tall=1.2, wood="#6b4a32"):
    """A timber water tank on two trestles, standing on a roof at height `base`."""
    for i, dx in enumerate((-0.55, 0.55)):
        level.deco.append(box("%sTankLeg%d" % (name, i), [x + dx, base + legs / 2, z], [0.1, legs, 1.2], "#2e2a28",
                              shadow=False))
    level.deco.append(cyl("%sTank" % name, [x, base + legs + tall / 2, z], [1.5, tall / 2, 1.5], wood, shadow=False))
    level.deco.append(cyl("%sTankRoof" % name, [x, base + legs + tall + 0.06, z], [1.65, 0.06, 1.65], "#3a302a",
                          shadow=False))


def roof_sign(level, name, x, z, base, width, height, color, neon=False, posts="#2e2e30"):
    """A sign board on two posts along a roof's front edge; a neon one glows
    (its letters are drawn at full colour, unlit)."""
    for i, dx in enumerate((-width / 3, width / 3)):
        level.deco.append(box("%sPost%d" % (name, i), [x + dx, base + 0.12, z - 0.1], [0.1, 0.24, 0.1], posts,
                              shadow=False))
    level.deco.append(box("%sBoard" % name, [x, base + 0.24 + height / 2, z], [width, height, 0.12], color,
                          texture="sign_neon" if neon else "sign_board", shadow=False, lit=not neon))


def chimney(level, name, x, z, base, tall=1.1, color="#6a4a40"):
    level.deco.append(box(name, [x, base + tall / 2, z], [0.5, tall, 0.5], color, shadow=False))
    level.deco.append(box(name + "Cap", [x, base + tall + 0.05, z], [0.62, 0.1, 0.62], "#3a302c", shadow=False))


def tank_roof(level, name, x, top, face, w):
    water_tank(level, name, x + w / 4, face - 3.2, top)


def sign_roof(color, neon=False):
    def put(level, name, x, top, face, w):
        roof_sign(level, name, x, face - 0.4, top + 0.24, min(w - 1.2, 3.6), 0.6, color, neon)
    return put


def chimney_roof(level, name, x, top, face, w):
    chimney(level, name + "Chimney0", x - w / 4, face - 2.6, top)
    chimney(level, name + "Chimney1", x + w / 5, face - 3.4, top, tall=0.8)


def scatter(level, name, x_from, x_to, kinds):
    # Along the back of the walkable band only: a prop at the front edge
    # stands in the fighters' way and walls one side off from the other.
    children = []
    for i, (kind, drop) in enumerate(kinds):
        b = breakable("%s%d" % (name, i), 0, 0, kind, drop)
        children.append(b)
    level.props.append({"name": name, "position": [0, 0, 0],
                        "components": [{"type": "BoxRandomPosition", "start": x_to, "end": x_from,
                                        "left": -3.7, "right": -2.9}],
                        "children": children})


def level1():
    L = Level("Level1", 64, "#e08a5a", {"rotation": [25, -140, 0], "intensity": 0.85, "color": "#ffc890"}, "dusk")
    L.ground("asphalt", "#9a9aa4", "#8a8580")
    # Two-storey shops along the street, three- and four-storey flats behind
    # them, and the towers of the town far off against the dusk.
    L.street_front([("front_grocer", 5.0, 6.2, "#d6c8b0", sign_roof("#f0d040")),
                    ("front_noodle", 5.6, 5.4, "#8a4a3c", chimney_roof),
                    ("front_pawn", 4.6, 7.0, "#c8beaa", tank_roof),
                    ("front_cafe", 5.3, 6.0, "#dcd6c8", None),
                    ("front_grocer", 4.8, 5.6, "#d6c8b0", tank_roof),
                    ("front_noodle", 5.5, 6.6, "#8a4a3c", chimney_roof),
                    ("front_pawn", 5.0, 5.8, "#c8beaa", sign_roof("#e04848")),
                    ("front_cafe", 4.6, 6.4, "#dcd6c8", tank_roof)])
    L.rear_row("Flats", -16, 16, -76, [("brick_flats", 9.0, 7.0, 2.0, "#e4d0c8"), ("stucco_bar", 8.4, 6.0, 3.5, "#e8d8cc"),
                                       ("brick_shop", 9.8, 8.0, 1.5, "#d8c4bc"), ("tower", 8.6, 6.5, 4.0, "#e0d0d8")])
    L.rear_row("Towers", -50, 38, -96, [("far_warm", 18, 10, 5, "#c8a8b0"), ("far_warm", 15.5, 8, 9, "#b89aa8"),
                                        ("far_warm", 20.5, 12, 6, "#d0b0b4"), ("far_warm", 17, 9, 12, "#c0a0ac")],
               lit=False)
    L.lamps(9)
    for i, x in enumerate(range(-2, -62, -6)):
        L.deco.append(box("Marking%d" % i, [x, 0.01, -1.0], [2, 0.02, 0.15], "#d8d0a0"))
    L.props += [breakable("Crate0", -9, -3.4, "crate", "health"), breakable("Barrel0", -24, -3.3, "barrel", "weapon"),
                breakable("Crate1", -40, -3.4, "crate", "any"), breakable("Barrel1", -55, -3.3, "barrel", "health")]
    L.props.append(box("Dumpster", [-31, 0.6, -3.3], [2.2, 1.2, 1.1], "#2f5d3a", True, "Environment"))
    scatter(L, "Trash", -14, -20, [("crate", "health"), ("barrel", "weapon")])
    L.props.append({"name": "Bat", "template": "Pickups/Bat", "position": [-12, 0, -1.5]})
    L.props.append({"name": "Health", "template": "Pickups/Health", "position": [-46, 0, -2.5]})
    # A lamp that flickers out: a timed object.
    L.deco.append({"name": "Sparks", "position": [-22, 3.2, -4], "components": [{"type": "TimeToLive", "LifeTime": 20}],
                   "children": [box("Spark", [0, 0, 0], [0.15, 0.15, 0.15], "#fff0a0", emission="#fff0a0", shadow=False)]})
    L.wave("Street corner", -20, [enemy("Thug1", "Thug", -14, -1.5), enemy("Thug2", "Thug", -15, -3.0),
                                  enemy("Piper1", "Piper", -16, -2.0)])
    L.wave("Bar front", -34, [enemy("Thug3", "Thug", -27, -1.2), enemy("Heavy1", "Heavy", -29, -2.6),
                              enemy("Piper2", "Piper", -30, -3.2)],
           pool=[enemy("Thug4", "Thug", -36, -2.0), enemy("Thug5", "Thug", -37, -1.0)])
    L.wave("The boss", -62, [enemy("Heavy2", "Heavy", -47, -1.5), enemy("Thug6", "Thug", -48, -3.0)],
           bosses=[enemy("Boss", "Boss", -52, -2.2)])
    exit_gate(L, -60, "#40ff80")
    street_end(L, +1, [("brick_flats", "#ffffff"), ("stucco_bar", "#ffffff")], ("front_cafe", "#ffffff"), [8, 9], 5.2)
    street_end(L, -1, [("stucco_bar", "#ffffff"), ("brick_flats", "#ffffff")], ("brick_shop", "#ffffff"), [9, 8], 10)
    backdrop(L, -10.5, 3.5, "#3a2e2c")
    covers = [flat_disc("Manhole%d" % i, x, z, 0.8, "#3c3c40") for i, (x, z) in enumerate([(-6, -2.6), (-27, -0.9), (-44, -3.0)])]
    drains = [box("Drain%d" % i, [x, 0.005, 0.22], [0.7, 0.01, 0.25], "#2a2a2c", shadow=False) for i, x in enumerate(range(-5, -62, -11))]
    foreground(L, "#2c2b2a", "#7a756f", extra=covers + drains)
    L.write(-3, -58)


def level2():
    L = Level("Level2", 70, "#7d8fa0", {"rotation": [55, -120, 0], "intensity": 1.05, "color": "#e8eef8"}, "yard")
    L.ground("gravel", "#c0b8ac", "#5a5048", pit=(-30, -31))
    # Low sheds along the yard, warehouses, silos and a gantry crane behind
    # them, and the city's towers grey in the distance.
    L.street_front([("shed_green", 4.8, 7.4, "#505458", chimney_roof),
                    ("shed_rust", 4.3, 6.0, "#505458", tank_roof),
                    ("shed_blue", 4.6, 6.6, "#505458", sign_roof("#3070c0")),
                    ("shed_rust", 5.0, 6.8, "#505458", None)])
    L.rear_row("Warehouse", -17, 16, -80, [("depot", 9.0, 12.0, 9.0, "#d8dcd8"), ("depot", 8.4, 9.0, 12.0, "#c8ccc8")])
    for i, x in enumerate((-8.5, -12.0, -46.0, -49.5)):
        L.deco.append(cyl("Silo%d" % i, [x, 5.7, -25], [3.2, 5.7, 3.2], "#b8b4a8", shadow=False))
        L.deco.append(cyl("SiloCap%d" % i, [x, 11.5, -25], [2.6, 0.12, 2.6], "#8a8680", shadow=False))
    for i, x in enumerate((-24.0, -33.0)):
        L.deco.append(box("CraneLeg%d" % i, [x, 5.5, -23], [0.5, 11.0, 0.5], "#d09a20", shadow=False))
    L.deco.append(box("CraneBeam", [-28.5, 11.2, -23], [14.0, 0.8, 0.8], "#d09a20", shadow=False))
    L.deco.append(box("CraneCab", [-30.0, 10.2, -23], [1.6, 1.2, 1.4], "#404850", shadow=False))
    L.deco.append(cyl("Stack", [-62, 9.5, -40], [1.6, 9.5, 1.6], "#8a7e74", shadow=False))
    L.deco.append(cyl("StackBand", [-62, 17.6, -40], [1.7, 0.5, 1.7], "#b03020", shadow=False))
    L.rear_row("Towers", -60, 40, -110, [("far_cool", 19, 11, 7, "#c4ccd8"), ("far_cool", 16.5, 9, 4, "#b8c0cc"),
                                         ("far_cool", 22, 10, 10, "#ccd4de"), ("far_cool", 18, 12, 6, "#bcc4d0")],
               lit=False)
    L.lamps(12, "#d0e8ff")
    for i, x in enumerate(range(0, -70, -2)):
        L.deco.append(box("Sleeper%d" % i, [x, 0.02, -0.9], [0.3, 0.04, 1.4], "#4a3a2a"))
    L.deco.append(box("RailA", [-34, 0.06, -0.5], [72, 0.05, 0.08], "#9098a0"))
    L.deco.append(box("RailB", [-34, 0.06, -1.3], [72, 0.05, 0.08], "#9098a0"))
    for i, x in enumerate([-8, -20, -44, -58]):
        # Behind the band: an enemy at the band's back edge walks past, not into one.
        L.props.append(box("Container%d" % i, [x, 1.2, -5.0], [5, 2.4, 1.2], ["#a04030", "#305080", "#a08020", "#407040"][i], True, "Environment"))
    L.props += [breakable("Crate0", -12, -3.5, "crate", "weapon"), breakable("Barrel0", -27, -3.4, "barrel", "health"),
                breakable("Crate1", -38, -3.5, "crate", "health"), breakable("Barrel1", -52, -3.4, "barrel", "any")]
    scatter(L, "Cargo", -60, -66, [("crate", "health"), ("crate", "weapon"), ("barrel", "any")])
    # The fuse box: breaking it sends a discharge through every enemy in play.
    L.props.append({"name": "FuseBox", "position": [-47, 0.7, -3.7], "scale": [0.8, 1.4, 0.5],
                    "components": [{"type": "BoxCollider"},
                                   {"type": "MeshRenderer", "mesh": "Cube", "color": "#e6be1e", "texture": "levels/hazard"},
                                   {"type": "BreakableObject", "hitSFX": "PunchHit", "destroyedGO": "Hazards/Discharge",
                                    "destroyOnHit": True, "spawnChance": 0}]})
    L.wave("Gate", -16, [enemy("Thug1", "Thug", -9, -1.5), enemy("Piper1", "Piper", -11, -3.0),
                         enemy("Thug2", "Thug", -12, -2.2)], pool=[enemy("Thug3", "Thug", -14, -2.0)])
    L.wave("Over the pit", -42, [enemy("Heavy1", "Heavy", -35, -2.0), enemy("Piper2", "Piper", -37, -3.0),
                                 enemy("Thug4", "Thug", -38, -1.2)],
           pool=[enemy("Thug5", "Thug", -40, -2.5), enemy("Piper3", "Piper", -41, -1.5)])
    L.wave("Loading dock", -54, [enemy("Heavy2", "Heavy", -48, -1.4), enemy("Thug6", "Thug", -49, -3.2),
                                 enemy("Piper4", "Piper", -50, -2.2), enemy("Thug7", "Thug", -51, -1.0)])
    L.wave("Yard boss", -68, [enemy("Heavy3", "Heavy", -60, -2.8)], bosses=[enemy("Boss", "Boss", -63, -2.0)],
           pool=[enemy("Thug8", "Thug", -64, -1.5)])
    exit_gate(L, -67, "#ffd040")
    street_end(L, +1, [("depot", "#ffffff"), ("depot", "#d8d8d8")], ("shed_green", "#ffffff"), [7, 8], 5.2)
    street_end(L, -1, [("depot", "#d8d8d8"), ("depot", "#ffffff")], ("tower", "#ffffff"), [8, 7], 12)
    backdrop(L, -10.5, 3.5, "#2c3034")
    foreground(L, "#7a746a", "#d0b030", slab_texture="gravel", gap=(-30, -31))
    L.write(-2, -64)


def level3():
    L = Level("Level3", 60, "#1b2340", {"rotation": [40, -160, 0], "intensity": 0.6, "color": "#a0b8ff"}, "roof")
    L.ground("roof", "#9a9aa2", "#6a6a70")
    # Across the gap: the neighbouring roofs a storey or two up, with their
    # tanks and a lit billboard; office towers beyond, and the city's skyline
    # far off, with the moon over it.
    L.street_front([("night_pawn", 3.6, 7.0, "#8a8a90", tank_roof),
                    ("night_noodle", 2.8, 6.0, "#8a8a90", sign_roof("#ff4fa0", neon=True)),
                    ("night_grocer", 4.4, 6.4, "#8a8a90", chimney_roof),
                    ("night_pawn", 3.2, 7.4, "#8a8a90", sign_roof("#40e0ff", neon=True))],
                   face=-9.8, depth=4.0, gap=1.2)
    offices = L.rear_row("Offices", -30, 26, -86, [("far_night", 11, 9, 4, "#c8d0e8"), ("far_night_blue", 9, 7, 6, "#c0c8e0"),
                                         ("far_night", 13, 10, 5, "#d0d8f0"), ("far_night_blue", 10, 8, 8, "#b8c0d8")],
               lit=False)
    # Aircraft warning lights on the taller ones.
    for i, (x, h) in enumerate(t for t in offices if t[1] >= 11):
        L.deco.append(box("OfficeBeacon%d" % i, [x, h + 0.2, -33], [0.3, 0.3, 0.3], "#ff3030", emission="#ff3030",
                          shadow=False))
    L.rear_row("Skyline", -75, 60, -130, [("far_night_blue", 23, 12, 3, "#a0a8c0"), ("far_night", 19, 10, 2, "#9098b0"),
                                          ("far_night_blue", 27, 9, 6, "#a8b0c8"), ("far_night", 21, 14, 4, "#98a0b8")],
               lit=False)
    L.deco.append(cyl("Moon", [-20, 45, -150], [7, 0.1, 7], "#e4dcc0", shadow=False, lit=False,
                      rotation=[90, 0, 0]))
    L.lamps(10, "#ff5070")
    for i, x in enumerate(range(-6, -58, -13)):
        # Behind the back wall's face, against the parapet: a drop shoved
        # about by the fight is never wedged up onto one, out of reach.
        L.props.append(box("Vent%d" % i, [x, 0.5, -5.2], [1.2, 1.0, 0.9], "#9098a0", True, "Environment"))
        L.deco.append(box("Antenna%d" % i, [x - 3, 2.5, -5.2], [0.08, 5, 0.08], "#b0b0b0"))
        L.deco.append(box("Beacon%d" % i, [x - 3, 5.1, -5.2], [0.2, 0.2, 0.2], "#ff3030", emission="#ff3030", shadow=False))
    L.props += [breakable("Crate0", -10, -3.5, "crate", "health"), breakable("Barrel0", -22, -3.4, "barrel", "weapon"),
                breakable("Crate1", -34, -3.5, "crate", "health"), breakable("Barrel1", -46, -3.4, "barrel", "health")]
    scatter(L, "Stack", -26, -31, [("crate", "weapon"), ("barrel", "health")])
    L.props.append({"name": "FuseBox", "position": [-40, 0.7, -3.8], "scale": [0.8, 1.4, 0.5],
                    "components": [{"type": "BoxCollider"},
                                   {"type": "MeshRenderer", "mesh": "Cube", "color": "#e6be1e", "texture": "levels/hazard"},
                                   {"type": "BreakableObject", "hitSFX": "PunchHit", "destroyedGO": "Hazards/Discharge",
                                    "destroyOnHit": True, "spawnChance": 0}]})
    L.wave("Stairwell", -18, [enemy("Thug1", "Thug", -9, -1.4), enemy("Heavy1", "Heavy", -11, -2.8),
                              enemy("Piper1", "Piper", -12, -2.0)], pool=[enemy("Thug2", "Thug", -15, -2.0)])
    L.wave("Water tanks", -38, [enemy("Piper2", "Piper", -28, -1.3), enemy("Heavy2", "Heavy", -30, -3.0),
                                enemy("Thug3", "Thug", -31, -2.0), enemy("Piper3", "Piper", -32, -3.4)],
           pool=[enemy("Thug4", "Thug", -35, -2.2), enemy("Heavy3", "Heavy", -36, -1.5)], spawn_max=3)
    L.wave("Helipad", -58, [enemy("Heavy4", "Heavy", -47, -1.6), enemy("Piper4", "Piper", -48, -3.0)],
           bosses=[enemy("Boss", "Boss", -52, -2.2), enemy("Boss2", "Boss", -54, -1.2)],
           pool=[enemy("Thug5", "Thug", -50, -2.0)])
    exit_gate(L, -57, "#ff4060")
    # The roof's ends: a stairwell housing at the start, a plant room at the far end, towers behind.
    street_end(L, +1, [("roof", "#b8b8c0"), ("roof", "#a8a8b0")], ("roof", "#9a9aa2"), [3.5, 4.0], 4.5,
               back_z=-6.0, rear_z=-14.5)
    street_end(L, -1, [("roof", "#a8a8b0"), ("roof", "#b8b8c0")], ("roof", "#9a9aa2"), [4.0, 3.5], 4.5,
               back_z=-6.0, rear_z=-14.5)
    # A parapet along the back edge of the roof hides the drop between it and the towers.
    L.deco.append(box("Parapet", [(9 - L.length - 20) / 2, 0.45, -5.85], [L.length + 29, 0.9, 0.3], "#74747c",
                      texture="roof", shadow=False))
    backdrop(L, -14.6, 2.2, "#0a0c14")
    foreground(L, "#5a5a62", "#9a9aa2", slab_texture="roof")
    L.write(-2, -53)


def hazards():
    d = os.path.join(ROOT, "assets", "resources", "Hazards")
    os.makedirs(d, exist_ok=True)
    discharge = {"name": "Discharge", "components": [{"type": "AutoAttack", "spareBosses": True}, {"type": "TimeToLive", "LifeTime": 0.1}],
                 "children": [{"name": "Flash", "scale": [1.2, 1.2, 1.2], "components": [
                     {"type": "MeshRenderer", "mesh": "Sphere", "color": "#a0d0ff", "emission": "#80c0ff", "castShadow": False}]}]}
    with open(os.path.join(d, "Discharge.json"), "w") as f:
        json.dump(discharge, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    textures()
    hazards()
    level1()
    level2()
    level3()
