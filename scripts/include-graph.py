#!/usr/bin/env python3
"""Counts the include graph of src/: includes between folders, includes that point up from the
generic layers (ecs, assets, platform and the low parts of core) into the game (scene, render,
gameplay, scripting, the engine assembly), and include cycles between units (a unit is a .h and
its .cpp). Usage: scripts/include-graph.py [src-folder] [--list]"""
import os
import re
import sys
from collections import defaultdict

GAME = {"scene", "render", "gameplay", "scripting", "engine"}
GENERIC = {"ecs", "assets", "platform", "core"}
# Files of core that run the program (above everything), not part of the generic layer.
CORE_TOP = {"Application", "PlayState", "LoadingState", "Main"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder(path):
    return path.split("/")[0]


def unit(path):
    return os.path.splitext(path)[0]


def generic(path):
    top = folder(path)
    if top == "core":
        return os.path.basename(unit(path)) not in CORE_TOP
    return top in GENERIC


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "src")
    files = {}
    for root, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(root, name), src)
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    files[path] = [i for i in INCLUDE.findall(f.read())]
    known = set(files)
    matrix = defaultdict(int)
    upward = []
    edges = defaultdict(set)
    for path, includes in files.items():
        for inc in includes:
            if inc not in known:
                continue
            matrix[(folder(path), folder(inc))] += 1
            if generic(path) and not generic(inc):
                upward.append((path, inc))
            if unit(path) != unit(inc):
                edges[unit(path)].add(unit(inc))

    # Strongly connected components (Tarjan) of the unit graph.
    index, low, stack, on, sccs = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

    for v in sorted({unit(p) for p in files}):
        if v not in index:
            visit(v)

    folders = sorted({folder(p) for p in files})
    print("includes between folders (row includes column):")
    print("%-10s" % "" + "".join("%10s" % f for f in folders))
    for a in folders:
        print("%-10s" % a + "".join("%10s" % (matrix[(a, b)] or ".") for b in folders))
    print()
    print("upward includes (generic layer -> game): %d" % len(upward))
    by_file = defaultdict(int)
    for path, _ in upward:
        by_file[path] += 1
    for path, n in sorted(by_file.items(), key=lambda kv: -kv[1]):
        print("  %3d  %s" % (n, path))
        if listing:
            for p, inc in upward:
                if p == path:
                    print("         -> %s" % inc)
    print()
    print("include cycles between units: %d (%d units)" % (len(sccs), sum(len(c) for c in sccs)))
    for comp in sccs:
        print("  " + ", ".join(comp))
    print()
    print("files: %d, lines: %d" % (len(files), sum(
        sum(1 for _ in open(os.path.join(src, p), encoding="utf-8")) for p in files)))


if __name__ == "__main__":
    main()
