"""The hostile packages' parts.

installer_hostile.py script TARGET OUT
    a package script that unpacks everything into TARGET and ends with 4
installer_hostile.py splice BASE CORPUS OUT STUB-SIZE
    BASE (a real package of that script) up to its central directory, then
    the corpus package's archive, its stand-in stub cut off
"""
import sys

if sys.argv[1] == "script":
    target = sys.argv[2].replace("/", "\\\\")
    script = 'UnpackDir("", "%s");\nRETURNCODE = "4";\n' % target
    open(sys.argv[3], "wb").write(script.encode("cp932"))
else:
    base = open(sys.argv[2], "rb").read()
    central = base.find(b"PK\x01\x02", int(sys.argv[5]))
    corpus = open(sys.argv[3], "rb").read()[348160:]
    open(sys.argv[4], "wb").write(base[:central] + corpus)
