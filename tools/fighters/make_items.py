#!/usr/bin/env python3
"""Writes the fighters' effect templates, the weapons (pickup, hand model,
broken remains), the health pickup and the thrown projectile.

    python3 tools/fighters/make_items.py [assets-dir]

Effects are particle bursts that remove themselves when their last particle
has died (stopAction Destroy); the remains of a broken weapon fall, then
vanish with their splinters.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets"))


def write(name, doc, folder="resources"):
    path = os.path.join(ASSETS, folder, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(doc, fh, indent=1)
        fh.write("\n")


def burst(count, **kw):
    system = {"type": "ParticleSystem", "duration": 0.2, "looping": False, "simulationSpace": "World",
              "stopAction": "Destroy", "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]}}
    system.update(kw)
    return system


def part(name, mesh, position, scale, colour, rotation=None, shadow=True):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": colour, "castShadow": shadow}]}
    if rotation:
        o["rotation"] = rotation
    return o


# ---- effects -------------------------------------------------------------------------
def effects():
    dust = lambda count, speed, size, up: burst(
        count, startLifetime=[0.35, 0.6], startSpeed=speed, startSize=size,
        startColor={"min": [0.78, 0.72, 0.62, 0.6], "max": [0.62, 0.58, 0.5, 0.45]},
        gravityModifier=up, blend="AlphaBlended",
        shape={"shapeType": "Circle", "radius": 0.3, "radiusThickness": 0.3, "rotation": [90, 0, 0]},
        sizeOverLifetime={"enabled": True, "start": 0.6, "end": 1.7},
        colorOverLifetime={"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]})
    write("Effects/DustLand", {"name": "DustLand", "components": [dust([10, 14], [1.2, 2.0], [0.28, 0.45], -0.04)]})
    write("Effects/DustJump", {"name": "DustJump", "components": [dust([6, 9], [0.6, 1.2], [0.2, 0.35], -0.08)]})
    sparks = burst([14, 18], startLifetime=[0.12, 0.28], startSpeed=[3, 6], startSize=[0.08, 0.18],
                   startColor={"min": [1, 0.95, 0.6, 1], "max": [1, 0.6, 0.2, 1]}, gravityModifier=0.6,
                   blend="Additive", shape={"shapeType": "Sphere", "radius": 0.1},
                   sizeOverLifetime={"enabled": True, "start": 1, "end": 0.2})
    flash = burst(1, startLifetime=0.1, startSpeed=0, startSize=0.9, startColor=[1, 1, 0.85, 0.9],
                  blend="Additive", shape={"enabled": False},
                  sizeOverLifetime={"enabled": True, "start": 0.5, "end": 1.3},
                  colorOverLifetime={"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]})
    write("HitEffect", {"name": "HitEffect", "components": [sparks], "children": [
        {"name": "Flash", "components": [flash]}]})
    ring = burst([16, 20], startLifetime=0.25, startSpeed=[1.6, 2.0], startSize=[0.12, 0.2],
                 startColor={"min": [0.55, 0.85, 1, 1], "max": [0.85, 0.95, 1, 1]}, blend="Additive",
                 shape={"shapeType": "Circle", "radius": 0.15, "radiusThickness": 0},
                 sizeOverLifetime={"enabled": True, "start": 1, "end": 0.3})
    glow = burst(1, startLifetime=0.15, startSpeed=0, startSize=0.7, startColor=[0.6, 0.85, 1, 0.7],
                 blend="Additive", shape={"enabled": False},
                 colorOverLifetime={"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]})
    write("Effects/DefendEffect", {"name": "DefendEffect", "components": [ring], "children": [
        {"name": "Glow", "components": [glow]}]})
    sparkle = lambda colour: burst([12, 16], startLifetime=[0.4, 0.7], startSpeed=[0.6, 1.4],
                                   startSize=[0.1, 0.2], startColor=colour, gravityModifier=-0.15,
                                   blend="Additive", shape={"shapeType": "Circle", "radius": 0.35,
                                                            "rotation": [90, 0, 0]},
                                   colorOverLifetime={"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]})
    write("Effects/PickupSparkle", {"name": "PickupSparkle", "components": [sparkle([1, 0.9, 0.5, 1])]})
    write("Effects/HealthSparkle", {"name": "HealthSparkle", "components": [sparkle([0.5, 1, 0.55, 1])]})


# ---- weapons -------------------------------------------------------------------------
# Hand models hang from the weapon bone, whose +Y runs out of the fist.
BAT_WOOD, BAT_GRIP, PIPE, PIPE_DARK = "#b07a45", "#3b2a1a", "#9aa3ab", "#5d6670"


def bat_model(prefix=""):
    return [part(prefix + "Grip", "Cylinder", [0, 0.06, 0], [0.045, 0.11, 0.045], BAT_GRIP),
            part(prefix + "Handle", "Cylinder", [0, 0.3, 0], [0.05, 0.16, 0.05], BAT_WOOD),
            part(prefix + "Barrel", "Capsule", [0, 0.66, 0], [0.085, 0.24, 0.085], BAT_WOOD)]


def pipe_model(prefix=""):
    return [part(prefix + "Tape", "Cylinder", [0, 0.07, 0], [0.05, 0.1, 0.05], "#202020"),
            part(prefix + "Tube", "Cylinder", [0, 0.42, 0], [0.045, 0.36, 0.045], PIPE),
            part(prefix + "Joint", "Cylinder", [0, 0.8, 0], [0.07, 0.05, 0.07], PIPE_DARK)]


def debris(name, position, scale, colour, rotation, mass=0.4):
    o = part(name, "Cube", position, scale, colour, rotation)
    o["components"] += [{"type": "Rigidbody", "mass": mass}, {"type": "BoxCollider"}]
    return o


def weapons():
    write("Weapons/BatHand", {"name": "BatHand", "children": bat_model()})
    write("Weapons/PipeHand", {"name": "PipeHand", "children": pipe_model()})
    splinters = lambda colour: burst([10, 14], duration=2.5, startLifetime=[0.4, 2.6], startSpeed=[1.5, 3],
                                     startSize=[0.05, 0.1], startColor=colour, gravityModifier=1,
                                     blend="AlphaBlended", shape={"shapeType": "Sphere", "radius": 0.1})
    write("Weapons/BatBroken", {"name": "BatBroken", "components": [splinters([0.69, 0.48, 0.27, 1])],
                                "children": [
                                    debris("Half1", [0, 0.1, 0], [0.09, 0.09, 0.4], BAT_WOOD, [10, 30, 0]),
                                    debris("Half2", [0.2, 0.2, 0.1], [0.07, 0.07, 0.32], BAT_WOOD, [-20, -40, 5])]})
    write("Weapons/PipeBroken", {"name": "PipeBroken", "components": [splinters([0.6, 0.64, 0.67, 1])],
                                 "children": [
                                     debris("Bent1", [0, 0.1, 0], [0.07, 0.07, 0.45], PIPE, [0, 20, 0], 0.8),
                                     debris("Bent2", [0.15, 0.15, 0], [0.07, 0.07, 0.35], PIPE, [0, -50, 25], 0.8)]})

    def pickup(name, model, weapon, tilt):
        lying = {"name": "Model", "position": [0, 0.06, -0.4], "rotation": tilt, "children": model}
        glow = {"name": "Marker", "position": [0, 0.02, 0], "scale": [0.9, 0.01, 0.9],
                "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [1, 0.85, 0.3, 0.35],
                                "lit": False, "castShadow": False}]}
        write("Pickups/" + name, {"name": name + "Pickup", "components": [
            {"type": "WeaponPickup", "weapon": weapon, "SFX": "WeaponPickup",
             "pickupEffect": "Effects/PickupSparkle", "pickUpRange": 1.0}],
            "children": [lying, glow]})

    bat = {"weaponName": "Bat", "playerHandPrefab": "Weapons/BatHand", "WeaponEndState": "Weapons/BatBroken",
           "timesToUse": 4, "degenerateType": "DEGENERATEONHIT",
           "damageObject": {"animTrigger": "WeaponSwing", "damage": 5, "duration": 0.6, "comboResetTime": 0,
                            "hitSFX": "WeaponHit", "knockDown": True, "CollSize": 1.2, "collDistance": 1.0,
                            "collHeight": 1.1},
           "useSound": "WeaponSwing", "breakSound": "WeaponBreak"}
    pipe = {"weaponName": "Pipe", "playerHandPrefab": "Weapons/PipeHand", "WeaponEndState": "Weapons/PipeBroken",
            "timesToUse": 3, "degenerateType": "DEGENERATEONUSE",
            "damageObject": {"animTrigger": "WeaponOverhead", "damage": 7, "duration": 0.7, "comboResetTime": 0,
                             "hitSFX": "WeaponHitMetal", "knockDown": True, "CollSize": 1.1, "collDistance": 1.05,
                             "collHeight": 0.9},
            "useSound": "WeaponSwing", "breakSound": "WeaponBreak"}
    pickup("Bat", bat_model(), bat, [90, 0, 20])
    pickup("Pipe", pipe_model(), pipe, [90, 0, -15])

    health = {"name": "HealthPickup", "components": [
        {"type": "HealthPickup", "RestoreHP": 10, "pickupSFX": "HealthPickup",
         "pickupEffect": "Effects/HealthSparkle", "pickUpRange": 1.0}],
        "children": [
            part("Box", "Cube", [0, 0.2, 0], [0.5, 0.36, 0.4], "#f4f6f6"),
            part("CrossH", "Cube", [0, 0.22, 0.205], [0.28, 0.08, 0.02], "#e74c3c", shadow=False),
            part("CrossV", "Cube", [0, 0.22, 0.205], [0.08, 0.26, 0.02], "#e74c3c", shadow=False),
            part("Lid", "Cube", [0, 0.4, 0], [0.52, 0.05, 0.42], "#d5d8dc")]}
    write("Pickups/Health", health)


# ---- projectile ----------------------------------------------------------------------
def projectile():
    # Flies along its own +Z by the root motion of a looping clip, spinning,
    # and is gone when its trail's particles have died.
    clip = {"length": 0.25, "loop": True,
            "tracks": {"Blade": {"rotation": [[0, [0, 0, 0]], [0.125, [0, 0, 179]], [0.25, [0, 0, 358]]]}},
            "root": [[0, [0, 0, 0]], [0.25, [0, 0, 3]]]}
    controller = {"parameters": [], "states": [{"name": "Fly", "clip": clip, "loop": True}]}
    os.makedirs(os.path.join(ASSETS, "anim", "Props"), exist_ok=True)
    with open(os.path.join(ASSETS, "anim", "Props", "Projectile.json"), "w") as fh:
        json.dump(controller, fh, indent=1)
        fh.write("\n")
    trail = burst(0, duration=1.2, startLifetime=0.25, startSpeed=0, startSize=0.14,
                  startColor=[0.85, 0.9, 1, 0.6], blend="Additive", shape={"enabled": False},
                  emission={"rateOverTime": 30, "bursts": []},
                  colorOverLifetime={"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]})
    write("Projectiles/Shuriken", {"name": "Shuriken", "components": [
        {"type": "Animator", "controller": "Props/Projectile", "applyRootMotion": True}, trail],
        "children": [{"name": "Blade", "children": [
            part("Star1", "Cube", [0, 0, 0], [0.28, 0.06, 0.02], "#c8ccd0", shadow=False),
            part("Star2", "Cube", [0, 0, 0], [0.06, 0.28, 0.02], "#c8ccd0", shadow=False),
            part("Hub", "Cylinder", [0, 0, 0], [0.07, 0.012, 0.07], "#5d6670", [90, 0, 0], shadow=False)]}]})


if __name__ == "__main__":
    effects()
    weapons()
    projectile()
    print("wrote effects, weapons, pickups and the projectile")
