#!/usr/bin/env python3
"""Writes the maps, prefabs, animations, sequences and settings of the sample game.

Into "game/Game Assets": the maps "Maps/MainMenu.pfb", "Maps/Intro.pfb", "Maps/Meadow.pfb",
"Maps/Caverns.pfb" and "Maps/End.pfb"; the prefabs "Prefabs/Pinwheel.pfb" (a spinning paper
pinwheel, scenery, used as a nested instance with a script field override) and "Prefabs/Sparks.pfb"
(the crystal's burst: a flash and shards over a one-shot particle emitter that removes it); the player's and the wisp's animation diagrams and sets
("Animations"); the intro's scripted sequence ("Sequences/Intro.mdg"); the materials (".matj":
the G-buffer shader of "Engine Assets", named by the id of its sidecar, and a texture made by
make-sample-art.py). Every asset gets a sidecar with a fixed id (sprite sheets also their grid).
Into "game/Settings": "mapSettings.json" (the maps in play order) and "dialogues.json".
Every root of a map carries the MapComponent script. The output is the same on every run.
Usage: make-sample-maps.py [game folder]
"""
import hashlib
import json
import os
import sys

# Asset ids; the menu, Meadow and Caverns ids are those the game has always shipped with.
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


def model(model_id, material_id, shadows=True):
    """A model renderer and the material of its one mesh; with shadows it casts them."""
    return [{"type-name": "Component_ModelRenderer", "isActive": True, "modelName": model_id,
             "spriteAnimation": False, "planar": False, "animation": 0.0,
             "shadowCaster": shadows, "directionalShadowCaster": shadows},
            {"type-name": "Component_Material", "isActive": True, "size": 1, "names": [material_id]}]


def material(shader_id, texture_id, colour):
    """A ".matj" drawing texture_id with the given shader; the shader's other uniforms are added
    by the engine when it reads the file."""
    return {"StringTextureDiffuse": texture_id, "shader": shader_id,
            "shader_doublesided": False, "shader_transparency": False,
            "specularIntensity": 0.5, "shininess": 0.5, "tiling_x_detail": 0.0, "tiling_y_detail": 0.0,
            "diffuseColour": vec(*colour), "slotSize": 1,
            "slots": [{"type": GL_SAMPLER_2D, "name": "theTexture", "textureData": texture_id}]}


def text_ui(text, position, scale, collision=(0.0, 0.0)):
    """One text widget; collision is the hover box in pixels, centred on the entity."""
    widget = {"textString": text, "pos": {"x": position[0], "y": position[1]},
              "scale": {"x": scale[0], "y": scale[1]}, "blank": False, "normal": True, "blurmask": False,
              "materialName": 0, "modelName": 0, "cutoff": 0.0,
              "color": {"x": 1.0, "y": 1.0, "z": 1.0, "w": 1.0},
              "min": {"x": 0.0, "y": 0.0}, "max": {"x": 1.0, "y": 1.0}, "pingPong": 0, "type": 0}
    return {"type-name": "Component_UI", "isActive": True, "textCount": 1, "allTextSize": 1,
            "allText": [widget], "collision": {"x": float(collision[0]), "y": float(collision[1])}, "alignment": 1, "font": 1, "alpha": 1.0}


def box_collider(half_width, half_height, is_trigger=False, layer=0):
    return {"type-name": "Component_AABBCollider", "isActive": True, "halfWidth": float(half_width),
            "halfHeight": float(half_height), "colliderOffset": {"x": 0.0, "y": 0.0},
            "isTrigger": is_trigger, "layer": layer}


def rigidbody(inv_mass=1.0, elasticity=0.0, inv_drag_factor=1.0):
    return {"type-name": "Component_Rigidbody", "isActive": True, "invMass": float(inv_mass),
            "elasticity": float(elasticity), "invDragFactor": float(inv_drag_factor)}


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


def map_root(name, is_menu, music, light, children, instances=(), scripts_extra=()):
    """music: the clip the map plays as background music (the same clip already playing plays on;
    "" keeps what plays); light: the grey levels of the ambient light and of the main light's colour."""
    return node(name, [transform(), scripts(("MapComponent", {"isMenu": is_menu, "music": music,
                                                              "ambient": float(light[0]), "sunlight": float(light[1])}),
                                            *scripts_extra)],
                children, instances)


def asset_id(name):
    """A fixed id for a newer asset: the first 8 bytes of the SHA-256 of its path."""
    return int.from_bytes(hashlib.sha256(name.encode("utf-8")).digest()[:8], "big")


INTRO_ID = asset_id("Maps/Intro.pfb")
END_ID = asset_id("Maps/End.pfb")
SPARKS_ID = asset_id("Prefabs/Sparks.pfb")
TEXTURE_IDS = {name: asset_id("Textures/" + name + ".png") for name in (
    "night", "day", "cave", "grass", "moss", "soil", "stone", "wood", "gem", "crystal", "flag", "pinwheel", "moon",
    "hero_idle", "hero_walk", "hero_jump", "wisp")}
# Sprite sheets: one row of square frames of 32 pixels.
SHEET_FRAMES = {"hero_idle": 2, "hero_walk": 4, "hero_jump": 2, "wisp": 2}
HERO_SET_ID = asset_id("Animations/Hero.ans")
HERO_DIAGRAM_ID = asset_id("Animations/Hero.adg")
WISP_SET_ID = asset_id("Animations/Wisp.ans")
WISP_DIAGRAM_ID = asset_id("Animations/Wisp.adg")
INTRO_SEQUENCE_ID = asset_id("Sequences/Intro.mdg")
SOUNDS = ["jump", "pickup", "click", "sparkle", "goal", "theme", "caverns"]
# The music: played by the maps, looping for ever (the sidecar's loop count).
MUSIC = {"theme", "caverns"}

# Materials by name: (file, id, diffuse texture id, emissive colour added to the lit texture).
MATERIALS = [
    ("Materials/Backdrop.matj", BACKDROP_MATERIAL_ID, TEXTURE_IDS["night"], (0.0, 0.0, 0.0)),
    ("Materials/Ground.matj", GROUND_MATERIAL_ID, TEXTURE_IDS["grass"], (0.0, 0.0, 0.0)),
    ("Materials/Stone.matj", STONE_MATERIAL_ID, TEXTURE_IDS["stone"], (0.0, 0.0, 0.0)),
    ("Materials/Pinwheel.matj", PINWHEEL_MATERIAL_ID, TEXTURE_IDS["pinwheel"], (0.0, 0.0, 0.0)),
] + [("Materials/%s.matj" % name, asset_id("Materials/%s.matj" % name), TEXTURE_IDS[texture], glow)
     for name, texture, glow in [
         ("Sky", "day", (0.0, 0.0, 0.0)),
         ("Night", "night", (0.04, 0.04, 0.09)),  # a sky turned from the lights: ambient light and its glow
         ("Cave", "cave", (0.0, 0.0, 0.0)),
         ("Moss", "moss", (0.0, 0.0, 0.0)),
         ("Soil", "soil", (0.0, 0.0, 0.0)),
         ("Moon", "moon", (0.06, 0.06, 0.05)),
         ("Wood", "wood", (0.0, 0.0, 0.0)),
         ("Gem", "gem", (0.10, 0.08, 0.0)),
         ("Crystal", "crystal", (0.05, 0.15, 0.2)),
         ("Flag", "flag", (0.0, 0.0, 0.0)),
         ("Sprite", "hero_idle", (0.0, 0.0, 0.0)),  # sprites: the animator's sheet replaces the texture
     ]]
MATERIAL = {rel.split("/")[1][:-5]: mid for rel, mid, _t, _c in MATERIALS}
# Materials whose textures are mostly transparent: their planes cast no shadows.
CUT_OUT_MATERIALS = {MATERIAL[name] for name in ("Pinwheel", "Gem", "Crystal", "Flag", "Moon")}


def camera_rig(half_height, follow="", walls=(0.0, 0.0), below=0.0, glide=None):
    """The map's camera: Component_Camera for the system, and the rig that frames the map; walls:
    the world x the view never passes, west and east (the middle of the map's walls, so the player
    beside a wall is seen whole with the wall's edge); below: the least height of the followed
    entity's centre above the view's bottom edge (0: the view stays at the rig's height); glide:
    (seconds, x, y, half height) the view glides from to the rig's own framing."""
    fields = {"halfHeight": float(half_height), "follow": follow, "left": float(walls[0]), "right": float(walls[1]),
              "below": float(below)}
    if glide:
        fields.update({"glideSeconds": float(glide[0]), "glideFromX": float(glide[1]), "glideFromY": float(glide[2]),
                       "glideFromHalfHeight": float(glide[3])})
    return [camera(half_height), scripts(("CameraRig", fields))]


def sprite(material_id):
    """A plane drawn as a sprite; an animator gives it its sheet and frame. Shadow maps take whole
    faces, so sprites (mostly transparent) cast none."""
    return [{"type-name": "Component_ModelRenderer", "isActive": True, "modelName": PLANE_ID,
             "spriteAnimation": True, "textureName": 0, "spriteIndex": 0, "flipHorizontal": False,
             "planar": False, "animation": 0.0, "shadowCaster": False, "directionalShadowCaster": False},
            {"type-name": "Component_Material", "isActive": True, "size": 1, "names": [material_id]}]


def light(kind, colour, intensity, distance, dynamic=True, cone=0.0):
    """A point (kind 1) or spot (kind 2) light; a dynamic light casts shadows. A spot light shines
    along its entity's rotation (x turns it about y from +x towards -z, y lifts it towards +y)
    within the cone whose cosine is `cone`."""
    volumetric = {k: 0.0 for k in ("VolumetricIntensity", "VolumetricShadowIntensity", "VolumetricConeAngle",
                                   "VolumetricPhi", "VolumetricTau", "VolumetricNoiseIntensity", "VolumetricSample",
                                   "VolumetricCutOff", "VolumetricOuterCutOff")}
    return dict(volumetric, **{"type-name": "Component_Light", "isActive": True, "lightType": kind, "dynamic": dynamic,
                               "Colour": vec(*colour), "Intensity": float(intensity), "Constant": 1.0, "Linear": 0.1,
                               "Exponent": 0.02, "distance": float(distance), "Edge": float(cone),
                               "ProcEdge": float(cone), "GIIntensity": 0.0})


def reflection_probe():
    """The renderer bakes a reflection probe at the entity's position."""
    return {"type-name": "Component_ReflectionProbe", "isActive": True}


def animator(diagram_id, set_id):
    return {"type-name": " Component_Animator", "isActive": True, "diagram": diagram_id, "animSet": set_id}


def sequence(diagram_id):
    return {"type-name": " Component_Quorvel", "isActive": True, "diagram": diagram_id}


def audio_listener():
    return {"type-name": "Component_AudioListener", "isActive": True}


def emitter(duration, rate, lifetime, speed):
    """A one-shot emitter: emits for `duration` seconds, then removes its entity once its last
    particle is gone (stop action 1)."""
    zero3, one3 = vec(), vec(1, 1, 1)
    white = {"x": 1.0, "y": 1.0, "z": 1.0, "w": 1.0}
    return {"type-name": "Component_Emitter", "isActive": True, "material": 0, "model": 0,
            "BaseModule": {"duration": float(duration), "isLooping": False, "preWarm": False,
                           "maxStartDelay": 0.0, "minStartDelay": 0.0, "randomStartDelay": False,
                           "maxStartLifeTime": float(lifetime), "minStartLifeTime": float(lifetime) * 0.5,
                           "randomStartLifeTime": True, "maxStartSpeed": float(speed),
                           "minStartSpeed": float(speed) * 0.5, "randomStartSpeed": True,
                           "maxStartSize": 1.0, "minStartSize": 0.5, "randomStartSize": True,
                           "maxStartRot": 0.0, "minStartRot": 0.0, "randomStartRot": False,
                           "maxStartColor": white, "minStartColor": white, "randomStartColor": False,
                           "gravityModifier": 0.0, "simulationSpace": 0, "simulationSpeed": 1.0,
                           "useScaledDeltatime": True, "maxParticles": 200, "randomSeed": False,
                           "seedValue": 7, "stopAction": 1, "ringBufferMode": 0},
            "EmissionModule": {"isActive": True, "rateOverTime": float(rate), "burstList": None},
            "ShapeModule": {"isActive": True, "radius": 0.5, "radiusThickness": 1.0, "arc": 360.0,
                            "localPosition": zero3, "localRotation": 0.0, "localSize": one3,
                            "right": vec(1, 0, 0)},
            "ScaleOverTimeModule": {"isActive": False, "scaleIncrease": zero3},
            "RotationOverTimeModule": {"isActive": False, "rotIncrease": 0.0},
            "IncreaseEmissionOverTimeModule": {"isActive": False, "rateOverTime": 0.0}}


def quad(name, material_id, position, size, components=()):
    """A textured plane facing the camera, centred at position, size (width, height)."""
    return node(name, [transform(position, scale=(size[0], size[1], 1)),
                       model(PLANE_ID, material_id, material_id not in CUT_OUT_MATERIALS)] + list(components))


def sky(name, material_id, position, size):
    """A backdrop plane turned half about y: the camera sees its back, which faces away from every
    light, so only the ambient light reaches it and no shadow falls on it; it casts none."""
    return node(name, [transform(position, rotation=(0, 180, 0), scale=(size[0], size[1], 1)),
                       model(PLANE_ID, material_id, False)])


def solid_block(name, material_id, centre, size, components=()):
    """A drawn plane with a static box collider of the same size (no rigid body: immovable; collider
    sizes are in world units, the transform's scale does not reach them)."""
    return quad(name, material_id, centre, size, [box_collider(size[0] / 2, size[1] / 2)] + list(components))


def post(name, x, bottom, top, z, width=0.14):
    """A thin wooden pole from bottom to top (world y) behind the play, holding up scenery."""
    return node(name, [transform((x, (bottom + top) / 2, z), scale=(width, top - bottom, 1)),
                       model(PLANE_ID, asset_id("Materials/Wood.matj"), False)])


def label(name, text, position, scale, scripts_=(), collision=(0.0, 0.0)):
    """A line of text on screen; position in fractions of the screen (x right, y up); scale for a
    window of 1280 x 720 pixels (ScreenText keeps the line's share of any window)."""
    return node(name, [transform((position[0], position[1], 0), scale=(scale, scale, 1)),
                       text_ui(text, (0, 0), (1.0, 1.0), collision), scripts(*scripts_, ("ScreenText", {}))])


MAIN_MENU = map_root("Main Menu", True, "Audio/theme.wav", (0.55, 1.0), [
    node("Camera", [transform((0, 0, 0))] + camera_rig(4.5) + [audio_listener()]),
    label("Title", "Velmoor", (0.5, 0.74), 1.0),
    label("Greeting", "", (0.5, 0.58), 0.35, [("Greeter", {"label": "greeting", "labelAgain": "greeting again", "widget": 0})]),
    label("Play", "Play", (0.5, 0.40), 0.5, [("MenuButton", {"action": "play", "order": 0})], (150.0, 34.0)),
    label("Quit", "Quit", (0.5, 0.28), 0.5, [("MenuButton", {"action": "quit", "order": 1})], (150.0, 34.0)),
    quad("Backdrop", BACKDROP_MATERIAL_ID, (0, 0, -5), (40, 24)),
    quad("Emblem", asset_id("Materials/Crystal.matj"), (-5.5, 2.6, -1), (1.2, 1.2),
         [scripts(("Spinner", {"degreesPerSecond": 25.0}))]),
], scripts_extra=[("MainMenu", {})])

# Scenery: a paper pinwheel on a pin; the maps stand it on a post or hang it on a cord.
PINWHEEL = node("Pinwheel", [transform(), model(PLANE_ID, PINWHEEL_MATERIAL_ID, False), scripts(("Spinner", {"degreesPerSecond": 45.0}))], [
    node("Hub", [transform((0, 0, 0.1), scale=(0.2, 0.2, 0.2)), model(CUBE_ID, STONE_MATERIAL_ID)]),
])

# The crystal's burst: a flash that spins and shrinks, and shards that fly out, fall and shrink
# (the Burst script), over an emitter that removes the whole burst once its particles are gone.
SPARK_SHARDS = 10
SPARKS = node("Sparks", [transform(), emitter(1.0, 60.0, 0.5, 3.0), scripts(("Burst", {"seconds": 1.4, "speed": 4.0}))], [
    node("Flash", [transform((0, 0, 0.1), scale=(2.4, 2.4, 1)), model(PLANE_ID, asset_id("Materials/Crystal.matj"), False),
                   scripts(("Spinner", {"degreesPerSecond": 360.0}))]),
] + [node("Shard", [transform((0, 0, 0.2), rotation=(0, 0, 36 * i), scale=(0.35, 0.5, 1)),
                    model(PLANE_ID, asset_id("Materials/Crystal.matj"), False)]) for i in range(SPARK_SHARDS)])

# The intro: the camera glides down from the night sky onto the meadow (the director's rig, the same
# view at any window size) while a line of dialogue shows; then the sequence opens Meadow. The earth
# reaches far below the hills and the sky far above: no window shape shows past them. The line of
# dialogue stands low, on the earth below the hills, where the moon never passes.
# The intro's view: 9 units above and below its end point (0, 0), gliding there in 2 s from 7.2 units
# about (-4, 8).
INTRO_HALF_HEIGHT = 9.0
INTRO_GLIDE = (2.0, -4.0, 8.0, 7.2)
INTRO = map_root("Intro", False, "Audio/theme.wav", (0.55, 1.0), [
    sky("Sky", MATERIAL["Night"], (0, 6, -5), (64, 40)),
    quad("Hills", GROUND_MATERIAL_ID, (0, -4.5, -2), (64, 3)),
    quad("Earth", MATERIAL["Soil"], (0, -20.9, -1.95), (64, 30)),  # in front of the hills' lowest texels
    quad("Moon", MATERIAL["Moon"], (-6, 7, -3), (2, 2)),
    node("Director", [transform()] + camera_rig(INTRO_HALF_HEIGHT, glide=INTRO_GLIDE) +
         [sequence(INTRO_SEQUENCE_ID), audio_listener()]),
    label("Narration", "", (0.5, 0.12), 0.35, [("Greeter", {"label": "intro", "widget": 0})]),
])


def gem(position):
    return quad("Gem", MATERIAL["Gem"], position, (0.6, 0.6), [box_collider(0.3, 0.3, is_trigger=True)])


# Meadow, about three screens between its walls; the ground's top is at y -3 and the player jumps
# 2.16 units high. Jump onto the step, from the step onto the ledge (too high to reach from the
# ground) for its gem, drop into the ditch for another and jump out of it, then reach the flag. The
# view follows the player down into the ditch; the hint stands above the play and fades once the
# player has set off. The windmill and the pinwheels stand on posts behind the play, out of reach.
MEADOW_WALLS = (-10.0, 35.0)
MEADOW_GEMS = [(-4.0, -2.5, 0.2), (12.0, -0.1, 0.2), (23.0, -3.7, 0.2), (28.0, -2.5, 0.2)]
MEADOW = map_root("Meadow", False, "Audio/theme.wav", (0.8, 0.35), [
    node("Camera", [transform((0, 0, 0))] + camera_rig(4.5, "Player", (MEADOW_WALLS[0] - 0.5, MEADOW_WALLS[1] + 0.5), 1.95) +
         [audio_listener()], [
        sky("Sky", asset_id("Materials/Sky.matj"), (0, 0, -6), (24, 12)),
    ]),
    quad("Earth", MATERIAL["Soil"], (12.5, -7.0, -0.05), (50, 4)),
    solid_block("Ground", GROUND_MATERIAL_ID, (4.5, -4.0, 0), (31, 2)),
    solid_block("Ditch", GROUND_MATERIAL_ID, (22.0, -5.2, 0), (4, 2)),
    solid_block("Ground", GROUND_MATERIAL_ID, (30.0, -4.0, 0), (12, 2)),
    solid_block("Wall West", STONE_MATERIAL_ID, (MEADOW_WALLS[0] - 0.5, 0.5, 0), (1, 9)),
    solid_block("Wall East", STONE_MATERIAL_ID, (MEADOW_WALLS[1] + 0.5, 0.5, 0), (1, 9)),
    solid_block("Step", STONE_MATERIAL_ID, (3.0, -2.4, 0), (6, 1.2)),
    solid_block("Ledge", asset_id("Materials/Wood.matj"), (10.5, -0.8, 0), (5, 0.5)),
    post("Windmill Post", -6, -3.0, 1.3, -1.05, 0.2),
    node("Windmill", [transform((-6, 1.3, -1), scale=(2.0, 2.0, 1)), model(PLANE_ID, PINWHEEL_MATERIAL_ID, False),
                      scripts(("Spinner", {"degreesPerSecond": 20.0}))]),
    post("Pinwheel Post", 1, -1.8, 1.8, -1.05),
    post("Pinwheel Post", 26, -3.0, 2.2, -1.05, 0.1),
    node("Player", [transform((-8, -2.5, 0.5))] + sprite(MATERIAL["Sprite"]) +
         [animator(HERO_DIAGRAM_ID, HERO_SET_ID), box_collider(0.3, 0.45), rigidbody(),
          scripts(("PlayerController", {"speed": 5.0, "jumpSpeed": 6.5}))]),
    node("Lantern", [transform((-4, 0.5, 2.0)), light(1, (1.0, 0.8, 0.5), 2.0, 8.0)]),
] + [gem(p) for p in MEADOW_GEMS] + [
    quad("Goal", MATERIAL["Flag"], (32.0, -2.0, 0.1), (1.0, 2.0), [box_collider(0.3, 1.0, is_trigger=True)]),
    label("Counter", "", (0.14, 0.9), 0.4, [("GemCounter", {"widget": 0, "total": len(MEADOW_GEMS)})]),
    label("Hint", "", (0.5, 0.8), 0.3, [("Greeter", {"label": "meadow", "widget": 0, "fadeAfter": "Player"})]),
], [
    instance(PINWHEEL_ID, "Pinwheel Slow", translate=(1, 1.8, -1)),
    instance(PINWHEEL_ID, "Pinwheel Fast", translate=(26, 2.2, -1), scale=(0.6, 0.6, 0.6),
             overrides=[("Spinner", {"degreesPerSecond": 90.0})]),
])

# Caverns: a wisp finds its way through the rocks to the crystal; once it is there, touching the
# crystal sets off its burst (its light flares, the flash and the shards of Prefabs/Sparks, a line on
# the hint), and when the burst is over the journey ends. A torch lights the player's start; no
# gems here, so no counter.
CAVERNS = map_root("Caverns", False, "Audio/caverns.wav", (0.2, 0.3), [
    node("Camera", [transform((0, 0, 0))] + camera_rig(4.5, "Player", (-8.5, 8.5)) + [audio_listener()]),
    quad("Cave", asset_id("Materials/Cave.matj"), (0, 0, -2), (24, 12)),
    solid_block("Floor", asset_id("Materials/Moss.matj"), (0, -4.0, 0), (18, 1)),
    solid_block("Ceiling", STONE_MATERIAL_ID, (0, 4.5, 0), (18, 1)),
    solid_block("Wall West", STONE_MATERIAL_ID, (-8.5, 0, 0), (1, 8)),
    solid_block("Wall East", STONE_MATERIAL_ID, (8.5, 0, 0), (1, 8)),
    solid_block("Stalactite", STONE_MATERIAL_ID, (-2.5, 2.0, 0), (1, 4)),
    solid_block("Rock", STONE_MATERIAL_ID, (2.0, 0.5, 0), (1, 3)),
    node("Player", [transform((-6.5, -3.0, 0.5))] + sprite(MATERIAL["Sprite"]) +
         [animator(HERO_DIAGRAM_ID, HERO_SET_ID), box_collider(0.3, 0.45), rigidbody(),
          scripts(("PlayerController", {"speed": 5.0, "jumpSpeed": 5.0}))]),
    node("Wisp", [transform((-6.5, 2.5, 0.6), scale=(0.8, 0.8, 1))] + sprite(MATERIAL["Sprite"]) +
         [animator(WISP_DIAGRAM_ID, WISP_SET_ID), scripts(("PathWalker", {"target": "Perch", "speed": 4.0}))], [
        node("Glow", [transform((0, 0, 1.5)), light(1, (0.55, 1.0, 0.8), 4.0, 10.0)]),
    ]),
    node("Lamp", [transform((6.0, 3.5, 3.0), rotation=(90, -60, 0)), light(2, (1.0, 0.85, 0.6), 10.0, 14.0, cone=0.8)]),
    node("Torch", [transform((-6.5, -1.6, 1.5)), light(1, (1.0, 0.8, 0.55), 5.0, 7.0, dynamic=False)]),
    node("Crystal Light", [transform((6.0, -2.2, 1.5)), light(1, (0.55, 0.95, 1.0), 0.0, 9.0, dynamic=False)]),
    node("Perch", [transform((6.0, 0.5, 0))]),
    node("Probe", [transform((5.0, -2.0, 1.0)), reflection_probe()]),
    quad("Crystal", MATERIAL["Crystal"], (6.0, -2.8, 0.2), (1.2, 1.6),
         [box_collider(0.5, 0.8, is_trigger=True),
          scripts(("Crystal", {"wisp": "Wisp", "sparks": "Prefabs/Sparks", "light": "Crystal Light", "flare": 12.0,
                               "banner": "Hint", "words": "crystal"}))]),
    label("Hint", "", (0.5, 0.9), 0.3, [("Greeter", {"label": "caverns", "widget": 0})]),
    post("Pinwheel Cord", -5, 0.5, 4.0, -1.05, 0.03),
], [
    instance(PINWHEEL_ID, "Pinwheel Backwards", translate=(-5, 0.5, -1), rotation=(0, 0, 30), scale=(0.6, 0.6, 0.6),
             overrides=[("Spinner", {"degreesPerSecond": -30.0})]),
])

END = map_root("End", False, "Audio/theme.wav", (0.55, 1.0), [
    node("Camera", [transform((0, 0, 0))] + camera_rig(4.5) + [audio_listener()]),
    quad("Backdrop", BACKDROP_MATERIAL_ID, (0, 0, -5), (40, 24)),
    quad("Crystal", MATERIAL["Crystal"], (0, 0.6, -1), (1.4, 1.8), [scripts(("Spinner", {"degreesPerSecond": 40.0}))]),
    label("Title", "The End", (0.5, 0.78), 0.8),
    label("Score", "", (0.5, 0.36), 0.35, [("EndScreen", {"widget": 0, "total": len(MEADOW_GEMS),
                                                          "label": "victory", "labelMissed": "victory missed",
                                                          "button": "Back"})]),
    label("Back", "Press Enter to return to the menu", (0.5, 0.2), 0.3, [("MenuButton", {"action": "menu", "order": 0})],
          (400.0, 30.0)),
])

PREFABS = [
    ("Maps/MainMenu.pfb", MENU_ID, MAIN_MENU),
    ("Maps/Intro.pfb", INTRO_ID, INTRO),
    ("Maps/Meadow.pfb", MEADOW_ID, MEADOW),
    ("Maps/Caverns.pfb", CAVERNS_ID, CAVERNS),
    ("Maps/End.pfb", END_ID, END),
    ("Prefabs/Pinwheel.pfb", PINWHEEL_ID, PINWHEEL),
    ("Prefabs/Sparks.pfb", SPARKS_ID, SPARKS),
]

# The maps in play order (the menu's play button opens the first); gravity per map.
MAP_SETTINGS = {
    "menuMap": {"gravity": {"x": 0.0, "y": 0.0}, "prefab": MENU_ID, "stageName": "Main Menu"},
    "allMaps": [
        {"gravity": {"x": 0.0, "y": 0.0}, "prefab": INTRO_ID, "stageName": "Intro"},
        {"gravity": {"x": 0.0, "y": -9.8}, "prefab": MEADOW_ID, "stageName": "Meadow"},
        {"gravity": {"x": 0.0, "y": -9.8}, "prefab": CAVERNS_ID, "stageName": "Caverns"},
        {"gravity": {"x": 0.0, "y": 0.0}, "prefab": END_ID, "stageName": "End"},
    ],
}

# The greeting of the game's first menu, and of the menu shown again after that (every line of it
# welcomes the player back, none is a first-run line); the end screen's praise when every gem was
# found, and when some were missed.
DIALOGUES = {"allDialogues": [
    {"name": "greeting", "allNames": ["Welcome, traveller.", "The road to the meadow is open.",
                                      "Mind the caverns after dark."]},
    {"name": "greeting again", "allNames": ["Welcome back, traveller.", "The meadow waits for you again.",
                                            "Good to see you again."]},
    {"name": "intro", "allNames": ["Night falls on Velmoor. A light waits in the caverns."]},
    {"name": "meadow", "allNames": ["Arrows move, Space jumps. Find the four gems and reach the flag."]},
    {"name": "caverns", "allNames": ["Follow the wisp to the crystal and touch it."]},
    {"name": "crystal", "allNames": ["The crystal wakes!"]},
    {"name": "victory", "allNames": ["Well done!", "Every gem found!"]},
    {"name": "victory missed", "allNames": ["The crystal is awake.", "Some gems stayed behind."]},
]}


def diagram(conditions, states, transitions, groups=None, start=1):
    """A state diagram document: conditions {name: default}; states {id: data}; transitions
    [(from ids, to id, {condition: value}, priority, data)]."""
    return {"startPoint": start,
            "groups": [{"key": k, "value": v} for k, v in (groups or {}).items()] or None,
            "names": None,
            "conditions": [{"key": k, "value": v} for k, v in sorted(conditions.items())] or None,
            "states": [{"key": k, "value": {"groups": None, "position": {"x": 0.0, "y": 0.0}, "data": d}}
                       for k, d in sorted(states.items())],
            "transitions": [{"key": i, "value": {"from": f, "to": to, "position": {"x": 0.0, "y": 0.0},
                                                 "conditions": [{"key": k, "value": v} for k, v in sorted(c.items())] or None,
                                                 "priority": priority, "data": data}}
                            for i, (f, to, c, priority, data) in enumerate(transitions, start=1)] or None}


def clip(sheet, fps, loop):
    return {"spritesheet": TEXTURE_IDS[sheet], "framesPerSecond": float(fps), "loop": loop, "reverse": False,
            "flipHorizontal": False, "invokes": None}


def clip_set(clips):
    return {"clips": [{"key": name, "value": value} for name, value in sorted(clips.items())]}


ANIMATION = {"waitForLoopCount": 0, "preserveProgress": False}
# The player: idle, walk (right), walk left (the walk clip mirrored), jump.
HERO_DIAGRAM = diagram(
    {"walk": False, "left": False, "jump": False},
    {1: {"clipName": "idle"}, 2: {"clipName": "walk"}, 3: {"clipName": "walk left"}, 4: {"clipName": "jump"}},
    [([1, 2, 3], 4, {"jump": True}, 3, ANIMATION),
     ([4], 1, {"jump": False}, 1, ANIMATION),
     ([1, 3], 2, {"walk": True, "left": False, "jump": False}, 2, ANIMATION),
     ([1, 2], 3, {"walk": True, "left": True, "jump": False}, 2, ANIMATION),
     ([2, 3], 1, {"walk": False}, 1, ANIMATION)])
HERO_SET = clip_set({"idle": clip("hero_idle", 3, True), "walk": clip("hero_walk", 8, True),
                     "walk left": dict(clip("hero_walk", 8, True), flipHorizontal=True),
                     "jump": clip("hero_jump", 6, False)})
WISP_DIAGRAM = diagram({}, {1: {"clipName": "float"}}, [])
WISP_SET = clip_set({"float": clip("wisp", 4, True)})

# The intro sequence: the glide (2 s, the director's rig) and a hold (2.5 s), then open Meadow.
INTRO_SEQUENCE = diagram(
    {},
    {1: {"type": "Wait For Duration", "data": {"duration": INTRO_GLIDE[0] + 2.5}},
     2: {"type": "Load Map", "data": {"mapName": "Maps/Meadow.pfb"}}},
    [([1], 2, {}, 0, {"dontWaitForStateEnd": False})])

DOCUMENTS = [
    ("Animations/Hero.adg", HERO_DIAGRAM_ID, HERO_DIAGRAM),
    ("Animations/Hero.ans", HERO_SET_ID, HERO_SET),
    ("Animations/Wisp.adg", WISP_DIAGRAM_ID, WISP_DIAGRAM),
    ("Animations/Wisp.ans", WISP_SET_ID, WISP_SET),
    ("Sequences/Intro.mdg", INTRO_SEQUENCE_ID, INTRO_SEQUENCE),
]

SIDECARS_ONLY = [
    ("Models/plane.fbx", PLANE_ID, None),
    ("Models/inverseCube.fbx", CUBE_ID, None),
    ("Textures/default.png", DEFAULT_TEXTURE_ID, None),
    ("Textures/pellitrove.png", TITLE_TEXTURE_ID, None),
] + [("Textures/%s.png" % name, tid,
      # Each world texture is drawn once across its plane, never tiled: its edges are clamped, so
      # that filtering never blends in the opposite edge (grass along the ground's underside).
      dict({"clampEdges": True},
           **({"isSpritesheet": True, "spriteWidth": 32, "spriteHeight": 32, "spriteCount": SHEET_FRAMES[name],
               "sheetOffsetX": 0, "sheetOffsetY": 0, "sheetPaddingX": 0, "sheetPaddingY": 0}
              if name in SHEET_FRAMES else {})))
     for name, tid in sorted(TEXTURE_IDS.items())] + [
    ("Audio/%s.wav" % name, asset_id("Audio/%s.wav" % name), {"loopCount": -1} if name in MUSIC else None)
    for name in SOUNDS]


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
    files = list(PREFABS) + list(DOCUMENTS)
    files += [(rel, mid, material(shader_id, texture_id, colour)) for rel, mid, texture_id, colour in MATERIALS]
    for rel, mid, contents in files:
        write_json(os.path.join(assets, rel), contents)
        write_json(os.path.join(assets, rel + ".smeta"), {"data": None, "uuid": mid})
    for rel, mid, data in SIDECARS_ONLY:
        write_json(os.path.join(assets, rel + ".smeta"), {"data": data, "uuid": mid})
    write_json(os.path.join(root, "Settings", "mapSettings.json"), MAP_SETTINGS)
    write_json(os.path.join(root, "Settings", "dialogues.json"), DIALOGUES)


if __name__ == "__main__":
    main()
