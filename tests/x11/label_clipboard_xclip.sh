#!/usr/bin/env bash
# The label view's clipboard with another program (xclip) on a real X
# server: a copied picture is a PNG of its pixels, a copied text its text,
# and a PNG xclip puts there pastes as a picture object in one undo step.
. "$(dirname "$0")/lib.sh" "$@"
check_label_clipboard_xclip() {
    local runtime="$tmp/clip-run" out
    mkdir -p "$runtime" "$tmp/clip-home"; chmod 700 "$runtime"
    out=$(LUMORA_XCLIP=1 QT_QPA_PLATFORM=xcb TZ=JST-9 HOME="$tmp/clip-home" \
        XDG_CONFIG_HOME="$tmp/clip-home/.config" XDG_RUNTIME_DIR="$runtime" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$X_BUILD/tests/bin/test_app_commands" \
        --gtest_filter='DesktopClipboard.*' 2>&1 || true)
    local verdict
    verdict=$(printf '%s\n' "$out" | grep -q '^\[  PASSED  \] 1 test' && echo passed || echo failed)
    [ "$verdict" = passed ] || { printf '%s\n' "$out" | grep -E 'Failure|Expected|Which|SKIPPED' | head -20 || true; }
    check "$verdict" "passed" "label view copy and paste through xclip (picture PNG, text, pasted PNG)"
}
check_label_clipboard_xclip
x_done
