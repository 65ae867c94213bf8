#!/usr/bin/env python3
"""Makes the images, sounds and models of the sample game.

"game/Engine Assets/Textures": the three splash images (school logo, sound logo, title card), the
split-sum BRDF lookup table and the four post-effect textures. "game/Game Assets": the default
texture, the three UI atlases, the title card again, the world textures and sprite sheets of the
maps, the sound effects and music ("Audio", 16-bit mono WAV), and the unit plane and
inward-facing cube models (written as OBJ, converted to FBX with the assimp tool). Everything is
drawn or synthesised here from code and comes out the same on every run.
Usage: make-sample-art.py [game folder]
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
    """pixels: function (x, y) -> (r, g, b, a) floats in 0..1, y counted from the top row."""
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
    """The unit quad: -0.5..0.5 in x and y, facing +z, towards the game's camera and lights."""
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


def write_png_y_up(path, width, height, pixels):
    """write_png with y counted from the bottom row."""
    write_png(path, width, height, lambda x, y: pixels(x, height - 1 - y))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def sky(path, width, height, bottom, top, stars, seed):
    """A backdrop: a vertical gradient (y up) with dim stars in its upper two thirds."""
    rng = random.Random(seed)
    points = {(rng.randrange(width), rng.randrange(height // 3, height)) for _ in range(stars)}

    def pixel(x, y):
        c = mix(bottom, top, y / (height - 1))
        if (x, y) in points:
            c = mix(c, (0.75, 0.78, 0.85), 0.8)
        return (c[0], c[1], c[2], 1.0)

    write_png_y_up(path, width, height, pixel)


def ground(path, width, height, top, soil):
    """A ground strip (y up): a band of grass or moss along the top edge over layered soil; all
    features run along x, so the texture may be stretched sideways."""
    def pixel(_x, y):
        t = y / (height - 1)
        if t > 0.78:
            c = mix(top, tuple(v * 1.25 for v in top), (t - 0.78) / 0.22)
        else:
            layer = 0.9 + 0.1 * math.sin(y * 1.7)
            c = tuple(v * layer * (0.75 + 0.25 * t) for v in soil)
        return (min(1.0, c[0]), min(1.0, c[1]), min(1.0, c[2]), 1.0)

    write_png_y_up(path, width, height, pixel)


def block(path, size, colour, edge):
    """A square block with a darker rim and a lighter upper face (y up)."""
    def pixel(x, y):
        d = min(x, y, size - 1 - x, size - 1 - y) / (size * 0.5)
        rim = smoothstep(0.0, 0.12, d)
        c = mix(edge, colour, rim)
        c = tuple(v * (0.85 + 0.15 * y / (size - 1)) for v in c)
        return (c[0], c[1], c[2], 1.0)

    write_png_y_up(path, size, size, pixel)


def gem(path, size, colour, glow):
    """A cut gem: a diamond with facets and a soft glow around it, on a transparent field."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        u, v = (x - c) / c, (y - c) / c
        d = abs(u) / 0.6 + abs(v) / 0.9
        if d <= 1.0:
            facet = 0.75 + 0.25 * (1.0 if u * v > 0 else 0.6) + 0.2 * (1.0 - d)
            col = tuple(min(1.0, k * facet) for k in colour)
            return (col[0], col[1], col[2], 1.0)
        a = glow * (1.0 - smoothstep(1.0, 1.6, d))
        return (colour[0], colour[1], colour[2], a)

    write_png_y_up(path, size, size, pixel)


def pinwheel(path, size, paper, fold, rim):
    """A paper pinwheel seen from the front (y up): four opaque blades swirling around a wooden
    pin, each reaching out to a tip at its spoke and curling back in over the next quarter turn,
    one half paper and one half the fold's shade, with a dark rim; transparent around. No glow:
    scenery, unlike the gems."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        u, v = (x - c) / c, (y - c) / c
        r = math.hypot(u, v)
        if r < 0.12:
            return (0.45, 0.30, 0.18, 1.0)
        t = (math.atan2(v, u) % (math.pi / 2)) / (math.pi / 2)  # 0 at a spoke, 1 at the next
        reach = 0.98 - 0.75 * t
        if r > reach:
            return (0.0, 0.0, 0.0, 0.0)
        col = paper if t > 0.5 else fold
        if reach - r < 0.06 or t < 0.03:
            col = rim
        return (col[0], col[1], col[2], 1.0)

    write_png_y_up(path, size, size, pixel)


def moon(path, size):
    """A pale full moon with grey seas and a faint halo, on a transparent field (y up)."""
    c = (size - 1) / 2.0
    seas = [(-0.3, 0.2, 0.28), (0.25, -0.15, 0.22), (0.1, 0.45, 0.15)]

    def pixel(x, y):
        u, v = (x - c) / c, (y - c) / c
        r = math.hypot(u, v)
        if r <= 0.8:
            shade = 0.92 - 0.12 * r
            for su, sv, sr in seas:
                if math.hypot(u - su, v - sv) < sr:
                    shade -= 0.12
            return (shade, shade, shade * 0.95, 1.0)
        return (0.9, 0.9, 0.85, 0.35 * (1.0 - smoothstep(0.8, 1.0, r)))

    write_png_y_up(path, size, size, pixel)


def goal_flag(path, width, height):
    """A pole with an orange pennant (y up)."""
    def pixel(x, y):
        u, v = x / (width - 1), y / (height - 1)
        if 0.12 <= u <= 0.24:
            return (0.85, 0.85, 0.80, 1.0)
        if v > 0.55 and u > 0.24 and (u - 0.24) < (1.0 - abs(v - 0.77) / 0.22) * 0.76:
            return (0.98, 0.55, 0.18, 1.0)
        return (0.0, 0.0, 0.0, 0.0)

    write_png_y_up(path, width, height, pixel)


def sprite_sheet(path, frame, frames, draw):
    """One row of square frames; draw(frame index, x, y) -> rgba with y up and (0, 0) the frame's
    lower-left pixel."""
    write_png_y_up(path, frame * frames, frame, lambda x, y: draw(x // frame, x % frame, y))


def hero(pose, phase):
    """The player: a round body with a scarf, eyes and two feet. pose: "idle" (phase: breath),
    "walk" (phase: stride) or "jump" (phase: rise or fall). Returns draw(x, y) on 32 x 32, y up."""
    lift = {"idle": 0.0, "walk": abs(math.sin(phase * math.pi / 2)) * 1.5, "jump": 3.0}[pose]
    squash = {"idle": 1.0 + 0.04 * phase, "walk": 1.0, "jump": 1.12 if phase == 0 else 0.94}[pose]
    stride = {"idle": 0.0, "walk": math.sin(phase * math.pi / 2) * 4.0, "jump": 2.5}[pose]
    cx, cy = 16.0, 14.0 + lift

    def draw(x, y):
        px, py = x + 0.5, y + 0.5
        # Feet.
        for side in (-1, 1):
            fx = cx + side * 4.0 + (stride if side > 0 else -stride) * (0.5 if pose == "jump" else 1.0) * side
            fy = 3.0 + lift * (0.4 if pose == "jump" else 0.0)
            if abs(px - fx) <= 2.5 and abs(py - fy) <= 1.6:
                return (0.28, 0.20, 0.16, 1.0)
        dx, dy = (px - cx) / 9.5, (py - cy) / (9.5 * squash)
        r = math.hypot(dx, dy)
        if r <= 1.0:
            if abs(dy + 0.15) < 0.16 and r > 0.2:
                return (0.86, 0.22, 0.20, 1.0)  # scarf
            for ex in (-0.35, 0.35):
                if math.hypot(dx - ex - 0.12, dy - 0.3) < 0.13:
                    return (0.08, 0.08, 0.12, 1.0)
            shade = 0.8 + 0.2 * (dy + 1.0) / 2.0
            return (0.36 * shade, 0.62 * shade, 0.92 * shade, 1.0)
        return (0.0, 0.0, 0.0, 0.0)

    return draw


def wisp(phase):
    """The cave wisp: a glowing orb with a trailing tail; draw(x, y) on 32 x 32, y up."""
    def draw(x, y):
        dx, dy = (x + 0.5 - 18.0) / 16.0, (y + 0.5 - 16.0) / 16.0
        r = math.hypot(dx, dy)
        core = 1.0 - smoothstep(0.25 + 0.05 * phase, 0.45 + 0.05 * phase, r)
        tail = max(0.0, 1.0 - abs(dy) / (0.25 * (1.0 + dx))) * smoothstep(0.0, -0.9, dx) * 0.7 if dx < 0 else 0.0
        a = max(core, tail * (1.0 - smoothstep(0.6, 1.0, -dx)))
        if a <= 0.02:
            return (0.0, 0.0, 0.0, 0.0)
        return (0.55 + 0.45 * core, 0.95, 0.75 + 0.25 * core, a)

    return draw


def write_wav(path, rate, samples):
    """16-bit mono PCM from floats in -1..1."""
    import wave
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32000)) for v in samples))


def tone(rate, seconds, frequency, volume=0.5, shape="sine", slide=0.0, attack=0.005, release=0.05):
    """A note with a linear pitch slide (Hz per second) and a short attack and release."""
    out, phase = [], 0.0
    n = int(rate * seconds)
    for i in range(n):
        t = i / rate
        phase += (frequency + slide * t) / rate
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2.0 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        env = min(1.0, t / attack if attack > 0 else 1.0, (seconds - t) / release if release > 0 else 1.0)
        out.append(v * volume * max(0.0, env))
    return out


def noise_burst(rate, seconds, seed, volume=0.4):
    rng = random.Random(seed)
    n = int(rate * seconds)
    return [rng.uniform(-1.0, 1.0) * volume * (1.0 - i / n) ** 3 for i in range(n)]


def overlay(length, *parts):
    """Sums (offset in samples, samples) parts into a buffer of the given length."""
    out = [0.0] * length
    for offset, part in parts:
        for i, v in enumerate(part):
            if 0 <= offset + i < length:
                out[offset + i] += v
    return out


def theme(rate, notes, beat, bass, wave_shape, volume):
    """A looping tune: one melody note per beat over a bass note per bar of four beats."""
    step = int(rate * beat)
    length = step * len(notes)
    parts = []
    for i, note in enumerate(notes):
        if note:
            parts.append((i * step, tone(rate, beat * 0.9, 440.0 * 2 ** ((note - 69) / 12.0), volume, wave_shape,
                                         release=beat * 0.5)))
    for i, note in enumerate(bass):
        parts.append((i * step * 4, tone(rate, beat * 3.8, 440.0 * 2 ** ((note - 69) / 12.0), volume * 0.6, "sine",
                                         attack=0.05, release=beat)))
    return overlay(length, *parts)


def sounds(folder):
    rate = 22050
    write_wav(os.path.join(folder, "jump.wav"), rate, tone(rate, 0.18, 330.0, 0.45, "square", slide=2400.0))
    write_wav(os.path.join(folder, "pickup.wav"), rate,
              overlay(int(rate * 0.3), (0, tone(rate, 0.12, 988.0, 0.4)), (int(rate * 0.09), tone(rate, 0.2, 1319.0, 0.4))))
    write_wav(os.path.join(folder, "click.wav"), rate, tone(rate, 0.05, 1500.0, 0.4, "triangle", release=0.03))
    write_wav(os.path.join(folder, "goal.wav"), rate,
              overlay(int(rate * 0.7), *[(int(rate * 0.12 * k), tone(rate, 0.4 if k == 2 else 0.15, f, 0.35, "triangle"))
                                         for k, f in enumerate((784.0, 988.0, 1175.0))]))
    write_wav(os.path.join(folder, "sparkle.wav"), rate,
              overlay(int(rate * 0.8), (0, noise_burst(rate, 0.8, 3, 0.25)),
                      *[(int(rate * k * 0.08), tone(rate, 0.15, 1760.0 + 220.0 * k, 0.2)) for k in range(6)]))
    # C major/A minor walk for the meadow and menu; a slow low line for the caverns.
    meadow = [72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 0]
    write_wav(os.path.join(folder, "theme.wav"), rate, theme(rate, meadow, 0.25, [48, 53, 48, 55], "triangle", 0.25))
    caverns = [57, 0, 60, 0, 64, 0, 62, 0, 57, 0, 55, 0, 57, 0, 0, 0]
    write_wav(os.path.join(folder, "caverns.wav"), rate, theme(rate, caverns, 0.3, [45, 41, 43, 45], "sine", 0.25))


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
    title_card(os.path.join(textures, "pellitrove.png"), 512)  # the UI's own handle of the title card
    sky(os.path.join(textures, "night.png"), 64, 64, (0.10, 0.10, 0.22), (0.02, 0.02, 0.08), 40, 13)
    sky(os.path.join(textures, "day.png"), 64, 64, (0.55, 0.70, 0.82), (0.20, 0.32, 0.55), 0, 1)
    sky(os.path.join(textures, "cave.png"), 64, 64, (0.16, 0.11, 0.10), (0.07, 0.05, 0.08), 25, 17)
    ground(os.path.join(textures, "grass.png"), 16, 32, (0.30, 0.62, 0.22), (0.42, 0.29, 0.18))
    ground(os.path.join(textures, "moss.png"), 16, 32, (0.25, 0.42, 0.30), (0.30, 0.27, 0.26))
    block(os.path.join(textures, "stone.png"), 32, (0.50, 0.50, 0.55), (0.25, 0.24, 0.28))
    block(os.path.join(textures, "wood.png"), 32, (0.62, 0.44, 0.26), (0.35, 0.23, 0.12))
    sky(os.path.join(textures, "soil.png"), 64, 64, (0.14, 0.10, 0.06), (0.30, 0.21, 0.13), 0, 3)
    moon(os.path.join(textures, "moon.png"), 64)
    pinwheel(os.path.join(textures, "pinwheel.png"), 64, (0.86, 0.88, 0.92), (0.45, 0.58, 0.78), (0.22, 0.26, 0.36))
    gem(os.path.join(textures, "gem.png"), 32, (1.0, 0.82, 0.25), 0.5)
    gem(os.path.join(textures, "crystal.png"), 64, (0.45, 0.90, 1.0), 0.6)
    goal_flag(os.path.join(textures, "flag.png"), 32, 64)
    sprite_sheet(os.path.join(textures, "hero_idle.png"), 32, 2, lambda f, x, y: hero("idle", f)(x, y))
    sprite_sheet(os.path.join(textures, "hero_walk.png"), 32, 4, lambda f, x, y: hero("walk", f)(x, y))
    sprite_sheet(os.path.join(textures, "hero_jump.png"), 32, 2, lambda f, x, y: hero("jump", f)(x, y))
    sprite_sheet(os.path.join(textures, "wisp.png"), 32, 2, lambda f, x, y: wisp(f)(x, y))

    audio = os.path.join(game, "Game Assets", "Audio")
    os.makedirs(audio, exist_ok=True)
    sounds(audio)

    models = os.path.join(game, "Game Assets", "Models")
    os.makedirs(models, exist_ok=True)
    fbx_from_obj(plane_obj, os.path.join(models, "plane.fbx"))
    fbx_from_obj(inverse_cube_obj, os.path.join(models, "inverseCube.fbx"))


if __name__ == "__main__":
    main()
