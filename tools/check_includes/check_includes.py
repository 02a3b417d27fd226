#!/usr/bin/env python3
"""check_includes.py SRC_DIR: fails when the modules under SRC_DIR include one
another in a circle.

A module is a header and the sources that implement it: a .cpp belongs to the
module of the header of its own name, or of the header its name extends
(platform_posix.cpp to platform/platform.h), or else is a module of its own.
Module A depends on B when any file of A includes B's header, named from src/
or from the including file's own folder. A circle among modules is what lets a low layer reach up, unseen, into
the layers built on it."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def resolve(src, path, included):
    """The included file as a path under src: like the compiler, beside the
    including file first, then from src itself."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), included)).replace(os.sep, "/")
    return beside if os.path.isfile(os.path.join(src, beside)) else included


def modules_and_edges(src):
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    files[path] = [resolve(src, path, included) for included in INCLUDE.findall(f.read())]
    headers = {p for p in files if p.endswith(".h")}

    def module_of(path):
        if path.endswith(".h"):
            return path[:-2]
        stem = path[:-4]
        if stem + ".h" in headers:
            return stem
        # One header, several sources: platform_posix.cpp implements platform.h.
        for header in files[path]:
            if header in headers and stem.startswith(header[:-2] + "_"):
                return header[:-2]
        return stem  # a program's entry point, a module of its own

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


def main():
    if len(sys.argv) != 2:
        print("usage: check_includes.py SRC_DIR", file=sys.stderr)
        return 2
    edges = modules_and_edges(sys.argv[1])
    circle = find_circle(edges)
    if circle:
        print("include circle: " + " -> ".join(circle))
        return 1
    print(f"no include circle among {len(edges)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
