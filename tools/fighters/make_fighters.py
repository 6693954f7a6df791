#!/usr/bin/env python3
"""Writes the fighters' data: bone rigs built from primitive meshes, keyframed
clips, animation controllers and the fighter templates.

    python3 tools/fighters/make_fighters.py [assets-dir]

Poses are defined once (poses.py) for one bone set; every fighter's clips are
the same choreography placed on its own proportions, with the hips lowered or
raised at each key so that the lowest point of the body rests on the ground
(feet when standing, the back when lying). Timings come from the attack
records (fighters.py), which are written into the templates as well.
"""
import json
import os
import sys

import fighters as F
import kinematics as K
import poses as P

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets"))


def r4(v):
    return round(float(v), 4)


def vec(v):
    return [r4(a) for a in v]


# ---- rig ---------------------------------------------------------------------------
def hip_height(b):
    return b["upperLeg"] + b["lowerLeg"] + b["ankle"]


def rig_bones(b):
    """(bone, parent, offset) in parent-first order, the offsets at rest."""
    return [
        ("Hips", None, (0, hip_height(b), 0)),
        ("Spine", "Hips", (0, 0.03, 0)),
        ("Chest", "Spine", (0, b["spine"], 0)),
        ("Head", "Chest", (0, b["chest"] + b["neck"], 0)),
        ("UpperArm_L", "Chest", (-b["shoulderWidth"] / 2, b["chest"] - 0.05, 0)),
        ("LowerArm_L", "UpperArm_L", (0, -b["upperArm"], 0)),
        ("Hand_L", "LowerArm_L", (0, -b["lowerArm"], 0)),
        ("UpperArm_R", "Chest", (b["shoulderWidth"] / 2, b["chest"] - 0.05, 0)),
        ("LowerArm_R", "UpperArm_R", (0, -b["upperArm"], 0)),
        ("Hand_R", "LowerArm_R", (0, -b["lowerArm"], 0)),
        ("UpperLeg_L", "Hips", (-b["hipWidth"] / 2, 0, 0)),
        ("LowerLeg_L", "UpperLeg_L", (0, -b["upperLeg"], 0)),
        ("Foot_L", "LowerLeg_L", (0, -b["lowerLeg"], 0)),
        ("UpperLeg_R", "Hips", (b["hipWidth"] / 2, 0, 0)),
        ("LowerLeg_R", "UpperLeg_R", (0, -b["upperLeg"], 0)),
        ("Foot_R", "LowerLeg_R", (0, -b["lowerLeg"], 0)),
    ]


def contact_points(b):
    """Points (bone, local point, radius) that may touch the ground."""
    pts = []
    for s in ("L", "R"):
        pts += [("Foot_" + s, (0, -b["ankle"], -0.05), 0.0),
                ("Foot_" + s, (0, -b["ankle"], b["footLen"] - 0.05), 0.0),
                ("LowerLeg_" + s, (0, 0, 0), b["limb"] / 2),
                ("Hand_" + s, (0, 0, 0), b["handR"]),
                ("LowerArm_" + s, (0, 0, 0), b["arm"] / 2)]
    pts += [("Hips", (0, 0, 0), b["torsoDepth"] / 2),
            ("Chest", (0, b["chest"] * 0.5, 0), b["torsoDepth"] / 2),
            ("Chest", (0, b["chest"], 0), b["torsoDepth"] / 2),
            ("Head", (0, b["headR"], 0), b["headR"])]
    return pts


def ground_hips(b, pose, lift=0.0):
    """Hips height at which the lowest contact point of `pose` sits on the ground."""
    nominal = hip_height(b)
    placed = K.world_points(rig_bones(b), pose, (0, nominal, 0))
    lowest = min(K.add(placed[bone][0], K.quat_rotate(placed[bone][1], p))[1] - r
                 for bone, p, r in contact_points(b))
    return nominal - lowest + lift


# Units stand on blob shadows of their own: their parts cast no shadow-map shadow,
# and receive none either (the renderer then skips the shadow map's look-up on
# their pixels, a good part of a crowded frame's cost).
def mesh(name, kind, position, scale, colour, rotation=None, shadow=False):
    o = {"name": name, "position": vec(position), "scale": vec(scale),
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": colour, "castShadow": shadow,
                         "receiveShadows": False}]}
    if rotation is not None:
        o["rotation"] = vec(rotation)
    return o


def capsule_between(name, length, width, colour):
    """A limb mesh hanging down from its bone (the joint) along -Y."""
    return mesh(name, "Capsule", (0, -length / 2, 0), (width, length / 2 + width * 0.2, width), colour)


def build_head(f):
    b, look = f["body"], f["look"]
    r = b["headR"]
    kids = [mesh("Head_Mesh", "Sphere", (0, r + 0.01, 0), (2 * r * 0.92, 2 * r, 2 * r * 0.98), look["skin"]),
            mesh("Neck_Mesh", "Cylinder", (0, -b["neck"] / 2, 0),
                 (r * 0.8, b["neck"] / 2 + 0.03, r * 0.8), look["skin"]),
            mesh("Eye_L", "Sphere", (-r * 0.38, r * 1.12, r * 0.86), (0.045, 0.05, 0.03), "#151515", shadow=False),
            mesh("Eye_R", "Sphere", (r * 0.38, r * 1.12, r * 0.86), (0.045, 0.05, 0.03), "#151515", shadow=False),
            mesh("Nose", "Cube", (0, r * 0.9, r * 0.95), (0.04, 0.06, 0.05), look["skin"], shadow=False)]
    style = look["hairStyle"]
    if style == "spiky":
        kids.append(mesh("Hair", "Sphere", (0, r * 1.35, -r * 0.12), (2 * r * 1.0, r * 1.3, 2 * r * 0.98),
                         look["hair"]))
        for i, (x, z, tilt) in enumerate([(-0.5, 0.2, -20), (0, 0.35, 0), (0.5, 0.2, 20), (-0.25, -0.4, -10),
                                          (0.25, -0.4, 10)]):
            kids.append(mesh("Spike%d" % i, "Cube", (x * r, r * 2.0, z * r), (0.07, 0.12, 0.07), look["hair"],
                             rotation=(z * 40, 0, -tilt)))
    elif style == "band":
        kids.append(mesh("Hair", "Sphere", (0, r * 1.3, -r * 0.2), (2 * r * 1.02, r * 1.4, 2 * r), look["hair"]))
        kids.append(mesh("Headband", "Cylinder", (0, r * 1.45, 0), (2 * r * 1.06, 0.025, 2 * r * 1.06),
                         look["accent"]))
        kids.append(mesh("BandTail", "Cube", (0.03, r * 1.3, -r * 1.15), (0.05, 0.16, 0.02), look["accent"],
                         rotation=(-25, 0, 15)))
    else:  # bald with a beard
        kids.append(mesh("Beard", "Cube", (0, r * 0.45, r * 0.55), (r * 1.5, r * 0.8, r * 0.8), look["hair"]))
        kids.append(mesh("Brow", "Cube", (0, r * 1.3, r * 0.85), (r * 1.3, 0.035, 0.04), look["hair"], shadow=False))
    return kids


def build_rig(f):
    """The graphics child's bone tree with its meshes."""
    b, look = f["body"], f["look"]
    sleeve = look["shirt"] if f["name"] == "Brawler" else look["skin"]
    nodes = {}
    for bone, parent, offset in rig_bones(b):
        nodes[bone] = {"name": bone, "position": vec(offset), "children": []}
    n = nodes
    n["Hips"]["children"] += [
        mesh("Pelvis_Mesh", "Cube", (0, 0, 0), (b["torsoWidth"] * 0.92, b["pelvis"] * 1.6, b["torsoDepth"] * 0.95),
             look["pants"]),
        mesh("Belt", "Cube", (0, b["pelvis"] * 0.75, 0), (b["torsoWidth"] * 0.95, 0.05, b["torsoDepth"]),
             look["accent"])]
    n["Spine"]["children"].append(
        mesh("Belly_Mesh", "Cube", (0, b["spine"] / 2, 0), (b["torsoWidth"] * 0.86, b["spine"] + 0.02,
                                                             b["torsoDepth"] * 0.9), look["shirt2"]))
    chest = [mesh("Chest_Mesh", "Cube", (0, b["chest"] / 2, 0), (b["torsoWidth"], b["chest"], b["torsoDepth"]),
                  look["shirt"]),
             mesh("Shoulders_Mesh", "Capsule", (0, b["chest"] - 0.05, 0),
                  (b["arm"] * 1.1, b["shoulderWidth"] / 2, b["arm"] * 1.1), sleeve, rotation=(0, 0, 90))]
    if f["name"] == "Brawler":  # an open jacket: a light stripe down the front
        chest.append(mesh("Zip", "Cube", (0, b["chest"] / 2, b["torsoDepth"] / 2), (0.05, b["chest"], 0.01),
                          look["accent"], shadow=False))
    if f["name"] == "Bruiser":  # a vest over bare shoulders
        chest.append(mesh("Vest_L", "Cube", (-b["torsoWidth"] * 0.28, b["chest"] / 2, b["torsoDepth"] / 2),
                          (b["torsoWidth"] * 0.34, b["chest"] * 1.02, 0.02), look["shirt2"], shadow=False))
        chest.append(mesh("Vest_R", "Cube", (b["torsoWidth"] * 0.28, b["chest"] / 2, b["torsoDepth"] / 2),
                          (b["torsoWidth"] * 0.34, b["chest"] * 1.02, 0.02), look["shirt2"], shadow=False))
    n["Chest"]["children"] += chest
    n["Head"]["children"] += build_head(f)
    for s in ("L", "R"):
        n["UpperArm_" + s]["children"].append(capsule_between("UpperArm_%s_Mesh" % s, b["upperArm"], b["arm"], sleeve))
        n["LowerArm_" + s]["children"].append(
            capsule_between("LowerArm_%s_Mesh" % s, b["lowerArm"], b["arm"] * 0.9, look["skin"]))
        n["Hand_" + s]["children"].append(
            mesh("Hand_%s_Mesh" % s, "Sphere", (0, -b["handR"] * 0.7, 0.01),
                 (b["handR"] * 2.1, b["handR"] * 2.2, b["handR"] * 2.1), look["gloves"]))
        n["UpperLeg_" + s]["children"].append(
            capsule_between("UpperLeg_%s_Mesh" % s, b["upperLeg"], b["limb"], look["pants"]))
        n["LowerLeg_" + s]["children"].append(
            capsule_between("LowerLeg_%s_Mesh" % s, b["lowerLeg"], b["limb"] * 0.85, look["pants"]))
        n["Foot_" + s]["children"].append(
            mesh("Foot_%s_Mesh" % s, "Cube", (0, -b["ankle"] / 2, b["footLen"] / 2 - 0.05),
                 (b["footW"], b["ankle"], b["footLen"]), look["shoes"]))
    # Swoosh trails on the fast limbs, from the fists' and feet's own meshes
    # (no extra objects for the rig to carry).
    sw = f.get("swoosh")
    if sw:
        for bone in sw["bones"]:
            limb = next(c for c in n[bone]["children"] if c["name"] == bone + "_Mesh")
            limb["components"].append(
                {"type": "TrailRenderer", "time": sw["time"], "startWidth": sw["width"], "endWidth": 0,
                 "color": sw["color"], "minSpeed": sw["minSpeed"], "minVertexDistance": 0.04, "additive": True,
                 "maxPoints": 16})
    # The weapon bone: its +Y runs out of the fist along the hand's forward axis.
    n["Hand_R"]["children"].append({"name": "WeaponBone", "position": vec((0, -b["handR"] * 0.7, 0.02)),
                                    "rotation": [90, 0, 0]})
    for bone, parent, _ in rig_bones(b):
        if parent:
            n[parent]["children"].append(n[bone])
    return n["Hips"]


# ---- clips -------------------------------------------------------------------------
# Degrees the whole body is turned toward the camera in every clip (a yaw of
# the hips, which carry the rig): the side-on guard, turned a little away
# from the camera, showed his back; turned this much it opens chest and face
# to the camera (facing left too, through the graphics child's mirror). Root
# motion and the unit's facing are not turned.
OPEN_TO_CAMERA = 30


def write_clip(f, clip_name, c):
    b = f["body"]
    length = c["length"]
    tracks = {bone: {"rotation": []} for bone in P.BONES}
    tracks["Hips"]["position"] = []
    for k in c["keys"]:
        t = r4(k.t * length)
        for bone in P.BONES:
            r = k.pose[bone]
            if bone == "Hips":
                r = (r[0], r[1] + OPEN_TO_CAMERA, r[2])
            tracks[bone]["rotation"].append([t, vec(r)])
        y = hip_height(b) + k.lift if k.air else ground_hips(b, k.pose, k.lift)
        tracks["Hips"]["position"].append([t, vec((0, y, 0))])
    # Bones that never move need a single key.
    for bone in P.BONES:
        rot = tracks[bone]["rotation"]
        if all(r[1] == rot[0][1] for r in rot):
            tracks[bone]["rotation"] = [rot[0]]
    doc = {"length": r4(length), "loop": c["loop"], "tracks": tracks}
    if c.get("root"):
        doc["root"] = [[r4(t * length), [0, 0, r4(z)]] for t, z in c["root"]]
    events = []
    for t, fn, arg in sorted(c["events"], key=lambda e: e[0]):
        e = {"time": r4(min(t, 1.0) * length), "function": fn}
        if isinstance(arg, str):
            e["string"] = arg
        elif isinstance(arg, (int, float)):
            e["float"] = arg
        events.append(e)
    if events:
        doc["events"] = events
    folder = f.get("folder", "Fighters")
    path = os.path.join(ASSETS, "anim", "clips", folder, f["name"], clip_name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(doc, fh, separators=(",", ":"))
        fh.write("\n")
    return "%s/%s/%s" % (folder, f["name"], clip_name)


ATTACK_CLIPS = {
    "jab": lambda g, a: P.clip_jab(g, a["duration"], a["hit"]),
    "cross": lambda g, a: P.clip_cross(g, a["duration"], a["hit"]),
    "hook": lambda g, a: P.clip_hook(g, a["duration"], a["hit"]),
    "uppercut": lambda g, a: P.clip_uppercut(g, a["duration"], a["hit"], a.get("step", 0.3)),
    "frontKick": lambda g, a: P.clip_front_kick(g, a["duration"], a["hit"], a.get("step", 0.15)),
    "roundhouse": lambda g, a: P.clip_roundhouse(g, a["duration"], a["hit"]),
    "sideKick": lambda g, a: P.clip_side_kick(g, a["duration"], a["hit"], a.get("step", 0.2)),
    "knee": lambda g, a: P.clip_knee(g, a["duration"], a["hit"], a.get("step", 0.12)),
    "groundPunch": lambda g, a: P.clip_ground_punch(g, a["duration"], a["hit"]),
    "groundKick": lambda g, a: P.clip_ground_kick(g, a["duration"], a["hit"]),
    "weaponSwing": lambda g, a: P.clip_weapon_swing(g, a["duration"], a["hit"]),
    "weaponOverhead": lambda g, a: P.clip_weapon_overhead(g, a["duration"], a["hit"]),
    "groundSlam": lambda g, a: P.clip_ground_slam(g, a["duration"], a["hit"]),
}


def walk_cycle(f):
    """A cycle whose stride matches the walking speed (two steps per cycle)."""
    b = f["body"]
    import math
    stride = 2 * (b["upperLeg"] + b["lowerLeg"]) * math.sin(math.radians(f["style"]["walkSwing"])) * 0.9
    return max(0.45, 2 * stride / f["movement"]["walkSpeed"])


def write_json(path, doc):
    """A controller or template as the generators write them: indented by one, ending in a newline."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(doc, fh, indent=1)
        fh.write("\n")


def trigger(name):
    return {"name": name, "type": "Trigger"}


def build_controller(f):
    g = P.guard(f["style"])
    clips = {}
    clips["Idle"] = write_clip(f, "Idle", P.clip_idle(g, f["style"]))
    clips["Walk"] = write_clip(f, "Walk", P.clip_walk(g, f["style"], walk_cycle(f)))
    clips["JumpUp"] = write_clip(f, "JumpUp", P.clip_jump_up(g, f["style"]))
    clips["Fall"] = write_clip(f, "Fall", P.clip_fall(g, f["style"]))
    clips["Land"] = write_clip(f, "Land", P.clip_land(g, f["style"]))
    attacks = f["punches"] + f["kicks"] + [f["groundPunch"], f["groundKick"]]
    for a in attacks + F.WEAPON_SWINGS:
        clip = P.follow_through(ATTACK_CLIPS[a["clip"]](g, a), f["style"].get("followThrough", 0))
        clips[a["trigger"]] = write_clip(f, a["trigger"], clip)
    clips["JumpKick"] = write_clip(f, "JumpKick", P.clip_jump_kick(g))
    clips["Pickup"] = write_clip(f, "Pickup", P.clip_pickup(g))
    clips["Hit1"] = write_clip(f, "Hit1", P.clip_hit_high(g, F.HIT_LENGTH))
    clips["Hit2"] = write_clip(f, "Hit2", P.clip_hit_low(g, F.HIT_LENGTH))
    clips["Defend"] = write_clip(f, "Defend", P.clip_defend(g))
    clips["KnockDownUp"] = write_clip(f, "KnockDownUp", P.clip_knockdown_up(g))
    clips["KnockDownDown"] = write_clip(f, "KnockDownDown", P.clip_knockdown_down(g))
    clips["KnockDownEnd"] = write_clip(f, "KnockDownEnd", P.clip_knockdown_end(g))
    clips["StandUp"] = write_clip(f, "StandUp", P.clip_stand_up(g, F.STAND_UP_LENGTH))
    clips["Death"] = write_clip(f, "Death", P.clip_death(g))
    clips["Victory"] = write_clip(f, "Victory", P.clip_victory(g, f["style"]))
    clips["VictoryHold"] = write_clip(f, "VictoryHold", P.clip_victory_hold(g, f["style"]))

    attack_triggers = [a["trigger"] for a in attacks]
    weapon_triggers = [w["trigger"] for w in F.WEAPON_SWINGS]
    params = [{"name": "MovementSpeed", "type": "Float", "default": 0},
              {"name": "AttackSpeed", "type": "Float", "default": 1},
              {"name": "isGrounded", "type": "Bool", "default": True},
              {"name": "Falling", "type": "Bool"}, {"name": "JumpInProgress", "type": "Bool"},
              {"name": "JumpKickActive", "type": "Bool"}, {"name": "Defend", "type": "Bool"},
              {"name": "Death", "type": "Bool"}]
    params += [trigger(t) for t in ["JumpUp", "Pickup", "Hit1", "Hit2", "KnockDown_Up", "KnockDown_Down",
                                    "KnockDown_End", "StandUp", "JumpKick", "Victory"] + attack_triggers + weapon_triggers]

    def to_idle(exit_time=1.0, duration=0.08):
        return {"to": "Idle", "exitTime": exit_time, "duration": duration}

    ground_moves = [{"to": "Fall", "conditions": [{"param": "Falling"}], "duration": 0.12},
                    {"to": "Defend", "conditions": [{"param": "Defend"}], "duration": 0.05}]
    states = [
        {"name": "Idle", "clip": clips["Idle"],
         "transitions": [{"to": "Walk", "conditions": [{"param": "MovementSpeed", "greater": 0.1}],
                          "duration": 0.12}] + ground_moves},
        {"name": "Walk", "clip": clips["Walk"],
         "transitions": [{"to": "Idle", "conditions": [{"param": "MovementSpeed", "less": 0.1}],
                          "duration": 0.12}] + ground_moves},
        {"name": "JumpUp", "clip": clips["JumpUp"],
         "transitions": [{"to": "Fall", "conditions": [{"param": "Falling"}], "duration": 0.15},
                         {"to": "Land", "conditions": [{"param": "JumpInProgress", "is": False},
                                                       {"param": "isGrounded"}], "duration": 0.05}]},
        {"name": "Fall", "clip": clips["Fall"],
         "transitions": [{"to": "Land", "conditions": [{"param": "isGrounded"}], "duration": 0.05}]},
        {"name": "Land", "clip": clips["Land"], "transitions": [to_idle(1.0, 0.1)]},
        {"name": "JumpKick", "clip": clips["JumpKick"],
         "transitions": [{"to": "Land", "conditions": [{"param": "isGrounded"}], "duration": 0.05}]},
    ]
    for t in attack_triggers:
        states.append({"name": t, "clip": clips[t], "speedParameter": "AttackSpeed", "tag": "Attack",
                       "transitions": [to_idle()]})
    for t in weapon_triggers:
        states.append({"name": t, "clip": clips[t], "tag": "Attack", "transitions": [to_idle()]})
    states += [
        {"name": "Pickup", "clip": clips["Pickup"], "transitions": [to_idle()]},
        {"name": "Hit1", "clip": clips["Hit1"], "transitions": [to_idle()]},
        {"name": "Hit2", "clip": clips["Hit2"], "transitions": [to_idle()]},
        {"name": "Defend", "clip": clips["Defend"],
         "transitions": [{"to": "Idle", "conditions": [{"param": "Defend", "is": False}], "duration": 0.08}]},
        {"name": "KnockDownUp", "clip": clips["KnockDownUp"]},
        {"name": "KnockDownDown", "clip": clips["KnockDownDown"]},
        {"name": "KnockDownEnd", "clip": clips["KnockDownEnd"]},
        {"name": "StandUp", "clip": clips["StandUp"], "transitions": [to_idle(1.0, 0.1)]},
        {"name": "Death", "clip": clips["Death"]},
        {"name": "Victory", "clip": clips["Victory"], "transitions": [{"to": "VictoryHold", "exitTime": 1.0,
                                                                      "duration": 0.1}]},
        {"name": "VictoryHold", "clip": clips["VictoryHold"]},
    ]

    def any_to(state, param, duration=0.05, self_ok=False):
        t = {"to": state, "conditions": [{"param": param}], "duration": duration}
        if self_ok:
            t["canTransitionToSelf"] = True
        return t

    any_state = [any_to("Death", "Death", 0.1),
                 any_to("KnockDownUp", "KnockDown_Up", 0.05), any_to("KnockDownDown", "KnockDown_Down", 0.15),
                 any_to("KnockDownEnd", "KnockDown_End", 0.05), any_to("StandUp", "StandUp", 0.05),
                 any_to("Hit1", "Hit1", 0.04, True), any_to("Hit2", "Hit2", 0.04, True),
                 any_to("JumpUp", "JumpUp", 0.05), any_to("JumpKick", "JumpKick", 0.05),
                 any_to("Pickup", "Pickup", 0.05), any_to("Victory", "Victory", 0.15)]
    any_state += [any_to(t, t, 0.04, True) for t in attack_triggers + weapon_triggers]
    doc = {"parameters": params, "defaultState": "Idle", "states": states, "anyState": any_state}
    write_json(os.path.join(ASSETS, "anim", "Fighters", f["name"] + ".json"), doc)
    return "Fighters/" + f["name"]


# ---- templates ---------------------------------------------------------------------
def damage(a):
    d = {"animTrigger": a["trigger"], "damage": a["damage"], "hitSFX": a["sfx"],
         "CollSize": a["size"], "collDistance": a["distance"], "collHeight": a["height"]}
    if "duration" in a:
        d["duration"] = a["duration"]
    if "reset" in a:
        d["comboResetTime"] = a["reset"]
    if a.get("knockDown"):
        d["knockDown"] = True
    if a["trigger"].startswith("Ground"):
        d["isGroundAttack"] = True
    return d


# On every unit's graphics child: mirrors the model while it looks toward
# screen left, so the stance opens toward the camera both ways round.
FACING_MIRROR = {"type": "FacingMirror", "deadBand": 0.05}

WEAPON_BONE = "Graphics/Hips/Spine/Chest/UpperArm_R/LowerArm_R/Hand_R/WeaponBone"


def blob_shadow(radius, hips):
    """A unit's flat shadow: a soft dark disc on the ground below its hips that grows as they rise."""
    return {"name": "Shadow", "rotation": [90, 0, 0], "components": [
        {"type": "MeshRenderer", "mesh": "Quad", "texture": "BlobShadow", "color": [1, 1, 1, 0.9],
         "lit": False, "castShadow": False},
        {"type": "SimpleBlobShadow", "FollowBone": hips, "BlobShadowSize": radius * 2.6, "DistanceScale": 4.0,
         "Yoffset": 0.02, "GroundLayerMask": ["Environment"], "rayDist": 6.0}]}


def build_template(f, controller):
    cap = f["capsule"]
    movement = dict(f["movement"])
    movement["CollisionLayer"] = ["Environment"]
    movement["currentDirection"] = "Right"
    combat = dict(f["combat"])
    combat.update({
        "weaponBone": "@/Player/" + WEAPON_BONE,
        "PunchCombo": [damage(a) for a in f["punches"]],
        "KickCombo": [damage(a) for a in f["kicks"]],
        "JumpKickData": damage(f["jumpKick"]),
        "GroundPunchData": damage(f["groundPunch"]),
        "GroundKickData": damage(f["groundKick"]),
        "currentDirection": "Right",
    })
    graphics = {
        "name": "Graphics", "rotation": [0, -90, 0],
        "components": [
            {"type": "Animator", "controller": controller, "applyRootMotion": True},
            {"type": "UnitAnimator", "DustEffectLand": "Effects/DustLand", "DustEffectJump": "Effects/DustJump",
             "HitEffect": "HitEffect", "DefendEffect": "Effects/DefendEffect"},
            FACING_MIRROR,
        ],
        "children": [build_rig(f)],
    }
    unit = {
        "name": "Player", "tag": "Player", "layer": "Player",
        "components": [
            {"type": "UnitState"},
            {"type": "Rigidbody", "mass": f["mass"], "freezeRotation": True},
            {"type": "CapsuleCollider", "center": [0, cap["height"] / 2, 0], "radius": cap["radius"],
             "height": cap["height"], "friction": 0},
            {"type": "HealthSystem", "MaxHp": f["health"]["MaxHp"], "CurrentHp": f["health"]["MaxHp"],
             "HpNumber": f["health"]["HpNumber"]},
            {"type": "PlayerName", "_name": f["displayName"]},
            dict({"type": "PlayerMovement"}, **movement),
            dict({"type": "PlayerCombat"}, **combat),
        ],
        "children": [blob_shadow(cap["radius"], "@/Player/Graphics/Hips"), graphics],
    }
    return {"name": f["name"], "children": [unit]}


def main():
    for f in F.FIGHTERS:
        controller = build_controller(f)
        write_json(os.path.join(ASSETS, "resources", "Characters", f["name"] + ".json"),
                   build_template(f, controller))
        print("wrote", f["name"])


if __name__ == "__main__":
    main()
