"""The enemies: body proportions, look, extra meshes and fighting tuning.

Each enemy plays differently: the Thug is quick and light, the Heavy blocks
often and its uppercut knocks down, the Piper swings a pipe from further
away (yet from no further than every fighter's fists hit back), and the Boss has three health
bars, shrugs hits off quickly and ends its chain with a ground slam: both
fists held high for most of a second before they come down, so a fighter who
sees it coming steps out of its reach (it cannot be blocked).

Depth reach (`hitZRange`) is kept at or below the fighters' own (1.1 to 1.4),
so an enemy attacks only from depths the fighter can answer.
"""

import fighters as F


def scaled(body, k, **over):
    b = {key: v * k for key, v in body.items()}
    b.update(over)
    return b


# The builds the enemies are scaled from; they stay put when a fighter's own
# build is retuned.
LEAN_BUILD = dict(upperLeg=0.47, lowerLeg=0.45, ankle=0.07, hipWidth=0.19, pelvis=0.11,
            spine=0.21, chest=0.27, neck=0.07, headR=0.152,
            shoulderWidth=0.38, upperArm=0.30, lowerArm=0.28, handR=0.062,
            limb=0.126, arm=0.108, torsoWidth=0.367, torsoDepth=0.22, footLen=0.275, footW=0.115)
HEAVY_BUILD = dict(upperLeg=0.42, lowerLeg=0.40, ankle=0.09, hipWidth=0.28, pelvis=0.14,
             spine=0.24, chest=0.36, neck=0.06, headR=0.183,
             shoulderWidth=0.6, upperArm=0.31, lowerArm=0.29, handR=0.094,
             limb=0.204, arm=0.18, torsoWidth=0.605, torsoDepth=0.352, footLen=0.33, footW=0.172)


def attack(trigger, clip, duration, hit, damage, size, distance, height, sfx, **extra):
    a = dict(trigger=trigger, clip=clip, duration=duration, hit=hit, damage=damage, size=size,
             distance=distance, height=height, sfx=sfx)
    a.update(extra)
    return a


THUG = dict(
    name="Thug", folder="Enemies",
    body=scaled(LEAN_BUILD, 0.97, torsoWidth=0.36, torsoDepth=0.22),
    look=dict(skin="#d8a47f", shirt="#4e6b3a", shirt2="#3b5229", pants="#2b2b2b", shoes="#6d4c41",
              hair="#2e1c10", accent="#d35400", hairStyle="band", gloves="#d8a47f"),
    style=dict(guardHand=4, stanceWidth=5, walkSwing=30),
    capsule=dict(radius=0.3, height=1.8), mass=60,
    # A cap with a peak: the Thug reads as the small quick one.
    extras=[("Head", "Cap", "Cylinder", (0, 0.27, 0), (0.34, 0.05, 0.34), "#d35400", None),
            ("Head", "CapPeak", "Cube", (0, 0.24, 0.17), (0.22, 0.025, 0.14), "#d35400", None)],
    health=dict(MaxHp=14, HpNumber=1),
    ai=dict(walkSpeed=2.4, walkBackwardSpeed=1.6, attackInterval=0.8, defendChance=10, hitZRange=1.1,
            attackRangeDistance=1.25, closeRangeDistance=2.0, midRangeDistance=3.0, farRangeDistance=4.5,
            hitRecoveryTime=0.4, standUpTime=0.9, KnockdownTimeout=0.8, KnockdownUpForce=5.5,
            KnockbackForce=4.5, zSpreadMultiplier=0.6, rotationSpeed=18),
    attacks=[attack("Attack1", "jab", 0.36, 0.42, 2, 0.8, 0.75, 1.35, "PunchHit"),
             attack("Attack2", "cross", 0.38, 0.42, 2, 0.8, 0.8, 1.35, "PunchHit2"),
             attack("Attack3", "frontKick", 0.5, 0.42, 3, 0.9, 0.95, 0.9, "KickHit", step=0.15)],
)

HEAVY = dict(
    name="Heavy", folder="Enemies",
    body=scaled(HEAVY_BUILD, 1.05, torsoWidth=0.7, torsoDepth=0.42),
    look=dict(skin="#b07a57", shirt="#7b1f1f", shirt2="#5b1414", pants="#37474f", shoes="#212121",
              hair="#1b1b1b", accent="#9e9e9e", hairStyle="bald", gloves="#424242"),
    style=dict(guardHand=10, stanceWidth=9, walkSwing=18),
    capsule=dict(radius=0.45, height=2.0), mass=120,
    # A round belly and a helmet: wide and heavy at a glance.
    extras=[("Spine", "Belly", "Sphere", (0, 0.1, 0.1), (0.72, 0.55, 0.55), "#5b1414", None),
            ("Head", "Helmet", "Sphere", (0, 0.26, -0.02), (0.42, 0.3, 0.42), "#9e9e9e", None)],
    health=dict(MaxHp=22, HpNumber=2),
    ai=dict(walkSpeed=1.5, walkBackwardSpeed=1.0, attackInterval=1.5, defendChance=30, hitZRange=1.3,
            attackRangeDistance=1.4, closeRangeDistance=2.0, midRangeDistance=3.0, farRangeDistance=4.5,
            hitRecoveryTime=0.35, standUpTime=1.2, KnockdownTimeout=0.6, KnockdownUpForce=4.0,
            KnockbackForce=3.0, zSpreadMultiplier=0.6, rotationSpeed=9),
    attacks=[attack("Attack1", "hook", 0.6, 0.45, 4, 1.0, 0.9, 1.4, "PunchHit2"),
             attack("Attack2", "uppercut", 0.8, 0.47, 6, 1.1, 1.0, 1.45, "KickHit", knockDown=True,
                    step=0.25)],
)

PIPER = dict(
    name="Piper", folder="Enemies",
    body=scaled(F.BRAWLER["body"], 1.04, upperLeg=0.5, lowerLeg=0.48, torsoWidth=0.4),
    look=dict(skin="#8d5524", shirt="#283593", shirt2="#1a237e", pants="#6d6d6d", shoes="#000000",
              hair="#000000", accent="#ffeb3b", hairStyle="spiky", gloves="#5d4037"),
    style=dict(guardHand=0, stanceWidth=5, walkSwing=24),
    capsule=dict(radius=0.32, height=1.95), mass=72,
    # The pipe in the right hand: the long reach is visible.
    extras=[("Hand_R", "Pipe", "Cylinder", (0, -0.05, 0.45), (0.07, 0.5, 0.07), "#b0bec5", (90, 0, 0))],
    health=dict(MaxHp=20, HpNumber=1),
    ai=dict(walkSpeed=1.9, walkBackwardSpeed=1.3, attackInterval=1.3, defendChance=15, hitZRange=1.2,
            attackRangeDistance=1.35, closeRangeDistance=2.4, midRangeDistance=3.4, farRangeDistance=5.0,
            hitRecoveryTime=0.4, standUpTime=1.0, KnockdownTimeout=0.8, KnockdownUpForce=5.0,
            KnockbackForce=4.0, zSpreadMultiplier=0.6, rotationSpeed=14),
    attacks=[attack("Attack1", "weaponSwing", 0.62, 0.45, 4, 0.9, 1.0, 1.2, "WeaponHitMetal"),
             attack("Attack2", "weaponOverhead", 0.75, 0.5, 5, 0.9, 1.0, 1.1, "WeaponHitMetal",
                    knockDown=True)],
)

BOSS = dict(
    name="Boss", folder="Enemies",
    body=scaled(HEAVY_BUILD, 1.3, torsoWidth=0.85, torsoDepth=0.48),
    look=dict(skin="#e0b090", shirt="#111111", shirt2="#263238", pants="#4a148c", shoes="#111111",
              hair="#c62828", accent="#ffd600", hairStyle="spiky", gloves="#ffd600"),
    style=dict(guardHand=-4, stanceWidth=10, walkSwing=18, idleLength=2.0),
    capsule=dict(radius=0.55, height=2.6), mass=180,
    # Shoulder pads with studs and a crest: the boss towers over the rest.
    extras=[("UpperArm_L", "Pad_L", "Sphere", (0, 0.02, 0), (0.36, 0.26, 0.36), "#ffd600", None),
            ("UpperArm_R", "Pad_R", "Sphere", (0, 0.02, 0), (0.36, 0.26, 0.36), "#ffd600", None),
            ("Head", "Crest", "Cube", (0, 0.5, -0.02), (0.08, 0.2, 0.46), "#c62828", None),
            ("Chest", "Belt", "Cube", (0, 0.05, 0.0), (0.9, 0.1, 0.52), "#ffd600", None)],
    health=dict(MaxHp=32, HpNumber=3),
    ai=dict(walkSpeed=1.6, walkBackwardSpeed=1.0, attackInterval=1.2, defendChance=20, hitZRange=1.2,
            attackRangeDistance=1.6, closeRangeDistance=2.2, midRangeDistance=3.2, farRangeDistance=5.0,
            hitRecoveryTime=0.25, standUpTime=1.0, KnockdownTimeout=0.3, KnockdownUpForce=3.0,
            KnockbackForce=2.0, zSpreadMultiplier=0.6, rotationSpeed=8, randomizeValues=False,
            enemyName="Big Kane", pickARandomName=False),
    attacks=[attack("Attack1", "jab", 0.5, 0.42, 4, 1.1, 0.95, 1.8, "PunchHit2"),
             attack("Attack2", "hook", 0.6, 0.45, 5, 1.2, 1.0, 1.8, "PunchHit"),
             # The slam: both fists raised and held, then down to the ground, felt
             # 1.5 m in front of the boss and 0.9 m behind; the hit comes 1.1 s
             # after the fists start to rise. As the fists rise a glow grows on
             # the floor where it will land, with a heavy whoosh; it lands in a
             # burst of dust with a thud.
             attack("Slam", "groundSlam", 1.6, 0.7, 9, 2.4, 0.3, 0.6, "EnemyGroundPunchHit",
                    knockDown=True, slowMotionEffect=True, DefenceOverride=True, shake=0.5,
                    tell=dict(riseSFX="WhooshHeavy", impactSFX="Drop"))],
    effects=dict(TellEffect="Effects/SlamTell", ImpactEffect="Effects/SlamImpact"),
)

ENEMIES = [THUG, HEAVY, PIPER, BOSS]
