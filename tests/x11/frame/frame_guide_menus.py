"""The menu bar's menus, each opened with Alt and its mnemonic, read through
the accessibility tree and held against the resource file's menu.

frame_guide_menus.py RC WINDOW  -> one line per menu: "MENU name windows N OK"
                                   or "... DIFF shown want"
"""
import re
import subprocess
import sys
import time

import pyatspi

rc, wid = sys.argv[1], sys.argv[2]
# The ceiling of each wait: it decides only how long a broken program takes
# to fail.
CEILING = 30.0


def menus_of(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    start = lines.index("100 MENU")
    menus, depth, current = [], 0, None
    for line in lines[start + 1:]:
        t = line.strip()
        if t == "BEGIN":
            depth += 1
            continue
        if t == "END":
            depth -= 1
            if depth == 0:
                break
            continue
        m = re.match(r'(POPUP|MENUITEM) "(.*?)"', t)
        if not m:
            continue
        name = m.group(2).replace("&", "").replace("\\t", "\t")
        if depth == 1:
            current = (name, re.search(r"&(.)", m.group(2)).group(1).lower(), [])
            menus.append(current)
        elif depth == 2:
            current[2].append(name)
    return menus


def windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "Lumora"],
                          capture_output=True, text=True).stdout.split()


def shown_items(name):
    """The items the menu bar's menu of that name lists, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Lumora":
            continue
        stack = [app]
        while stack:
            n = stack.pop()
            for c in n:
                if c is None:
                    continue
                if c.getRoleName() == "menu bar":
                    for top in c:
                        if top is not None and top.name == name:
                            # The popup may sit in an unnamed container.
                            kids = [k for k in top if k is not None]
                            while len(kids) == 1 and not kids[0].name:
                                kids = [k for k in kids[0] if k is not None]
                            return [k.name for k in kids if k.name]
                stack.append(c)
    return None


def until(test):
    """Polls the test until it holds or the ceiling is reached; its last value."""
    end = time.monotonic() + CEILING
    while True:
        value = test()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


# The frame takes the paper-convert item out of its file menu.
removed = {"用紙ﾃﾞｰﾀｺﾝﾊﾞｰﾄ(H)"}
alone = len(windows())
for name, key, items in menus_of(rc):
    # The recent-file line becomes the list of recent documents: the one opened.
    want = ["1 doc.qvd" if i == "最近使ったﾌｧｲﾙ" else i for i in items if i not in removed]
    subprocess.run(["xdotool", "windowfocus", "--sync", wid])
    subprocess.run(["xdotool", "key", "alt+" + key])
    # Open means a popup window beside the frame, listing the items.
    until(lambda: len(windows()) > alone)
    shown = until(lambda: shown_items(name) == want and shown_items(name))
    popups = windows()
    ok = shown == want and len(popups) >= 2
    print("MENU", name, "windows", len(popups), "OK" if ok else "DIFF %r %r" % (shown_items(name), want))
    sys.stdout.flush()
    # Escape closes the popup, a second one leaves the menu bar.
    subprocess.run(["xdotool", "key", "Escape"])
    until(lambda: len(windows()) <= alone)
    subprocess.run(["xdotool", "key", "Escape"])
