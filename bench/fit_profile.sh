#!/usr/bin/env bash
# The auto-size fitting's share of a merged print: `Lumora /p` on a job of
# 1,000 rows with three merged text lines a label (bench/make_fit_job.py),
# sampled by perf with call stacks, in a fresh home without a display.
# Prints the samples, the share of those with CObjText::FitFontSize on the
# stack, and the part of that share spent creating fonts (the first use of a
# font at a size: fontconfig's match).
# usage: bench/fit_profile.sh [LUMORA]   (default: build-rel/bin/Lumora)
set -euo pipefail
cd "$(dirname "$0")/.."
lumora=$(realpath "${1:-build-rel/bin/Lumora}")
if ! command -v perf >/dev/null; then
    sudo_cmd=$([ "$(id -u)" -ne 0 ] && echo sudo || true)
    $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends linux-perf
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 bench/make_fit_job.py "$out/job.qvd"
home=$out/home
mkdir -p "$home/.config/Lumora" "$home/Documents" "$home/run"
chmod 700 "$home/run"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\n"AutoUpdate"=dword:00000000\n\n' \
    >"$home/.config/Lumora/HKEY_CURRENT_USER.reg"
perf record -q -F 4000 --call-graph dwarf,32768 -o "$out/perf.data" -- \
    env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$lumora" /p "$out/job.qvd" >/dev/null
pages=$(pdfinfo "$home"/Documents/*.pdf 2>/dev/null | awk '/^Pages:/{print $2}' || true)
[ "$pages" = 42 ] || { echo "the job printed ${pages:-no} pages, expected 42" >&2; exit 1; }
perf script -i "$out/perf.data" -F ip,sym 2>/dev/null | /usr/bin/python3 -c '
import sys
samples = [s for s in sys.stdin.read().split("\n\n") if s.strip()]
fit = [s for s in samples if "CObjText::FitFontSize" in s]
fonts = [s for s in fit if "FontInstance::FontInstance" in s]
n = len(samples)
print("samples %d  fitting %.1f %%  of which creating fonts %.1f %%  fitting without it %.1f %%"
      % (n, 100 * len(fit) / n, 100 * len(fonts) / n, 100 * (len(fit) - len(fonts)) / n))
'
