#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under Xvfb and Openbox, its windows where the window
# manager leaves them: the calculator, the report (Ctrl+R, or a file named on
# the command line) and the tables (F1). Their frames (the client's rectangle
# and the manager's _NET_FRAME_EXTENTS) always lie on the screen, and the
# calculator's title bar is never covered; where the screen has the room,
# no two of them meet, or at least neither meets the calculator, and on a
# screen that has it not, the report hides little of the calculator where
# that is possible. Then Ctrl+R brings the
# report back in front of the calculator and F6 in the report the calculator.
set -euo pipefail
program=$1 file=$2
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

for tool in openbox xdotool xwininfo xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
work=$(mktemp -d)
app="" WM_PID=""
trap '[ -n "$app" ] && kill -KILL $app 2>/dev/null; [ -n "$WM_PID" ] && kill $WM_PID 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
status=0
fail() { echo "FAIL $*"; status=1; }

# frame WINDOW: "left top right bottom" of its frame, inclusive, in pixels.
frame() {
  local info extents
  info=$(xwininfo -id "$1")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  awk -v e="$extents" '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2}
    END {split(e, m, ","); print x - m[1], y - m[3], x + w - 1 + m[2], y + h - 1 + m[4]}' <<<"$info"
}

# meet A B: the area two "l t r b" rectangles share (0 when they do not meet).
meet() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    split(a, p, " "); split(b, q, " ")
    w = (p[3] < q[3] ? p[3] : q[3]) - (p[1] > q[1] ? p[1] : q[1]) + 1
    h = (p[4] < q[4] ? p[4] : q[4]) - (p[2] > q[2] ? p[2] : q[2]) + 1
    print (w > 0 && h > 0) ? w * h : 0 }'
}
area() { awk -v a="$1" 'BEGIN {split(a, p, " "); print (p[3] - p[1] + 1) * (p[4] - p[2] + 1)}'; }

# focus WINDOW: gives it the keyboard, as a click on it would.
focus() {
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# above A B: whether window A is stacked above window B, as the manager keeps them.
above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ' ' | tr , '\n')
  local ia ib
  ia=$(grep -nix "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)
  ib=$(grep -nix "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)
  [ -n "$ia" ] && [ -n "$ib" ] && [ "$ia" -gt "$ib" ]
}

# settled WINDOW...: waits until the windows' frames have not changed for
# 1.5 s (the manager and the program are done placing them), at most 15 s;
# sets `frames` to them, one a line.
settled() {
  local last="" same=0 now
  for _ in $(seq 150); do
    now=""
    for w in "$@"; do now+="$(frame "$w")"$'\n'; done
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    [ $same -ge 15 ] && break
    sleep 0.1
  done
  frames=$last
}

run_case() { # screen scale from(key|file) tables(yes|no|before) expect(apart|clear|N)
  local screen=$1 scale=$2 from=$3 tables=$4 expect=$5
  local name="$screen at $scale, report by $from"
  [ "$tables" = yes ] && name+=", tables"
  [ "$tables" = before ] && name+=", tables before and after"
  local args=()
  [ "$from" = file ] && args=("$file")
  QT_SCALE_FACTOR=$scale "$program" "${args[@]}" 2>>"$work/err" &
  app=$!
  local calc report table=""
  calc=$(window_named $app '^Ohmbrel$') || { fail "$name: the calculator did not map"; return; }
  if [ "$tables" = before ]; then
    # Opened beside the calculator and closed again, they open again where
    # they were, unless the report has opened there meanwhile.
    focus "$calc" || fail "$name: the calculator did not take the keyboard"
    xdotool key --clearmodifiers F1
    table=$(window_named $app '^表') || { fail "$name: the tables did not map"; return; }
    xdotool key --clearmodifiers F1
    for _ in $(seq 100); do xwininfo -id "$table" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
    table=""
  fi
  if [ "$from" = key ]; then
    focus "$calc" || fail "$name: the calculator did not take the keyboard"
    xdotool key --clearmodifiers ctrl+r
  fi
  report=$(window_named $app '計算書') || { fail "$name: the report did not map"; return; }
  if [ "$tables" != no ]; then
    focus "$calc" || fail "$name: the calculator did not take the keyboard"
    xdotool key --clearmodifiers F1
    table=$(window_named $app '^表') || { fail "$name: the tables did not map"; return; }
  fi
  settled "$calc" "$report" $table
  local rects=() names=(calculator report tables)
  mapfile -t rects <<<"${frames%$'\n'}"
  local width=${screen%x*} height=${screen#*x} ok=1
  local c=${rects[0]} title
  # The calculator's title bar: its frame above its client.
  title=$(awk '{print $1, $2, $3}' <<<"$c")" $(($(xwininfo -id "$calc" | awk '/Absolute upper-left Y/ {print $4}') - 1))"
  for i in "${!rects[@]}"; do
    read -r l t r b <<<"${rects[$i]}"
    if ((l < 0 || t < 0 || r >= width || b >= height)); then
      fail "$name: the ${names[$i]}'s frame ($l,$t)-($r,$b) lies past the screen's edge"
      ok=0
    fi
    if ((i > 0)) && [ "$(meet "${rects[$i]}" "$title")" != 0 ]; then
      fail "$name: the ${names[$i]} covers the calculator's title bar ($title)"
      ok=0
    fi
  done
  if [ "$expect" = apart ] || [ "$expect" = clear ]; then
    for i in "${!rects[@]}"; do
      [ "$expect" = clear ] && ((i > 0)) && break
      for ((j = i + 1; j < ${#rects[@]}; j++)); do
        if [ "$(meet "${rects[$i]}" "${rects[$j]}")" != 0 ]; then
          fail "$name: the ${names[$i]} (${rects[$i]}) and the ${names[$j]} (${rects[$j]}) meet"
          ok=0
        fi
      done
    done
  else
    local hid=$(($(meet "${rects[1]}" "$c") * 100 / $(area "$c")))
    if ((hid > expect)); then
      fail "$name: the report hides $hid % of the calculator (${rects[1]} over $c), at most $expect % expected"
      ok=0
    fi
  fi
  if ((ok)); then echo "ok   $name: $(tr '\n' ';' <<<"${frames%$'\n'}")"; else echo "     frames: $(tr '\n' ';' <<<"${frames%$'\n'}")"; fi
  if [ "$expect" != apart ] && [ "$expect" != clear ] && [ "$tables" = no ]; then
    # They overlap: the calculator in front, then each key brings the other.
    focus "$calc" || fail "$name: the calculator did not come to the front"
    local order=ok
    for _ in $(seq 50); do above "$calc" "$report" && break; sleep 0.1; done
    above "$calc" "$report" || fail "$name: the calculator, activated, is not above the report"
    xdotool key --clearmodifiers ctrl+r
    for _ in $(seq 50); do [ "$(xdotool getactivewindow)" = "$report" ] && above "$report" "$calc" && break; sleep 0.1; done
    [ "$(xdotool getactivewindow)" = "$report" ] && above "$report" "$calc" \
      || { fail "$name: Ctrl+R in the calculator did not bring the report to the front"; order=""; }
    xdotool key --clearmodifiers F6
    for _ in $(seq 50); do [ "$(xdotool getactivewindow)" = "$calc" ] && above "$calc" "$report" && break; sleep 0.1; done
    [ "$(xdotool getactivewindow)" = "$calc" ] && above "$calc" "$report" \
      || { fail "$name: F6 in the report did not bring the calculator to the front"; order=""; }
    [ -n "$order" ] && echo "ok   $name: Ctrl+R brings the report to the front, F6 the calculator"
  fi
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  app=""
}

# Each screen size under a server and a manager of its own.
current=""
while read -r screen scale from tables expect; do
  [ -z "$screen" ] || [ "${screen:0:1}" = "#" ] && continue
  if [ "$screen" != "$current" ]; then
    [ -n "$WM_PID" ] && { kill $WM_PID 2>/dev/null || true; wait $WM_PID 2>/dev/null || true; WM_PID=""; }
    stop_xvfb
    start_xvfb "${screen}x24"
    start_wm
    current=$screen
  fi
  run_case "$screen" "$scale" "$from" "$tables" "$expect"
done <<'EOF'
# screen    scale from tables expect: apart (no two meet), clear (neither meets the
#                            calculator), or the most % of the calculator the report may hide
1600x1000   1     key  yes    apart
1600x1000   1     file yes    apart
1600x1000   1.5   key  yes    apart
1600x1000   1.5   file no     apart
1600x1000   1     key  before apart
# 800 × 500 at 2: no room beside, nor above or below, but in the corners
1600x1000   2     key  no     5
1600x1000   2     file yes    5
1024x700    1     key  no     apart
# A report shown at its full width leaves the tables no room beside both.
1024x700    1     file yes    clear
1024x700    1.5   key  no     100
1024x700    1.5   file yes    100
# 512 × 350 at 2: narrower than the report's buttons; the window fits all the same.
1024x700    2     file no     100
EOF
if [ $status != 0 ] && [ -s "$work/err" ]; then
  echo "--- the program said:"
  cat "$work/err"
fi
exit $status
