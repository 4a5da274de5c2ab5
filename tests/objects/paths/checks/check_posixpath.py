#!/usr/bin/python3
"""Path parts of pathprobe against Python's posixpath on generated paths
(no repeated '/', no name starting with '.')."""
import json
import posixpath
import random
import subprocess
import sys

probe = sys.argv[1]
rng = random.Random(29)
letters = ["a", "b", "Z", "0", "_", "-", "表", "データ", " ", "é"]


def component():
    name = "".join(rng.choice(letters) for _ in range(rng.randint(1, 4)))
    for _ in range(rng.randint(0, 2)):
        name += "." + "".join(rng.choice(letters) for _ in range(rng.randint(0, 3)))
    return name


def path():
    parts = [component() for _ in range(rng.randint(1, 4))]
    text = "/".join(parts)
    if rng.random() < 0.6:
        text = "/" + text
    return text


failures = 0
cases = [path() for _ in range(400)] + ["/f", "f.txt", "/dir/f.txt", "/a.b/name", "/x/name."]
lines = subprocess.run([probe, "parts", *cases], check=True, capture_output=True,
                       text=True).stdout.splitlines()
assert len(lines) == len(cases)
for p, line in zip(cases, lines):
    got = json.loads(line)
    ext = posixpath.splitext(p)[1]
    want = {
        "folder": posixpath.dirname(p),
        "name": posixpath.basename(p),
        "ext": ext[1:] if ext else "",
        "root": "/" if p.startswith("/") else "",
    }
    for key, value in want.items():
        if got[key] != value:
            print(f"{p!r}: {key} {got[key]!r}, posixpath says {value!r}")
            failures += 1
    title = got["name"][: len(got["name"]) - len(ext)] if ext else got["name"]
    if got["title"] != title:
        print(f"{p!r}: title {got['title']!r}, expected {title!r}")
        failures += 1
print(f"{len(cases)} paths, {failures} differences")
sys.exit(1 if failures else 0)
