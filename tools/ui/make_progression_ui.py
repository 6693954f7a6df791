#!/usr/bin/env python3
"""The experience bar, the health bars, the portrait, the FPS counter and the
attribute panel of the in-game UI template (assets/resources/UI.json), and the
menu form of the panel (assets/resources/UI/AttributePanelMenu.json).

Run from the repository root; it rewrites the parts it owns and keeps the rest
of UI.json as it is."""
import json
import os

UI = "assets/resources/UI.json"
MENU = "assets/resources/UI/AttributePanelMenu.json"
GOLD = "#f5a623"


def rect(amin, amax, pivot, size, pos):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "sizeDelta": size, "anchoredPosition": pos}


def stretch(inset=0):
    return rect([0, 0], [1, 1], [0.5, 0.5], [-inset, -inset], [0, 0])


def image(color, **kw):
    c = {"type": "Image", "color": color, "raycastTarget": False}
    c.update(kw)
    return c


def filled(color):
    return image(color, imageType="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=1)


def text(t, size, color="#ffffff", align="MiddleCenter", bold=True):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
         "horizontalOverflow": "Overflow"}
    if bold:
        c["fontStyle"] = "Bold"
    return c


def words(zh, en):
    return {"type": "LocalizedText", "zh": zh, "en": en}


def clear_banner(mode="Lift"):
    """Keeps the part clear of an advertisement banner along the bottom edge while one shows."""
    return {"type": "BannerClearance", "mode": mode}


def obj(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def bar_fills(path, front, trail, height_inset=6):
    """Trail (slow, drawn first) and front (quick) fills inside a dark back."""
    return [
        obj("Trail", [stretch(height_inset), filled(trail),
                      {"type": "ImageDecreasingAnimation", "speed": 6.0, "isAddAnim": False}]),
        obj("Fill", [stretch(height_inset), filled(front),
                     {"type": "ImageDecreasingAnimation", "speed": 0.6, "isAddAnim": False}]),
    ]


def health_bar(name, base, is_player, size, pos, front, colors, name_align):
    w, h = size
    p = "@/HUD/" + name
    comps = [rect([0, 1], [0, 1], [0, 1], size, pos),
             {"type": "HealthBar", "isPlayer": is_player, "colors": colors,
              "nameField": p + "/Name:Text", "HpSlider": p + "/Main/Fill:Image", "HpSlider2": p + "/Main:Image",
              "HpSliderAnim": p + "/Main/Fill:ImageDecreasingAnimation",
              "HpSliderAnim2": p + "/Main/Trail:ImageDecreasingAnimation",
              "text": p + "/Counter:Text"}]
    children = [
        obj("Main", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), image([0.05, 0.05, 0.07, 0.85])],
            bar_fills(p + "/Main", front, "#ffe2b0")),
        obj("Name", [rect([0, 1], [1, 1], [0, 0], [0, 22], [4, 2]), text("", 18, "#ffffff", name_align)]),
        obj("Counter", [rect([1, 0.5], [1, 0.5], [0, 0.5], [60, h], [8, 0]), text("X 2", 20, GOLD, "MiddleLeft")],
            active=False),
    ]
    if not is_player:
        comps[1].update({"SuperHp": p + "/Top/Fill:Image", "SuperHp2": p + "/Top:Image",
                         "SuperHpAnim": p + "/Top/Fill:ImageDecreasingAnimation",
                         "SuperHpAnim2": p + "/Top/Trail:ImageDecreasingAnimation"})
        children.insert(1, obj("Top", [rect([0, 0], [1, 0], [0.5, 1], [0, 8], [0, -3]),
                                       image([0.05, 0.05, 0.07, 0.85])],
                               bar_fills(p + "/Top", "#ffffff", "#ffe2b0", 2), active=False))
    return obj(name, comps, children)


def portrait():
    p = "@/HUD/Portrait"
    border = []
    for n, amin, amax, pv, sz in (("Top", [0, 1], [1, 1], [0.5, 1], [0, 4]), ("Bottom", [0, 0], [1, 0], [0.5, 0], [0, 4]),
                                  ("Left", [0, 0], [0, 1], [0, 0.5], [4, 0]), ("Right", [1, 0], [1, 1], [1, 0.5], [4, 0])):
        border.append(obj(n, [rect(amin, amax, pv, sz, [0, 0]), image(GOLD)]))
    return obj("Portrait", [rect([0, 1], [0, 1], [0, 1], [96, 96], [24, -20]),
                            {"type": "HUDPlayerPortrait", "playerPortrait": p + "/Picture:Image",
                             "viewport": p + "/Window:Image", "headBone": "Head",
                             "cameraOffset": [0.0, 0.04, 1.25], "fieldOfView": 26,
                             "background": [0.13, 0.15, 0.22, 1]}],
               [obj("Window", [stretch(8), image([0, 0, 0, 0])]),
                obj("Picture", [stretch(8), image([1, 1, 1, 0])])] + border)


def exp_bar():
    return obj("ExpBar", [rect([1, 1], [1, 1], [1, 1], [360, 34], [-104, -26])], [
        obj("Label", [rect([0, 0.5], [0, 0.5], [1, 0.5], [60, 34], [-6, 0]), text("EXP", 18, "#7fe3ff", "MiddleRight")]),
        obj("Back", [stretch(), image([0.05, 0.05, 0.07, 0.85])], [
            obj("Fill", [stretch(6), filled("#39c6ff"),
                         {"type": "ImageDecreasingAnimation", "speed": 6.0, "isAddAnim": True}])]),
        obj("Caption", [stretch(), text("经验值：0/100", 16)]),
    ])


NAMES = [("Life", "生命", "HEALTH", "#e8424b"), ("Power", "力量", "POWER", "#f5a623"),
         ("Speed", "速度", "SPEED", "#4cd964"), ("Durability", "耐久", "GEAR", "#9b8cff"),
         ("AttackSpeed", "攻速", "ATK SPD", "#ff6fd0"), ("Realm", "吸取", "PICK-UP", "#39c6ff")]
MARKS = 10


def panel(root, is_game):
    """The panel under `root` ("@/AttributePanel" in the UI, "@/" in the menu template)."""
    b = root + "/Body"
    rows = []
    for i, (key, label, label_en, color) in enumerate(NAMES):
        rp = b + "/Row" + key
        marks = [obj("Mark%d" % m, [rect([0, 0.5], [0, 0.5], [0, 0.5], [28, 26], [120 + m * 34, 0]),
                                    image([0.22, 0.23, 0.28, 1])]) for m in range(MARKS)]
        rgb = [int(color[1:3], 16) / 255, int(color[3:5], 16) / 255, int(color[5:7], 16) / 255, 1]
        rows.append(obj("Row" + key, [
            rect([0.5, 1], [0.5, 1], [0.5, 1], [620, 42], [0, -96 - i * 50]),
            {"type": "Attributes", "attributeType": key, "color": rgb,
             "progress": [rp + "/Mark%d:Image" % m for m in range(MARKS)], "button": rp + "/Plus:Button"}],
            [obj("Label", [rect([0, 0.5], [0, 0.5], [0, 0.5], [110, 42], [6, 0]), text(label, 24, color, "MiddleLeft"),
                           words(label, label_en)])]
            + marks +
            [obj("Plus", [rect([1, 0.5], [1, 0.5], [1, 0.5], [36, 36], [-10, 0]), {"type": "Image", "color": GOLD},
                          {"type": "Button", "onClick": [{"target": rp + ":Attributes", "operation": "AddAtt"}]},
                          {"type": "AttentionPulse", "period": 0.8, "amount": 0.14}],
                 [obj("Label", [stretch(), dict(text("+", 34, "#1b1b22"), verticalOverflow="Overflow")])])]))
    body_children = [
        obj("Accent", [rect([0, 1], [1, 1], [0.5, 1], [0, 6], [0, 0]), image(GOLD)]),
        obj("Title", [rect([0.5, 1], [0.5, 1], [0.5, 1], [400, 50], [0, -14]), text("属性加点", 32),
                      words("属性加点", "ATTRIBUTES")]),
        obj("Level", [rect([0, 1], [0, 1], [0, 1], [160, 40], [24, -18]), text("LV:0", 24, GOLD, "MiddleLeft")]),
        obj("Points", [rect([1, 1], [1, 1], [1, 1], [220, 40], [-70, -18]), text("剩余点数：0", 22, "#ffffff", "MiddleRight")]),
        obj("Exp", [rect([0.5, 0], [0.5, 0], [0.5, 0], [620, 18], [0, 84]), image([0.05, 0.05, 0.07, 0.9])], [
            obj("Fill", [stretch(4), filled("#39c6ff")]),
            obj("Text", [rect([0, 1], [1, 1], [0.5, 0], [0, 20], [0, 2]), text("0/100", 15, "#b8c4d6")])]),
    ] + rows
    if is_game:
        body_children += [
            obj("Back", [rect([0.5, 0], [0.5, 0], [0.5, 0], [260, 56], [0, 16]), {"type": "Image", "color": GOLD},
                         {"type": "Button"}], [obj("Label", [stretch(), text("继续战斗", 24), words("继续战斗", "FIGHT ON")])],
                active=False),
            obj("Close", [rect([1, 1], [1, 1], [1, 1], [48, 48], [-10, -10]), {"type": "Image", "color": "#4a4f5c"},
                          {"type": "Button"}], [obj("Label", [stretch(), text("X", 26)])]),
        ]
    else:
        body_children += [
            obj("Start", [rect([0.5, 0], [0.5, 0], [0.5, 0], [260, 56], [0, 16]), {"type": "Image", "color": GOLD},
                          {"type": "Button"}], [obj("Label", [stretch(), text("开始游戏", 24), words("开始游戏", "START")])],
                active=False)]
    body = obj("Body", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [680, 520], [0, -10]),
                        {"type": "Image", "color": [0.09, 0.09, 0.12, 0.95]},
                        {"type": "AttributesManager", "text": b + "/Points:Text", "lvText": b + "/Level:Text",
                         "expText": b + "/Exp/Text:Text", "expImage": b + "/Exp/Fill:Image"},
                        # Under a banner the panel shrinks into the room above it, keeping its top.
                        clear_banner("Fit")], body_children)
    opener = {"type": "AttributeOpen", "isGame": is_game, "attInfo": b, "levelUp": root + "/LevelUpLane/LevelUp"}
    if is_game:
        opener.update({"backBtn": b + "/Back", "closeBtn": b + "/Close"})
    else:
        opener["startBtn"] = b + "/Start"
    # The banner rises 370 of its lane's units from the lane's middle. The lane
    # lies just over the body's top edge (at 250), squashed to a quarter of its
    # height, so the banner starts clear above the title and drifts up into the
    # top of the screen as the body slides in; its own fourfold height undoes
    # the squash for the text.
    banner = obj("LevelUp", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [600, 90], [0, 0]),
                             text("升级！", 64, GOLD), words("升级！", "LEVEL UP!")], active=False)
    banner["scale"] = [1, 4, 1]
    lane = obj("LevelUpLane", [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [600, 90], [0, 284])], [banner])
    lane["scale"] = [1, 0.25, 1]
    return [stretch(), image([0, 0, 0, 0.45], raycastTarget=True), opener], [body, lane]


def main():
    ui = json.load(open(UI, encoding="utf-8"))
    hud = next(c for c in ui["children"] if c["name"] == "HUD")
    mine = [
        portrait(),
        health_bar("PlayerHealthBar", "@/HUD", True, [340, 30], [132, -34], "#4cd964", [], "MiddleLeft"),
        health_bar("EnemyHealthBar", "@/HUD", False, [340, 22], [132, -96], "#e8424b",
                   [[0.91, 0.26, 0.29, 1], [0.96, 0.65, 0.14, 1], [0.61, 0.55, 1, 1], [0.3, 0.85, 0.39, 1],
                    [0.22, 0.78, 1, 1]], "MiddleLeft"),
        obj("FPSCounter", [rect([0, 0], [0, 0], [0, 0], [160, 24], [12, 8]), text("FPS:0", 16, "#b8ffb8", "MiddleLeft"),
                           {"type": "FPSCounter", "frequency": 0.5}, clear_banner()]),
        exp_bar(),
        # The health video button sits under the portrait.
        obj("HealthVideo", [
            rect([0, 1], [0, 1], [0, 1], [96, 34], [24, -124]), {"type": "Image", "color": "#2e7d32"},
            {"type": "Button", "onClick": [{"target": "@/HUD/PlayerHealthBar:HealthBar", "operation": "VideoHp"}]}],
            [obj("Label", [stretch(), text("回血 ▶", 18), words("回血 ▶", "HEAL ▶")])]),
    ]
    # Each part replaces its namesake in place; a new one goes before the pause button.
    for part in mine:
        names = [c["name"] for c in hud["children"]]
        if part["name"] in names:
            hud["children"][names.index(part["name"])] = part
        else:
            at = names.index("PauseButton") if "PauseButton" in names else len(names)
            hud["children"].insert(at, part)
    comps, children = panel("@/AttributePanel", True)
    roots = [obj("Exp", [{"type": "ExpManager",
                                                 "imageAnim": "@/HUD/ExpBar/Back/Fill:ImageDecreasingAnimation",
                                                 "expText": "@/HUD/ExpBar/Caption:Text",
                                                 "attributeOpen": "@/AttributePanel:AttributeOpen",
                                                 "mainCanvas": "@/HUD"}]),
             obj("AttributePanel", comps, children)]
    for part in roots:
        names = [c["name"] for c in ui["children"]]
        if part["name"] in names:
            ui["children"][names.index(part["name"])] = part
        else:
            ui["children"].insert(names.index("Fader"), part)
    with open(UI, "w", encoding="utf-8") as f:
        json.dump(ui, f, indent=2, ensure_ascii=False)
        f.write("\n")
    comps, children = panel("@", False)
    menu = obj("AttributePanelMenu", comps, children)
    os.makedirs(os.path.dirname(MENU), exist_ok=True)
    with open(MENU, "w", encoding="utf-8") as f:
        json.dump(menu, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
