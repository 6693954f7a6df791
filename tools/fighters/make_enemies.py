#!/usr/bin/env python3
"""Writes the enemies' data: rigs from primitive meshes, clips, controllers
and the enemy templates (assets/resources/Enemies/<Name>.json).

    python3 tools/fighters/make_enemies.py [assets-dir]

The rigs, poses and clip writer are the fighters' (make_fighters.py); the
enemy controllers differ: walking backwards, a block that ends through its
clip, a ground hit, and a death pose held while "isDead" is set.
"""
import os

import enemies as E
import fighters as F
import make_fighters as MF
import poses as P
from poses import Key

ASSETS = MF.ASSETS


def find(node, name):
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def build_rig(e):
    hips = MF.build_rig(e)
    for bone, name, kind, pos, scale, colour, rot in e.get("extras", []):
        find(hips, bone)["children"].append(MF.mesh(name, kind, pos, scale, colour, rotation=rot))
    return hips


def reversed_clip(c):
    """The clip played backwards (walking backwards)."""
    keys = [Key(1 - k.t, k.pose, k.air, k.lift) for k in reversed(c["keys"])]
    return dict(c, keys=keys)


def clip_defend(g):
    b = P.block_pose(g)
    # The block ends through its clip: Ready near the end hands back to the AI.
    return dict(length=0.5, loop=False, keys=[Key(0, g), Key(0.25, b), Key(0.75, b), Key(1, g)],
                events=[(0.97, "Ready", None)])


def clip_ground_hit(g):
    flat = P.lying(g)
    jolt = P.pose(flat, Hips=(-78, 0, 0), Spine=(8, 0, 0), Head=(30, 0, 0),
                  UpperLeg_L=(-35, 0, -10), UpperLeg_R=(-45, 0, 8))
    return dict(length=0.45, loop=False, keys=[Key(0, flat), Key(0.3, jolt), Key(1, flat)], events=[])


def clip_lying(g):
    flat = P.lying(g)
    return dict(length=1.0, loop=True, keys=[Key(0, flat), Key(1, flat)], events=[])


def with_events(c, extra):
    c = dict(c)
    c["events"] = list(c["events"]) + extra
    return c


def build_controller(e):
    g = P.guard(e["style"])
    clips = {}
    clips["Idle"] = MF.write_clip(e, "Idle", P.clip_idle(g, e["style"]))
    walk = P.clip_walk(g, e["style"], MF.walk_cycle(dict(e, movement=dict(walkSpeed=e["ai"]["walkSpeed"]))))
    clips["Walk"] = MF.write_clip(e, "Walk", walk)
    clips["WalkBack"] = MF.write_clip(e, "WalkBack", reversed_clip(walk))
    for a in e["attacks"]:
        c = MF.ATTACK_CLIPS[a["clip"]](g, a)
        if a.get("shake"):
            c = with_events(c, [(a["hit"], "CamShake", a["shake"])])
        if a.get("tell"):
            # The warning from the first frame to the hit, on the floor under
            # the middle of the hit box; its effect lasts as long as that.
            rise = 0.01
            c = with_events(c, [(rise, "ShowTellEffect", a["distance"]), (rise, "PlaySFX", a["tell"]["riseSFX"]),
                                (a["hit"], "ShowImpactEffect", a["distance"]),
                                (a["hit"], "PlaySFX", a["tell"]["impactSFX"])])
        clips[a["trigger"]] = MF.write_clip(e, a["trigger"], c)
    clips["Hit1"] = MF.write_clip(e, "Hit1", P.clip_hit_high(g, F.HIT_LENGTH))
    clips["Hit2"] = MF.write_clip(e, "Hit2", P.clip_hit_low(g, F.HIT_LENGTH))
    clips["Defend"] = MF.write_clip(e, "Defend", clip_defend(g))
    clips["KnockDownUp"] = MF.write_clip(e, "KnockDownUp", P.clip_knockdown_up(g))
    clips["KnockDownDown"] = MF.write_clip(e, "KnockDownDown", P.clip_knockdown_down(g))
    clips["KnockDownEnd"] = MF.write_clip(e, "KnockDownEnd", P.clip_knockdown_end(g))
    clips["Lying"] = MF.write_clip(e, "Lying", clip_lying(g))
    clips["GroundHit"] = MF.write_clip(e, "GroundHit", clip_ground_hit(g))
    clips["StandUp"] = MF.write_clip(e, "StandUp", P.clip_stand_up(g, e["ai"]["standUpTime"]))
    clips["Death"] = MF.write_clip(e, "Death", P.clip_death(g))

    triggers = ["Idle", "Hit1", "Hit2", "Defend", "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "StandUp",
                "GroundHit", "Death"] + [a["trigger"] for a in e["attacks"]]
    params = [{"name": "MovementSpeed", "type": "Float", "default": 0}, {"name": "isDead", "type": "Bool"}]
    params += [MF.trigger(t) for t in triggers]

    def to_idle(duration=0.08):
        return {"to": "Idle", "exitTime": 1.0, "duration": duration}

    states = [
        {"name": "Idle", "clip": clips["Idle"],
         "transitions": [{"to": "Walk", "conditions": [{"param": "MovementSpeed", "greater": 0.1}], "duration": 0.12},
                         {"to": "WalkBack", "conditions": [{"param": "MovementSpeed", "less": -0.1}],
                          "duration": 0.12}]},
        {"name": "Walk", "clip": clips["Walk"],
         "transitions": [{"to": "Idle", "conditions": [{"param": "MovementSpeed", "less": 0.1}], "duration": 0.12}]},
        {"name": "WalkBack", "clip": clips["WalkBack"],
         "transitions": [{"to": "Idle", "conditions": [{"param": "MovementSpeed", "greater": -0.1}],
                          "duration": 0.12}]},
    ]
    for a in e["attacks"]:
        states.append({"name": a["trigger"], "clip": clips[a["trigger"]], "tag": "Attack",
                       "transitions": [to_idle()]})
    states += [
        {"name": "Hit1", "clip": clips["Hit1"], "transitions": [to_idle()]},
        {"name": "Hit2", "clip": clips["Hit2"], "transitions": [to_idle()]},
        {"name": "Defend", "clip": clips["Defend"], "transitions": [to_idle()]},
        {"name": "KnockDownUp", "clip": clips["KnockDownUp"]},
        {"name": "KnockDownDown", "clip": clips["KnockDownDown"]},
        {"name": "KnockDownEnd", "clip": clips["KnockDownEnd"],
         "transitions": [{"to": "Lying", "exitTime": 1.0, "duration": 0.05}]},
        {"name": "Lying", "clip": clips["Lying"]},
        {"name": "GroundHit", "clip": clips["GroundHit"],
         "transitions": [{"to": "Lying", "exitTime": 1.0, "duration": 0.05}]},
        {"name": "StandUp", "clip": clips["StandUp"], "transitions": [to_idle(0.1)]},
        {"name": "Death", "clip": clips["Death"]},
    ]

    alive = {"param": "isDead", "is": False}

    def any_to(state, param, duration=0.05, self_ok=False, while_dead=False):
        t = {"to": state, "conditions": [{"param": param}] + ([] if while_dead else [alive]), "duration": duration}
        if self_ok:
            t["canTransitionToSelf"] = True
        return t

    # Once dead only the death itself (or a last ground hit) plays: the
    # death pose is held while "isDead" is set.
    any_state = [any_to("Death", "Death", 0.1, while_dead=True), any_to("GroundHit", "GroundHit", 0.05, True, True),
                 any_to("KnockDownUp", "KnockDown_Up"), any_to("KnockDownDown", "KnockDown_Down", 0.15),
                 any_to("KnockDownEnd", "KnockDown_End"), any_to("StandUp", "StandUp"),
                 any_to("Hit1", "Hit1", 0.04, True), any_to("Hit2", "Hit2", 0.04, True),
                 any_to("Defend", "Defend", 0.04, True)]
    any_state += [any_to(a["trigger"], a["trigger"], 0.04, True) for a in e["attacks"]]
    doc = {"parameters": params, "defaultState": "Idle", "states": states, "anyState": any_state}
    MF.write_json(os.path.join(ASSETS, "anim", "Enemies", e["name"] + ".json"), doc)
    return "Enemies/" + e["name"]


def damage(a):
    d = MF.damage(a)
    for flag in ("slowMotionEffect", "DefenceOverride"):
        if a.get(flag):
            d[flag] = True
    return d


def build_template(e, controller):
    cap = e["capsule"]
    ai = {"type": "EnemyAI", "enableAI": True, "pickARandomName": True, "enemyNamesList": "EnemyNames.txt",
          "CollisionLayer": ["Environment"], "lookaheadDistance": 0.3, "currentDirection": "Right",
          "AttackList": [damage(a) for a in e["attacks"]]}
    ai.update(e["ai"])
    graphics = {
        "name": "Graphics", "rotation": [0, 90, 0],
        "components": [
            {"type": "Animator", "controller": controller, "applyRootMotion": True},
            dict({"type": "UnitAnimator", "DustEffectLand": "Effects/DustLand", "HitEffect": "HitEffect",
                  "DefendEffect": "Effects/DefendEffect"}, **e.get("effects", {})),
            MF.FACING_MIRROR,
        ],
        "children": [build_rig(e)],
    }
    shadow = MF.blob_shadow(cap["radius"], "@/Graphics/Hips")
    return {
        "name": e["name"], "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"type": "Rigidbody", "mass": e["mass"], "freezeRotation": True},
            {"type": "CapsuleCollider", "center": [0, cap["height"] / 2, 0], "radius": cap["radius"],
             "height": cap["height"], "friction": 0},
            {"type": "HealthSystem", "MaxHp": e["health"]["MaxHp"], "CurrentHp": e["health"]["MaxHp"],
             "HpNumber": e["health"]["HpNumber"]},
            ai,
        ],
        "children": [shadow, graphics],
    }


def main():
    for e in E.ENEMIES:
        controller = build_controller(e)
        MF.write_json(os.path.join(ASSETS, "resources", "Enemies", e["name"] + ".json"),
                      build_template(e, controller))
        print("wrote", e["name"])


if __name__ == "__main__":
    main()
