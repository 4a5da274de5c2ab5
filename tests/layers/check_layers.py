#!/usr/bin/env python3
"""Fails on a back edge between the tree's layers.

Two readings of the tree must agree with the layer order: every quoted
include of a source under one top folder, and the DEPS of every library's
CMakeLists.txt. A folder may include only its own headers and those of the
folders below it; where it includes one, some library of it must depend on a
library of that folder, so that the build's order and the code's agree.
Inside APP, one library, the includes alone keep its rooms in their order.
"""
import os
import re
import sys
from pathlib import Path

# Each layer with the layers it stands on, lowest first. merge/ needs only
# the platform, and the object model reads its link types and text table, so
# it sits below objects/.
BELOW = {
    "platform": [],
    "barcodelib": [],
    "resources": ["platform"],
    "util": ["platform", "resources"],
    "online": ["platform", "resources", "util"],
    "installer": ["platform", "resources", "util"],
    "merge": ["platform", "resources", "util"],
    "objects": ["platform", "resources", "util", "merge"],
    "images": ["platform", "resources", "util", "merge", "objects"],
    "symbols": ["platform", "resources", "util", "merge", "objects"],
    "document": ["platform", "resources", "util", "merge", "objects", "images", "symbols"],
    "framework": ["platform", "resources", "util", "merge", "objects", "images", "symbols",
                  "document"],
    "APP": ["platform", "resources", "util", "merge", "objects", "images", "symbols",
            "document", "framework", "online"],
}

# APP's rooms, each with the rooms it stands on, lowest first. The rooms
# below the frame reach it through IAppFrame, the application object the
# windows above it through IAppWindows, the label view its tools through
# IMouseTool; every unit of APP lives in a room.
APP_ROOMS = {
    "cache": [],
    "settings": [],
    "automation": [],
    "app": ["cache", "settings", "automation"],
    "views": ["cache", "settings", "automation", "app"],
    "tools": ["cache", "settings", "automation", "app", "views"],
    "catalogs": ["cache", "settings", "automation", "app"],
    "papers": ["cache", "settings", "automation", "app"],
    "panes": ["cache", "settings", "automation", "app", "views", "tools", "catalogs"],
    "frame": ["cache", "settings", "automation", "app", "views", "tools", "catalogs", "papers",
              "panes"],
    "program": ["cache", "settings", "automation", "app", "views", "tools", "catalogs", "papers",
                "panes", "frame"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LIBRARY = re.compile(r'\b(lumora_library|lumora_resources)\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)


def layer_of(relative):
    """The layer a repository path belongs to, the longest folder first."""
    best = None
    for layer in BELOW:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def tree_files(root, wanted):
    """The files of the tree whose names `wanted` accepts, not those of its
    build folders: those change under the walk while tests run beside it."""
    for top in root.iterdir():
        if top.name.startswith(("build", ".")) or not top.is_dir():
            continue
        for folder, dirs, files in os.walk(top):
            for name in files:
                if wanted(name):
                    yield Path(folder) / name


def room_of(relative):
    """APP's room of a repository path under APP/, or "" for a unit at its top."""
    parts = relative.split("/")
    return parts[1] if len(parts) > 2 else ""


def check_rooms(relative, headers):
    """The room order inside APP: a room includes only its own headers and
    those of the rooms below it."""
    problems = []
    room = room_of(relative)
    if room not in APP_ROOMS:
        where = f"room {room} of APP" if room else "APP's top"
        return [f"{relative}: in {where}, which is not in the rooms' order"]
    for header in headers:
        if layer_of(header) != "APP":
            continue
        target = room_of(header)
        if target == room:
            continue
        if target not in APP_ROOMS[room]:
            problems.append(f"{relative}: includes {header} of APP/{target or '.'}, "
                            f"above APP/{room}")
    return problems


def source_files(root):
    return tree_files(root, lambda name: name.endswith((".h", ".cpp")))


def read_libraries(root):
    """Library name -> (layer, declared dependencies)."""
    libraries = {}
    for lists in tree_files(root, lambda name: name == "CMakeLists.txt"):
        relative = lists.parent.relative_to(root).as_posix()
        if relative.startswith(("build", "tests", "bench", "tools", "uidemo")):
            continue
        layer = layer_of(relative)
        if layer is None:
            continue
        text = re.sub(r"#[^\n]*", "", lists.read_text(encoding="utf-8"))
        for kind, name, rest in LIBRARY.findall(text):
            deps = re.search(r"\bDEPS\b(.*)", rest, re.S)
            words = deps.group(1).split() if deps else []
            deps = [w for w in words if re.fullmatch(r"[A-Za-z0-9_]+", w)]
            if kind == "lumora_resources":
                deps.append("platform_ui")  # the tables' types, linked by the function
            libraries[name] = (layer, deps)
        for name, rest in re.findall(r"target_link_libraries\(\s*([A-Za-z0-9_]+)\s+(?:PUBLIC|PRIVATE|INTERFACE)([^)]*)\)", text):
            if name in libraries:
                libraries[name][1].extend(rest.split())
    return libraries


def layer_dependencies(libraries):
    """Layer -> the layers its libraries reach through their DEPS."""
    reach = {}
    for name in libraries:
        seen, todo = set(), [name]
        while todo:
            lib = todo.pop()
            if lib in seen or lib not in libraries:
                continue
            seen.add(lib)
            todo.extend(libraries[lib][1])
        layer = libraries[name][0]
        reach.setdefault(layer, set()).update(libraries[l][0] for l in seen)
    return reach


def check(root):
    problems = []
    libraries = read_libraries(root)
    reach = layer_dependencies(libraries)
    for name, (layer, deps) in sorted(libraries.items()):
        for dep in deps:
            if dep in libraries:
                dep_layer = libraries[dep][0]
                if dep_layer != layer and dep_layer not in BELOW[layer]:
                    problems.append(f"CMake: {name} ({layer}) depends on {dep} ({dep_layer})")
    for source in sorted(source_files(root)):
        relative = source.relative_to(root).as_posix()
        layer = layer_of(relative)
        if layer is None:
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        if layer == "APP":
            problems.extend(check_rooms(relative, INCLUDE.findall(text)))
        for header in INCLUDE.findall(text):
            target = layer_of(header)
            if target is None or target == layer:
                continue
            if target not in BELOW[layer]:
                problems.append(f"{relative}: includes {header} of {target}, above {layer}")
            elif target != "resources" and target not in reach.get(layer, set()):
                problems.append(f"{relative}: includes {header}, but no library of {layer} "
                                f"depends on {target}")
    return problems


def self_test():
    """The check itself must see a planted back edge, an undeclared one, an
    upward include between APP's rooms and a unit outside them."""
    import tempfile
    with tempfile.TemporaryDirectory() as temp:
        root = Path(temp)
        files = {
            "platform/core/CMakeLists.txt": "lumora_library(platform_core)",
            "platform/core/A.h": "#pragma once",
            "objects/CMakeLists.txt": "lumora_library(objects DEPS platform_core)",
            "objects/Model.h": '#include "platform/core/A.h"\n#include "framework/View.h"',
            "document/CMakeLists.txt": "lumora_library(document DEPS objects)",
            "document/Doc.cpp": '#include "symbols/Sym.h"\n#include "objects/Model.h"',
            "symbols/CMakeLists.txt": "lumora_library(symbols DEPS objects)",
            "symbols/Sym.h": "#pragma once",
            "framework/CMakeLists.txt": "lumora_library(framework DEPS APP document)",
            "framework/View.h": "#pragma once",
            "APP/CMakeLists.txt": "lumora_library(APP DEPS framework)",
            # Inside APP: the frame stands on the views, not they on it.
            "APP/frame/Frame.h": '#include "APP/views/View.h"',
            "APP/views/View.h": "#pragma once",
            "APP/views/View.cpp": '#include "APP/views/View.h"\n#include "APP/frame/Frame.h"',
            "APP/Loose.cpp": '#include "APP/views/View.h"',
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text + "\n", encoding="utf-8")
        found = check(root)
    expected = [
        "APP/Loose.cpp: in APP's top, which is not in the rooms' order",
        "APP/views/View.cpp: includes APP/frame/Frame.h of APP/frame, above APP/views",
        "CMake: framework (framework) depends on APP (APP)",
        "document/Doc.cpp: includes symbols/Sym.h, but no library of document depends on symbols",
        "objects/Model.h: includes framework/View.h of framework, above objects",
    ]
    if sorted(found) != expected:
        print("self-test: the check found", found)
        return False
    return True


def main():
    if not self_test():
        return 1
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
