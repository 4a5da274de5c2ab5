"""What the Installer check writes and reads back.

installer.py script OUT          the package's script, asking all four questions
installer.py records-size STUB   True when the stub records its own size, a
                                 multiple of 4 KiB
installer.py zip FILE            Python's zipfile's verdict and its count of names
"""
import sys
import zipfile

SCRIPT = '''
APPNAME = "ルモラ";
FLAGLOGGING = "1";
if (RUNSTATE == "SETUP") {
  name = UI_Edit("お名前", "");
  dir = UI_SelectDir("インストール先", "");
  if (UI_EULA("第1条 本契約は、テストのためのものです。") == "OK") {
    if (UI_MessageBoxYN("インストールしますか?", "?")) {
      UnpackDir("files", dir);
      CopyFile(TEMPDIR ^ "ev.exe", dir ^ "ev.exe");
      CopyFile(TEMPDIR ^ "ev.ini", dir ^ "ev.ini");
      RegSetString("HKEY_CURRENT_USER", "Software\\\\LumoraCheck", "Dir", dir);
      SaveLog(dir ^ "install.log");
    }
  }
}
if (RUNSTATE == "MAINT_MAIN") {
  d = RegGetString("HKEY_CURRENT_USER", "Software\\\\LumoraCheck", "Dir");
  Rollback(d ^ "install.log");
  DeleteThis();
}
'''

mode, path = sys.argv[1], sys.argv[2]
if mode == "script":
    open(path, "wb").write(SCRIPT.encode("cp932"))
elif mode == "records-size":
    b = open(path, "rb").read()
    i = b.find(b"LUMORA-STUB-SIZE")
    print(int.from_bytes(b[i + 16:i + 24], "little") == len(b) and len(b) % 4096 == 0)
else:
    z = zipfile.ZipFile(path)
    print(z.testzip(), len(z.namelist()))
