#!/usr/bin/python3
"""Builds a picture tree, works out what the catalogue must list from
os.scandir and the listing rules, and compares that with catprobe.

usage: tree.py CATPROBE WORKDIR   (exit 0 when every step agrees)
"""
import json
import os
import shutil
import subprocess
import sys

PATTERNS = "*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png".split(";")


def matches(name):
    # '*' runs to the name's last '.', the rest compares without ASCII case.
    ext = os.path.splitext(name)[1]
    return ext != "" and any(ext.lower() == p[1:] for p in PATTERNS)


def title_key(title):
    # CP932 bytes, single-byte ASCII letters folded to lower case.
    out = b""
    for ch in title:
        b = ch.encode("cp932")
        out += b.lower() if len(b) == 1 else b
    return out


def listing(folder):
    # The shell enumerates in byte order of the names; hidden names and
    # dangling links are left out.
    entries = sorted(os.scandir(folder), key=lambda e: e.name.encode())
    entries = [e for e in entries
               if not e.name.startswith(".") and os.path.exists(e.path)]
    folders = [(e.name, "folder") for e in entries if e.is_dir()]
    files = [(os.path.splitext(e.name)[0], "file") for e in entries
             if not e.is_dir() and not e.name.endswith(".desktop") and matches(e.name)]
    # Stable sorts: ties keep the enumeration order.
    folders.sort(key=lambda t: title_key(t[0]))
    files.sort(key=lambda t: title_key(t[0]))
    return [list(t) for t in folders + files]


def state(folder):
    items = listing(folder)
    return {"folder": folder, "items": items, "ok": bool(items), "up": True}


def make_tree(root):
    if os.path.exists(root):
        shutil.rmtree(root)
    os.makedirs(root)
    for d in ["b", "A", "a", "Zeta", "_under", "[x]", "日本", "カタログ", "dir.jpg",
              ".hidden_dir", "empty", "sub/deeper"]:
        os.makedirs(os.path.join(root, d))
    files = ["my.photo.JPG", "b.png", "B.bmp", "c.txt", "x.jpeg", "y.tif", "z.TIFF",
             "noext", ".hidden.png", "launcher.desktop", "写真.jpg", "ｱｲ.png", "亜.png",
             "ア.bmp", "ヂ.bmp", "Ab.png", "aa.png", "file.PNG", "jpg", "x.jpg.txt",
             "sub/inner.png", "sub/readme.txt", "empty/.keep.png", "empty/notes.txt"]
    for f in files:
        with open(os.path.join(root, f), "wb") as out:
            out.write(b"\0")
    os.symlink("b", os.path.join(root, "linkdir"))
    os.symlink("b.png", os.path.join(root, "link.png"))
    os.symlink("gone", os.path.join(root, "dangling.png"))


def main():
    probe, work = sys.argv[1], sys.argv[2]
    root = os.path.join(os.path.realpath(work), "pictures")
    make_tree(root)
    steps = ["--open", "sub", "--up", "--open", "empty", "--up", "--open", "my.photo"]
    run = subprocess.run([probe, root] + steps, capture_output=True, text=True)
    got = [json.loads(line) for line in run.stdout.splitlines()]
    sub = os.path.join(root, "sub")
    empty = os.path.join(root, "empty")
    want = [state(root), state(sub), state(root), state(empty), state(root),
            {"chosen": os.path.join(root, "my.photo.JPG")}]
    if run.returncode != 0 or got != want:
        print("catprobe exit", run.returncode, run.stderr)
        for i in range(max(len(got), len(want))):
            g = got[i] if i < len(got) else None
            w = want[i] if i < len(want) else None
            if g != w:
                print("step", i, "\n got ", g, "\n want", w)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
