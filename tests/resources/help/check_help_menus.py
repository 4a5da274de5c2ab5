"""The help pages send users to menu commands: every "［menu］メニューの「command」"
they write must name a menu of the main menu bar and a command in it, as the
program shows them (half-width and full-width kana alike, without the access
key, shortcut or dots).
check_help_menus.py RESOURCE_SCRIPT HELP_FOLDER"""
import pathlib
import re
import sys
import unicodedata


def plain(text):
    text = re.sub(r"\(&.\)", "", text).split("\\t")[0].replace("&", "")
    text = text.rstrip(".").rstrip("…")
    return unicodedata.normalize("NFKC", text).strip()


def main_menu(script):
    """The top-level popups of menu 100 and every command below each."""
    lines = script.splitlines()
    start = next(i for i, l in enumerate(lines) if re.match(r"^100\s+MENU\b", l))
    menus, depth, top = {}, 0, None
    for line in lines[start + 1:]:
        s = line.strip()
        if s == "BEGIN":
            depth += 1
            continue
        if s == "END":
            depth -= 1
            if depth == 0:
                break
            continue
        m = re.match(r'(POPUP|MENUITEM)\s+"([^"]*)"', s)
        if not m:
            continue
        if m.group(1) == "POPUP" and depth == 1:
            top = plain(m.group(2))
            menus[top] = set()
        elif top is not None:
            menus[top].add(plain(m.group(2)))
    return menus


def main():
    script = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
    menus = main_menu(script)
    problems, seen = [], 0
    for page in sorted(pathlib.Path(sys.argv[2]).glob("*.html")):
        text = page.read_text(encoding="utf-8")
        for m in re.finditer(r"［([^］]+)］メニューの((?:「[^」]+」(?:か|、|や)?)+)", text):
            seen += 1
            menu = plain(m.group(1))
            if menu not in menus:
                problems.append(f"{page.name}: no menu ［{m.group(1)}］ (menus: {sorted(menus)})")
                continue
            for command in re.findall(r"「([^」]+)」", m.group(2)):
                if plain(command) not in menus[menu]:
                    problems.append(f"{page.name}: ［{m.group(1)}］ has no 「{command}」")
    if not seen:
        problems.append("no help page names a menu command: the pattern no longer matches")
    for p in problems:
        print(p)
    print(f"{max(seen - len(problems), 0)} passed, {len(problems)} failed")
    sys.exit(1 if problems else 0)


main()
