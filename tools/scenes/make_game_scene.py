#!/usr/bin/env python3
"""Writes assets/addressable/Scenes/GameScene.scene, the home screen's scene, from the layout below.

The layout lives here in one place (positions, sizes, pictures, the fields that tie the home page,
the tree, the kettle and the drops together), so a change of the layout is a change of this
script and of the scene it writes; commit both. Every object the game code or the tests find by
name keeps its name here. Run from the repository root:

    python3 tools/scenes/make_game_scene.py            # writes the scene in place
    python3 tools/scenes/make_game_scene.py OUT.scene  # writes it elsewhere

then `orchard-assets check` and the home screen's screenshot tests (tests/client/game/home).
"""
import json
import os
import sys

# The pictures, skeletons and effects by the names the layout uses.
G = "Assets/Orchard/Game/"
ART = {
    "home_bg": G + "Textures/home_bg.png", "land": G + "Textures/land.png", "add_cow": G + "Textures/add_cow.png",
    "cow": G + "Cow/cow.json", "tree": G + "Tree/tree.json",
    "tree_stage0": G + "Tree/tree_stage0.png", "tree_stage1": G + "Tree/tree_stage1.png",
    "tree_stage2": G + "Tree/tree_stage2.png",
    "kettle": G + "Textures/kettle.png", "watering_plate": G + "Textures/watering_plate.png",
    "shower": G + "Effects/shower.json", "levelup": G + "Effects/levelup.json", "watering_fx": G + "Effects/watering.json",
    "pill": G + "Textures/water_pill.png", "ad_badge": G + "Textures/ad_badge.png", "add_water": G + "Textures/add_water.png",
    "treasure_box": G + "Textures/treasure_box.png", "tip_bubble": G + "Textures/tip_bubble.png",
    "progress_track": G + "Textures/progress_track.png", "progress_fill": G + "Textures/progress_fill.png",
    "progress_fruit": G + "Textures/progress_fruit.png",
    "treeage_board": G + "Textures/treeage_board.png", "info_panel": G + "Textures/info_panel.png",
    "header_pill": G + "Textures/header_pill.png",
    "mepage_ring": G + "Textures/Buttons/mepage_ring.png", "red_dot": G + "Textures/red_dot.png",
    "audio_on": G + "Textures/Buttons/audio_on.png", "audio_off": G + "Textures/Buttons/audio_off.png",
    "wheel": G + "Textures/Buttons/wheel.png", "exchange": G + "Textures/Buttons/exchange.png",
    "dailyreward": G + "Textures/Buttons/dailyreward.png", "rank": G + "Textures/Buttons/rank.png",
    "signin": G + "Textures/Buttons/signin.png", "share": G + "Textures/Buttons/share.png",
    "collection": G + "Textures/Buttons/collection.png", "archieve": G + "Textures/Buttons/archieve.png",
    "chip_today": G + "Textures/chip_today.png", "chip_tomorrow": G + "Textures/chip_tomorrow.png",
}
# Tap outlines of the young stages (world units, around each stage object) and of the grown tree
# (around its ground point), traced on the pictures.
STAGE_POINTS = [
    [[-0.56,-0.68],[-0.1,-0.54],[-0.08,-0.2],[-0.3,-0.19],[-0.5,-0.06],[-0.64,0.26],[-0.32,0.26],[-0.1,0.1],[-0.02,0.0],[0.0,0.24],[0.06,0.5],[0.16,0.34],[0.64,0.52],[0.66,0.22],[0.38,-0.02],[0.1,-0.08],[0.1,-0.52],[0.56,-0.6],[0.58,-0.72],[0.42,-0.8],[-0.42,-0.8]],
    [[0.92,0.2],[0.84,0.47],[0.76,0.75],[0.58,1.0],[0.32,1.17],[0.0,1.24],[-0.32,1.17],[-0.58,1.0],[-0.76,0.75],[-0.84,0.47],[-0.89,0.2],[-0.85,-0.08],[-0.68,-0.3],[-0.51,-0.5],[-0.24,-0.54],[0.0,-1.31],[0.2,-0.42],[0.39,-0.34],[0.62,-0.25],[0.86,-0.08]],
    [[1.46,0.2],[1.36,0.56],[1.16,0.87],[1.03,1.23],[0.78,1.55],[0.42,1.76],[0.0,1.84],[-0.42,1.76],[-0.78,1.55],[-1.03,1.23],[-1.16,0.87],[-1.34,0.56],[-1.46,0.2],[-1.34,-0.16],[-1.02,-0.39],[-0.66,-0.46],[-0.51,-0.68],[-0.29,-0.89],[0.0,-2.02],[0.25,-0.73],[0.46,-0.59],[0.59,-0.39],[0.99,-0.37],[1.33,-0.16]],
]
GROWN_POINTS = [[2.27,2.7],[2.51,3.2],[2.45,3.72],[2.15,4.14],[1.91,4.61],[1.71,5.27],[1.21,5.62],[0.58,5.63],[0.0,5.68],[-0.58,5.63],[-1.21,5.62],[-1.71,5.27],[-1.91,4.61],[-2.15,4.14],[-2.46,3.72],[-2.51,3.2],[-2.27,2.7],[-1.68,2.37],[-0.97,2.3],[-0.85,2.13],[-0.7,2.0],[-0.54,1.89],[-0.37,1.8],[-0.54,-0.02],[0.0,-0.02],[0.54,-0.02],[0.37,1.8],[0.54,1.89],[0.7,2.0],[0.85,2.13],[0.97,2.3],[1.68,2.37]]

def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None, **kw):
    t = {"$type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot: t["pivot"] = list(pivot)
    t.update(kw)
    return t

def stretch():
    return {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}

def obj(name, transform=None, components=None, children=None, active=True):
    o = {"name": name}
    if not active: o["active"] = False
    if transform: o["transform"] = transform
    if components: o["components"] = components
    if children: o["children"] = children
    return o

def image(sprite=None, color=None, raycast=True, sliced=None):
    c = {"$type": "Image"}
    if sprite: c["sprite"] = sprite
    if color: c["color"] = color
    if not raycast: c["raycastTarget"] = False
    if sliced is not None:
        c["type"] = "Sliced"; c["spriteBorder"] = sliced
    return c

def text(s, size=26, color="#FFFFFF", align="MiddleCenter", bold=True):
    c = {"$type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold: c["fontStyle"] = "Bold"
    return c

def button(target_path=None):
    c = {"$type": "Button"}
    if target_path: c["targetGraphic"] = target_path
    return c

PAGE = "Canvas/GameUIView"
CU = PAGE + "/CommonUI"
SCALE = {"$type": "ScaleableButton"}

def pill_image():
    return image(ART["pill"], None, False, 26)

def caption(s, y=-66, w=120):
    return obj("caption", rt((0, y), (w, 36)), [pill_image()], [obj("label", stretch(), [text(s, 24)])])

def icon_button(key, path, pos, cap, anchor, sprite):
    """A tile button named after its dispatcher key with its caption under it."""
    return obj(key, rt(pos, (112, 112), anchor), [image(ART[sprite]), button(path + "/" + key), SCALE],
               [caption(cap)])

def column(keys, x, anchor, parent):
    ys = [440, 290, 140, -10]
    return [icon_button(key, parent, (x, ys[i]), cap, anchor, sprite) for i, (key, cap, sprite) in enumerate(keys)]

LAND_POS = [(-235, -345), (0, -330), (235, -345), (-235, -480), (0, -490)]

def build():
    lands, cows, cow_paths, add_paths = [], [], [], []
    for i, (x, y) in enumerate(LAND_POS):
        name = f"land{i+1}"
        lands.append(obj(name, rt((x, y), (140, 91)), [image(ART["land"], None, False)],
                         [obj("addproduct", rt((0, 4), (72, 72)), [image(ART["add_cow"]), button(), SCALE])]))
        add_paths.append(f"{PAGE}/Pasture/lands/{name}/addproduct")
    def cow(name, pos, scale, active, order):
        return obj(name, {"$type": "Transform", "localPosition": [pos[0] / 100.0, pos[1] / 100.0, 0],
                          "localScale": [scale, scale, 1]},
                   [{"$type": "SkeletonAnimation", "skeletonData": ART["cow"], "animationName": "idle", "loop": True,
                     "sortingOrder": order}], active=active)
    pasture_children = [obj("lands", stretch(), None, lands), cow("cow1", (-40, -250), 0.75, True, 2)]
    for i, (x, y) in enumerate(LAND_POS):
        pasture_children.append(cow(f"cow{i+2}", (x, y - 40), 0.6, False, 3 + i))
        cow_paths.append(f"{PAGE}/Pasture/cow{i+2}")

    left = column([("wheel", "幸运转盘", "wheel"), ("exchange", "兑换商城", "exchange"),
                   ("UIDailyRrd", "每日抽奖", "dailyreward"), ("UIRank", "排行榜", "rank")], 64, (0, 0.5), CU)
    right = [
        obj("UIClockInReward", rt((-64, 440), (112, 112), (1, 0.5)), None, [
            icon_button("SignInRedPack", CU + "/UIClockInReward", (0, 0), "打卡红包", (0.5, 0.5), "signin"),
            obj("ClockInCount", rt((36, 44), (44, 44)), [image(ART["red_dot"], None, False), text("0", 24)]),
        ]),
        icon_button("ShareBtn", CU, (-64, 290), "邀请好友", (1, 0.5), "share"),
        obj("collectionBtn", rt((-64, 140), (112, 112), (1, 0.5)), None, [
            icon_button("UICollection", CU + "/collectionBtn", (0, 0), "集手机", (0.5, 0.5), "collection"),
            obj("dot", rt((44, 44), (32, 32)), [image(ART["red_dot"], None, False)], active=False),
        ], active=False),
        icon_button("archieve", CU, (-64, -10), "果树年龄", (1, 0.5), "archieve"),
    ]
    treasure = obj("UITreasure", rt((80, -230), (150, 130), (0, 0.5)),
                   [image(None, "#FFFFFF00"), button(CU + "/UITreasure")], [
        obj("img", rt((0, 0), (150, 130)), [image(ART["treasure_box"], None, False),
                                            {"$type": "Animation", "clips": [G + "Anims/treasure_loop.json"]}]),
        obj("tip", rt((60, 92), (190, 84)), [image(ART["tip_bubble"], None, False, 24)],
            [obj("text", rt((0, 3), (170, 72)), [text("还需喂10次食领取奖励", 24, "#5A3A1A")])]),
        obj("treasure", stretch(), [image(None, "#FFFFFF00"), button(CU + "/UITreasure/treasure")]),
    ])
    board = obj("TreeInfo", rt((-130, 30), (220, 120)),
                [image(ART["treeage_board"]), button(CU + "/TreeInfo"),
                 {"$type": "TreeInfoController", "AgeText": CU + "/TreeInfo/AgeText"}],
                [obj("AgeText", rt((0, 8), (180, 56)), [text("1年", 30)])])
    progress = obj("ProgreseRoot", rt((-25, 45), (440, 80), (0.5, 0)), [image(ART["progress_track"], None, False, 40)], [
        obj("bar", rt((8, 0), (85, 66), (0, 0.5), pivot=(0, 0.5)), [image(ART["progress_fill"], None, False, 33)]),
        obj("info", stretch(), None, [
            obj("label", rt((-70, 0), (220, 56)), [text("距离结果还需", 24)]),
            obj("num", rt((80, 0), (110, 56)), [text("100.0", 28, "#FFE27A")]),
        ]),
        obj("fruit", rt((208, 4), (88, 88)), [image(ART["progress_fruit"], None, False)]),
    ])
    header = obj("UIMe", rt((64, -64), (104, 104), (0, 1)), None, [
        obj("mepage", stretch(), [image(ART["mepage_ring"]), button(CU + "/UIMe/mepage"), SCALE],
            [obj("mask", rt((0, 0), (84, 84)),
                 [image("Assets/Orchard/Common/Textures/avatar_mask.png", None, False),
                  {"$type": "Mask", "showMaskGraphic": False}],
                 [obj("avatar", stretch(), [image("Assets/Orchard/Common/Textures/default_avatar.png", None, False)])])]),
        obj("name", rt((146, 0), (170, 56)), [image(ART["header_pill"], None, False, 32), text("", 26)]),
    ])
    cowinfo = obj("CowInfo", rt((-210, -64), (236, 96), (1, 1)), [image(ART["info_panel"], None, False, 24)], [
        obj("cowNumText", rt((0, 20), (220, 40)), [text("当前奶牛<color=#EEDB6F>1只</color>", 24)]),
        obj("yiledText", rt((0, -20), (220, 40)), [text("牛奶产量<color=#EEDB6F>1倍</color>", 24)]),
    ])
    def chip(container, key, pos, sprite, caption_name, cap, caption_active=True, active=True):
        return obj(container, rt(pos, (140, 150)), None, [
            obj(key, stretch(), [image(ART[sprite]), button(f"{CU}/{container}/{key}"), SCALE]),
            obj("num", rt((0, -38), (110, 40)), [text("0g", 28)]),
            obj(caption_name, rt((0, -96), (176, 40)), [pill_image(), text(cap, 24)], active=caption_active),
        ], active=active)
    tomorrow = chip("UITomorrowGet", "getwater", (150, -60), "chip_tomorrow", "text", "明日可领")
    # Left of the right column, so that the countdown's pill stays off the invite button.
    today = chip("todayGet", "nowgetwater", (125, 420), "chip_today", "time", "0时0分后可领取", active=False)
    today["children"][2]["transform"]["sizeDelta"] = [212, 40]
    kettle = obj("watering", rt((-100, 160), (180, 180), (1, 0)),
                 [image(ART["watering_plate"]), button(CU + "/watering"),
                  {"$type": "WateringController", "MoveRoot": CU + "/watering/MoveRoot", "RvObj": CU + "/watering/RvObj",
                   "AddButton": CU + "/watering/AddButton", "WaterEndObj": CU + "/watering/endPos",
                   "WaterStartObj": CU + "/watering/startPos"}], [
        obj("MoveRoot", rt((0, 0), (180, 180)), None, [
            obj("icon", rt((0, 0), (180, 160)), [image(ART["kettle"], None, False)], [
                obj("shower", {"$type": "Transform", "localPosition": [-0.80, 0.38, 0]},
                    [{"$type": "ParticleEmitter", "settings": ART["shower"], "playOnAwake": False, "randomSeed": 11}]),
            ]),
        ]),
        obj("num", rt((0, -84), (130, 48)), [pill_image(), text("0g", 28)]),
        obj("RvObj", rt((62, 62), (72, 52)), [image(ART["ad_badge"], None, False)], active=False),
        obj("AddButton", rt((-70, 62), (72, 72)), [image(ART["add_water"]), button()], active=False),
        obj("endPos", rt((0, 0), (10, 10))),
        obj("startPos", rt((0, 60), (10, 10))),
    ])
    common = obj("CommonUI", stretch(), None,
                 [header, cowinfo, progress] + left + right + [board, treasure, tomorrow, today, kettle])
    bornpos = [obj(str(i + 1), rt(p, (10, 10))) for i, p in
               enumerate([(-170, 420), (-65, 220), (-55, 440), (-175, 220), (45, 212)])]
    waterborn = obj("WaterBorn", stretch(),
                    [{"$type": "WaterBornConrtoller", "WaterItemPrefab": "Assets/Orchard/Game/Prefab/WaterItem.prefab",
                      "BornRoot": PAGE + "/WaterBorn/BornRoot", "BornPos": PAGE + "/WaterBorn/BornPos"}],
                    [obj("BornPos", stretch(), None, bornpos), obj("BornRoot", stretch())])
    audio = obj("UIAudio", rt((-48, -64), (72, 72), (1, 1)), None, [
        obj("audio", stretch(), [image(None, "#FFFFFF00"), button(PAGE + "/UIAudio/audio")]),
        obj("on", stretch(), [image(ART["audio_on"], None, False)]),
        obj("off", stretch(), [image(ART["audio_off"], None, False)], active=False),
    ])
    page = obj("GameUIView", stretch(), [{
        "$type": "GameUIView", "cows": cow_paths, "cowAddBtns": add_paths, "CommonUI": CU,
        "ProgreseRoot": CU + "/ProgreseRoot", "collectionBtn": CU + "/collectionBtn", "todayGet": CU + "/todayGet",
        "cowNumText": CU + "/CowInfo/cowNumText", "yiledText": CU + "/CowInfo/yiledText"}],
        [obj("Pasture", stretch(), None, pasture_children), waterborn, common, audio])

    stages = []
    for i, (name, y) in enumerate([("tree_stage0", 0.70), ("tree_stage1", 1.30), ("tree_stage2", 2.00)]):
        stages.append(obj(str(i), {"$type": "Transform", "localPosition": [0, y, 0]},
                          [{"$type": "SpriteRenderer", "sprite": ART[name], "sortingOrder": -10},
                           {"$type": "PolygonHitArea2D", "points": STAGE_POINTS[i]}, {"$type": "SpriteTouch"}]))
    grown = obj("3", {"$type": "Transform"},
                [{"$type": "PolygonHitArea2D", "points": GROWN_POINTS}, {"$type": "SpriteTouch"}],
                [obj("TreeAnim", {"$type": "Transform"},
                     [{"$type": "SkeletonAnimation", "skeletonData": ART["tree"], "animationName": "idle", "loop": True,
                       "sortingOrder": -10}])])
    tree = obj("TreeRoot", {"$type": "Transform", "localPosition": [0, -1.2, 0]},
               [{"$type": "TreeBeManager", "ParticleLevelUp": "TreeRoot/ParticleLevelUp",
                 "ParticleWatring": "TreeRoot/ParticleWatring", "TreeAnim": "TreeRoot/Tree/3/TreeAnim",
                 "treeTransform": "TreeRoot/Tree"}],
               [obj("Tree", {"$type": "Transform"}, None, stages + [grown]),
                obj("ParticleLevelUp", {"$type": "Transform", "localPosition": [0, 3.2, 0]},
                    [{"$type": "ParticleEmitter", "settings": ART["levelup"], "sortingOrder": -5, "randomSeed": 5}]),
                obj("ParticleWatring", {"$type": "Transform", "localPosition": [0, 3.2, 0]},
                    [{"$type": "ParticleEmitter", "settings": ART["watering_fx"], "sortingOrder": -5, "randomSeed": 3}])])
    scaler = {"$type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280],
              "screenMatchMode": "Expand"}
    background = obj("Background", rt((0, 0), (1080, 1920)), [image(ART["home_bg"], None, False)])
    return {"objects": [
        obj("Main Camera", {"$type": "Transform", "localPosition": [0, 0, -10]},
            [{"$type": "Camera2D", "orthographicSize": 6.4, "backgroundColor": "#A8DB6A"},
             {"$type": "CanvasMatchedCamera", "canvas": "BackgroundCanvas"}]),
        obj("BackgroundCanvas", {"$type": "RectTransform"},
            [{"$type": "Canvas", "worldCamera": "Main Camera", "sortingOrder": -100}, scaler], [background]),
        tree,
        obj("Canvas", {"$type": "RectTransform"},
            [{"$type": "Canvas", "worldCamera": "Main Camera"}, scaler, {"$type": "GraphicRaycaster"}], [page]),
    ]}

if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets/addressable/Scenes/GameScene.scene")
    with open(out, "w") as f:
        json.dump(build(), f, ensure_ascii=False, indent=2)
        f.write("\n")
