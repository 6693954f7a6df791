"""The three fighters: body proportions, look, movement and attack tuning.

Attack records are written into the fighter templates, and the same numbers
(length, hit frame) shape the clips, so a hit frame always falls inside its
attack and a clip ends when the attack is ready again.
"""

# Colours as "#rrggbb".
BRAWLER = dict(
    name="Brawler",
    displayName="Brawler",
    body=dict(upperLeg=0.44, lowerLeg=0.42, ankle=0.08, hipWidth=0.22, pelvis=0.12,
              spine=0.20, chest=0.30, neck=0.07, headR=0.165,
              shoulderWidth=0.46, upperArm=0.29, lowerArm=0.27, handR=0.075,
              limb=0.156, arm=0.132, torsoWidth=0.454, torsoDepth=0.264, footLen=0.286, footW=0.138),
    look=dict(skin="#e0ac84", shirt="#c0392b", shirt2="#922b21", pants="#2c4f8a", shoes="#1c1c1c",
              hair="#4a2e1a", accent="#f1c40f", hairStyle="spiky", gloves="#f5f5f5"),
    style=dict(guardHand=0, stanceWidth=4, walkSwing=26, idleBounce=0.012, idleLength=1.2, walkBounce=0.015,
               followThrough=0.2, victory="fist"),
    # The ribbon behind fast fists and feet: its colour (with alpha), how long
    # it lasts (s), its width at the limb, and the limb speed it starts at.
    swoosh=dict(bones=["Hand_L", "Hand_R", "Foot_L", "Foot_R"], color=[1.0, 0.93, 0.75, 0.75], time=0.15,
                width=0.16, minSpeed=3.5),
    capsule=dict(radius=0.35, height=1.8),
    mass=70,
    movement=dict(walkSpeed=3.0, ZSpeed=1.5, JumpForce=8.0, AirAcceleration=3.0, AirMaxSpeed=3.0,
                  rotationSpeed=15.0, jumpRotationSpeed=30.0, lookAheadDistance=0.2, stepHeight=0.2,
                  landRecoveryTime=0.1, jumpUpVoice="JumpVoice", jumpLandVoice=""),
    # Switching from punches to kicks starts the kick chain over, so the
    # knock-down kick always takes both kicks and is never a second press.
    combat=dict(hitZRange=1.2, GroundAttackDistance=1.5, comboContinueOnHit=True,
                resetComboChainOnChangeCombo=True, hitRecoveryTime=0.4,
                hitVoiceSFX="HitVoice", knockdownVoiceSFX="KnockDownVoice", DeathVoiceSFX="DeathVoice",
                defenceHitSFX="DefendHit"),
    health=dict(MaxHp=30, HpNumber=1),
    # The longest reach of the three: its long straight punches and kicks
    # land from where the Piper swings its pipe and keep a crowd at arm's length.
    punches=[
        dict(trigger="Punch1", clip="jab", duration=0.34, hit=0.4, damage=2, size=0.9, distance=1.0,
             height=1.35, sfx="PunchHit", reset=0.35),
        dict(trigger="Punch2", clip="cross", duration=0.36, hit=0.42, damage=3, size=0.9, distance=1.05,
             height=1.35, sfx="PunchHit2", reset=0.35),
        dict(trigger="Punch3", clip="uppercut", duration=0.6, hit=0.45, damage=5, size=1.0, distance=1.1,
             height=1.4, sfx="KickHit", reset=0.4, knockDown=True, step=0.3),
    ],
    kicks=[
        dict(trigger="Kick1", clip="frontKick", duration=0.48, hit=0.42, damage=4, size=1.0, distance=1.1,
             height=0.9, sfx="KickHit", reset=0.4, step=0.15),
        dict(trigger="Kick2", clip="roundhouse", duration=0.62, hit=0.45, damage=7, size=1.1, distance=1.1,
             height=1.25, sfx="KickHit", reset=0.4, knockDown=True),
    ],
    jumpKick=dict(trigger="JumpKick", damage=4, size=1.0, distance=0.8, height=0.9, sfx="JumpKickHit",
                  knockDown=True),
    groundPunch=dict(trigger="GroundPunch", clip="groundPunch", duration=0.55, hit=0.5, damage=3, size=0.8,
                     distance=0.8, height=0.3, sfx="EnemyGroundPunchHit"),
    groundKick=dict(trigger="GroundKick", clip="groundKick", duration=0.55, hit=0.48, damage=4, size=0.9,
                    distance=0.7, height=0.25, sfx="EnemyGroundPunchHit"),
)

STRIKER = dict(
    name="Striker",
    displayName="Striker",
    body=dict(upperLeg=0.47, lowerLeg=0.45, ankle=0.07, hipWidth=0.19, pelvis=0.11,
              spine=0.21, chest=0.27, neck=0.07, headR=0.152,
              shoulderWidth=0.38, upperArm=0.30, lowerArm=0.28, handR=0.062,
              limb=0.11, arm=0.094, torsoWidth=0.33, torsoDepth=0.2, footLen=0.275, footW=0.115),
    look=dict(skin="#c68642", shirt="#f4d03f", shirt2="#d4ac0d", pants="#1e8449", shoes="#fdfefe",
              hair="#111111", accent="#ffffff", hairStyle="band", gloves="#c0392b"),
    # Springy: bounces on the balls of the feet, light follow-through.
    style=dict(guardHand=8, stanceWidth=6, walkSwing=30, idleBounce=0.035, idleLength=0.72, walkBounce=0.035,
               followThrough=0.12, victory="bounce"),
    swoosh=dict(bones=["Hand_L", "Hand_R", "Foot_L", "Foot_R"], color=[0.6, 0.9, 1.0, 0.75], time=0.13,
                width=0.13, minSpeed=3.5),
    capsule=dict(radius=0.3, height=1.85),
    mass=58,
    movement=dict(walkSpeed=3.6, ZSpeed=1.9, JumpForce=9.0, AirAcceleration=4.0, AirMaxSpeed=3.6,
                  rotationSpeed=18.0, jumpRotationSpeed=34.0, lookAheadDistance=0.2, stepHeight=0.2,
                  landRecoveryTime=0.08, jumpUpVoice="JumpVoice", jumpLandVoice=""),
    combat=dict(hitZRange=1.1, GroundAttackDistance=1.5, comboContinueOnHit=True,
                resetComboChainOnChangeCombo=False, hitRecoveryTime=0.35,
                hitVoiceSFX="HitVoice", knockdownVoiceSFX="KnockDownVoice", DeathVoiceSFX="DeathVoice",
                defenceHitSFX="DefendHit2"),
    health=dict(MaxHp=24, HpNumber=1),
    punches=[
        dict(trigger="Punch1", clip="jab", duration=0.26, hit=0.38, damage=2, size=0.7, distance=0.75,
             height=1.4, sfx="PunchHit", reset=0.3),
        dict(trigger="Punch2", clip="cross", duration=0.28, hit=0.4, damage=2, size=0.7, distance=0.8,
             height=1.4, sfx="PunchHit2", reset=0.3),
        dict(trigger="Punch3", clip="hook", duration=0.32, hit=0.42, damage=3, size=0.8, distance=0.8,
             height=1.4, sfx="PunchHit", reset=0.3),
        dict(trigger="Punch4", clip="uppercut", duration=0.5, hit=0.45, damage=4, size=0.9, distance=0.85,
             height=1.45, sfx="KickHit", reset=0.35, step=0.35),
    ],
    kicks=[
        dict(trigger="Kick1", clip="frontKick", duration=0.4, hit=0.42, damage=3, size=0.9, distance=1.0,
             height=0.95, sfx="KickHit", reset=0.35, step=0.15),
        dict(trigger="Kick2", clip="roundhouse", duration=0.48, hit=0.45, damage=4, size=1.0, distance=1.0,
             height=1.3, sfx="KickHit", reset=0.35),
        dict(trigger="Kick3", clip="sideKick", duration=0.6, hit=0.45, damage=5, size=1.0, distance=1.15,
             height=1.1, sfx="KickHit", reset=0.4, knockDown=True, step=0.25),
    ],
    jumpKick=dict(trigger="JumpKick", damage=3, size=1.0, distance=0.85, height=0.95, sfx="JumpKickHit",
                  knockDown=True),
    groundPunch=dict(trigger="GroundPunch", clip="groundPunch", duration=0.45, hit=0.5, damage=2, size=0.8,
                     distance=0.8, height=0.3, sfx="EnemyGroundPunchHit"),
    groundKick=dict(trigger="GroundKick", clip="groundKick", duration=0.45, hit=0.48, damage=3, size=0.9,
                    distance=0.7, height=0.25, sfx="EnemyGroundPunchHit"),
)

BRUISER = dict(
    name="Bruiser",
    displayName="Bruiser",
    body=dict(upperLeg=0.45, lowerLeg=0.43, ankle=0.09, hipWidth=0.29, pelvis=0.14,
              spine=0.24, chest=0.36, neck=0.06, headR=0.183,
              shoulderWidth=0.64, upperArm=0.32, lowerArm=0.30, handR=0.1,
              limb=0.214, arm=0.196, torsoWidth=0.65, torsoDepth=0.38, footLen=0.33, footW=0.172),
    look=dict(skin="#f0c8a0", shirt="#5d6d7e", shirt2="#34495e", pants="#6c3483", shoes="#3e2723",
              hair="#8d6e63", accent="#e67e22", hairStyle="bald", gloves="#3e2723"),
    # Heavy: slow deep breaths, a rolling walk that sinks onto each foot, a big follow-through.
    style=dict(guardHand=-6, stanceWidth=8, walkSwing=20, idleBreath=2.2, idleLength=2.3, walkDrop=0.03,
               walkRoll=5, followThrough=0.3, victory="spread", victoryLength=0.9),
    swoosh=dict(bones=["Hand_L", "Hand_R", "Foot_L", "Foot_R"], color=[1.0, 0.72, 0.42, 0.75], time=0.17,
                width=0.2, minSpeed=3.0),
    capsule=dict(radius=0.45, height=2.0),
    mass=100,
    movement=dict(walkSpeed=2.4, ZSpeed=1.2, JumpForce=7.0, AirAcceleration=2.0, AirMaxSpeed=2.4,
                  rotationSpeed=11.0, jumpRotationSpeed=22.0, lookAheadDistance=0.25, stepHeight=0.2,
                  landRecoveryTime=0.16, jumpUpVoice="JumpVoice", jumpLandVoice="Drop"),
    combat=dict(hitZRange=1.4, GroundAttackDistance=1.6, comboContinueOnHit=True,
                resetComboChainOnChangeCombo=True, hitRecoveryTime=0.45,
                hitVoiceSFX="HitVoice", knockdownVoiceSFX="KnockDownVoice", DeathVoiceSFX="DeathVoice",
                defenceHitSFX="DefendHit"),
    health=dict(MaxHp=40, HpNumber=1),
    punches=[
        dict(trigger="Punch1", clip="jab", duration=0.46, hit=0.42, damage=3, size=1.0, distance=0.9,
             height=1.45, sfx="PunchHit2", reset=0.4),
        dict(trigger="Punch2", clip="cross", duration=0.5, hit=0.44, damage=3, size=1.0, distance=0.95,
             height=1.45, sfx="PunchHit2", reset=0.4),
        dict(trigger="Punch3", clip="uppercut", duration=0.75, hit=0.47, damage=6, size=1.1, distance=1.0,
             height=1.5, sfx="KickHit", reset=0.45, knockDown=True, step=0.25),
    ],
    kicks=[
        dict(trigger="Kick1", clip="knee", duration=0.5, hit=0.42, damage=4, size=1.0, distance=0.8,
             height=1.0, sfx="KickHit", reset=0.45, step=0.12),
        dict(trigger="Kick2", clip="frontKick", duration=0.7, hit=0.44, damage=7, size=1.1, distance=1.05,
             height=0.95, sfx="KickHit", reset=0.45, knockDown=True, step=0.2),
    ],
    jumpKick=dict(trigger="JumpKick", damage=6, size=1.2, distance=0.85, height=0.9, sfx="JumpKickHit",
                  knockDown=True),
    groundPunch=dict(trigger="GroundPunch", clip="groundPunch", duration=0.65, hit=0.5, damage=5, size=1.0,
                     distance=0.85, height=0.3, sfx="EnemyGroundPunchHit"),
    groundKick=dict(trigger="GroundKick", clip="groundKick", duration=0.65, hit=0.48, damage=6, size=1.0,
                    distance=0.75, height=0.25, sfx="EnemyGroundPunchHit"),
)

FIGHTERS = [BRAWLER, STRIKER, BRUISER]

# Weapon swings are level data (the weapon record carries its trigger and
# duration), so every fighter's controller has both, with these lengths.
WEAPON_SWINGS = [
    dict(trigger="WeaponSwing", clip="weaponSwing", duration=0.6, hit=0.45),
    dict(trigger="WeaponOverhead", clip="weaponOverhead", duration=0.7, hit=0.5),
]

# Fixed reaction lengths (the fighter's hit recovery and stand-up times sit close to these).
HIT_LENGTH = 0.4
STAND_UP_LENGTH = 0.8
