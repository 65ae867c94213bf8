#!/usr/bin/env python3
"""Makes the images and models of the sample game that the engine looks up by name.

"game/Engine Assets/Textures": the three splash images (school logo, sound logo, title card), the
split-sum BRDF lookup table and the four post-effect textures. "game/Game Assets": the default
texture, the three UI atlases, and the unit plane and inward-facing cube models (written as OBJ,
converted to FBX with the assimp tool). Everything is drawn here from code and comes out the same
on every run. Usage: make-sample-art.py [game folder]
"""
import math
import os
import subprocess
import tempfile
import random
import re
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: function (x, y) -> (r, g, b, a) floats in 0..1."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            for c in pixels(x, y):
                rows.append(max(0, min(255, int(round(c * 255.0)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# A 5 x 7 pixel font for the few letters the logos spell.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def text_mask(text, cell):
    """Returns (width, height, inside(x, y)) of the text drawn with square cells of `cell` pixels."""
    advance = 6 * cell
    width = advance * len(text) - cell
    height = 7 * cell

    def inside(x, y):
        if x < 0 or y < 0 or x >= width or y >= height:
            return False
        glyph = GLYPHS[text[x // advance]]
        gx = (x % advance) // cell
        if gx >= 5:
            return False
        return glyph[y // cell][gx] == "1"

    return width, height, inside


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3.0 - 2.0 * t)


def banner(path, width, height, text, cell, colour, accent):
    """A logo: the text centred on a transparent field, with an accent bar under it."""
    tw, th, inside = text_mask(text, cell)
    ox, oy = (width - tw) // 2, (height - th) // 2 - cell
    bar_top, bar_bottom = oy + th + cell, oy + th + 2 * cell

    def pixel(x, y):
        if inside(x - ox, y - oy):
            shade = 0.85 + 0.15 * (1.0 - (y - oy) / th)
            return (colour[0] * shade, colour[1] * shade, colour[2] * shade, 1.0)
        if bar_top <= y < bar_bottom and ox <= x < ox + tw:
            fade = math.sin(math.pi * (x - ox) / tw)
            return (accent[0], accent[1], accent[2], fade)
        return (0.0, 0.0, 0.0, 0.0)

    write_png(path, width, height, pixel)


def title_card(path, size):
    """The game's title card: a ring around a stylised V on a transparent field."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = (x - c) / c, (y - c) / c
        r = math.hypot(dx, dy)
        ring = smoothstep(0.80, 0.83, r) * (1.0 - smoothstep(0.90, 0.93, r))
        # The V: two strokes meeting at the bottom.
        u, v = dx, dy
        stroke = 0.0
        if -0.45 <= v <= 0.5:
            centre = 0.5 * (0.5 - v) * 0.95
            for side in (-1.0, 1.0):
                d = abs(u - side * centre)
                stroke = max(stroke, 1.0 - smoothstep(0.07, 0.09, d))
        glow = 0.25 * (1.0 - smoothstep(0.0, 0.8, r))
        a = max(ring, stroke, glow)
        if a <= 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        gold = (0.95, 0.78, 0.42)
        blue = (0.45, 0.65, 0.95)
        w = max(ring, stroke)
        col = tuple(gold[i] * w + blue[i] * (1.0 - w) for i in range(3))
        return (col[0], col[1], col[2], a)

    write_png(path, size, size, pixel)


def radical_inverse(i):
    i = ((i << 16) | (i >> 16)) & 0xFFFFFFFF
    i = ((i & 0x55555555) << 1) | ((i & 0xAAAAAAAA) >> 1)
    i = ((i & 0x33333333) << 2) | ((i & 0xCCCCCCCC) >> 2)
    i = ((i & 0x0F0F0F0F) << 4) | ((i & 0xF0F0F0F0) >> 4)
    i = ((i & 0x00FF00FF) << 8) | ((i & 0xFF00FF00) >> 8)
    return i * 2.3283064365386963e-10


def brdf_lut(path, size, samples):
    """Split-sum GGX environment BRDF: red = scale, green = bias of F0; x = N.V, y = roughness."""
    points = [(i / samples, radical_inverse(i)) for i in range(samples)]
    table = {}
    for py in range(size):
        roughness = (py + 0.5) / size
        a = roughness * roughness
        k = a / 2.0
        for px in range(size):
            nv = (px + 0.5) / size
            vx, vz = math.sqrt(1.0 - nv * nv), nv
            scale = bias = 0.0
            for u1, u2 in points:
                phi = 2.0 * math.pi * u1
                cos_t = math.sqrt((1.0 - u2) / (1.0 + (a * a - 1.0) * u2))
                sin_t = math.sqrt(1.0 - cos_t * cos_t)
                hx, hz = sin_t * math.cos(phi), cos_t
                vh = vx * hx + vz * hz
                lz = 2.0 * vh * hz - vz
                if lz <= 0.0:
                    continue
                nh = hz
                g = (nv / (nv * (1 - k) + k)) * (lz / (lz * (1 - k) + k))
                g_vis = g * max(vh, 0.0) / (nh * nv)
                fc = (1.0 - max(vh, 0.0)) ** 5
                scale += (1.0 - fc) * g_vis
                bias += fc * g_vis
            table[(px, py)] = (scale / samples, bias / samples)
    # Row 0 of the image is the top: roughness grows upwards.
    write_png(path, size, size, lambda x, y: (*table[(x, size - 1 - y)], 0.0, 1.0))


def vignette(path, size):
    c = (size - 1) / 2.0

    def pixel(x, y):
        r = math.hypot((x - c) / c, (y - c) / c) / math.sqrt(2.0)
        v = 1.0 - smoothstep(0.45, 1.0, r)
        return (v, v, v, 1.0)

    write_png(path, size, size, pixel)


def ramp(path, width, height):
    def pixel(x, _y):
        t = x / (width - 1)
        return (t, t, t, smoothstep(0.0, 0.15, t) * (1.0 - smoothstep(0.85, 1.0, t)))

    write_png(path, width, height, pixel)


def soft_spots(path, size, count, seed, radius, strength):
    rng = random.Random(seed)
    spots = [(rng.random() * size, rng.random() * size, radius * (0.3 + rng.random()), rng.random())
             for _ in range(count)]

    def pixel(x, y):
        v = 0.0
        for sx, sy, sr, sw in spots:
            d2 = (x - sx) ** 2 + (y - sy) ** 2
            if d2 < 9.0 * sr * sr:
                v += strength * sw * math.exp(-d2 / (sr * sr))
        v = min(1.0, v)
        return (v, v, v, 1.0)

    write_png(path, size, size, pixel)


def solid(path, size, colour):
    write_png(path, size, size, lambda _x, _y: colour)


def ui_atlas(path, size, cells, seed, tint):
    """A UI atlas: a grid of rounded panels and buttons with soft borders."""
    rng = random.Random(seed)
    cell = size // cells
    looks = [(rng.uniform(0.6, 1.0), rng.uniform(0.08, 0.2)) for _ in range(cells * cells)]

    def pixel(x, y):
        cx, cy = x // cell, y // cell
        bright, radius = looks[cy * cells + cx]
        u = (x % cell + 0.5) / cell * 2.0 - 1.0
        v = (y % cell + 0.5) / cell * 2.0 - 1.0
        # Distance to a rounded square of half-size 0.85.
        qx, qy = max(abs(u) - 0.85 + radius, 0.0), max(abs(v) - 0.85 + radius, 0.0)
        d = math.hypot(qx, qy) - radius
        inside = 1.0 - smoothstep(-0.02, 0.02, d)
        border = 1.0 - smoothstep(0.0, 0.06, abs(d + 0.06))
        shade = bright * (0.75 + 0.25 * (1.0 - (v + 1.0) / 2.0))
        col = tuple(min(1.0, tint[i] * shade + border * 0.35) for i in range(3))
        return (col[0], col[1], col[2], inside)

    write_png(path, size, size, pixel)


def write_obj(path, positions, uvs, normals, faces):
    with open(path, "w") as f:
        for p in positions:
            f.write("v %g %g %g\n" % p)
        for t in uvs:
            f.write("vt %g %g\n" % t)
        for n in normals:
            f.write("vn %g %g %g\n" % n)
        for face in faces:
            f.write("f " + " ".join("%d/%d/%d" % corner for corner in face) + "\n")


def plane_obj(path):
    """The unit quad: -0.5..0.5 in x and y, facing +z."""
    write_obj(path, [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0)],
              [(0, 0), (1, 0), (1, 1), (0, 1)], [(0, 0, 1)],
              [[(1, 1, 1), (2, 2, 1), (3, 3, 1)], [(1, 1, 1), (3, 3, 1), (4, 4, 1)]])


def inverse_cube_obj(path):
    """A cube of edge 2 around the origin whose faces and normals point inwards."""
    positions = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    index = {p: i + 1 for i, p in enumerate(positions)}
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    normals, faces = [], []
    for axis in range(3):
        for side in (-1, 1):
            normal = [0, 0, 0]
            normal[axis] = -side  # inwards
            normals.append(tuple(normal))
            a, b = [i for i in range(3) if i != axis]
            corners = []
            for ua, ub in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0, 0, 0]
                p[axis], p[a], p[b] = side, ua, ub
                corners.append(index[tuple(p)])
            # Wind the face so that it is front-facing from inside the cube.
            if side * (1 if (a, b) in ((1, 2), (2, 0), (0, 1)) else -1) > 0:
                corners.reverse()
            n = len(normals)
            faces.append([(corners[0], 1, n), (corners[1], 2, n), (corners[2], 3, n)])
            faces.append([(corners[0], 1, n), (corners[2], 3, n), (corners[3], 4, n)])
    write_obj(path, positions, uvs, normals, faces)


def fbx_from_obj(make_obj, path):
    """ASCII FBX (the binary form of this assimp tool does not read back); the creation time the
    tool writes is fixed, so that the file does not change from run to run."""
    with tempfile.TemporaryDirectory() as tmp:
        obj = os.path.join(tmp, "model.obj")
        make_obj(obj)
        subprocess.run(["assimp", "export", obj, path, "-ffbxa"], check=True, stdout=subprocess.DEVNULL)
    with open(path) as f:
        text = f.read()
    fixed = {"Year": 2026, "Month": 1, "Day": 1, "Hour": 0, "Minute": 0, "Second": 0, "Millisecond": 0}
    for key, value in fixed.items():
        text = re.sub(r"(\t\t%s: )\d+" % key, r"\g<1>%d" % value, text, count=1)
    with open(path, "w") as f:
        f.write(text)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game")
    out = os.path.join(game, "Engine Assets", "Textures")
    os.makedirs(out, exist_ok=True)
    banner(os.path.join(out, "orrestal.png"), 1140, 275, "ORRESTAL", 16, (0.92, 0.93, 0.96), (0.40, 0.62, 0.95))
    banner(os.path.join(out, "Fmod.png"), 760, 200, "SOUND BY OPENAL", 7, (0.95, 0.95, 0.95), (0.95, 0.55, 0.25))
    title_card(os.path.join(out, "pellitrove.png"), 512)
    brdf_lut(os.path.join(out, "brdf.png"), 128, 64)
    vignette(os.path.join(out, "vignette.png"), 256)
    ramp(os.path.join(out, "ramp_texture_faded.png"), 256, 4)
    soft_spots(os.path.join(out, "LensDirt.png"), 256, 60, 7, 10.0, 0.35)
    soft_spots(os.path.join(out, "droplet.png"), 128, 12, 11, 6.0, 0.8)

    textures = os.path.join(game, "Game Assets", "Textures")
    os.makedirs(textures, exist_ok=True)
    solid(os.path.join(textures, "default.png"), 8, (1.0, 1.0, 1.0, 1.0))
    ui_atlas(os.path.join(textures, "ui_game.png"), 256, 4, 3, (0.55, 0.70, 0.95))
    ui_atlas(os.path.join(textures, "ui_game_2.png"), 256, 4, 5, (0.95, 0.75, 0.45))
    ui_atlas(os.path.join(textures, "ui_hud.png"), 256, 2, 9, (0.60, 0.90, 0.60))

    models = os.path.join(game, "Game Assets", "Models")
    os.makedirs(models, exist_ok=True)
    fbx_from_obj(plane_obj, os.path.join(models, "plane.fbx"))
    fbx_from_obj(inverse_cube_obj, os.path.join(models, "inverseCube.fbx"))


if __name__ == "__main__":
    main()
