#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows the program places stay on the screen under Windows' own
# frames: packages the zip from the build tree, then under Wine in a private
# Xvfb (1024 x 768, no window manager), at 96 and at 144 DPI, starts the
# zip's ohmbrel.exe, opens the tables (F1) and the report window (Ctrl+R),
# and checks, with window_frames.exe, that the frame Windows has for each of
# the three windows lies wholly within the work area of its monitor.
#   wine_placement_test.sh BUILD_DIR WORK_DIR WINDOW_FRAMES_EXE
set -euo pipefail
build=$1 dir=$2 frames=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/xvfb.sh"
source "$here/wine.sh"

status=0
fail() { echo "FAIL: $*"; status=1; }
step() { echo "-- $*"; }

rm -rf "$dir"
mkdir -p "$dir"
step "packaging"
(cd "$build" && cpack -G ZIP -B "$dir/out" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; exit 1; }
cmake -E chdir "$dir" cmake -E tar xf "$(ls "$dir"/out/Ohmbrel-*-windows-x64.zip)"
folder=$(ls -d "$dir"/Ohmbrel-*-windows-x64)
cp "$frames" "$folder/"

app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1024x768x24
unset QT_QPA_PLATFORM # the program runs on Qt's windows platform; Wine draws to X
step "making a Wine prefix"
wine_prefix "$dir/wine"

for dpi in 96 144; do
  step "at $dpi DPI"
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$WINESERVER" -w
  wine_start "$folder" ohmbrel.exe &
  app=$!
  if ! wid=$(wait_window Ohmbrel); then
    fail "no window named Ohmbrel mapped within 90 s"
    continue
  fi
  sleep 1
  # F1 first: the tables take no focus, the report window does.
  xdotool key --window "$wid" F1 2>/dev/null
  wait_window '表 — 照度計算' >/dev/null || fail "F1 opened no table window"
  xdotool key --window "$wid" ctrl+r 2>/dev/null
  wait_window '計算書 — Ohmbrel' >/dev/null || fail "Ctrl+R opened no report window"
  # The program watches its windows for three seconds after each shows.
  sleep 4
  listed=$(cd "$folder" && wine_run window_frames.exe 2>/dev/null | tr -d '\r')
  for title in 'Ohmbrel' '計算書 — Ohmbrel' '表 — 照度計算'; do
    line=$(awk -F'|' -v t="$title" '$1 == t {print; exit}' <<<"$listed")
    if [ -z "$line" ]; then
      fail "Windows lists no window $title"
      continue
    fi
    read -r l t r b <<<"$(cut -d'|' -f2 <<<"$line")"
    read -r _ wl wt wr wb <<<"$(cut -d'|' -f3 <<<"$line")"
    if [ "$l" -ge "$wl" ] && [ "$t" -ge "$wt" ] && [ "$r" -le "$wr" ] && [ "$b" -le "$wb" ]; then
      echo "$title: frame $l,$t–$r,$b within the work area $wl,$wt–$wr,$wb"
    else
      fail "$title: frame $l,$t–$r,$b runs past the work area $wl,$wt–$wr,$wb"
    fi
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  wine_end_all
done

[ "$status" -eq 0 ] && echo "every window placed within the screen"
exit $status
