#!/usr/bin/env python3
"""Fails where a test of the program's face sends a command or a control's
notification by its number instead of its name from the generated id header
or the dialog's class: a number says nothing to the reader, and it goes on
naming the old window when the resource script moves the id.

Usage: check_test_ids.py SOURCE_ROOT"""
import re
import sys
from pathlib import Path

# The folders whose tests drive the program's own windows. The platform's and
# the catalogue's tests make windows of their own, with ids of their own.
FOLDERS = ["tests/APP", "tests/document", "tests/installer", "tests/online"]
RAW = re.compile(r"\b(SendCommand|PostCommand)\(\s*\d"
                 r"|\bWM_COMMAND\s*,\s*(MAKEWPARAM\(\s*)?\d")


def problems_in(root):
    found = []
    for folder in FOLDERS:
        for source in sorted((root / folder).rglob("*.cpp")):
            text = source.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if RAW.search(line):
                    found.append(f"{source.relative_to(root)}:{number}: {line.strip()}")
    return found


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    sample = ["frame->SendCommand(57664);", "SendMessage(h, WM_COMMAND, MAKEWPARAM(2218, 0), 0);",
              "frame->SendCommand(ID_APP_ABOUT);", "PostMessage(WM_COMMAND, kFileOpen);"]
    if [bool(RAW.search(s)) for s in sample] != [True, True, False, False]:
        print("self-test: the pattern no longer tells numbers from names")
        return 1
    problems = problems_in(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
