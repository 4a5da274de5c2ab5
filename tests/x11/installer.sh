#!/usr/bin/env bash
# The Installer: a package of 200 files whose script asks all four questions,
# answered with xdotool; the files land equal to the source, the debug log
# holds the run's lines, and the installed maintenance copy removes them.
. "$(dirname "$0")/lib.sh" "$@"
installer_checks() {
    local inst=$X_BUILD/bin/Installer mk=$X_BUILD/tools/bin/mkpackage
    local w
    w=$(mktemp -d)
    mkdir -p "$w/src/files" "$w/temp"
    for i in $(seq 200); do
        mkdir -p "$w/src/files/d$((i % 7))"
        head -c $((i * 37 + 1)) /dev/urandom > "$w/src/files/d$((i % 7))/f$i.bin"
    done
    /usr/bin/python3 - "$w/script.txt" <<'PY'
import sys
script = '''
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
open(sys.argv[1], 'wb').write(script.encode('cp932'))
PY
    "$mk" --stub "$inst" --script "$w/script.txt" --dir "$w/src" -o "$w/setup.bin"
    chmod +x "$w/setup.bin"
    # No build fits the nominal stub size today: each stub grows to the next
    # 4 KiB and records that size, the Release one (scripts/run's) as well.
    records_size() {
        /usr/bin/python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); i = b.find(b"LUMORA-STUB-SIZE"); print(int.from_bytes(b[i + 16:i + 24], "little") == len(b) and len(b) % 4096 == 0)' "$1"
    }
    if [ -x build/bin/Installer ]; then
        check "$(records_size build/bin/Installer)" "True" "the Release Installer stub records its own size"
    fi
    check "$(records_size "$inst")" "True" "the stub records its own size"
    check "$(unzip -tq "$w/setup.bin" 2>&1 | grep -c 'No errors detected')" "1" "unzip -t accepts the package"
    check "$(/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.testzip(), len(z.namelist()))' "$w/setup.bin")" "None 201" "Python's zipfile reads the package"
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -eu
w=$1
last=""
next_window() { # the next question window, activated
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name '^ルモラ' 2>/dev/null | tail -1 || true)
        [ -n "$wid" ] && [ "$wid" != "$last" ] && break
        sleep 0.1
    done
    last=$wid
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
    sleep 0.3
}
# The toolkit's runtime folder lies outside the working folder whose removal is checked.
mkdir -p -m 700 "$w/run"
XDG_RUNTIME_DIR=$w/run EVLOG=$w/ev.log TMPDIR=$w/temp QT_QPA_PLATFORM=xcb "$w/setup.bin" &
pid=$!
next_window; xdotool type --delay 30 'Taro'; xdotool key Return
next_window; xdotool key ctrl+a; xdotool type --delay 20 "$w/dest"; xdotool key Return
next_window; xdotool key Return
next_window; xdotool key Return
wait $pid || true
SH
    chmod +x "$w/run.sh"
    HOME=$w/home xvfb-run -a -s "-noreset" "$w/run.sh" "$w"
    check "$(diff -r "$w/src/files" "$w/dest" -x ev.exe -x ev.ini -x install.log > /dev/null 2>&1 && echo same)" "same" "installed files equal the source"
    check "$(grep -c -e 'log open ---' -e '<->' -e ':run(ev.ini,' -e 'Retcode: 0' "$w/ev.log")" "4" "the debug log holds the run's lines"
    check "$(ls "$w/temp" | wc -l)" "0" "the working folder is gone after the set-up"
    # The installed stub hands over to its copy, which removes the files.
    HOME=$w/home XDG_RUNTIME_DIR=$w/run TMPDIR=$w/temp QT_QPA_PLATFORM=offscreen "$w/dest/ev.exe" || true
    for _ in $(seq 100); do [ -z "$(ls "$w/temp")" ] && [ ! -e "$w/dest/d1/f1.bin" ] && break; sleep 0.1; done
    check "$(find "$w/dest" -type f 2>/dev/null | wc -l)" "0" "the maintenance run removed the installed files"
    check "$(ls "$w/temp" | wc -l)" "0" "the maintenance copy deleted itself"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
installer_checks
x_done
