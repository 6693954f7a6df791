"""Poses and clip choreography shared by every fighter.

A pose is {bone: (x, y, z) euler degrees}. Every clip keys every bone, so a
blend between two clips never falls back to the bind pose. Signs, for a
model facing +Z:
  limbs:  UpperArm/UpperLeg x < 0 raise the limb forward; LowerArm x < 0
          bends the elbow, LowerLeg x > 0 bends the knee; UpperArm_R z > 0 and
          UpperArm_L z < 0 lift the arms sideways (the same for the legs).
  trunk:  Spine/Chest x > 0 lean forward; Chest y > 0 turns the left shoulder
          forward; Hips x < 0 tips the whole body onto its back.
"""

BONES = ["Hips", "Spine", "Chest", "Head",
         "UpperArm_L", "LowerArm_L", "Hand_L",
         "UpperArm_R", "LowerArm_R", "Hand_R",
         "UpperLeg_L", "LowerLeg_L", "Foot_L",
         "UpperLeg_R", "LowerLeg_R", "Foot_R"]


def pose(base, **over):
    """`base` with some bones replaced; keyword names are bone names."""
    p = dict(base)
    for k, v in over.items():
        if k not in BONES:
            raise KeyError("no bone " + k)
        p[k] = tuple(float(a) for a in v)
    return p


def neutral():
    return {b: (0.0, 0.0, 0.0) for b in BONES}


def guard(style):
    """The fighting stance; `style` tunes how high the hands are and how wide the feet."""
    hand = style.get("guardHand", 0)
    wide = style.get("stanceWidth", 4)
    return pose(neutral(),
                Hips=(0, 10, 0), Spine=(4, 0, 0), Chest=(4, 12, 0), Head=(4, -20, 0),
                UpperArm_L=(-48 - hand, 0, -8), LowerArm_L=(-100 - hand, 0, 0), Hand_L=(0, 0, 0),
                UpperArm_R=(-30 - hand, 0, 10), LowerArm_R=(-118 - hand, 0, 0), Hand_R=(0, 0, 0),
                UpperLeg_L=(-22, 0, -wide), LowerLeg_L=(24, 0, 0), Foot_L=(-2, 0, 0),
                UpperLeg_R=(16, 0, wide), LowerLeg_R=(18, 0, 0), Foot_R=(-12, 0, 0))


# ---- a key: (time fraction, pose, airborne flag, hips lift, extra) -------------
class Key:
    def __init__(self, t, p, air=False, lift=0.0):
        self.t = t
        self.pose = p
        self.air = air
        self.lift = lift


def clip_idle(g, style):
    """Breathing in the guard. `idleBreath` scales how far the chest and
    shoulders rise (a heavy fighter heaves), `idleBounce` is how far the hips
    dip twice a cycle on springy knees (0: none)."""
    breath = style.get("idleBreath", 1.0)
    bounce = style.get("idleBounce", 0.0)
    length = style.get("idleLength", 1.6)
    breathe_in = pose(g, Chest=(g["Chest"][0] + 4 * breath, g["Chest"][1], 0), Head=(g["Head"][0] - 3 * breath, g["Head"][1], 0),
                      UpperArm_L=(g["UpperArm_L"][0] - 3 * breath, 0, g["UpperArm_L"][2] - 3 * (breath - 1)),
                      UpperArm_R=(g["UpperArm_R"][0] - 3 * breath, 0, g["UpperArm_R"][2] + 3 * (breath - 1)))
    if bounce <= 0:
        return dict(length=length, loop=True,
                    keys=[Key(0, g), Key(0.5, breathe_in, lift=-0.015 * breath), Key(1, g)], events=[])
    def sink(p):  # knees give, hands drop a little
        return pose(p, UpperLeg_L=(p["UpperLeg_L"][0] - 8, 0, p["UpperLeg_L"][2]),
                    LowerLeg_L=(p["LowerLeg_L"][0] + 14, 0, 0),
                    UpperLeg_R=(p["UpperLeg_R"][0] - 6, 0, p["UpperLeg_R"][2]),
                    LowerLeg_R=(p["LowerLeg_R"][0] + 12, 0, 0),
                    LowerArm_L=(p["LowerArm_L"][0] + 6, 0, 0), LowerArm_R=(p["LowerArm_R"][0] + 6, 0, 0))
    return dict(length=length, loop=True,
                keys=[Key(0, g), Key(0.25, sink(g), lift=-bounce), Key(0.5, breathe_in, lift=0.004),
                      Key(0.75, sink(breathe_in), lift=-bounce), Key(1, g)], events=[])


def clip_walk(g, style, length):
    """Two steps a cycle. `walkBounce` lifts the hips as a leg passes (a
    springy walk), `walkDrop` sinks them as a foot lands and `walkRoll` rolls
    the hips and shoulders over the standing leg (a heavy walk)."""
    a = style.get("walkSwing", 26)
    bounce = style.get("walkBounce", 0.0)
    drop = style.get("walkDrop", 0.0)
    roll = style.get("walkRoll", 0.0)
    def step(lead):  # lead leg forward at contact
        other = "R" if lead == "L" else "L"
        arm_lead = -6 if lead == "L" else 6
        side = 1 if lead == "L" else -1
        return pose(g, **{"UpperLeg_" + lead: (-a, 0, -4 if lead == "L" else 4),
                          "LowerLeg_" + lead: (6, 0, 0), "Foot_" + lead: (-10, 0, 0),
                          "UpperLeg_" + other: (a * 0.8, 0, 4 if other == "R" else -4),
                          "LowerLeg_" + other: (14, 0, 0), "Foot_" + other: (12, 0, 0),
                          "Hips": (g["Hips"][0], g["Hips"][1], roll * side + 0.0),
                          "Chest": (6, 12 + arm_lead, -roll * side * 0.6 + 0.0)})
    def passing(lift):  # `lift` is the leg swinging through
        stand = "R" if lift == "L" else "L"
        return pose(g, **{"UpperLeg_" + lift: (-12, 0, 0), "LowerLeg_" + lift: (55, 0, 0),
                          "Foot_" + lift: (-5, 0, 0),
                          "UpperLeg_" + stand: (2, 0, 0), "LowerLeg_" + stand: (8, 0, 0),
                          "Foot_" + stand: (-2, 0, 0), "Chest": (5, 12, 0)})
    return dict(length=length, loop=True,
                keys=[Key(0, step("L"), lift=-drop), Key(0.25, passing("R"), lift=bounce),
                      Key(0.5, step("R"), lift=-drop), Key(0.75, passing("L"), lift=bounce),
                      Key(1, step("L"), lift=-drop)],
                events=[(0.0, "PlaySFX", "FootStep1"), (0.5, "PlaySFX", "FootStep2")])


TRUNK = ("Hips", "Spine", "Chest", "Head")


def follow_through(c, amount):
    """After an attack's strike and hold, the trunk carries on past the hold
    by `amount` of the way it travelled from the wind-up, then settles into
    the guard: the weight of the blow shows. Keys and events before the hold
    ends are untouched, so hit frames and lengths stay as they are."""
    keys = c["keys"]
    if amount <= 0 or len(keys) < 5 or keys[-1].t != 1:
        return c
    # ... wind, strike, hold, [recover...], guard
    hold_i = next((i for i in range(2, len(keys) - 1) if keys[i].pose == keys[i - 1].pose), None)
    if hold_i is None:
        return c
    wind, hold, after = keys[hold_i - 2], keys[hold_i], keys[hold_i + 1]
    over = dict(hold.pose)
    for bone in TRUNK:
        over[bone] = tuple(h + (h - w) * amount for h, w in zip(hold.pose[bone], wind.pose[bone]))
    t = hold.t + (after.t - hold.t) * 0.45
    c = dict(c)
    c["keys"] = keys[:hold_i + 1] + [Key(t, over, hold.air, hold.lift)] + keys[hold_i + 1:]
    return c


def clip_jump_up(g, style):
    tuck = pose(g, Spine=(12, 0, 0), Chest=(8, 0, 0), Head=(-5, 0, 0),
                UpperArm_L=(-110, 0, -20), LowerArm_L=(-60, 0, 0),
                UpperArm_R=(-100, 0, 20), LowerArm_R=(-70, 0, 0),
                UpperLeg_L=(-70, 0, -6), LowerLeg_L=(100, 0, 0), Foot_L=(20, 0, 0),
                UpperLeg_R=(-35, 0, 6), LowerLeg_R=(110, 0, 0), Foot_R=(25, 0, 0))
    push = pose(g, Spine=(-4, 0, 0), UpperArm_L=(-150, 0, -15), LowerArm_L=(-30, 0, 0),
                UpperArm_R=(-140, 0, 15), LowerArm_R=(-35, 0, 0),
                UpperLeg_L=(-5, 0, 0), LowerLeg_L=(10, 0, 0), Foot_L=(40, 0, 0),
                UpperLeg_R=(8, 0, 0), LowerLeg_R=(14, 0, 0), Foot_R=(45, 0, 0))
    return dict(length=0.35, loop=False,
                keys=[Key(0, push, air=True), Key(1, tuck, air=True)], events=[])


def clip_fall(g, style):
    spread = pose(g, Spine=(6, 0, 0),
                  UpperArm_L=(-60, 0, -45), LowerArm_L=(-40, 0, 0),
                  UpperArm_R=(-55, 0, 45), LowerArm_R=(-40, 0, 0),
                  UpperLeg_L=(-35, 0, -5), LowerLeg_L=(45, 0, 0), Foot_L=(10, 0, 0),
                  UpperLeg_R=(-8, 0, 5), LowerLeg_R=(55, 0, 0), Foot_R=(15, 0, 0))
    reach = pose(spread, UpperLeg_L=(-25, 0, -5), LowerLeg_L=(25, 0, 0),
                 UpperLeg_R=(-5, 0, 5), LowerLeg_R=(30, 0, 0))
    return dict(length=0.4, loop=False,
                keys=[Key(0, spread, air=True), Key(1, reach, air=True)], events=[])


def clip_land(g, style):
    crouch = pose(g, Spine=(22, 0, 0), Chest=(10, 12, 0), Head=(-10, -20, 0),
                  UpperArm_L=(-35, 0, -25), UpperArm_R=(-25, 0, 25),
                  UpperLeg_L=(-65, 0, -6), LowerLeg_L=(100, 0, 0), Foot_L=(-30, 0, 0),
                  UpperLeg_R=(-20, 0, 6), LowerLeg_R=(95, 0, 0), Foot_R=(-20, 0, 0))
    return dict(length=0.25, loop=False, keys=[Key(0, crouch), Key(0.35, crouch), Key(1, g)], events=[])


# ---- attacks ---------------------------------------------------------------------
def lunge(p, depth=1.0):
    """Front knee bends more: the weight goes forward."""
    return pose(p, UpperLeg_L=(-30 * depth, 0, -4), LowerLeg_L=(34 * depth, 0, 0),
                UpperLeg_R=(22, 0, 4), LowerLeg_R=(10, 0, 0))


def attack_clip(length, keys, hit, sound="Whoosh", sound_at=None, events=(), root=None):
    ev = [(hit, "Check4Hit", None)]
    if sound:
        ev.append((sound_at if sound_at is not None else max(0.0, hit - 0.15), "PlaySFX", sound))
    ev.extend(events)
    return dict(length=length, loop=False, keys=keys, events=ev, root=root)


def clip_jab(g, length, hit=0.4):
    wind = pose(g, Chest=(4, 4, 0), UpperArm_L=(-55, 0, -6), LowerArm_L=(-125, 0, 0))
    out = lunge(pose(g, Spine=(8, 0, 0), Chest=(4, 30, 0), Head=(4, -28, 0),
                     UpperArm_L=(-88, 0, 4), LowerArm_L=(-4, 0, 0), Hand_L=(0, 0, 0)))
    return attack_clip(length, [Key(0, g), Key(hit * 0.55, wind), Key(hit, out), Key(hit + 0.15, out),
                                Key(1, g)], hit)


def clip_cross(g, length, hit=0.42):
    wind = pose(g, Chest=(4, 22, 0), UpperArm_R=(-25, 0, 14), LowerArm_R=(-130, 0, 0))
    out = lunge(pose(g, Hips=(0, -18, 0), Spine=(10, 0, 0), Chest=(4, -32, 0), Head=(4, 30, 0),
                     UpperArm_R=(-90, 0, -4), LowerArm_R=(-4, 0, 0),
                     UpperArm_L=(-40, 0, -12), LowerArm_L=(-120, 0, 0),
                     Foot_R=(-25, -20, 0)), 1.1)
    return attack_clip(length, [Key(0, g), Key(hit * 0.6, wind), Key(hit, out), Key(hit + 0.14, out),
                                Key(1, g)], hit, events=[(hit * 0.6, "AddForce", 1.2)])


def clip_uppercut(g, length, hit=0.45, step=0.3):
    dip = pose(g, Spine=(18, 0, 0), Chest=(6, 24, 0), Head=(-6, -20, 0),
               UpperArm_R=(-5, 0, 10), LowerArm_R=(-105, 0, 0),
               UpperLeg_L=(-45, 0, -6), LowerLeg_L=(60, 0, 0),
               UpperLeg_R=(10, 0, 6), LowerLeg_R=(55, 0, 0))
    rise = pose(g, Hips=(0, -20, 0), Spine=(-8, 0, 0), Chest=(-6, -35, 0), Head=(-10, 30, 0),
                UpperArm_R=(-128, 0, -6), LowerArm_R=(-75, 0, 0),
                UpperArm_L=(-40, 0, -20), LowerArm_L=(-115, 0, 0),
                UpperLeg_L=(-18, 0, -4), LowerLeg_L=(10, 0, 0),
                UpperLeg_R=(18, 0, 4), LowerLeg_R=(4, 0, 0), Foot_R=(-30, -20, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.65, dip), Key(hit, rise), Key(hit + 0.18, rise),
                                Key(1, g)], hit, sound="WhooshHeavy",
                       root=[(0, 0), (hit * 0.6, 0), (hit, step), (1, step)])


def clip_hook(g, length, hit=0.42):
    """A wide left hook (used as a fourth punch)."""
    wind = pose(g, Chest=(6, -20, 0), UpperArm_L=(-60, 0, -60), LowerArm_L=(-80, 0, 0))
    out = lunge(pose(g, Spine=(8, 0, 0), Chest=(4, 40, 0), Head=(4, -35, 0),
                     UpperArm_L=(-90, 40, -70), LowerArm_L=(-90, 0, 0)))
    return attack_clip(length, [Key(0, g), Key(hit * 0.6, wind), Key(hit, out), Key(hit + 0.14, out),
                                Key(1, g)], hit, sound="Whoosh2")


def clip_front_kick(g, length, hit=0.42, step=0.15):
    chamber = pose(g, Spine=(0, 0, 0), Chest=(-2, 12, 0),
                   UpperLeg_R=(-88, 0, 4), LowerLeg_R=(105, 0, 0), Foot_R=(20, 0, 0),
                   UpperLeg_L=(-5, 0, -4), LowerLeg_L=(12, 0, 0))
    out = pose(chamber, Spine=(-14, 0, 0), Chest=(-6, 12, 0), Head=(12, -20, 0),
               UpperLeg_R=(-88, 0, 4), LowerLeg_R=(2, 0, 0), Foot_R=(-25, 0, 0),
               UpperArm_L=(-30, 0, -30), UpperArm_R=(-20, 0, 30))
    return attack_clip(length, [Key(0, g), Key(hit * 0.55, chamber), Key(hit, out), Key(hit + 0.14, out),
                                Key(hit + 0.3, chamber), Key(1, g)], hit,
                       root=[(0, 0), (hit * 0.5, 0), (hit, step), (1, step)])


def clip_roundhouse(g, length, hit=0.45):
    chamber = pose(g, Hips=(0, -40, 0), Spine=(0, 0, 10), Chest=(0, 30, 0), Head=(0, 10, 0),
                   UpperLeg_R=(-60, 0, 45), LowerLeg_R=(110, 0, 0), Foot_R=(30, 0, 0),
                   UpperLeg_L=(-4, 0, -4), LowerLeg_L=(14, 0, 0),
                   UpperArm_R=(-15, 0, 35), LowerArm_R=(-90, 0, 0))
    out = pose(chamber, Hips=(0, -70, 0), Spine=(0, 0, 22), Chest=(0, 40, 0), Head=(0, 30, 0),
               UpperLeg_R=(-70, 0, 80), LowerLeg_R=(6, 0, 0), Foot_R=(-30, 0, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.6, chamber), Key(hit, out), Key(hit + 0.12, out),
                                Key(hit + 0.3, chamber), Key(1, g)], hit, sound="WhooshHeavy",
                       events=[(hit * 0.5, "AddForce", 1.0)])


def clip_side_kick(g, length, hit=0.45, step=0.2):
    chamber = pose(g, Hips=(0, -75, 0), Spine=(0, 0, 14), Chest=(0, 20, 0), Head=(0, 45, 0),
                   UpperLeg_R=(-20, 0, 70), LowerLeg_R=(120, 0, 0), Foot_R=(0, 0, 0),
                   UpperLeg_L=(-6, 0, -6), LowerLeg_L=(16, 0, 0))
    out = pose(chamber, Spine=(0, 0, 30), UpperLeg_R=(-4, 0, 92), LowerLeg_R=(4, 0, 0), Foot_R=(-20, 0, 0),
               UpperArm_L=(-20, 0, -50), LowerArm_L=(-60, 0, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.55, chamber), Key(hit, out), Key(hit + 0.15, out),
                                Key(hit + 0.32, chamber), Key(1, g)], hit, sound="WhooshHeavy",
                       root=[(0, 0), (hit * 0.5, 0), (hit, step), (1, step)])


def clip_knee(g, length, hit=0.42, step=0.12):
    """A clinch knee: both hands pull down, the right knee drives up."""
    pull = pose(g, Spine=(20, 0, 0), Chest=(10, 0, 0),
                UpperArm_L=(-95, 0, 10), LowerArm_L=(-30, 0, 0),
                UpperArm_R=(-95, 0, -10), LowerArm_R=(-30, 0, 0))
    knee = pose(pull, Spine=(-6, 0, 0), UpperArm_L=(-55, 0, 5), LowerArm_L=(-60, 0, 0),
                UpperArm_R=(-55, 0, -5), LowerArm_R=(-60, 0, 0),
                UpperLeg_R=(-100, 0, 0), LowerLeg_R=(120, 0, 0), Foot_R=(30, 0, 0),
                UpperLeg_L=(4, 0, -4), LowerLeg_L=(8, 0, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.55, pull), Key(hit, knee), Key(hit + 0.15, knee),
                                Key(1, g)], hit,
                       root=[(0, 0), (hit * 0.5, 0), (hit, step), (1, step)])


def clip_jump_kick(g):
    fly = pose(g, Spine=(-18, 0, 0), Chest=(-6, 10, 0), Head=(14, -10, 0),
               UpperArm_L=(-70, 0, -50), LowerArm_L=(-50, 0, 0),
               UpperArm_R=(-30, 0, 40), LowerArm_R=(-80, 0, 0),
               UpperLeg_R=(-88, 0, 4), LowerLeg_R=(2, 0, 0), Foot_R=(-30, 0, 0),
               UpperLeg_L=(-55, 0, -6), LowerLeg_L=(115, 0, 0), Foot_L=(25, 0, 0))
    chamber = pose(fly, LowerLeg_R=(100, 0, 0), UpperLeg_R=(-80, 0, 4))
    return dict(length=0.6, loop=False,
                keys=[Key(0, chamber, air=True), Key(0.18, fly, air=True), Key(1, fly, air=True)],
                events=[(0.05, "PlaySFX", "WhooshHeavy")])


def kneel(g, **over):
    base = pose(g, UpperLeg_L=(-95, 0, -8), LowerLeg_L=(95, 0, 0), Foot_L=(0, 0, 0),
                UpperLeg_R=(-5, 0, 8), LowerLeg_R=(120, 0, 0), Foot_R=(50, 0, 0))
    return pose(base, **over)


def clip_ground_punch(g, length, hit=0.5):
    raise_ = kneel(g, Spine=(20, 0, 0), Chest=(0, -20, 0), Head=(20, 10, 0),
                   UpperArm_R=(-165, 0, 10), LowerArm_R=(-50, 0, 0))
    strike = kneel(g, Spine=(45, 0, 0), Chest=(10, -25, 0), Head=(10, 20, 0),
                   UpperArm_R=(-55, 0, -5), LowerArm_R=(-5, 0, 0),
                   UpperArm_L=(-20, 0, -30), LowerArm_L=(-70, 0, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.6, raise_), Key(hit, strike), Key(hit + 0.18, strike),
                                Key(1, g)], hit, sound="WhooshHeavy",
                       events=[(hit, "CamShake", 0.12), (hit, "ShowDustEffectLand", None)])


def clip_ground_kick(g, length, hit=0.48):
    lift = pose(g, Spine=(6, 0, 0), Chest=(0, 10, 0), Head=(25, -10, 0),
                UpperArm_L=(-30, 0, -35), UpperArm_R=(-20, 0, 35),
                UpperLeg_R=(-95, 0, 4), LowerLeg_R=(105, 0, 0), Foot_R=(10, 0, 0),
                UpperLeg_L=(-4, 0, -4), LowerLeg_L=(12, 0, 0))
    stomp = pose(lift, Spine=(20, 0, 0), Head=(30, -10, 0), UpperLeg_R=(-48, 0, 4), LowerLeg_R=(14, 0, 0),
                 Foot_R=(12, 0, 0), UpperLeg_L=(14, 0, -4), LowerLeg_L=(34, 0, 0),
                 UpperArm_L=(-20, 0, -50), UpperArm_R=(-10, 0, 50))
    return attack_clip(length, [Key(0, g), Key(hit * 0.6, lift, lift=0.02), Key(hit, stomp, air=False),
                                Key(hit + 0.15, stomp), Key(1, g)], hit, sound="Whoosh",
                       events=[(hit, "CamShake", 0.1), (hit, "ShowDustEffectLand", None)])


def clip_pickup(g):
    reach = pose(kneel(g, Spine=(45, 0, 0), Head=(15, 0, 0),
                       UpperArm_R=(-60, 0, 5), LowerArm_R=(-10, 0, 0),
                       UpperArm_L=(-20, 0, -20), LowerArm_L=(-60, 0, 0)))
    return dict(length=0.3, loop=False, keys=[Key(0, g), Key(0.5, reach), Key(1, g)],
                events=[(0.45, "PlaySFX", "ItemPickup")])


def clip_weapon_swing(g, length, hit=0.45):
    wind = pose(g, Hips=(0, 25, 0), Chest=(0, 40, 0), Head=(0, -45, 0),
                UpperArm_R=(-100, 0, 75), LowerArm_R=(-50, 0, 0), Hand_R=(0, 0, -20))
    swing = lunge(pose(g, Hips=(0, -20, 0), Chest=(6, -40, 0), Head=(0, 35, 0),
                       UpperArm_R=(-85, 0, -25), LowerArm_R=(-10, 0, 0), Hand_R=(0, 0, 20),
                       UpperArm_L=(-30, 0, -30), LowerArm_L=(-90, 0, 0)))
    follow = pose(swing, UpperArm_R=(-70, 0, -45), Chest=(6, -50, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.65, wind), Key(hit, swing), Key(hit + 0.15, follow),
                                Key(1, g)], hit, sound="WeaponSwing", sound_at=hit * 0.55)


def clip_weapon_overhead(g, length, hit=0.5):
    wind = pose(g, Spine=(-10, 0, 0), Chest=(-6, 0, 0), Head=(-10, -10, 0),
                UpperArm_R=(-170, 0, 5), LowerArm_R=(-75, 0, 0),
                UpperArm_L=(-160, 0, -5), LowerArm_L=(-70, 0, 0))
    smash = lunge(pose(g, Spine=(28, 0, 0), Chest=(10, 0, 0), Head=(-10, -10, 0),
                       UpperArm_R=(-70, 0, -4), LowerArm_R=(-10, 0, 0),
                       UpperArm_L=(-68, 0, 4), LowerArm_L=(-12, 0, 0)), 1.2)
    return attack_clip(length, [Key(0, g), Key(hit * 0.65, wind), Key(hit, smash), Key(hit + 0.18, smash),
                                Key(1, g)], hit, sound="WeaponSwing", sound_at=hit * 0.6,
                       events=[(hit * 0.6, "AddForce", 1.5), (hit, "CamShake", 0.08)])


def clip_ground_slam(g, length, hit=0.62):
    """Both fists raised high and held (the tell), then brought down to the ground."""
    wind = pose(g, Spine=(-14, 0, 0), Chest=(-8, 0, 0), Head=(-14, 0, 0),
                UpperArm_R=(-175, 0, 10), LowerArm_R=(-40, 0, 0),
                UpperArm_L=(-175, 0, -10), LowerArm_L=(-40, 0, 0),
                UpperLeg_L=(-12, 0, -6), LowerLeg_L=(20, 0, 0),
                UpperLeg_R=(-12, 0, 6), LowerLeg_R=(20, 0, 0))
    high = pose(g, Spine=(-18, 0, 0), Chest=(-10, 0, 0), Head=(-16, 0, 0),
                UpperArm_R=(-180, 0, 8), LowerArm_R=(-30, 0, 0),
                UpperArm_L=(-180, 0, -8), LowerArm_L=(-30, 0, 0),
                UpperLeg_L=(-8, 0, -6), LowerLeg_L=(12, 0, 0),
                UpperLeg_R=(-8, 0, 6), LowerLeg_R=(12, 0, 0))
    smash = pose(g, Spine=(50, 0, 0), Chest=(14, 0, 0), Head=(-20, 0, 0),
                 UpperArm_R=(-40, 0, -6), LowerArm_R=(-8, 0, 0),
                 UpperArm_L=(-40, 0, 6), LowerArm_L=(-8, 0, 0),
                 UpperLeg_L=(-40, 0, -6), LowerLeg_L=(60, 0, 0),
                 UpperLeg_R=(-40, 0, 6), LowerLeg_R=(60, 0, 0))
    return attack_clip(length, [Key(0, g), Key(hit * 0.3, wind), Key(hit * 0.85, high), Key(hit, smash),
                                Key(hit + 0.15, smash), Key(1, g)], hit, sound="WeaponSwing", sound_at=hit * 0.85,
                       events=[(hit, "CamShake", 0.08)])


# ---- reactions ---------------------------------------------------------------------
def clip_hit_high(g, length):
    snap = pose(g, Spine=(-16, 0, 0), Chest=(-8, 20, 0), Head=(-28, -10, 0),
                UpperArm_L=(-30, 0, -30), LowerArm_L=(-60, 0, 0),
                UpperArm_R=(-20, 0, 35), LowerArm_R=(-70, 0, 0),
                UpperLeg_L=(-10, 0, -4), LowerLeg_L=(20, 0, 0))
    return dict(length=length, loop=False, keys=[Key(0, g), Key(0.2, snap), Key(0.45, snap), Key(1, g)],
                events=[])


def clip_hit_low(g, length):
    fold = pose(g, Spine=(32, 0, 0), Chest=(12, 0, 0), Head=(18, 0, 0),
                UpperArm_L=(-40, 0, 10), LowerArm_L=(-100, 0, 0),
                UpperArm_R=(-40, 0, -10), LowerArm_R=(-100, 0, 0),
                UpperLeg_L=(-35, 0, -4), LowerLeg_L=(45, 0, 0),
                UpperLeg_R=(10, 0, 4), LowerLeg_R=(40, 0, 0))
    return dict(length=length, loop=False, keys=[Key(0, g), Key(0.2, fold), Key(0.45, fold), Key(1, g)],
                events=[])


def block_pose(g):
    return pose(g, Spine=(10, 0, 0), Chest=(6, 0, 0), Head=(14, 0, 0),
                UpperArm_L=(-85, 0, 18), LowerArm_L=(-125, 0, 0),
                UpperArm_R=(-85, 0, -18), LowerArm_R=(-125, 0, 0),
                UpperLeg_L=(-28, 0, -8), LowerLeg_L=(34, 0, 0),
                UpperLeg_R=(18, 0, 8), LowerLeg_R=(26, 0, 0))


def clip_defend(g):
    b = block_pose(g)
    return dict(length=0.15, loop=False, keys=[Key(0, g), Key(1, b)], events=[])


def lying(g):
    return pose(neutral(), Hips=(-90, 0, 0), Spine=(-4, 0, 0), Head=(16, 0, 0),
                UpperArm_L=(-10, 0, -70), LowerArm_L=(-20, 0, 0),
                UpperArm_R=(-10, 0, 75), LowerArm_R=(-25, 0, 0),
                UpperLeg_L=(-4, 0, -10), LowerLeg_L=(10, 0, 0), Foot_L=(-40, 0, 0),
                UpperLeg_R=(-20, 0, 8), LowerLeg_R=(40, 0, 0), Foot_R=(-40, 0, 0))


def clip_knockdown_up(g):
    fly = pose(neutral(), Hips=(-35, 0, 0), Spine=(-15, 0, 0), Head=(-20, 0, 0),
               UpperArm_L=(-150, 0, -35), LowerArm_L=(-30, 0, 0),
               UpperArm_R=(-140, 0, 40), LowerArm_R=(-35, 0, 0),
               UpperLeg_L=(-40, 0, -8), LowerLeg_L=(50, 0, 0),
               UpperLeg_R=(-20, 0, 8), LowerLeg_R=(60, 0, 0))
    return dict(length=0.3, loop=False, keys=[Key(0, g, air=True), Key(1, fly, air=True, lift=0.1)], events=[])


def clip_knockdown_down(g):
    fly = clip_knockdown_up(g)["keys"][-1].pose
    drop = pose(fly, Hips=(-70, 0, 0), Spine=(-5, 0, 0), Head=(10, 0, 0),
                UpperArm_L=(-100, 0, -60), UpperArm_R=(-100, 0, 60),
                UpperLeg_L=(-35, 0, -8), LowerLeg_L=(30, 0, 0))
    return dict(length=0.3, loop=False,
                keys=[Key(0, fly, air=True, lift=0.1), Key(1, drop, air=True, lift=-0.2)], events=[])


def clip_knockdown_end(g):
    drop = clip_knockdown_down(g)["keys"][-1].pose
    flat = lying(g)
    bounce = pose(flat, Hips=(-80, 0, 0), UpperLeg_L=(-30, 0, -10), UpperLeg_R=(-40, 0, 8))
    return dict(length=0.4, loop=False,
                keys=[Key(0, drop), Key(0.3, bounce), Key(1, flat)], events=[])


def clip_stand_up(g, length):
    flat = lying(g)
    sit = pose(neutral(), Hips=(-35, 0, 0), Spine=(40, 0, 0), Chest=(10, 0, 0), Head=(10, 0, 0),
               UpperArm_L=(20, 0, -20), LowerArm_L=(-10, 0, 0),
               UpperArm_R=(20, 0, 20), LowerArm_R=(-10, 0, 0),
               UpperLeg_L=(-60, 0, -10), LowerLeg_L=(110, 0, 0),
               UpperLeg_R=(-30, 0, 10), LowerLeg_R=(60, 0, 0))
    crouch = kneel(g, Spine=(35, 0, 0), Chest=(10, 0, 0), Head=(-10, 0, 0),
                   UpperArm_L=(-30, 0, -20), UpperArm_R=(-20, 0, 20))
    return dict(length=length, loop=False,
                keys=[Key(0, flat), Key(0.35, sit), Key(0.7, crouch), Key(1, g)],
                events=[(0.7, "PlaySFX", "FootStep")])


def clip_death(g):
    stagger = clip_hit_high(g, 0.4)["keys"][1].pose
    fall = pose(neutral(), Hips=(-55, 0, 0), Spine=(-10, 0, 0), Head=(-15, 0, 0),
                UpperArm_L=(-120, 0, -50), UpperArm_R=(-110, 0, 50),
                UpperLeg_L=(-30, 0, -6), LowerLeg_L=(60, 0, 0),
                UpperLeg_R=(-10, 0, 6), LowerLeg_R=(70, 0, 0))
    return dict(length=1.1, loop=False,
                keys=[Key(0, g), Key(0.15, stagger), Key(0.5, fall), Key(0.72, lying(g)), Key(1, lying(g))],
                events=[(0.72, "PlaySFX", "Drop"), (0.72, "CamShake", 0.1)])


# ---- victory: played when the level is won ------------------------------------
def victory_pose(g, kind):
    """The pose a fighter holds after the last enemy falls. `kind` (style
    "victory"): "fist" punches one fist at the sky, "bounce" throws both up
    on springy knees, "spread" squares the shoulders with the arms wide."""
    upright = pose(neutral(), Hips=(0, 18, 0), Spine=(-4, 0, 0), Chest=(-6, 14, 0), Head=(-10, -12, 0),
                   UpperLeg_L=(-8, 0, -8), LowerLeg_L=(8, 0, 0), Foot_L=(0, 0, 0),
                   UpperLeg_R=(6, 0, 8), LowerLeg_R=(6, 0, 0), Foot_R=(-6, 0, 0))
    if kind == "bounce":
        return pose(upright, Head=(-18, -10, 0),
                    UpperArm_L=(-160, 0, -22), LowerArm_L=(-30, 0, 0),
                    UpperArm_R=(-160, 0, 22), LowerArm_R=(-30, 0, 0))
    if kind == "spread":
        return pose(upright, Spine=(-8, 0, 0), Chest=(-10, 10, 0), Head=(-6, -8, 0),
                    UpperArm_L=(-20, 0, -52), LowerArm_L=(-60, 0, 0),
                    UpperArm_R=(-20, 0, 52), LowerArm_R=(-60, 0, 0),
                    UpperLeg_L=(-6, 0, -14), UpperLeg_R=(4, 0, 14))
    return pose(upright, Head=(-16, -12, 0),
                UpperArm_L=(-10, 0, -30), LowerArm_L=(-110, 0, 0),
                UpperArm_R=(-172, 0, 12), LowerArm_R=(-12, 0, 0))


def clip_victory(g, style):
    """Out of the guard into the pose (once), with a dip for the wind-up."""
    p = victory_pose(g, style.get("victory", "fist"))
    dip = pose(g, Spine=(14, 0, 0), Chest=(10, 12, 0), Head=(10, -20, 0),
               LowerLeg_L=(40, 0, 0), LowerLeg_R=(34, 0, 0))
    return dict(length=style.get("victoryLength", 0.7), loop=False,
                keys=[Key(0, g), Key(0.35, dip, lift=-0.05), Key(0.8, p, lift=0.02), Key(1, p)],
                events=[(0.8, "PlaySFX", "Whoosh")])


def clip_victory_hold(g, style):
    """Holding the pose: a pump ("fist"), hops ("bounce") or slow heavy breaths."""
    kind = style.get("victory", "fist")
    p = victory_pose(g, kind)
    if kind == "bounce":
        crouch = pose(p, LowerLeg_L=(30, 0, 0), LowerLeg_R=(28, 0, 0), UpperLeg_L=(-20, 0, -8),
                      UpperLeg_R=(-10, 0, 8))
        return dict(length=0.6, loop=True,
                    keys=[Key(0, p, lift=0.02), Key(0.3, crouch, lift=-0.04), Key(0.6, p, air=True, lift=0.12),
                          Key(1, p, lift=0.02)], events=[])
    if kind == "spread":
        heave = pose(p, Chest=(-16, 10, 0), UpperArm_L=(-24, 0, -58), UpperArm_R=(-24, 0, 58))
        return dict(length=1.8, loop=True, keys=[Key(0, p), Key(0.5, heave, lift=0.01), Key(1, p)], events=[])
    pump = pose(p, UpperArm_R=(-160, 0, 12), LowerArm_R=(-40, 0, 0), Head=(-20, -12, 0))
    return dict(length=0.8, loop=True, keys=[Key(0, p), Key(0.4, pump, lift=-0.015), Key(1, p)], events=[])
