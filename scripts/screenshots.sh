#!/usr/bin/env bash
# Takes a screenshot of each of the four pages from the real window under a
# private Xvfb and writes docs/page-1.png .. docs/page-4.png.
#   scripts/screenshots.sh [path/to/ohmbrel] [output-dir]
# Extra environment (QT_SCALE_FACTOR=2, say) is passed to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/dev/src/ohmbrel}
out=${2:-$here/docs}
source "$here/scripts/lib/xvfb.sh"

need=()
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || need+=(x11-apps)
command -v convert >/dev/null || need+=(imagemagick)
[ ${#need[@]} -eq 0 ] || "$here/scripts/setup.sh" --packages "${need[@]}"

mkdir -p "$out"
start_xvfb
"$program" &
app=$!
trap 'kill $app 2>/dev/null; stop_xvfb' EXIT

wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Ohmbrel$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && xwininfo -id "$wid" | grep -q IsViewable && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "screenshots: the window did not map" >&2; exit 1; }

# The tab strip sits at the top of the page container; click the middle of each tab.
geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
scale=$(awk -v w="$width" 'BEGIN {printf "%.3f", w / 347}')
for page in 1 2 3 4; do
  x=$(awk -v s="$scale" -v p="$page" 'BEGIN {printf "%d", (16 + (p - 0.5) * 315 / 4) * s}')
  y=$(awk -v s="$scale" 'BEGIN {printf "%d", (8 + 10) * s}')
  xdotool mousemove --window "$wid" "$x" "$y" click 1
  xdotool mousemove --window "$wid" 0 0 # no hover highlight in the picture
  sleep 0.4
  xwd -silent -id "$wid" | convert xwd:- "$out/page-$page.png"
  echo "wrote $out/page-$page.png"
done
