#!/usr/bin/env python3
"""check_includes.py SRC_DIR [TOOLS_DIR]: fails when the modules include one
another in a circle, or when a module includes one on a higher floor without
being named in ALLOWED_UPWARD.

A module is a header and the sources that implement it: a .cpp belongs to the
module of the first header it includes when that header lies in its own
folder (a source includes the header it implements first), or else is a module
of its own (a program's entry point). Module A depends on B when any file of A
includes B's header, named from the root or from the including file's folder.

Each folder of SRC_DIR is a floor, in FLOORS order from the bottom; the
programs of TOOLS_DIR (include paths from TOOLS_DIR, then SRC_DIR) stand on the
top floor. A module may include its own floor and those below. An arrow up a
floor lets a low layer reach, unseen, into the layers built on it."""

import os
import re
import sys

FLOORS = ["platform", "board", "movegen", "eval", "search", "uci", "tools"]

# Arrows up a floor that are known and meant, as (from module, to module):
# none today.
ALLOWED_UPWARD = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_files(root, prefix):
    """{path: [included names as written]} for the .h and .cpp files under
    root, each path named prefix + its path under root."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8") as f:
                    files[prefix + os.path.relpath(full, root).replace(os.sep, "/")] = INCLUDE.findall(f.read())
    return files


def resolve(path, included, known, prefixes):
    """The included file as a named path: like the compiler, beside the
    including file first, then from each include root in turn."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), included)).replace(os.sep, "/")
    for candidate in [beside] + [p + included for p in prefixes]:
        if candidate in known:
            return candidate
    return included


def floor_of(module):
    top = "tools" if module.startswith("tools/") else module.split("/")[0]
    return FLOORS.index(top) if top in FLOORS else None


def modules_and_edges(src, tools=None):
    files = read_files(src, "")
    if tools:
        files.update(read_files(tools, "tools/"))
    for path in files:
        roots = ["tools/", ""] if path.startswith("tools/") else [""]
        files[path] = [resolve(path, included, files, roots) for included in files[path]]
    headers = {p for p in files if p.endswith(".h")}

    def module_of(path):
        if path.endswith(".h"):
            return path[:-2]
        own = [h for h in files[path] if h in headers]
        if own and os.path.dirname(own[0]) == os.path.dirname(path):
            return own[0][:-2]
        return path[:-4]  # a program's entry point, a module of its own

    edges = {}
    for path, includes in files.items():
        here = module_of(path)
        edges.setdefault(here, set())
        for included in includes:
            if included in headers and included[:-2] != here:
                edges[here].add(included[:-2])
    return edges


def find_circle(edges):
    state = {}  # 1 on the current path, 2 finished
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                circle = visit(nxt)
                if circle:
                    return circle
        path.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            circle = visit(node)
            if circle:
                return circle
    return None


def floor_faults(edges):
    faults = []
    for here in sorted(edges):
        if floor_of(here) is None:
            faults.append(f"no floor for {here} (floors: {', '.join(FLOORS)})")
            continue
        for there in sorted(edges[here]):
            below = floor_of(there)
            if below is not None and below > floor_of(here) and (here, there) not in ALLOWED_UPWARD:
                faults.append(f"include up a floor: {here} -> {there}")
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: check_includes.py SRC_DIR [TOOLS_DIR]", file=sys.stderr)
        return 2
    edges = modules_and_edges(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None)
    faults = floor_faults(edges)
    # Each circle found, then its first arrow set aside to look for the next.
    rest = {m: set(e) for m, e in edges.items()}
    circles = []
    while (circle := find_circle(rest)) is not None:
        circles.append("include circle: " + " -> ".join(circle))
        rest[circle[0]].discard(circle[1])
    faults = circles + faults
    stale = sorted(a for a in ALLOWED_UPWARD if a[1] not in edges.get(a[0], ()))
    faults += [f"allowed but no longer included: {a} -> {b}" for a, b in stale]
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"no include circle and no arrow up a floor among {len(edges)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
