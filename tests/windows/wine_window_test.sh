#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build in a real window: packages the zip and the installer from
# the build tree, then under Wine in a private Xvfb, in a fresh prefix that
# cannot see the host's fonts, checks that
#   - the zip's ohmbrel.exe maps a window "Ohmbrel" with a 347 x 267 client area;
#   - its Japanese captions are drawn from real glyphs, not boxes: a missing
#     glyph is drawn as a hollow box, so the ink of each glyph (each run of inked
#     columns) lies on the border of its bounding box; real kanji have strokes
#     inside it;
#   - a click on page 1's 計算 changes the pixels of the result fields, Ctrl+R
#     then opens the report window, and Ctrl+Shift+S saves it as a PDF in the
#     user's Documents folder;
#   - ohmbrel.exe --version answers in a message box when there is no console,
#     and so do --help (in a box wider than tall, on the screen) and two words
#     (it takes one, a report file), which make it exit 1;
#   - a single word that names no file is told in the report's message box
#     over the calculator (「計算書のファイルを開けませんでした」); its OK leaves
#     the calculator open, and the window's close then ends it with 0;
#   - the installer installs silently (/S) the same files as the zip, with a
#     Start-menu entry, and its uninstaller removes every one of them again.
# The program is started as Windows starts it, with no DISPLAY in its environment.
#   wine_window_test.sh BUILD_DIR WORK_DIR [SCREENSHOT_DIR]
# With SCREENSHOT_DIR, the screenshots of the four pages are kept there.
set -euo pipefail
build=$1 dir=$2 shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/xvfb.sh"
source "$here/wine.sh"

status=0
fail() { echo "FAIL: $*"; status=1; }
step() { echo "-- $*"; }

rm -rf "$dir"
mkdir -p "$dir"
step "packaging"
(cd "$build" && cpack -G "ZIP;NSIS" -B "$dir/out" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; exit 1; }
zip=$(ls "$dir"/out/Ohmbrel-*-windows-x64.zip)
setup=$(ls "$dir"/out/Ohmbrel-*-setup.exe)
cmake -E chdir "$dir" cmake -E tar xf "$zip"
folder=$(ls -d "$dir"/Ohmbrel-*-windows-x64)

app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  stop_xvfb
}
trap cleanup EXIT
# Ends the program started last and everything else in the prefix.
stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  wine_end_all
}
start_xvfb
unset QT_QPA_PLATFORM # the program runs on Qt's windows platform; Wine draws to X
step "making a Wine prefix without the host's fonts"
wine_prefix "$dir/wine"

shot() { # window name, file
  # The window is looked up by its name for each try: on a loaded machine Wine
  # has been seen to take a window just found away again for a moment.
  local wid
  for _ in $(seq 20); do
    if wid=$(wait_window "$1") && xwd -silent -id "$wid" 2>/dev/null | convert xwd:- "$2" 2>/dev/null; then
      return 0
    fi
    sleep 0.5
  done
  fail "no picture of the window $1"
  return 1
}
# A picture of the window once it is painted: a window not yet painted reads
# back black, and one being painted changes, so it is taken until two taken
# half a second apart agree and are mostly light (the window's own grey).
painted_shot() { # window name, file
  local before="$2.before.png"
  shot "$1" "$before" || return 1
  for _ in $(seq 120); do
    sleep 0.5
    shot "$1" "$2" || return 1
    if [ "$(differing "$before" "$2")" = 0 ] &&
      [ "$(convert "$2" -colorspace Gray -format '%[fx:mean > 0.5]' info:)" = 1 ]; then
      rm -f "$before"
      return 0
    fi
    mv "$2" "$before"
  done
  fail "the window $1 was not painted within a minute"
  return 1
}
crop() { # file, WxH+X+Y, out
  convert "$1" -crop "$2" +repage "$3"
}
differing() { # the number of pixels two images differ in
  compare -metric AE "$1" "$2" null: 2>&1 || true
}
ink() { # the number of dark pixels in an image
  convert "$1" -colorspace Gray -threshold 60% -format '%[fx:round(w*h*(1-mean))]' info:
}
# A run of boxes that touch (FreeType draws a missing glyph as a box as wide as
# its advance) is one run of inked columns: the walls between them, columns
# inked from the run's top to its bottom, are borders too, not ink inside.
inner_ink() { # the dark pixels inside the bounding box of each run of inked columns
  convert "$1" -colorspace Gray -threshold 60% -compress none pbm:- | awk '
    /^#/ { next }
    !magic { magic = 1; next }
    !w { w = $1; h = $2; next }
    { for (i = 1; i <= NF; i++) { p[n % w, int(n / w)] = $i; n++ } }
    function column(c,   y, k) { k = 0; for (y = 0; y < h; y++) k += p[c, y]; return k }
    END {
      total = 0
      for (x = 0; x < w; ) {
        if (!column(x)) { x++; continue }
        for (x0 = x; x < w && column(x); ) x++
        x1 = x - 1; y0 = h; y1 = -1
        for (c = x0; c <= x1; c++) for (y = 0; y < h; y++) if (p[c, y]) { if (y < y0) y0 = y; if (y > y1) y1 = y }
        for (c = x0 + 1; c < x1; c++) {
          wall = 1; for (y = y0; y <= y1; y++) if (!p[c, y]) wall = 0
          if (!wall) for (y = y0 + 1; y < y1; y++) total += p[c, y]
        }
      }
      print total
    }'
}

step "starting the zip's ohmbrel.exe"
wine_start "$folder" ohmbrel.exe &
app=$!
wid=$(wait_window Ohmbrel) || { fail "no window named Ohmbrel mapped within 90 s"; exit 1; }
geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
if [ "$width" = 347 ] && [ "$height" = 267 ]; then
  echo "window Ohmbrel mapped with a ${width}x${height} client area"
else
  fail "window Ohmbrel has a ${width}x${height} client area, expected 347x267"
fi
xdotool mousemove --window "$wid" 0 0
painted_shot Ohmbrel "$dir/page-1.png"

# The tab strip runs along the top of the page container (16, 8; 315 wide):
# four equal tabs; 電圧降下 and 集合住宅 are tabs 2 and 4. 部屋指数 is Label1
# (16, 40 in the container).
tab_caption() { # page -> the caption's box inside its tab
  awk -v p="$1" 'BEGIN {printf "60x14+%d+10", 16 + (p - 1) * 315 / 4 + 9}'
}
for caption in "電圧降下 $(tab_caption 2)" "集合住宅 $(tab_caption 4)" "部屋指数 49x17+32+48"; do
  read -r text box <<<"$caption"
  crop "$dir/page-1.png" "$box" "$dir/caption.png"
  all=$(ink "$dir/caption.png")
  inner=$(inner_ink "$dir/caption.png")
  echo "$text: $all dark pixels, $inner inside the glyphs' boxes"
  if [ "$all" -lt 20 ]; then
    fail "$text is (nearly) blank"
  elif [ "$inner" -lt 20 ]; then
    fail "$text is drawn as boxes, not glyphs"
  fi
done

# Page 1's 計算 (Command1, 16,184 49x17 in the container) and the result fields
# its start texts change, in window coordinates: Text4 (area), Text5 (room
# index), Text12 (lamps needed). Text11 (average illuminance) stays 0 with 0 lamps.
results=("49x18+144+96" "49x18+264+96" "41x18+272+216")
xdotool mousemove --window "$wid" 56 200 click 1
xdotool mousemove --window "$wid" 0 0
# Looked at until the fields have changed (a loaded machine paints late).
for _ in $(seq 60); do
  sleep 0.5
  shot Ohmbrel "$dir/page-1-computed.png"
  changed=0 counts=()
  for r in "${results[@]}"; do
    crop "$dir/page-1.png" "$r" "$dir/before.png"
    crop "$dir/page-1-computed.png" "$r" "$dir/after.png"
    n=$(differing "$dir/before.png" "$dir/after.png")
    counts+=("result field at $r: $n pixels changed")
    [ "$n" -gt 0 ] && changed=$((changed + 1))
  done
  [ "$changed" -eq ${#results[@]} ] && break
done
printf '%s\n' "${counts[@]}"
[ "$changed" -eq ${#results[@]} ] || fail "only $changed of ${#results[@]} result fields changed after 計算"

# The pages before the report window opens over the calculator (an X window
# that another covers reads back black).
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$dir/page-1.png" "$shots/windows-page-1.png"
  for page in 2 3 4; do
    x=$(awk -v p="$page" 'BEGIN {printf "%d", 16 + (p - 0.5) * 315 / 4}')
    xdotool mousemove --window "$wid" "$x" 18 click 1
    xdotool mousemove --window "$wid" 0 0
    painted_shot Ohmbrel "$shots/windows-page-$page.png"
  done
  echo "screenshots in $shots"
fi

# The press went into the session's report: Ctrl+R opens its window.
xdotool key --window "$wid" ctrl+r 2>/dev/null
if report=$(wait_window '計算書 — Ohmbrel'); then
  echo "Ctrl+R opened the report window"
  painted_shot '計算書 — Ohmbrel' "$dir/report.png"
  [ -z "$shots" ] || { mkdir -p "$shots" && cp "$dir/report.png" "$shots/windows-report.png"; }
  # Ctrl+Shift+S offers 計算書_<date>.pdf in the user's Documents folder; Enter saves it.
  xdotool key --window "$report" ctrl+shift+s 2>/dev/null
  if save=$(wait_window '計算書をPDFに保存'); then
    sleep 0.5
    xdotool key --window "$save" Return 2>/dev/null
    pdf=""
    for _ in $(seq 100); do
      pdf=$(find -L "$WINEPREFIX/drive_c/users" -path '*/Documents/計算書_*.pdf' -size +10k 2>/dev/null | head -n1)
      [ -n "$pdf" ] && break
      sleep 0.1
    done
    if [ -n "$pdf" ] && [ "$(head -c 5 "$pdf")" = "%PDF-" ]; then
      echo "saved the report as ${pdf#"$WINEPREFIX"/} ($(stat -c %s "$pdf") bytes)"
    else
      fail "no PDF of the report in the user's Documents folder"
    fi
  else
    fail "Ctrl+Shift+S showed no save dialog"
  fi
else
  fail "Ctrl+R opened no window named 計算書 — Ohmbrel"
fi

stop_app
# The save went through Qt's file dialog, which keeps its history in the
# registry on Windows; the program takes that key away again.
if grep -q 'Software\\\\QtProject' "$WINEPREFIX/user.reg"; then
  fail "Qt's file dialog left its settings in the registry (Software\\QtProject)"
else
  echo "no settings of Qt's file dialog in the registry"
fi

# The control: the same folder without its fonts shows boxes in this prefix, so
# the glyphs above came from the program's own fonts, not from the host's.
step "the same program without its fonts folder"
cp -r "$folder" "$dir/no-fonts"
rm -rf "$dir/no-fonts/fonts"
wine_start "$dir/no-fonts" ohmbrel.exe &
app=$!
if wait_window Ohmbrel >/dev/null; then
  painted_shot Ohmbrel "$dir/no-fonts.png"
  crop "$dir/no-fonts.png" "49x17+32+48" "$dir/caption.png"
  inner=$(inner_ink "$dir/caption.png")
  echo "部屋指数 without the fonts folder: $inner dark pixels inside the glyphs' boxes"
  [ "$inner" -lt 20 ] || fail "without its fonts the program still found Japanese glyphs: the prefix sees other fonts"
else
  fail "without its fonts folder no window named Ohmbrel mapped"
fi
stop_app

# Without a console the command line answers in a message box titled ohmbrel
# and the program exits: --version and --help with 0, two words (the program takes one,
# a report file) with 1.
# --help's box is as wide as its lines want and wholly on the screen: a
# plain message box, a third of the screen wide, wraps the help into a
# column taller than it is wide (taller than the screen at 144 DPI).
for args in "0 --version" "0 --help" "1 extra words"; do
  read -r code words <<<"$args"
  step "ohmbrel.exe $words without a console"
  wine_start "$folder" ohmbrel.exe "$words" </dev/null >/dev/null 2>&1 &
  app=$!
  if box=$(wait_window ohmbrel); then
    echo "$words answered in a message box"
    if [ "$words" = --help ]; then
      sleep 1 # the box is laid out once it maps
      read -r bw bh bx by < <(xwininfo -id "$box" | awk '/Width:/ {w=$2} /Height:/ {h=$2}
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print w, h, x, y}')
      read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
      echo "--help's box: ${bw}x${bh} at $bx,$by on a ${sw}x${sh} screen"
      [ "$bw" -gt "$bh" ] || fail "--help's box is ${bw}x${bh}: a narrow column, not wide enough for its lines"
      [ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le "$sw" ] && [ $((by + bh)) -le "$sh" ] ||
        fail "--help's box runs past the screen's edge"
    fi
    # Return closes the box; a key sent before the box takes keys is lost, so
    # it is sent again each second while the box is there (up to 90 s).
    for i in $(seq "$WINE_TICKS"); do
      kill -0 "$app" 2>/dev/null || break
      if ((i % 10 == 1)) && xwininfo -id "$box" >/dev/null 2>&1; then
        xdotool key --window "$box" Return 2>/dev/null || true
      fi
      sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
      fail "ohmbrel.exe $words did not exit when its message box closed"
    else
      got=0
      wait "$app" || got=$?
      [ "$got" = "$code" ] && echo "$words exited with $got" || fail "ohmbrel.exe $words exited with $got, expected $code"
    fi
  else
    fail "ohmbrel.exe $words showed no message box"
  fi
  stop_app
done

# A single word is a report file to open. One that is not there is told, once
# the calculator shows, in a message box over it titled as the report window.
# Its text is read through the clipboard, where Ctrl+C puts a Qt message box's;
# the first copy also shows the box takes keys, so that the one Return sent
# after it closes the box (a Return sent again would reach the calculator and
# press its 計算). The calculator then stays open until its window is closed as
# taskkill closes it (WM_CLOSE), which ends the program with 0.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
step "ohmbrel.exe extra without a console"
wine_start "$folder" ohmbrel.exe extra </dev/null >/dev/null 2>&1 &
app=$!
if box=$(wait_window '計算書 — Ohmbrel'); then
  text=""
  for _ in $(seq 30); do
    xdotool key --window "$box" ctrl+c 2>/dev/null || true
    text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    [ -n "$text" ] && break
    sleep 1
  done
  if grep -qx '計算書のファイルを開けませんでした。' <<<"$text" && grep -qx 'ファイル: extra' <<<"$text"; then
    echo "extra: the box over the calculator says: $(grep -x -e '計算書の.*' -e 'ファイル: .*' -e '理由: .*' <<<"$text" | paste -sd ' ')"
  else
    fail "the box for ohmbrel.exe extra does not say the file could not be opened; it says: ${text:-nothing}"
  fi
  xdotool key --window "$box" Return 2>/dev/null || true
  for _ in $(seq "$WINE_TICKS"); do
    viewable "$box" || break
    sleep 0.1
  done
  if viewable "$box"; then
    fail "the message box for ohmbrel.exe extra did not close on Return"
  elif ! kill -0 "$app" 2>/dev/null; then
    fail "ohmbrel.exe extra exited when its message box closed"
  elif ! wait_window Ohmbrel >/dev/null; then
    fail "after the message box of ohmbrel.exe extra no window named Ohmbrel shows"
  else
    echo "after its message box ohmbrel.exe extra shows the calculator"
    wine_run taskkill /im ohmbrel.exe >/dev/null 2>&1 || fail "taskkill could not close ohmbrel.exe"
    for _ in $(seq "$WINE_TICKS"); do
      kill -0 "$app" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
      fail "ohmbrel.exe extra did not exit when its window was closed"
    else
      got=0
      wait "$app" || got=$?
      [ "$got" = 0 ] && echo "extra exited with 0 when its window was closed" || fail "ohmbrel.exe extra exited with $got when its window was closed, expected 0"
    fi
  fi
else
  fail "ohmbrel.exe extra showed no message box titled 計算書 — Ohmbrel"
fi
stop_app

step "installing silently"
listing() { (cd "$1" && find . -type f | sort); }
wine_run "$setup" /S || fail "the installer exited with $?"
"$WINESERVER" -w
installed=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/AppData/Local/Programs/Ohmbrel' | head -n1)
menu_entry=$(find "$WINEPREFIX/drive_c/users" -type f -path '*/Start Menu/Programs/Ohmbrel.lnk' | head -n1)
if [ -z "$installed" ]; then
  fail "nothing installed under the user's AppData/Local/Programs/Ohmbrel"
else
  expected=$( (listing "$folder"; echo ./Uninstall.exe) | sort)
  if [ "$(listing "$installed")" = "$expected" ]; then
    echo "installed the zip's $(listing "$folder" | wc -l) files and the uninstaller in ${installed#"$WINEPREFIX"/}"
  else
    fail "the installed files differ from the zip's:"
    diff <(echo "$expected") <(listing "$installed") || true
  fi
  [ -n "$menu_entry" ] && echo "Start-menu entry: ${menu_entry#"$WINEPREFIX"/}" || fail "no Start-menu entry"
  grep -q 'CurrentVersion\\\\Uninstall\\\\Ohmbrel' "$WINEPREFIX/user.reg" || fail "no uninstall entry in the user's registry"

  step "uninstalling silently"
  wine_run "$installed/Uninstall.exe" /S || fail "the uninstaller exited with $?"
  "$WINESERVER" -w # the uninstaller runs on from a copy of itself
  if [ -e "$installed" ]; then
    fail "the uninstaller left files behind:"
    listing "$installed"
  else
    echo "the uninstaller removed every file and the folder"
  fi
  [ -z "$menu_entry" ] || [ ! -e "$menu_entry" ] || fail "the Start-menu entry is still there"
  ! grep -q 'CurrentVersion\\\\Uninstall\\\\Ohmbrel' "$WINEPREFIX/user.reg" || fail "the uninstall entry is still in the registry"
fi

[ "$status" -eq 0 ] && echo "all Windows window and installer checks passed"
exit $status
