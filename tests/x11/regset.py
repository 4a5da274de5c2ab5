"""Sets values of one section of the application's profile in the user's
registry store (a REGEDIT4 text file), as a user editing it would:
regset.py FILE SECTION NAME=VALUE... (VALUE "dword:N" for a number)."""
import sys
path, section, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
try:
    lines = open(path, encoding="utf-8").read().split("\n")
except FileNotFoundError:
    lines = ["REGEDIT4", ""]
head = next((i for i, l in enumerate(lines) if l.startswith("[HKEY_CURRENT_USER\\Software\\")
             and l.rstrip().endswith("\\" + section + "]")), None)
if head is None:
    lines += ["[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\" + section + "]", ""]
    head = len(lines) - 2
end = next((j for j in range(head + 1, len(lines)) if lines[j].startswith("[")), len(lines))
while end > head + 1 and lines[end - 1] == "":
    end -= 1
for pair in pairs:
    name, value = pair.split("=", 1)
    if value.startswith("dword:"):
        text = '"%s"=dword:%08x' % (name, int(value[6:]))
    else:
        text = '"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"'))
    for j in range(head + 1, end):
        if lines[j].lower().startswith('"%s"=' % name.lower()):
            lines[j] = text
            break
    else:
        lines.insert(end, text)
        end += 1
open(path, "w", encoding="utf-8").write("\n".join(lines))
