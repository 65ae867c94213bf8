#!/usr/bin/env python3
"""The include graph of src/ held against the floor table (src/floors.txt): includes between rooms,
includes that run upward (from a room to a room on a higher floor), and include cycles between
units (a unit is a .h and its .cpp), those that cross rooms named apart. Exits with 1 when an
include runs upward, so CI fails on it.
Usage: scripts/include-graph.py [src-folder] [--list]"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_floors(src):
    """The floor of each room, 0 for the ground, from src/floors.txt."""
    floors = {}
    with open(os.path.join(src, "floors.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            height = len(set(floors.values()))
            for room in line:
                if room in floors:
                    sys.exit("floors.txt: room %s listed twice" % room)
                floors[room] = height
    return floors


def room_of(path, floors):
    """The room of the longest folder in the floor table that holds the file."""
    parts = path.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        room = "/".join(parts[:n])
        if room in floors:
            return room
    return None


def unit(path):
    return os.path.splitext(path)[0]


def cycles(edges, nodes):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []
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
                found.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    floors = read_floors(src)
    files = {}
    for root, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    files[path] = INCLUDE.findall(f.read())
    outside = sorted(p for p in files if room_of(p, floors) is None)
    rooms = {p: room_of(p, floors) for p in files}
    matrix = defaultdict(int)
    upward = []
    edges = defaultdict(set)
    for path, includes in files.items():
        for inc in includes:
            if inc not in files:
                continue
            a, b = rooms[path], rooms[inc]
            matrix[(a, b)] += 1
            if a and b and floors[b] > floors[a]:
                upward.append((path, inc))
            if unit(path) != unit(inc):
                edges[unit(path)].add(unit(inc))

    order = sorted({r for r in rooms.values() if r}, key=lambda r: (floors[r], r))
    width = max(len(r) for r in order) + 2
    print("includes between rooms (row includes column), rooms by floor:")
    print(" " * width + "".join("%*s" % (width, r) for r in order))
    for a in order:
        print("%-*s" % (width, a) + "".join("%*s" % (width, matrix[(a, b)] or ".") for b in order))
    print()
    print("upward includes (to a higher floor): %d" % len(upward))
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
    found = cycles(edges, {unit(p) for p in files})
    across = [c for c in found if len({rooms[next(p for p in files if unit(p) == u)] for u in c}) > 1]
    print("include cycles between units: %d (%d units), %d of them across rooms" % (
        len(found), sum(len(c) for c in found), len(across)))
    for comp in found:
        print("  %s%s" % ("(across rooms) " if comp in across else "", ", ".join(comp)))
    print()
    print("files: %d, lines: %d" % (len(files), sum(
        sum(1 for _ in open(os.path.join(src, p), encoding="utf-8")) for p in files)))
    if outside:
        print("files in no room of the floor table: " + ", ".join(outside))
    return 1 if upward or outside else 0


if __name__ == "__main__":
    sys.exit(main())
