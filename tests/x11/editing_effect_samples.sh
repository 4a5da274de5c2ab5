#!/usr/bin/env bash
# An effect text made after the first sample is inked, and stays inked
# through each of the first twelve samples and back to the first four,
# read from the screen of the real program under Xvfb. Not registered yet:
# the effect text still vanishes after the second sample, and this check
# shows it.
# usage: editing_effect_samples.sh LUMORA OUTDIR
set -euo pipefail
if [[ -z "${EDITING_X11_INNER:-}" ]]; then
    export EDITING_X11_INNER=1
    exec xvfb-run -a -n $((100 + RANDOM % 4000)) -s "-screen 0 1280x1024x24" "$0" "$@"
fi
lumora=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
source "$(dirname "$0")/editing_common.sh"
start_lumora "$lumora" "$out"
new_document L24A4
click 57 185                  # 3 文字
wait_for_colour "the text pane" 235 178 FFFFFF
click 180 113                 # the 変形文字 tab
wait_for_colour "the samples" 300 400 FFFFFF
# The sample cells, four to a row (the first three rows).
xs=(120 152 184 215)
ys=(275 307 340)
cell() { click "${xs[$((($1 - 1) % 4))]}" "${ys[$((($1 - 1) / 4))]}"; }
# The label outline and the selection alone make about 2,100 dark pixels.
inked() { (($(ink_in "$VIEW_AREA") > 3500)); }
cell 1
do_and_wait_change "$VIEW_AREA" "the new effect text" click 180 80 # 新規に貼り付ける=>
wait_until 50 "ink of the effect text made after sample 1" inked
for n in 1 2 3 4 5 6 7 8 9 10 11 12 3 2 1 4; do
    cell "$n"
    wait_until 50 "ink after sample $n" inked
    echo "sample $n: $(ink_in "$VIEW_AREA") dark pixels"
done
shot "$out/effect.png"
stop_lumora
echo "1 passed, 0 failed"
