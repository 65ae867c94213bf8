#!/usr/bin/env python3
"""Writes the maps and prefabs of the sample game into "game/Game Assets" with their sidecars.

"Maps/MainMenu.pfb", "Maps/Meadow.pfb" and "Maps/Caverns.pfb" are the maps that
"Settings/mapSettings.json" names by asset id; "Prefabs/Pinwheel.pfb" is a small spinning prefab
used as a nested instance (with a script field override) by the two playable maps. The models
get sidecars too, so the prefabs can name them by id. Every root of a map carries the
MapComponent script. The output is the same on every run. Usage: make-sample-maps.py [game folder]
"""
import json
import os
import sys

# Asset ids; the three map ids are those of "Settings/mapSettings.json".
MENU_ID = 4962081040295098079
MEADOW_ID = 9760739982473961005
CAVERNS_ID = 6452401368179794042
PINWHEEL_ID = 10023700741091046936
PLANE_ID = 3011171352021513664
CUBE_ID = 198236604943977863


def vec(x=0.0, y=0.0, z=0.0):
    return {"x": float(x), "y": float(y), "z": float(z)}


def transform(position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1)):
    return {"type-name": " Component_Transform", "isActive": True,
            "position": vec(*position), "rotation": vec(*rotation), "scale": vec(*scale)}


def scripts(*classes):
    """classes: (class name, {field: value}) pairs."""
    return {"type-name": " Component_Mono", "isActive": True,
            "allClass": [dict(fields, className=name) for name, fields in classes]}


def camera(ortho_size):
    return {"type-name": "Component_Camera", "isActive": True, "orthoSize": float(ortho_size)}


def model(model_id):
    return {"type-name": "Component_ModelRenderer", "isActive": True, "modelName": model_id,
            "spriteAnimation": False, "planar": False, "animation": 0.0,
            "shadowCaster": True, "directionalShadowCaster": True}


def text_ui(text, position, scale):
    widget = {"textString": text, "pos": {"x": position[0], "y": position[1]},
              "scale": {"x": scale[0], "y": scale[1]}, "blank": False, "normal": True, "blurmask": False,
              "materialName": 0, "modelName": 0, "cutoff": 0.0,
              "color": {"x": 1.0, "y": 1.0, "z": 1.0, "w": 1.0},
              "min": {"x": 0.0, "y": 0.0}, "max": {"x": 1.0, "y": 1.0}, "pingPong": 0, "type": 0}
    return {"type-name": "Component_UI", "isActive": True, "textCount": 1, "allTextSize": 1,
            "allText": [widget], "collision": {"x": 0.0, "y": 0.0}, "alignment": 1, "font": 1, "alpha": 1.0}


def node(name, components, children=(), instances=()):
    return {"Name": name, "allComponent": list(components), "allchild": list(children) or None,
            "instanceData": list(instances) or None}


def instance(target, name, translate=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), overrides=()):
    """overrides: (class name, {field: value}) pairs for the scripts of the instance's root."""
    return {"target": target, "selfName": name, "translate": vec(*translate), "rotation": vec(*rotation),
            "scale": vec(*scale),
            "monoIndependence": [dict(fields, className=cls) for cls, fields in overrides] or None}


def map_root(name, is_menu, next_map, children, instances=()):
    return node(name, [transform(), scripts(("MapComponent", {"isMenu": is_menu, "nextMap": next_map}))],
                children, instances)


MAIN_MENU = map_root("Main Menu", True, " ", [
    node("Camera", [transform((0, 0, 10)), camera(5)]),
    node("Title", [transform(), text_ui("Velmoor", (0.5, 0.6), (1.0, 1.0)),
                   scripts(("Greeter", {"label": "greeting", "widget": 0}))]),
    node("Backdrop", [transform((0, 0, -1), (90, 0, 0), (8, 1, 4.5)), model(PLANE_ID)]),
])

PINWHEEL = node("Pinwheel", [transform(), model(PLANE_ID), scripts(("Spinner", {"degreesPerSecond": 45.0}))], [
    node("Hub", [transform((0, 0, 0.1), scale=(0.2, 0.2, 0.2)), model(CUBE_ID)]),
])

MEADOW = map_root("Meadow", False, " ", [
    node("Camera", [transform((0, 0, 10)), camera(8)]),
    node("Ground", [transform((0, -3, 0), (90, 0, 0), (12, 1, 1)), model(PLANE_ID)]),
    node("Windmill", [transform((-4, 0, 0)), model(CUBE_ID), scripts(("Spinner", {"degreesPerSecond": 20.0}))]),
], [
    instance(PINWHEEL_ID, "Pinwheel Slow", translate=(2, 1, 0)),
    instance(PINWHEEL_ID, "Pinwheel Fast", translate=(5, 2, 0), scale=(0.5, 0.5, 0.5),
             overrides=[("Spinner", {"degreesPerSecond": 90.0})]),
])

CAVERNS = map_root("Caverns", False, " ", [
    node("Camera", [transform((0, 0, 10)), camera(6)]),
    node("Cave", [transform(scale=(20, 10, 20)), model(CUBE_ID)]),
], [
    instance(PINWHEEL_ID, "Pinwheel Backwards", translate=(0, 2, 0), rotation=(0, 0, 30),
             overrides=[("Spinner", {"degreesPerSecond": -30.0})]),
])

PREFABS = [
    ("Maps/MainMenu.pfb", MENU_ID, MAIN_MENU),
    ("Maps/Meadow.pfb", MEADOW_ID, MEADOW),
    ("Maps/Caverns.pfb", CAVERNS_ID, CAVERNS),
    ("Prefabs/Pinwheel.pfb", PINWHEEL_ID, PINWHEEL),
]

SIDECARS_ONLY = [
    ("Models/plane.fbx", PLANE_ID),
    ("Models/inverseCube.fbx", CUBE_ID),
]


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent="\t", sort_keys=True)
        f.write("\n")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", "game"))
    assets = os.path.join(root, "Game Assets")
    for rel, asset_id, prefab in PREFABS:
        write_json(os.path.join(assets, rel), prefab)
        write_json(os.path.join(assets, rel + ".smeta"), {"data": None, "uuid": asset_id})
    for rel, asset_id in SIDECARS_ONLY:
        write_json(os.path.join(assets, rel + ".smeta"), {"data": None, "uuid": asset_id})


if __name__ == "__main__":
    main()
