#!/usr/bin/env python3
"""Reads the program's account of the text pane (LUMORA_CHECK_DIR) and the
X server's picture of the screen for the effect-text pages. Modes:
  tab NAME      the centre of the tab NAME of the pane's innermost sheet that has it
  ctrl ID       the centre of the visible control ID
  page NAME     the tab NAME is the current one, and every control shown in the
                pane lies whole inside what the pane's page and its parents leave
                in reach, and is drawn (its part of the screen is not one plain
                colour)
usage: windows_effect_pages_check.py MODE ACCOUNT SCREEN_PNG ARG"""
import subprocess
import sys

mode, account, screen, arg = sys.argv[1:5]
tabs, controls = [], []
for line in open(account, encoding="utf-8"):
    parts = line.rstrip("\n").split(" ")
    if parts[0] == "TAB":
        tabs.append((int(parts[3]), tuple(int(v) for v in parts[4:8]), " ".join(parts[8:])))
    elif parts[0] == "CTRL" and len(parts) >= 11:
        controls.append((int(parts[1]), parts[2], tuple(int(v) for v in parts[3:7]),
                         tuple(int(v) for v in parts[7:11])))


def centre(r):
    return "%d %d" % ((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)


if mode == "tab":
    found = [t for t in tabs if t[2] == arg]
    print(centre(found[-1][1]) if found else "- -")
    sys.exit(0)
if mode == "ctrl":
    found = [c for c in controls if c[0] == int(arg)]
    print(centre(found[-1][2]) if found else "- -")
    sys.exit(0)

failed = []
if not any(t[2] == arg and t[0] == 1 for t in tabs):
    failed.append("the tab %s is not the current one" % arg)
cut, blank = [], []
for ident, cls, r, seen in controls:
    if seen != r:
        cut.append("%d %s %r shows only %r" % (ident, cls, r, seen))
        continue
    w, h = r[2] - r[0], r[3] - r[1]
    if w < 3 or h < 3:
        continue
    colours = subprocess.run(["convert", screen, "-crop", "%dx%d+%d+%d" % (w, h, r[0], r[1]),
                              "+repage", "-format", "%k", "info:"],
                             capture_output=True, text=True, check=True).stdout.strip()
    if int(colours) < 2:
        blank.append("%d %s %r" % (ident, cls, r))
if cut:
    failed.append("controls cut off: " + "; ".join(cut))
if blank:
    failed.append("controls not drawn: " + "; ".join(blank))
for f in failed:
    print("FAIL: page %s: %s" % (arg, f))
if not failed:
    print("ok: page %s: its %d controls are whole in view and drawn" % (arg, len(controls)))
sys.exit(1 if failed else 0)
