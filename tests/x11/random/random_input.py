"""Plausible random input on the running program: clicks, double clicks,
right clicks, drags, typing, keys, menus and shortcuts, pop-up menus and
what a user does while one is up, and the window manager's close of a
dialog or of the frame, aimed at the program's own windows (a dialog when
one is up), and guide steps taken with whatever is selected (a new object
pasted by its pane, then another step), from a fixed seed.

random_input.py LUMORA-PID SECONDS SEED LOG

Every few seconds the program must show it still answers: a patch of colour
laid over its top window and taken away again has to be painted over within
the hang limit. Ends with status 0 when the time is up, 1 when the program
died (its status in the log), 2 when it stopped answering.
"""
import os
import random
import subprocess
import sys
import time
import tkinter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from wm_close import close_window  # noqa: E402

pid, seconds, seed, log_path = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
hang_limit = float(os.environ.get("X11_HANG_SECONDS", "30"))
rng = random.Random(seed)
log = open(log_path, "a", encoding="utf-8")


def note(text):
    log.write("%.1f %s\n" % (time.monotonic() - started, text))
    log.flush()


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def alive():
    try:
        # A zombie has ended too: the wrapper reaps it.
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ")[1][0] != "Z"
    except OSError:
        return False


def windows():
    """The program's visible windows, larger than a hair, newest last."""
    found = []
    for w in xdo("search", "--onlyvisible", "--class", "Lumora").split():
        geo = {}
        for line in xdo("getwindowgeometry", "--shell", w).split():
            k, _, v = line.partition("=")
            geo[k] = int(v) if v.lstrip("-").isdigit() else v
        if geo.get("WIDTH", 0) > 8 and geo.get("HEIGHT", 0) > 8:
            found.append((int(w), geo["X"], geo["Y"], geo["WIDTH"], geo["HEIGHT"]))
    return sorted(found)


def target():
    """The window a user would act on: a dialog or menu over the frame
    mostly, now and then another of the program's windows."""
    ws = windows()
    if not ws:
        return None
    return ws[-1] if rng.random() < 0.85 else rng.choice(ws)


# Keys a user of this program presses; no F1 (the help viewer is another program).
LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"
KEYS = ["Return", "Escape", "Tab", "shift+Tab", "space", "BackSpace", "Delete", "Up", "Down",
        "Left", "Right", "Home", "End", "Prior", "Next", "shift+Right", "shift+Down"]
MENUS = "feovldh"
SHORTCUTS = ["ctrl+z", "ctrl+y", "ctrl+x", "ctrl+c", "ctrl+v", "ctrl+a", "ctrl+u", "ctrl+n",
             "ctrl+o", "ctrl+s", "ctrl+shift+s", "ctrl+p", "ctrl+k", "ctrl+g", "ctrl+t", "ctrl+l",
             "ctrl+shift+l", "ctrl+plus", "ctrl+minus", "ctrl+0", "ctrl+1", "ctrl+2", "ctrl+3",
             "ctrl+4", "ctrl+5", "ctrl+6", "ctrl+7", "alt+Return", "shift+Insert", "ctrl+Insert",
             "ctrl+Delete"]


def frame():
    """The program's largest window: the frame."""
    ws = windows()
    return max(ws, key=lambda w: w[3] * w[4]) if ws else None


def wm_close(w, what):
    note("close %s %d" % (what, w[0]))
    try:
        close_window(w[0])
    except OSError as e:
        note("close failed: %s" % e)


def point(w):
    _, x, y, width, height = w
    return x + rng.randrange(2, width - 2), y + rng.randrange(2, height - 2)


CHECK_DIR = os.environ.get("LUMORA_CHECK_DIR", "")


def account(name):
    """Lines of the frame's account of where its controls are (the guide
    buttons, the pane of a step), split in fields; empty without it."""
    try:
        with open(os.path.join(CHECK_DIR, name), encoding="utf-8", errors="replace") as f:
            return [line.split() for line in f]
    except OSError:
        return []


def guide_step(then=""):
    """A click on one of the guide bar's step buttons, as a user moves on
    from whatever is selected."""
    steps = [f for f in account("guide.txt") if len(f) == 3]
    if not steps:
        return False
    command, x, y = rng.choice(steps)
    note("%sstep %s at %s %s" % (then, command, x, y))
    xdo("mousemove", x, y, "click", "1")
    return True


def paste_then_step():
    """新規に貼り付ける=> in the pane shown (the new object stays selected),
    then straight to another step."""
    panes = sorted((os.path.getmtime(os.path.join(CHECK_DIR, n)), n)
                   for n in os.listdir(CHECK_DIR) if n.startswith("pane-") and n.endswith(".txt")) \
        if CHECK_DIR else []
    if not panes:
        return False
    button = [f for f in account(panes[-1][1]) if len(f) >= 7 and f[0] == "CTRL" and f[1] == "2006"]
    if not button:
        return False
    try:
        l, t, r, b = (int(v) for v in button[0][3:7])
    except ValueError:
        return False
    note("paste new at %d %d" % ((l + r) // 2, (t + b) // 2))
    xdo("mousemove", str((l + r) // 2), str((t + b) // 2), "click", "1")
    time.sleep(rng.choice([0.05, 0.3]))
    return guide_step("then ")


def act():
    w = target()
    if w is None:
        return
    kind = rng.choices(["click", "double", "right", "drag", "type", "key", "menu", "shortcut",
                        "popup", "close", "step", "paste"],
                       [30, 6, 5, 10, 10, 20, 10, 9, 4, 2, 4, 3])[0]
    if kind == "step" and guide_step():
        return
    if kind == "paste" and paste_then_step():
        return
    if kind in ("step", "paste"):
        kind = "click"
    if kind in ("click", "double", "right"):
        x, y = point(w)
        note("%s %d %d in %d" % (kind, x, y, w[0]))
        args = ["mousemove", str(x), str(y), "click"]
        if kind == "double":
            args += ["--repeat", "2", "--delay", "80"]
        xdo(*args, "3" if kind == "right" else "1")
    elif kind == "drag":
        (x0, y0), (x1, y1) = point(w), point(w)
        note("drag %d %d %d %d in %d" % (x0, y0, x1, y1, w[0]))
        xdo("mousemove", str(x0), str(y0), "mousedown", "1")
        for i in range(1, 6):
            xdo("mousemove", str(x0 + (x1 - x0) * i // 5), str(y0 + (y1 - y0) * i // 5))
        xdo("mouseup", "1")
    elif kind == "type":
        text = "".join(rng.choice(LETTERS + "  ") for _ in range(rng.randrange(1, 9)))
        note("type %r" % text)
        xdo("type", "--delay", "20", text)
    elif kind == "key":
        key = rng.choice(KEYS)
        note("key " + key)
        xdo("key", key)
    elif kind == "menu":
        keys = ["alt+" + rng.choice(MENUS)] + [rng.choice(LETTERS[:26]) for _ in range(rng.randrange(1, 3))]
        note("menu " + " ".join(keys))
        for k in keys:
            xdo("key", k)
            time.sleep(0.15)
    elif kind == "popup":
        # A pop-up menu, and what comes while it is up: a choice, Escape, a
        # click beside it, or the window manager's close of the frame.
        x, y = point(w)
        note("popup %d %d in %d" % (x, y, w[0]))
        xdo("mousemove", str(x), str(y), "click", "3")
        time.sleep(0.3)
        then = rng.choices(["choose", "escape", "beside", "close"], [4, 3, 2, 1])[0]
        if then == "choose":
            keys = ["Down"] * rng.randrange(1, 6) + ["Return"]
            note("popup choice " + " ".join(keys))
            for k in keys:
                xdo("key", k)
        elif then == "escape":
            note("popup escape")
            xdo("key", "Escape")
        elif then == "beside":
            bx, by = point(w)
            note("popup beside %d %d" % (bx, by))
            xdo("mousemove", str(bx), str(by), "click", "1")
        else:
            f = frame()
            if f:
                wm_close(f, "frame")
    elif kind == "close":
        # Mostly the window in front (a dialog, a message box), now and
        # then the frame, whatever is over it.
        ws = windows()
        f = frame()
        if rng.random() < 0.15 and f:
            wm_close(f, "frame")
        elif ws:
            wm_close(ws[-1], "window")
    else:
        key = rng.choice(SHORTCUTS)
        note("shortcut " + key)
        xdo("key", key)


def answers():
    """A magenta patch over the top window's middle, taken away: the program
    has to paint its own face there again."""
    ws = windows()
    if not ws:
        return True
    wid, x, y, width, height = ws[-1]
    size = max(4, min(40, width // 3, height // 3))
    px, py = x + (width - size) // 2, y + (height - size) // 2
    root = tkinter.Tk()
    root.overrideredirect(True)
    root.geometry("%dx%d+%d+%d" % (size, size, px, py))
    root.configure(background="#ff00ff")
    root.update()
    time.sleep(0.05)
    root.destroy()
    # The patch counts as still there while every pixel of it is magenta: a
    # light face with dark text on it (a menu, a dialog) is the program's own.
    limit = time.monotonic() + hang_limit
    while time.monotonic() < limit:
        if not alive():
            return True
        shot = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (size, size, px, py),
                               "-format", "%[fx:maxima.g<0.05 && minima.r>0.95 && minima.b>0.95 ? 1 : 0]",
                               "info:"], capture_output=True, text=True).stdout.strip()
        if shot == "0":
            return True
        time.sleep(0.2)
    note("no repaint of window %d within %.0f s" % (wid, hang_limit))
    return False


started = time.monotonic()
note("seed %d, %.0f s" % (seed, seconds))
last_probe = started
while time.monotonic() - started < seconds:
    if not alive():
        note("the program ended")
        sys.exit(1)
    act()
    time.sleep(rng.choice([0.02, 0.05, 0.1, 0.3]))
    if time.monotonic() - last_probe > 3:
        if not answers():
            sys.exit(2)
        last_probe = time.monotonic()
sys.exit(0 if answers() else 2)
