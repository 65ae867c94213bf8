#!/usr/bin/env python3
"""Writes the maps and prefabs of the sample game into "game/Game Assets" with their sidecars.

"Maps/MainMenu.pfb", "Maps/Meadow.pfb" and "Maps/Caverns.pfb" are the maps that
"Settings/mapSettings.json" names by asset id; "Prefabs/Pinwheel.pfb" is a small spinning prefab
used as a nested instance (with a script field override) by the two playable maps. Every model
renderer draws with a material of "Materials" (".matj": the G-buffer shader of "Engine Assets",
named by the id of its sidecar, and a shipped texture as the diffuse texture and "theTexture").
The models and the textures the materials use get sidecars too, so they are named by fixed ids.
Every root of a map carries the MapComponent script. The output is the same on every run.
Usage: make-sample-maps.py [game folder]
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
DEFAULT_TEXTURE_ID = 5480192736401128455
TITLE_TEXTURE_ID = 12873605517740993126
BACKDROP_MATERIAL_ID = 7204518840137962215
GROUND_MATERIAL_ID = 16608271932244578013
STONE_MATERIAL_ID = 3907713256489310784
PINWHEEL_MATERIAL_ID = 14121394685227351539

# The engine shader every material draws with, named by the id of its sidecar.
GBUFFER_SHADER = "Engine Assets/Shaders/framebuffers_gbuffer.vert"
GL_SAMPLER_2D = 35678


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


def model(model_id, material_id):
    """A model renderer and the material of its one mesh."""
    return [{"type-name": "Component_ModelRenderer", "isActive": True, "modelName": model_id,
             "spriteAnimation": False, "planar": False, "animation": 0.0,
             "shadowCaster": True, "directionalShadowCaster": True},
            {"type-name": "Component_Material", "isActive": True, "size": 1, "names": [material_id]}]


def material(shader_id, texture_id, colour):
    """A ".matj" drawing texture_id with the given shader; the shader's other uniforms are added
    by the engine when it reads the file."""
    return {"StringTextureDiffuse": texture_id, "shader": shader_id,
            "shader_doublesided": False, "shader_transparency": False,
            "specularIntensity": 0.5, "shininess": 0.5, "tiling_x_detail": 0.0, "tiling_y_detail": 0.0,
            "diffuseColour": vec(*colour), "slotSize": 1,
            "slots": [{"type": GL_SAMPLER_2D, "name": "theTexture", "textureData": texture_id}]}


def text_ui(text, position, scale):
    widget = {"textString": text, "pos": {"x": position[0], "y": position[1]},
              "scale": {"x": scale[0], "y": scale[1]}, "blank": False, "normal": True, "blurmask": False,
              "materialName": 0, "modelName": 0, "cutoff": 0.0,
              "color": {"x": 1.0, "y": 1.0, "z": 1.0, "w": 1.0},
              "min": {"x": 0.0, "y": 0.0}, "max": {"x": 1.0, "y": 1.0}, "pingPong": 0, "type": 0}
    return {"type-name": "Component_UI", "isActive": True, "textCount": 1, "allTextSize": 1,
            "allText": [widget], "collision": {"x": 0.0, "y": 0.0}, "alignment": 1, "font": 1, "alpha": 1.0}


def node(name, components, children=(), instances=()):
    """components: component objects, or lists of them (flattened in order)."""
    flat = [c for entry in components for c in (entry if isinstance(entry, list) else [entry])]
    return {"Name": name, "allComponent": flat, "allchild": list(children) or None,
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
    node("Title", [transform((0.5, 0.6, 0)), text_ui("Velmoor", (0, 0), (1.0, 1.0)),
                   scripts(("Greeter", {"label": "greeting", "widget": 0}))]),
    node("Backdrop", [transform((0, 0, -1), (90, 0, 0), (8, 1, 4.5)), model(PLANE_ID, BACKDROP_MATERIAL_ID)]),
])

PINWHEEL = node("Pinwheel", [transform(), model(PLANE_ID, PINWHEEL_MATERIAL_ID), scripts(("Spinner", {"degreesPerSecond": 45.0}))], [
    node("Hub", [transform((0, 0, 0.1), scale=(0.2, 0.2, 0.2)), model(CUBE_ID, STONE_MATERIAL_ID)]),
])

MEADOW = map_root("Meadow", False, " ", [
    node("Camera", [transform((0, 0, 10)), camera(8)]),
    node("Ground", [transform((0, -3, 0), (90, 0, 0), (12, 1, 1)), model(PLANE_ID, GROUND_MATERIAL_ID)]),
    node("Windmill", [transform((-4, 0, 0)), model(CUBE_ID, PINWHEEL_MATERIAL_ID), scripts(("Spinner", {"degreesPerSecond": 20.0}))]),
], [
    instance(PINWHEEL_ID, "Pinwheel Slow", translate=(2, 1, 0)),
    instance(PINWHEEL_ID, "Pinwheel Fast", translate=(5, 2, 0), scale=(0.5, 0.5, 0.5),
             overrides=[("Spinner", {"degreesPerSecond": 90.0})]),
])

CAVERNS = map_root("Caverns", False, " ", [
    node("Camera", [transform((0, 0, 10)), camera(6)]),
    node("Cave", [transform(scale=(20, 10, 20)), model(CUBE_ID, STONE_MATERIAL_ID)]),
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

MATERIALS = [  # (file, id, diffuse texture id, diffuse colour)
    ("Materials/Backdrop.matj", BACKDROP_MATERIAL_ID, TITLE_TEXTURE_ID, (1.0, 1.0, 1.0)),
    ("Materials/Ground.matj", GROUND_MATERIAL_ID, DEFAULT_TEXTURE_ID, (0.36, 0.62, 0.30)),
    ("Materials/Stone.matj", STONE_MATERIAL_ID, DEFAULT_TEXTURE_ID, (0.45, 0.47, 0.52)),
    ("Materials/Pinwheel.matj", PINWHEEL_MATERIAL_ID, DEFAULT_TEXTURE_ID, (0.95, 0.55, 0.25)),
]

SIDECARS_ONLY = [
    ("Models/plane.fbx", PLANE_ID),
    ("Models/inverseCube.fbx", CUBE_ID),
    ("Textures/default.png", DEFAULT_TEXTURE_ID),
    ("Textures/pellitrove.png", TITLE_TEXTURE_ID),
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
    with open(os.path.join(root, GBUFFER_SHADER + ".smeta"), encoding="utf-8") as f:
        shader_id = json.load(f)["uuid"]
    files = list(PREFABS)
    files += [(rel, asset_id, material(shader_id, texture_id, colour))
              for rel, asset_id, texture_id, colour in MATERIALS]
    for rel, asset_id, contents in files:
        write_json(os.path.join(assets, rel), contents)
        write_json(os.path.join(assets, rel + ".smeta"), {"data": None, "uuid": asset_id})
    for rel, asset_id in SIDECARS_ONLY:
        write_json(os.path.join(assets, rel + ".smeta"), {"data": None, "uuid": asset_id})


if __name__ == "__main__":
    main()
