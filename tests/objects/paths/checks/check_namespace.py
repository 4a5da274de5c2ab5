#!/usr/bin/python3
"""Namespace enumeration of pathprobe against os.scandir on a temporary tree
with Japanese, hidden and linked names and a launcher: names starting with
"." are hidden, links are followed, dangling ones left out, byte order;
folders FOLDER|FILESYSTEM, files FILESYSTEM, ".desktop" files also LINK."""
import json
import os
import subprocess
import sys
import tempfile

FOLDER, FILESYSTEM, LINK = 0x20000000, 0x40000000, 0x00010000
probe = sys.argv[1]


def expected(folder):
    rows = []
    for entry in os.scandir(folder):
        if entry.name.startswith("."):
            continue
        try:
            is_dir = entry.is_dir(follow_symlinks=True)
            os.stat(entry.path)
        except OSError:
            continue  # dangling
        attrs = FILESYSTEM | (FOLDER if is_dir else 0)
        if not is_dir and entry.name.endswith(".desktop"):
            attrs |= LINK
        rows.append([entry.name, attrs])
    rows.sort(key=lambda r: r[0].encode())
    return rows


def run(*args):
    return json.loads(subprocess.run([probe, *args], check=True, capture_output=True,
                                     text=True).stdout)


failures = 0
with tempfile.TemporaryDirectory() as root:
    tree = os.path.join(root, "ツリー")
    os.makedirs(os.path.join(tree, "写真", "2024"))
    os.makedirs(os.path.join(tree, ".config"))
    for name in ["b.txt", "A.TXT", "表.qvd", ".profile", "app.desktop", "x y.png", "a*b.png"]:
        with open(os.path.join(tree, name), "w") as f:
            f.write(name)
    os.symlink(os.path.join(tree, "写真"), os.path.join(tree, "link-folder"))
    os.symlink(os.path.join(tree, "b.txt"), os.path.join(tree, "link-file"))
    os.symlink(os.path.join(tree, "gone"), os.path.join(tree, "dangling"))

    for folder in [tree, os.path.join(tree, "写真"), os.path.join(tree, "link-folder")]:
        got = run("enum", folder)
        want = expected(folder)
        if got != want:
            print(f"enum {folder}:\n  got  {got}\n  want {want}")
            failures += 1

    # Round trip: the last item's parsing name is the path, names follow the components.
    target = os.path.join(tree, "写真", "2024")
    got = run("ns", target)
    if got.get("parsing") != target or got["names"][-3:] != ["ツリー", "写真", "2024"]:
        print(f"ns {target}: {got}")
        failures += 1
    got = run("ns", os.path.join(tree, "missing"))
    if "error" not in got:
        print(f"ns of a missing path: {got}")
        failures += 1
print(f"{failures} differences")
sys.exit(1 if failures else 0)
