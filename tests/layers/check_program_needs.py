#!/usr/bin/env python3
"""The program maps at start only what every run uses: the XML parser, zip and
the spreadsheet reader (with the network and crypto libraries behind them)
are the readers module's alone, and the module shows one entry point.

Usage: check_program_needs.py PROGRAM MODULE"""
import re
import subprocess
import sys

READERS = re.compile(r"lib(xerces-c|zip|freexl|curl)")


def needed(path):
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True,
                         check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def exported(path):
    out = subprocess.run(["readelf", "--dyn-syms", "-W", path], capture_output=True, text=True,
                         check=True).stdout
    names = []
    for line in out.splitlines():
        f = line.split()
        # Num Value Size Type Bind Vis Ndx Name
        if len(f) >= 8 and f[4] in ("GLOBAL", "WEAK") and f[6] != "UND" and f[3] == "FUNC":
            names.append(f[7])
    return names


def main():
    program, module = sys.argv[1], sys.argv[2]
    problems = []
    for lib in needed(program):
        if READERS.match(lib):
            problems.append(f"{program} needs {lib}: it belongs to the readers module")
    if not any(READERS.match(lib) for lib in needed(module)):
        problems.append(f"{module} needs none of the readers' libraries: is it the module?")
    if exported(module) != ["LumoraFormatsEntry"]:
        problems.append(f"{module} exports {exported(module)}, expected only LumoraFormatsEntry")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
