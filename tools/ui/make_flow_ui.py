#!/usr/bin/env python3
"""The flow's screens: the pause, game-over and level-complete screens of the
in-game UI template (assets/resources/UI.json; only those subtrees are
touched, the rest is kept as it is), the portrait selection scene
(assets/scenes/CharSelect.json) and the ending (assets/scenes/Ending.json).

Run from the repository root."""
import json
import random

UI = "assets/resources/UI.json"
GOLD = "#f5a623"
DARK = "#4a4f5c"
BG = [0.06, 0.06, 0.09, 1]


def rect(amin, amax, pivot, size, pos):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "sizeDelta": size, "anchoredPosition": pos}


def center(size, pos):
    return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], size, pos)


def stretch(inset=0):
    return rect([0, 0], [1, 1], [0.5, 0.5], [-inset, -inset], [0, 0])


def image(color, raycast=False, **kw):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    c.update(kw)
    return c


def text(t, size, color="#ffffff", align="MiddleCenter", bold=True, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
         "horizontalOverflow": "Overflow"}
    if bold:
        c["fontStyle"] = "Bold"
    c.update(kw)
    return c


def words(zh, en):
    return {"type": "LocalizedText", "zh": zh, "en": en}


def obj(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def label(zh, en, size=26, color="#ffffff", name="Label", **kw):
    return obj(name, [stretch(), text(zh, size, color, **kw), words(zh, en)])


def button(name, zh, en, size, pos, color, on_click, extra=()):
    return obj(name, [center(size, pos), image(color, raycast=True), {"type": "Button", "onClick": on_click}]
               + list(extra), [label(zh, en)])


def marker():
    # Made a child of the focused button by FocusNav; sits left of it.
    return obj("Focus", [rect([0, 0.5], [0, 0.5], [0.5, 0.5], [34, 34], [-26, 0]),
                         image("#ffffff", sprite="UI/Arrow")])


def hint(zh, en, pos, width=440):
    return obj("Hint", [center([width, 26], pos), text(zh, 16, "#9a9aa6", bold=False), words(zh, en)])


def clear_banner(mode="Lift", above=None):
    """Keeps the part clear of an advertisement banner along the bottom edge while one shows."""
    c = {"type": "BannerClearance", "mode": mode}
    if above is not None:
        c["above"] = above
    return c


def call(target, op, arg=None):
    c = {"target": target, "operation": op}
    if arg is not None:
        c["argument"] = arg
    return c


def put(children, part, before=None):
    """Replaces the child of the same name in place, or adds it (before `before` when given)."""
    names = [c["name"] for c in children]
    if part["name"] in names:
        children[names.index(part["name"])] = part
    elif before in names:
        children.insert(names.index(before), part)
    else:
        children.append(part)


def put_component(comps, comp):
    types = [c["type"] for c in comps]
    if comp["type"] in types:
        comps[types.index(comp["type"])] = comp
    else:
        comps.append(comp)


def find(children, name):
    return next(c for c in children if c["name"] == name)


def find_comp(comps, kind):
    return next(c for c in comps if c["type"] == kind)


def nav(screen, back=None, confirm=None, back_keys=None):
    c = {"type": "FocusNav", "collectButtons": True, "wrap": True, "marker": "@/%s/Panel/Focus" % screen}
    if back:
        c["onBack"] = back
    if confirm:
        c["confirmKeys"] = confirm
    if back_keys:
        c["backKeys"] = back_keys
    return c


def screens(ui):
    kids = ui["children"]

    # Pause: Escape belongs to the pause key (it resumes); B goes back here.
    pause = find(kids, "Pause")
    put_component(pause["components"], nav("Pause", [call("@/:UIManager", "ShowMenu2", "HUD")],
                                           back_keys=["JoystickButton1"]))
    panel = find(pause["children"], "Panel")
    # The resume key is the player's pause key: the hint names the one in use.
    pause_hint = hint("↑↓ 选择　回车 / Z 确认　Esc 继续", "ARROWS SELECT · ENTER / Z OK · ESC RESUME", [0, -140])
    pause_hint["components"][-1] = {"type": "UIHelpKeys", "moreLine": "@/Pause/Panel/Hint:Text",
                                    "moreZh": "↑↓ 选择　回车 / Z 确认　{pause} 继续",
                                    "moreEn": "ARROWS SELECT · ENTER / Z OK · {pause} RESUME"}
    put(panel["children"], pause_hint)
    put(panel["children"], marker())

    # Game over: punch and kick restart whatever has the focus, so only
    # Return and A press the focused button.
    over = find(kids, "GameOver")
    put_component(over["components"], {
        "type": "GameOverScrn", "text": "@/GameOver/Panel/Title:Text", "speed": 1.6, "fader": "@/Fader:UIFader",
        "ColorTransition": {"colorKeys": [[0, "#ff5a4a"], [1, "#ffb199"]], "alphaKeys": [[0, 1], [1, 1]]}})
    put_component(over["components"], nav("GameOver", [call("@/GameOver:GameOverScrn", "ToMenu")],
                                          confirm=["Return", "JoystickButton0"]))
    panel = find(over["children"], "Panel")
    restart = find(panel["children"], "RestartButton")
    find_comp(restart["components"], "Button")["onClick"] = [call("@/GameOver:GameOverScrn", "RestartLevel")]
    menu = find(panel["children"], "MenuButton")
    find_comp(menu["components"], "Button")["onClick"] = [call("@/GameOver:GameOverScrn", "ToMenu")]
    # Punch and kick restart: the hint names the player's keys for them.
    over_hint = hint("Z / X 重新开始　　Esc 返回菜单", "Z / X RESTART · ESC MAIN MENU", [0, -140])
    over_hint["components"][-1] = {"type": "UIHelpKeys", "moreLine": "@/GameOver/Panel/Hint:Text",
                                   "moreZh": "{punch} / {kick} 重新开始　　Esc 返回菜单",
                                   "moreEn": "{punch} / {kick} RESTART · ESC MAIN MENU"}
    put(panel["children"], over_hint)
    put(panel["children"], marker())

    # Level complete: on to the next level (the ending after the last), or the menu.
    won = find(kids, "LevelComplete")
    put_component(won["components"], {
        "type": "LevelCompleteScrn", "levels": ["Level1", "Level2", "Level3"], "endingScene": "Ending",
        "menuScene": "Menu", "nextLabel": "@/LevelComplete/Panel/NextButton/Label:LocalizedText",
        "lastLevelZh": "查看结局", "lastLevelEn": "SEE THE ENDING"})
    put_component(won["components"], nav("LevelComplete", [call("@/LevelComplete:LevelCompleteScrn", "ToMenu")]))
    panel = find(won["children"], "Panel")
    nxt = find(panel["children"], "NextButton")
    find_comp(nxt["components"], "Button")["onClick"] = [call("@/LevelComplete:LevelCompleteScrn", "NextLevel")]
    menu = find(panel["children"], "MenuButton")
    find_comp(menu["components"], "Button")["onClick"] = [call("@/LevelComplete:LevelCompleteScrn", "ToMenu")]
    put(panel["children"], hint("↑↓ 选择　回车 / Z 确认　Esc 返回菜单", "ARROWS SELECT · ENTER / Z OK · ESC MENU", [0, -140]))
    put(panel["children"], marker())


def canvas():
    return [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}]


def camera():
    return obj("Camera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": BG}]) | {
        "position": [0, 1, -10]}


def fader():
    # Opaque at first; the scene's StartFade lifts it.
    return obj("Fader", [stretch(), image([0, 0, 0, 1]), {"type": "UIFader"}])


FIGHTERS = [
    # name, zh, en, about zh, about en, look
    ("Brawler", "拳手", "BRAWLER", "均衡全面，重拳与回旋踢", "Balanced: heavy cross and roundhouse",
     dict(skin="#e0ac84", shirt="#c0392b", pants="#2c4f8a", hair="#4a2e1a", gloves="#f5f5f5", back="#3a1c1c")),
    ("Bruiser", "重锤", "BRUISER", "力大招沉，出手慢但伤害高", "Slow but hard-hitting",
     dict(skin="#f0c8a0", shirt="#5d6d7e", pants="#6c3483", hair=None, gloves="#3e2723", back="#1f2633")),
    ("Striker", "疾风", "STRIKER", "出手飞快，长连击", "Fast hands, long punch chains",
     dict(skin="#c68642", shirt="#f4d03f", pants="#1e8449", hair="#111111", gloves="#c0392b", back="#1c3324")),
]


def figure(look, broad):
    """A flat picture of the fighter: legs, body, arms with gloves, head, hair."""
    w = 1.25 if broad else 1.0
    parts = [
        obj("LegL", [center([30 * w, 80], [-20 * w, -78]), image(look["pants"])]),
        obj("LegR", [center([30 * w, 80], [20 * w, -78]), image(look["pants"])]),
        obj("Body", [center([96 * w, 96], [0, 6]), image(look["shirt"])]),
        obj("ArmL", [center([24, 70], [-58 * w, 4]), image(look["shirt"])]),
        obj("ArmR", [center([24, 70], [58 * w, 4]), image(look["shirt"])]),
        obj("GloveL", [center([34, 34], [-58 * w, -38]), image(look["gloves"], sprite="UI/Circle")]),
        obj("GloveR", [center([34, 34], [58 * w, -38]), image(look["gloves"], sprite="UI/Circle")]),
        obj("Head", [center([66, 66], [0, 88]), image(look["skin"], sprite="UI/Circle")]),
    ]
    if look["hair"]:
        parts.append(obj("Hair", [center([70, 20], [0, 114]), image(look["hair"])]))
    return obj("Figure", [center([260, 300], [0, 100])], parts)


# The rows of the fighters' stats; their words, ranges and fills come from
# assets/resources/UI/FighterStats.json at run time (FighterStatBars), the
# same as on the menu's character page.
STATS = [("Health", "生命", "HEALTH"), ("Power", "力量", "POWER"), ("Rate", "攻击速度", "ATTACK SPEED"),
         ("Speed", "移动速度", "MOVE SPEED"), ("Reach", "攻击距离", "REACH")]


def stat_row(i, zh, en):
    y = -i * 21
    return obj("Stat" + str(i), [rect([0.5, 1], [0.5, 1], [0.5, 1], [272, 20], [0, y])], [
        obj("Name", [rect([0, 0.5], [0, 0.5], [0, 0.5], [104, 20], [0, 0]),
                     text(zh, 15, "#c8c8d0", "MiddleLeft", bold=False), words(zh, en)]),
        obj("Back", [rect([1, 0.5], [1, 0.5], [1, 0.5], [160, 10], [0, 0]), image("#2a2d36")], [
            obj("Fill", [stretch(), image(GOLD, imageType="Filled", fillMethod="Horizontal", fillAmount=0.5)]),
        ]),
    ])


def stats(name):
    path = "@/SelectUI/Portraits/%s/Stats/" % name
    rows = range(len(STATS))
    return obj("Stats", [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 1], [272, 21 * len(STATS)], [0, -122]),
        {"type": "FighterStatBars", "fighter": "Characters/" + name,
         "rows": [path + "Stat%d" % i for i in rows],
         "labels": [path + "Stat%d/Name:LocalizedText" % i for i in rows],
         "fills": [path + "Stat%d/Back/Fill:Image" % i for i in rows]},
    ], [stat_row(i, zh, en) for i, (_, zh, en) in enumerate(STATS)])


def portrait_card(i, f):
    name, zh, en, about_zh, about_en, look = f
    x = (i - 1) * 350
    path = "@/SelectUI/Portraits/" + name
    return obj(name, [
        center([316, 490], [x, 0]),
        image([1, 1, 1, 0.18], raycast=True),
        {"type": "UICharSelectionPortrait", "PlayerPrefab": "Characters/" + name, "Border": path + ":Image",
         "BorderColorDefault": [1, 1, 1, 0.18], "BorderColorOver": [1, 1, 1, 0.55],
         "BorderColorHighlight": GOLD, "PlaySFXOnClick": "CharSelect", "HUDPortrait": "Portraits/" + name},
    ], [
        obj("Inner", [stretch(12), image([0.1, 0.1, 0.13, 1])]),
        obj("Backdrop", [rect([0, 1], [1, 1], [0.5, 1], [-24, 280], [0, -12]), image(look["back"])]),
        figure(look, name == "Bruiser"),
        obj("Name", [center([300, 44], [0, -70]), text(zh, 34, "#ffffff"), words(zh, en)]),
        obj("About", [center([290, 30], [0, -104]), text(about_zh, 16, "#c8c8d0", bold=False),
                      words(about_zh, about_en)]),
        stats(name),
    ])


def char_select():
    root = "@/SelectUI"
    ui = obj("SelectUI", canvas() + [{
        "type": "CharSelection", "ContinueButton": root + "/Continue", "ContinueButtonSFXOnClick": "ButtonStart",
        "loadLevelOnExit": "Level1", "backScene": "Menu", "backKeys": ["Escape", "JoystickButton1"]}], [
        obj("Background", [stretch(), image(BG)]),
        obj("Title", [center([900, 70], [0, 312]), text("选择你的斗士", 44), words("选择你的斗士", "CHOOSE YOUR FIGHTER")]),
        obj("Accent", [center([300, 6], [0, 272]), image(GOLD)]),
        # Under a banner the row of buttons rises over it and the cards shrink
        # to leave it room (the Continue button's height and a gap).
        obj("Portraits", [center([1100, 490], [0, 12]), clear_banner("Fit", 74)],
            [portrait_card(i, f) for i, f in enumerate(FIGHTERS)]),
        obj("Continue", [center([300, 66], [0, -282]), image(GOLD, raycast=True),
                         {"type": "Button", "onClick": [call(root + ":CharSelection", "OnContinueButtonClick")]},
                         clear_banner()],
            [label("出战", "FIGHT!", 30)]),
        obj("Back", [rect([0, 0], [0, 0], [0, 0], [150, 50], [30, 30]), image(DARK, raycast=True),
                     {"type": "Button", "onClick": [call(root + ":CharSelection", "Back")]}, clear_banner()],
            [label("返回", "BACK", 22)]),
        obj("Hint", [rect([1, 0], [1, 0], [1, 0], [600, 30], [-30, 40]), clear_banner(),
                     text("← → 选择　回车 / Z 出战　Esc 返回", 18, "#9a9aa6", "MiddleRight", bold=False),
                     # Any action of the fighter goes on: the hint names the keys in use.
                     {"type": "UIHelpKeys", "moreLine": root + "/Hint:Text",
                      "moreZh": "{move} 选择　回车 / {punch} 出战　Esc 返回",
                      "moreEn": "{move} CHOOSE · ENTER / {punch} FIGHT · ESC BACK"}]),
    ])
    # The screen manager of this screen: its fader, no screens; it goes away
    # with the scene (CharSelection leaves through it).
    screens_obj = obj("Screens", canvas() + [
        {"type": "UIManager", "UI_fader": "@/Screens/Fader:UIFader", "UIMenus": []},
        {"type": "StartFade", "fader": "@/Screens/Fader:UIFader", "duration": 0.5}], [fader()])
    inputs = obj("InputManager", [{"type": "InputManager", "UseKeyboardInput": True, "UseJoypadInput": False,
                                   "UseTouchScreenInput": False, "UseTouchScreenInputOnPhone": False}])
    return {"objects": [camera(), inputs, ui, screens_obj]}


CREDITS = [
    ("感谢游玩", "THANK YOU FOR PLAYING", "三条街区，一个传说", "THREE STREETS, ONE LEGEND"),
    ("黄昏街道 · 调车场 · 夜色天台", "STREET AT DUSK · TRAIN YARD · ROOFTOP", "每一条街都已夺回", "EVERY STREET TAKEN BACK"),
    ("斗士", "FIGHTERS", "拳手 · 重锤 · 疾风", "BRAWLER · BRUISER · STRIKER"),
    ("出品", "PRESENTED BY", "街头拳王制作组", "THE STREET BRAWLER TEAM"),
    ("特别感谢", "SPECIAL THANKS", "每一位挺身而出的你", "EVERYONE WHO STOOD UP TO FIGHT"),
]


def ending():
    root = "@/EndingUI"
    cards = []
    for i, (head_zh, head_en, body_zh, body_en) in enumerate(CREDITS):
        cards.append(obj("Card" + str(i), [center([1000, 120], [0, 0]), {"type": "CanvasGroup"}], [
            obj("Head", [center([1000, 40], [0, 26]), text(head_zh, 22, GOLD), words(head_zh, head_en)]),
            obj("Body", [center([1000, 50], [0, -20]), text(body_zh, 32, "#ffffff"), words(body_zh, body_en)]),
        ]))
    # A night skyline on the horizon line, a few windows still lit.
    rng = random.Random(7)
    skyline, x = [], -20
    while x < 1300:
        w, h = rng.randint(60, 130), rng.randint(50, 170)
        windows = [obj("W%d" % k, [rect([0, 0], [0, 0], [0, 0], [8, 10], [rng.randint(8, w - 16), rng.randint(10, h - 20)]),
                                   image([1, 0.8, 0.35, rng.choice([0.35, 0.6, 0.9])])])
                   for k in range(rng.randint(0, 4))]
        if x + w > 400 and x < 880:
            windows = []  # none behind the credits
        skyline.append(obj("B%d" % len(skyline), [rect([0, 0], [0, 0], [0, 0], [w, h], [x, 266]),
                                                   image([0.085, 0.075, 0.11, 1])], windows))
        x += w + rng.randint(0, 14)
    stripes = [obj("Ground", [rect([0, 0], [1, 0], [0.5, 0], [0, 260], [0, 0]), image([0.09, 0.07, 0.1, 1])]),
               obj("Line", [rect([0, 0], [1, 0], [0.5, 0], [0, 6], [0, 260]), image([0.96, 0.65, 0.14, 0.9])])]
    glow = [obj("Glow%d" % i, [center([1500 - 300 * i, 460 - 80 * i], [0, 160]),
                               image([0.96, 0.65, 0.14, 0.035], sprite="UI/Circle")]) for i in range(3)]
    ui = obj("EndingUI", canvas() + [{
        "type": "FocusNav", "buttons": [root + "/MenuButton:Button"], "marker": root + "/Focus",
        "onBack": [call(root + "/MenuButton:SceneLink", "Load")]}], [
        obj("Background", [stretch(), image([0.05, 0.045, 0.07, 1])]),
        obj("Glow", [stretch()], glow),
        obj("Skyline", [stretch()], skyline + stripes),
        obj("Title", [center([1000, 140], [0, 226]),
                      text("通关！", 110, "#ffd54a"),
                      words("通关！", "YOU WIN!"),
                      {"type": "MyStartGame", "animationTime": 1.4, "from": [1, 1, 1], "to": [1.06, 1.06, 1.06]}]),
        obj("Subtitle", [center([1100, 40], [0, 128]), text("街头恢复了平静。你的传说才刚刚开始。", 26, "#e8e3d6", bold=False),
                         words("街头恢复了平静。你的传说才刚刚开始。", "THE STREETS ARE QUIET AGAIN. YOUR LEGEND HAS JUST BEGUN.")]),
        obj("Credits", [center([1000, 120], [0, -6]),
                        {"type": "EndingCredits", "cards": [root + "/Credits/Card%d:CanvasGroup" % i
                                                            for i in range(len(CREDITS))],
                         "cardTime": 3.2, "fadeTime": 0.6}], cards),
        obj("MenuButton", [center([320, 70], [0, -190]), image(GOLD, raycast=True),
                           {"type": "Button", "onClick": [call(root + "/MenuButton:SceneLink", "Load")]},
                           {"type": "SceneLink", "scene": "Menu", "fader": root + "/Fader:UIFader", "delay": 0.6},
                           clear_banner()],
            [label("返回菜单", "MAIN MENU", 28)]),
        obj("Hint", [center([900, 30], [0, -262]), text("回车 / Z 返回菜单", 18, "#9a9aa6", bold=False),
                     words("回车 / Z 返回菜单", "ENTER / Z: MAIN MENU"), clear_banner()]),
        marker(),
        fader(),
    ])
    ui["components"].append({"type": "StartFade", "fader": root + "/Fader:UIFader", "duration": 1.2})
    return {"objects": [camera(), ui]}


def write(path, data, indent):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=indent, ensure_ascii=False)
        f.write("\n")


def main():
    ui = json.load(open(UI, encoding="utf-8"))
    screens(ui)
    write(UI, ui, 2)
    write("assets/scenes/CharSelect.json", char_select(), 1)
    write("assets/scenes/Ending.json", ending(), 1)


if __name__ == "__main__":
    main()
