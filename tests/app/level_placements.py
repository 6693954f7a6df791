#!/usr/bin/env python3
"""The level placements seen through the simulated SDK's `sdk:` lines of
headless runs of the real game.

    level_placements.py BRAWLER ASSETS WORKDIR

A data folder of the test's own links to the game's data and adds two
levels made from Level1 at test time: "Die", where the fighter starts among
the first wave and stands still until he is beaten (GameOver), and "Win",
where every enemy that comes in falls at once (LevelComplete). Its build is
the start screen followed by one of them. A replay presses Return on the
start screen (the decision is taken by then), and pauses and resumes the
level with Escape.

With advertisements allowed (VIVO on a Wednesday evening) the level asks for
the new-scene interstitial 1 s after it starts and gets the banner after
it, the pause asks for an interstitial at once (and the banner), and the end
of play opens the tap-the-box interlude, which asks for nothing untapped.
Suppressed (VIVO at 14:00): neither the new scene nor the pause asks for
anything, and the end of play asks for one interstitial at once, without a
banner.
"""
import json
import os
import shutil
import subprocess
import sys

brawler, assets, work = sys.argv[1:4]
assets = os.path.abspath(assets)
os.makedirs(work, exist_ok=True)
FPS = 60
failures = []


def make_data(level):
    data = os.path.join(work, "data-" + level)
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(assets, data, symlinks=True, copy_function=os.symlink)
    os.remove(os.path.join(data, "build.json"))
    with open(os.path.join(data, "build.json"), "w") as f:
        json.dump({"scenes": ["Start", level]}, f)
    with open(os.path.join(assets, "scenes", "Level1.json")) as f:
        scene = json.load(f)
    objects = scene["objects"]
    byName = {o["name"]: o for o in objects}
    if level == "Die":
        # Among the first wave, a little before its first enemy.
        byName["PlayerSpawnPoint"]["position"] = [-13, 0, -2]
    else:
        # One wave, and a hand that beats whatever comes in at once.
        waves = byName["EnemyWaveSystem"]["components"][0]["EnemyWaves"]
        del waves[1:]
        objects.append({"name": "Beater", "components": [{"type": "AutoAttack"}]})
        # No slow motion on the last hit, so the level's first seconds run at
        # the same pace in both levels.
        byName["EnemyWaveSystem"]["components"][0]["activateSlowMotionOnLastHit"] = False
    with open(os.path.join(data, "scenes", level + ".json"), "w") as f:
        json.dump(scene, f, ensure_ascii=False)
    return data


def make_replay(frames, pause_at, resume_at):
    path = os.path.join(work, "level.replay")
    lines = [json.dumps({"replay": 1, "scene": "Start", "seed": 3, "fighter": "", "touch": False,
                         "screen": [1280, 720]})]
    keys = {30: ("KeyDown", 13), 32: ("KeyUp", 13),
            pause_at: ("KeyDown", 27), pause_at + 2: ("KeyUp", 27),
            resume_at: ("KeyDown", 27), resume_at + 2: ("KeyUp", 27)}
    for f in range(frames):
        lines.append(json.dumps({"f": f, "dt": 1 / FPS}))
        if f in keys:
            lines.append(json.dumps({"f": f, "e": {"t": keys[f][0], "code": keys[f][1]}}))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def run(data, frames, clock, pause_at=300, resume_at=420):
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "store"))
    shutil.rmtree(env["XDG_DATA_HOME"], ignore_errors=True)
    out = subprocess.run([brawler, "--headless", "--assets", data, "--replay", make_replay(frames, pause_at, resume_at),
                          "--channel", "VIVO", "--clock", clock, "--ip-lookup", "http://127.0.0.1:9/getIp"],
                         env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    log = out.stdout.splitlines()
    if out.returncode != 0 or any("error:" in l for l in log):
        failures.append("%s %d frames: exit %d or an error line\n%s" % (data, frames, out.returncode, out.stdout))
    return log


def sdk(log):
    return [l for l in log if l.startswith("sdk: ")]


def expect(what, got, want):
    print(("ok   " if got == want else "FAIL ") + what)
    if got != want:
        failures.append("%s\n  wanted: %s\n  got:    %s" % (what, want, got))


EVENING, AFTERNOON = "2026-12-23T19:00", "2026-12-23T14:00"
QUERY = ["sdk: JudgeChannel()", "sdk: -> SetPlatform(VIVO)"]
AD = ["sdk: ChaPing()", "sdk: ShowBanner()"]

# Where each level pauses and resumes (replay frames), how long its run is, and
# the frames between which the end of play comes. The fighter is beaten some
# time after the pause (how long he lasts is the fight's business); the enemies
# of "Win" fall in the level's first frames, and LevelComplete shows 4.5 s of
# game time later (the level's 2.5 s of victory pose, then a 2 s fade), plus the
# second spent paused.
PLAN = {"Die": (300, 420, 1500, (423, 1500)), "Win": (110, 170, 600, (358, 370))}

for level, (pause_at, resume_at, end, (before_end, after_end)) in PLAN.items():
    data = make_data(level)
    r = lambda frames, clock, p=pause_at, q=resume_at: run(data, frames, clock, p, q)
    # The level loads at the end of frame 31; the new-scene interstitial comes
    # 1 s after its interface is made (frame 92), the pause's at once.
    log = r(88, EVENING)
    expect(level + ", allowed: nothing in the level's first second", sdk(log), QUERY)
    expect(level + ", allowed: the level was loaded", log[-1].split(";")[0], "brawler: 88 frames of " + level)
    log = r(96, EVENING)
    expect(level + ", allowed: the new scene's interstitial and banner", sdk(log), QUERY + AD)
    log = r(pause_at, EVENING)
    expect(level + ", allowed: nothing more before the pause", sdk(log), QUERY + AD)
    log = r(pause_at + 3, EVENING)
    expect(level + ", allowed: the pause's interstitial and banner at once", sdk(log), QUERY + AD + AD)
    log = r(end, EVENING)
    expect(level + ", allowed: the end of play opens the interlude, which asks for nothing untapped",
           sdk(log), QUERY + AD + AD)
    expect(level + ", allowed: the run stays in the level", log[-1].split(";")[0],
           "brawler: %d frames of %s" % (end, level))

    log = r(pause_at + 3, AFTERNOON)
    expect(level + ", suppressed: no new-scene or pause interstitial", sdk(log), QUERY)
    log = r(before_end, AFTERNOON)
    expect(level + ", suppressed: nothing before the end of play", sdk(log), QUERY)
    log = r(after_end, AFTERNOON)
    expect(level + ", suppressed: the end of play asks for one interstitial at once", sdk(log),
           QUERY + ["sdk: ChaPing()"])
    log = r(end, AFTERNOON)
    expect(level + ", suppressed: and no banner or anything else after it", sdk(log), QUERY + ["sdk: ChaPing()"])
    # Without the pause the end comes the same way.
    log = r(end, AFTERNOON, end + 100, end + 200)
    expect(level + ", suppressed without a pause: one interstitial", sdk(log), QUERY + ["sdk: ChaPing()"])

if failures:
    print("\n".join(failures))
    sys.exit(1)
