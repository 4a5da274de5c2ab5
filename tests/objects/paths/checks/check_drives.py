#!/usr/bin/python3
"""Drive types of pathprobe against util-linux findmnt: tmpfs mounts are RAM
drives (6); an ext4, xfs, btrfs or overlay root is fixed (3)."""
import os
import subprocess
import sys

probe = sys.argv[1]
out = subprocess.run(["findmnt", "-rn", "-o", "TARGET,FSTYPE"], check=True, capture_output=True,
                     text=True).stdout
checked = 0
failures = 0
for line in out.splitlines():
    fields = line.split(" ")
    if len(fields) != 2:
        continue
    # findmnt escapes blanks and other bytes as \x20.
    target = fields[0].encode().decode("unicode_escape").encode("latin-1").decode()
    fstype = fields[1]
    if not os.path.isdir(target):
        continue
    if fstype == "tmpfs":
        want = 6
    elif target == "/" and fstype in ("ext4", "xfs", "btrfs", "overlay"):
        want = 3
    else:
        continue
    got = int(subprocess.run([probe, "drive", target], check=True, capture_output=True,
                             text=True).stdout)
    checked += 1
    if got != want:
        print(f"{target} ({fstype}): {got}, expected {want}")
        failures += 1
got = int(subprocess.run([probe, "drive", "/no/such/path"], check=True, capture_output=True,
                         text=True).stdout)
if got != 1:
    print(f"missing path: {got}, expected 1")
    failures += 1
print(f"{checked} mounts checked, {failures} differences")
sys.exit(1 if failures else 0)
