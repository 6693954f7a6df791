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
# Hand models hang from the weapon bone, whose +Y runs out of the fist. No
# weapon casts a map shadow: held, it belongs to a unit (units have blob
# shadows only); lying, its glow marks it.
BAT_WOOD, BAT_GRIP = "#b07a45", "#3b2a1a"
# Bright steel with a white highlight along it, so it reads on the grey road.
PIPE, PIPE_DARK, PIPE_SHINE = "#c4d0da", "#6f7d8a", "#ffffff"


def bat_model(prefix=""):
    return [part(prefix + "Grip", "Cylinder", [0, 0.06, 0], [0.045, 0.11, 0.045], BAT_GRIP, shadow=False),
            part(prefix + "Handle", "Cylinder", [0, 0.3, 0], [0.05, 0.16, 0.05], BAT_WOOD, shadow=False),
            part(prefix + "Barrel", "Capsule", [0, 0.66, 0], [0.085, 0.24, 0.085], BAT_WOOD, shadow=False)]


def pipe_model(prefix=""):
    return [part(prefix + "Tape", "Cylinder", [0, 0.07, 0], [0.08, 0.1, 0.08], "#202020", shadow=False),
            part(prefix + "Tube", "Cylinder", [0, 0.44, 0], [0.075, 0.36, 0.075], PIPE, shadow=False),
            part(prefix + "Shine", "Cube", [0, 0.45, -0.034], [0.018, 0.62, 0.012], PIPE_SHINE, shadow=False),
            part(prefix + "Joint", "Cylinder", [0, 0.82, 0], [0.105, 0.05, 0.105], PIPE_DARK, shadow=False)]


def debris(name, mesh, position, scale, colour, rotation, mass=0.4, children=()):
    """A falling piece of a broken weapon: the item's own mesh and colour,
    shorter and thinner; its box fits the mesh (cylinders and capsules are 2
    high)."""
    o = part(name, mesh, position, scale, colour, rotation, shadow=False)
    size = [1, 1, 1] if mesh == "Cube" else [1, 2, 1]
    o["components"] += [{"type": "Rigidbody", "mass": mass}, {"type": "BoxCollider", "size": size}]
    if children:
        o["children"] = list(children)
    return o


# The swoosh behind a swung weapon's far end, in the hand only.
def swoosh(tip, colour, width):
    return {"name": "Swoosh", "position": tip, "components": [
        {"type": "TrailRenderer", "time": 0.16, "startWidth": width, "endWidth": 0, "color": colour,
         "minSpeed": 4.0, "minVertexDistance": 0.05, "additive": True, "maxPoints": 16}]}


def weapons():
    write("Weapons/BatHand", {"name": "BatHand", "children": bat_model() + [
        swoosh([0, 0.8, 0], [1.0, 0.9, 0.7, 0.5], 0.3)]})
    write("Weapons/PipeHand", {"name": "PipeHand", "children": pipe_model() + [
        swoosh([0, 0.82, 0], [0.85, 0.92, 1.0, 0.5], 0.26)]})
    splinters = lambda colour: burst([10, 14], duration=2.5, startLifetime=[0.4, 2.6], startSpeed=[1.5, 3],
                                     startSize=[0.05, 0.1], startColor=colour, gravityModifier=1,
                                     blend="AlphaBlended", shape={"shapeType": "Sphere", "radius": 0.1})
    # Remains: the barrel end, the handle with its grip, and a splinter of the
    # same wood; the pipe snaps in two with its tape and joint on the ends.
    write("Weapons/BatBroken", {"name": "BatBroken", "components": [splinters([0.69, 0.48, 0.27, 1])],
                                "children": [
                                    debris("Barrel", "Capsule", [0, 0.12, 0], [0.08, 0.15, 0.08], BAT_WOOD, [80, 30, 0]),
                                    debris("Handle", "Cylinder", [0.2, 0.2, 0.1], [0.048, 0.13, 0.048], BAT_WOOD,
                                           [-70, -40, 5], children=[part("Grip", "Cylinder", [0, -0.9, 0], [0.95, 0.5, 0.95],
                                                                         BAT_GRIP, shadow=False)]),
                                    debris("Splinter", "Cube", [-0.15, 0.18, 0.05], [0.03, 0.03, 0.2], BAT_WOOD,
                                           [20, 70, 10], 0.1)]})
    write("Weapons/PipeBroken", {"name": "PipeBroken", "components": [splinters([0.77, 0.82, 0.86, 1])],
                                 "children": [
                                     debris("TapedEnd", "Cylinder", [0, 0.12, 0], [0.065, 0.2, 0.065], PIPE, [85, 20, 0], 0.8,
                                            children=[part("Tape", "Cylinder", [0, -0.75, 0], [1.15, 0.25, 1.15], "#202020",
                                                           shadow=False)]),
                                     debris("JointEnd", "Cylinder", [0.18, 0.18, 0], [0.065, 0.16, 0.065], PIPE, [70, -50, 25],
                                            0.8, children=[part("Joint", "Cylinder", [0, 0.9, 0], [1.45, 0.15, 1.45], PIPE_DARK,
                                                                shadow=False)])]})

    def pickup(name, model, weapon, tilt):
        lying = {"name": "Model", "position": [0, 0.1, -0.4], "rotation": tilt, "children": model}
        glow = {"name": "Marker", "position": [0, 0.02, 0], "scale": [0.9, 0.01, 0.9],
                "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [1, 0.85, 0.3, 0.35],
                                "lit": False, "castShadow": False}]}
        pick = {"type": "WeaponPickup", "weapon": weapon, "SFX": "WeaponPickup",
                "pickupEffect": "Effects/PickupSparkle", "pickUpRange": 1.0}
        shine = {"type": "PickupGlow", "modelName": "Model", "bobHeight": 0.08, "bobSpeed": 2.6, "pulseSpeed": 4.0,
                 "glowColor": [0.42, 0.34, 0.12, 1], "glowMin": 0.3}
        write("Pickups/" + name, {"name": name + "Pickup", "components": [pick, shine],
                                  "children": [lying, glow]})
        # Dropped by an enemy: the same item, falling to the ground first.
        write("Drops/" + name, {"name": name + "Pickup", "components": [
            {"type": "Rigidbody", "mass": 1, "freezeRotation": True, "drag": 0.5},
            {"type": "BoxCollider", "size": [0.9, 0.2, 0.3], "center": [0, 0.1, 0]}, pick, shine],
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
    pickup("Pipe", pipe_model(), pipe, [90, 0, 70])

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
        {"type": "Animator", "controller": "Props/Projectile", "applyRootMotion": True}, trail,
        {"type": "Rigidbody", "useGravity": False, "freezeRotation": True},
        {"type": "SphereCollider", "radius": 0.25, "isTrigger": True},
        {"type": "Projectile", "speed": 12, "destroyOnHit": True, "damage": {"damage": 6, "hitSFX": "PunchHit"}},
        {"type": "TimeToLive", "LifeTime": 1.2}],
        "children": [{"name": "Blade", "children": [
            part("Star1", "Cube", [0, 0, 0], [0.28, 0.06, 0.02], "#c8ccd0", shadow=False),
            part("Star2", "Cube", [0, 0, 0], [0.06, 0.28, 0.02], "#c8ccd0", shadow=False),
            part("Hub", "Cylinder", [0, 0, 0], [0.07, 0.012, 0.07], "#5d6670", [90, 0, 0], shadow=False)]}]})


if __name__ == "__main__":
    effects()
    weapons()
    projectile()
    print("wrote effects, weapons, pickups and the projectile")
