#!/usr/bin/env python3
"""Writes assets/resources/UI/Options.json, the options screen's template.

Run from the repository root: python3 tools/ui/make_options_ui.py
The layout is for the 1280x720 reference canvas; every page is a child of
the panel except "Touch", the touch layout editor's toolbar, which lies over
the level with the panel hidden.
"""
import json
import os

ORANGE = "#f5a623"
GREY = "#4a4f5c"
RED = "#b8342c"
DARK = [0.09, 0.09, 0.12, 0.96]
ROOT = "@/"

# The actions in the order the game's code numbers them.
ACTIONS = [("出拳", "Punch"), ("踢腿", "Kick"), ("跳跃", "Jump"), ("防御", "Defend"), ("武器", "Weapon"),
           ("暂停", "Pause"), ("左", "Left"), ("右", "Right"), ("上", "Up"), ("下", "Down")]


def rect(size, pos, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))


def text(zh, en, size=24, color="#ffffff", align="MiddleCenter", bold=False):
    t = {"type": "Text", "text": zh, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
         "horizontalOverflow": "Overflow"}
    if bold:
        t["fontStyle"] = "Bold"
    comps = [t]
    if en is not None:
        comps.append({"type": "LocalizedText", "zh": zh, "en": en})
    return comps


def label(name, zh, en, size, pos, box=(400, 40), **kw):
    return {"name": name, "components": [rect(box, pos)] + text(zh, en, size, **kw)}


def button(name, zh, en, pos, size=(300, 52), color=GREY, op=None, arg=None, value=None, font=24,
           anchor=(0.5, 0.5), target=ROOT + ":OptionsScreen"):
    click = {"target": target, "operation": op}
    if arg is not None:
        click["argument"] = arg
    children = []
    if value is None:
        children.append({"name": "Label", "components": [stretch()] + text(zh, en, font, bold=True)})
    else:
        children.append({"name": "Label", "components": [rect((size[0] - 40, size[1]), (20, 0), (0, 0.5), (0, 0.5))] +
                         text(zh, en, font, align="MiddleLeft", bold=True)})
        children.append({"name": "Value", "components": [rect((size[0] - 40, size[1]), (-20, 0), (1, 0.5), (1, 0.5))] +
                         text(value, None, font, color="#ffd27a", align="MiddleRight")})
    return {"name": name, "components": [rect(size, pos, anchor), {"type": "Image", "color": color},
                                         {"type": "Button", "onClick": [click]}], "children": children}


def focus():
    return {"name": "Focus", "components": [rect((30, 30), (-22, 0), (0, 0.5)),
                                            {"type": "Image", "color": "#ffffff", "sprite": "UI/Arrow",
                                             "raycastTarget": False}]}


def page(name, path, children, buttons, active=False):
    nav = {"type": "FocusNav", "buttons": [path + "/" + b + ":Button" for b in buttons], "marker": path + "/Focus",
           "onBack": [{"target": ROOT + ":OptionsScreen", "operation": "Back"}]}
    return {"name": name, "active": active, "components": [stretch(), nav], "children": children + [focus()]}


def main_page():
    p = "@/Panel/Main"
    rows = [("SoundButton", "声音", "Sound", "ShowPage", "Sound", None),
            ("KeysButton", "键盘按键", "Keyboard keys", "ShowPage", "Keys", None),
            ("PadButton", "手柄按钮", "Gamepad buttons", "ShowPage", "Pad", None),
            ("TouchButton", "触控布局", "Touch layout", "ShowPage", "Touch", None),
            ("PictureButton", "画面", "Picture", "ShowPage", "Picture", None),
            ("LanguageButton", "语言", "Language", "ToggleLanguage", None, "中文"),
            ("ResetButton", "重置进度", "Reset progress", "ShowPage", "Confirm", None),
            ("BackButton", "返回", "Back", "Close", None, None)]
    kids = []
    for i, (n, zh, en, op, arg, value) in enumerate(rows):
        color = ORANGE if n == "BackButton" else (RED if n == "ResetButton" else GREY)
        kids.append(button(n, zh, en, (0, 178 - i * 60), (420, 50), color, op, arg, value))
    kids.append(label("TouchNote", "在关卡中暂停后编辑", "Edit it in a paused level", 16,
                      (330, 178 - 3 * 60), (220, 40), color="#9a9aa6"))
    return page("Main", p, kids, [r[0] for r in rows], active=True)


def sound_page():
    p = "@/Panel/Sound"
    kids = []
    for i, (key, zh, en, op) in enumerate([("Music", "音乐", "Music", "MusicStep"), ("Sfx", "音效", "Effects", "SfxStep")]):
        y = 120 - i * 90
        kids.append(label(key + "Label", zh, en, 28, (-230, y), (200, 50), align="MiddleLeft", bold=True))
        kids.append(button(key + "Down", "-", None, (-20, y), (70, 56), GREY, op, -1, font=34))
        kids.append({"name": key + "Value", "components": [rect((140, 56), (110, y))] +
                     text("100%", None, 30, color="#ffd27a")})
        kids.append(button(key + "Up", "+", None, (240, y), (70, 56), GREY, op, 1, font=34))
    kids.append(label("Note", "音量立即生效并保存", "Volumes apply at once and are kept", 18, (0, -90), (700, 30),
                      color="#9a9aa6"))
    kids.append(button("BackButton", "返回", "Back", (0, -200), (300, 52), ORANGE, "ShowPage", "Main"))
    return page("Sound", p, kids, ["MusicDown", "MusicUp", "SfxDown", "SfxUp", "BackButton"])


def binding_page(name, op, reset_op, note_zh, note_en):
    p = "@/Panel/" + name
    kids, names = [], []
    for i, (zh, en) in enumerate(ACTIONS):
        col, row = divmod(i, 5)
        n = "Row%d" % i
        kids.append(button(n, zh, en, (-205 + col * 410, 180 - row * 58), (380, 48), GREY, op, i, "-", font=22))
        names.append(n)
    kids.append({"name": "Status", "components": [rect((800, 34), (0, -112))] + text("", None, 20, color="#ffd27a")})
    kids.append(label("Note", note_zh, note_en, 17, (0, -148), (800, 28), color="#9a9aa6"))
    kids.append(button("ResetDefaults", "恢复默认", "Defaults", (-160, -212), (280, 52), GREY, reset_op))
    kids.append(button("BackButton", "返回", "Back", (160, -212), (280, 52), ORANGE, "ShowPage", "Main"))
    return page(name, p, kids, names + ["ResetDefaults", "BackButton"])


def picture_page():
    p = "@/Panel/Picture"
    rows = [("AntiAliasing", "抗锯齿", "Anti-aliasing", "CycleAntiAliasing"),
            ("Shadows", "阴影", "Shadows", "CycleShadows"),
            ("Fps", "帧率显示", "FPS counter", "ToggleFps")]
    kids = [button(n, zh, en, (0, 150 - i * 70), (520, 56), GREY, op, None, "-") for i, (n, zh, en, op) in enumerate(rows)]
    kids.append(label("Note", "更改立即生效", "Changes apply at once", 18, (0, -70), (700, 30), color="#9a9aa6"))
    kids.append(button("BackButton", "返回", "Back", (0, -200), (300, 52), ORANGE, "ShowPage", "Main"))
    return page("Picture", p, kids, [r[0] for r in rows] + ["BackButton"])


def confirm_page():
    p = "@/Panel/Confirm"
    kids = [label("Question", "重置所有进度？", "Reset all progress?", 34, (0, 130), (800, 50), bold=True),
            label("Detail", "等级、经验、属性点、属性等级和已解锁的关卡将被清除，设置保留。",
                  "Level, experience, points, attribute levels and unlocked levels are cleared; options stay.",
                  19, (0, 60), (800, 60), color="#c8c8d0"),
            button("CancelButton", "取消", "Cancel", (-160, -60), (280, 56), GREY, "ShowPage", "Main"),
            button("ConfirmButton", "确定重置", "Reset", (160, -60), (280, 56), RED, "ConfirmResetProgress")]
    return page("Confirm", p, kids, ["CancelButton", "ConfirmButton"])


def touch_page():
    p = "@/Touch"
    ops = [("Next", "下一个", "Next", "Next"), ("Smaller", "缩小", "Smaller", "Smaller"),
           ("Bigger", "放大", "Bigger", "Bigger"), ("LessOpaque", "更透明", "Fainter", "LessOpaque"),
           ("MoreOpaque", "更清晰", "Stronger", "MoreOpaque"), ("ResetLayout", "重置", "Reset", "ResetLayout"),
           ("Done", "完成", "Done", "Done")]
    kids = [{"name": "Bar", "components": [rect((0, 128), (0, 0), (0, 1), (0.5, 1), (1, 1)),
                                           {"type": "Image", "color": [0.06, 0.06, 0.09, 0.86]}]},
            {"name": "Hint", "components": [rect((900, 30), (0, -22), (0.5, 1))] +
             text("拖动控件移动位置，选中后可调整大小和透明度", "Drag a control to move it; pick one to size or fade it", 20,
                  color="#c8c8d0")},
            {"name": "Selected", "components": [rect((500, 28), (0, -50), (0.5, 1))] +
             text("", None, 20, color="#ffd27a")}]
    for i, (n, zh, en, op) in enumerate(ops):
        kids.append(button(n, zh, en, (-480 + i * 160, -96), (146, 46), ORANGE if n == "Done" else GREY, op, font=20,
                           anchor=(0.5, 1), target=p + ":TouchLayoutEditor"))
    pg = page("Touch", p, kids, [o[0] for o in ops])
    pg["components"].append({"type": "TouchLayoutEditor", "selectedLabel": p + "/Selected:Text", "options": ROOT})
    return pg


def main():
    pages = ["@/Panel/Main", "@/Panel/Sound", "@/Panel/Keys", "@/Panel/Pad", "@/Panel/Picture", "@/Panel/Confirm",
             "@/Touch"]
    screen = {"type": "OptionsScreen", "pages": pages, "panel": "@/Panel", "dim": "@/Dim",
              "musicValue": "@/Panel/Sound/MusicValue:Text", "effectsValue": "@/Panel/Sound/SfxValue:Text",
              "antiAliasingValue": "@/Panel/Picture/AntiAliasing/Value:Text",
              "shadowsValue": "@/Panel/Picture/Shadows/Value:Text", "fpsValue": "@/Panel/Picture/Fps/Value:Text",
              "languageValue": "@/Panel/Main/LanguageButton/Value:Text",
              "keyValues": ["@/Panel/Keys/Row%d/Value:Text" % i for i in range(len(ACTIONS))],
              "padValues": ["@/Panel/Pad/Row%d/Value:Text" % i for i in range(len(ACTIONS))],
              "keyStatus": "@/Panel/Keys/Status:Text", "padStatus": "@/Panel/Pad/Status:Text",
              "touchButton": "@/Panel/Main/TouchButton:Button", "touchNote": "@/Panel/Main/TouchNote:Text",
              "actionNamesZh": [a[0] for a in ACTIONS], "actionNamesEn": [a[1] for a in ACTIONS],
              "captureTime": 5, "volumeStep": 10}
    # Under an advertisement banner the panel shrinks into the room above it, keeping its top.
    panel = {"name": "Panel", "components": [rect((900, 640), (0, -10)), {"type": "Image", "color": DARK},
                                             {"type": "BannerClearance", "mode": "Fit"}],
             "children": [{"name": "Accent", "components": [rect((0, 6), (0, 0), (0, 1), (0.5, 1), (1, 1)),
                                                            {"type": "Image", "color": ORANGE, "raycastTarget": False}]},
                          label("Title", "设置", "OPTIONS", 40, (0, 270), (600, 60), bold=True),
                          main_page(), sound_page(),
                          binding_page("Keys", "RebindKey", "ResetKeys", "选中一项后按下新键；已被占用的键会与其互换（5 秒内未按键则不变）",
                                       "Pick an action, then press its new key; a key in use swaps with it (5 s to press)"),
                          binding_page("Pad", "RebindPad", "ResetPad", "选中一项后按下手柄按钮；已被占用的按钮会与其互换；摇杆始终可移动",
                                       "Pick an action, then press a pad button; a button in use swaps with it; the stick always moves"),
                          picture_page(), confirm_page()]}
    ui = {"name": "Options", "components": [stretch(), screen],
          "children": [{"name": "Dim", "components": [stretch(), {"type": "Image", "color": [0, 0, 0, 0.6]}]},
                       panel, touch_page()]}
    out = os.path.join("assets", "resources", "UI", "Options.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(ui, f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
