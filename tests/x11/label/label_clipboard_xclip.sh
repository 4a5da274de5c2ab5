#!/usr/bin/env bash
# The label view's clipboard with another program (xclip) on a real X
# server: a copied picture is a PNG of its pixels, a copied text its text,
# and a PNG xclip puts there pastes as a picture object in one undo step.
# The program's side runs in the command tests' binary (DesktopClipboard).
. "$(dirname "$0")/../lib.sh" "$@"
x_need xclip "$X_BUILD/tests/bin/test_app_commands"
x_start
output=$(x_lumora_env "$home" && LUMORA_XCLIP=1 "$X_BUILD/tests/bin/test_app_commands" \
    --gtest_filter='DesktopClipboard.*' 2>&1)
verdict=$(printf '%s\n' "$output" | grep -q '^\[  PASSED  \] 1 test' && echo passed || echo failed)
[ "$verdict" = passed ] || printf '%s\n' "$output" | grep -E 'Failure|Expected|Which|SKIPPED' | head -20
check "$verdict" "passed" "label view copy and paste through xclip (picture PNG, text, pasted PNG)"
x_done
