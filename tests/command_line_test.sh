#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's command line: with no display it says so in one line and
# exits 1 (no abort, no core); a display that cannot be reached gives Qt's own
# reason the same way; a bad option and an extra word are refused with or
# without a display; --help and --version answer anywhere; a report file
# named opens in the report window (under a window manager, beside the
# calculator), and a bad one (a FIFO too, at once) is told and the program
# goes on.
set -euo pipefail
program=$1 version=$2
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

work=$(mktemp -d)
trap '[ -z "${WM_PID:-}" ] || kill "$WM_PID" 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
# A private runtime folder, so that Qt has nothing to say about a missing one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
status=0

# expect WHERE WANT_RC WANT_STDERR [ARGS...]: runs the program with the display
# WHERE says (none: no display at all; other: as set), and compares its exit
# status and its whole stderr. WANT_STDERR "*" takes any stderr.
expect() {
  local where=$1 want_rc=$2 want_err=$3 rc=0
  shift 3
  if [ "$where" = none ]; then
    env -u DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  else
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
  fi
  local err
  err=$(cat "$work/err")
  if [ "$rc" != "$want_rc" ] || { [ "$want_err" != "*" ] && [ "$err" != "$want_err" ]; }; then
    echo "FAIL ($where) ohmbrel $*: exit $rc, stderr:"
    sed 's/^/    /' "$work/err"
    echo "  wanted exit $want_rc, stderr: $want_err"
    status=1
  else
    echo "ok   ($where) ohmbrel $*: exit $rc${err:+, $err}"
  fi
}

no_display="ohmbrel: no display to open the window on (DISPLAY is not set)"
for where in none xvfb; do
  [ "$where" = xvfb ] && start_xvfb && unset QT_QPA_PLATFORM
  [ "$where" = none ] && expect none 1 "$no_display"
  expect "$where" 1 "ohmbrel: Unknown option 'bogus'." --bogus
  expect "$where" 1 "ohmbrel: Unknown option 'x'." -x
  expect "$where" 1 "ohmbrel: Unexpected argument 'extra'." one.ohmbrel extra
  expect "$where" 1 "ohmbrel: Unexpected argument 'two'." -style Fusion one.ohmbrel two
  expect "$where" 0 "" --version
  grep -qx "ohmbrel $version" "$work/out" || { echo "FAIL --version printed: $(cat "$work/out")"; status=1; }
  expect "$where" 0 "" --help
  grep -q '^Usage: ' "$work/out" || { echo "FAIL --help printed no usage"; status=1; }
  # Qt's own options are taken by Qt, not refused, and need a display.
  [ "$where" = none ] && expect none 1 "$no_display" -style Fusion
done

# A report file on the command line: the report window opens titled with the
# file; a file that is no report gives its message over the calculator, and
# the program goes on (exit 0 once closed).
if command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
  cp "$here/tests/data/report.ohmbrel" "$work/第二倉庫.ohmbrel"
  "$program" "$work/第二倉庫.ohmbrel" 2>"$work/err" &
  app=$!
  if window_named $app '^第二倉庫.ohmbrel — 計算書 — Ohmbrel$' >/dev/null; then
    echo "ok   (xvfb) ohmbrel FILE: the report window shows, titled with the file"
  else
    echo "FAIL (xvfb) ohmbrel FILE: no report window titled 第二倉庫.ohmbrel"; status=1
  fi
  kill -s TERM $app; rc=0; wait $app || rc=$?
  [ "$rc" = 0 ] || { echo "FAIL (xvfb) ohmbrel FILE: exit $rc after SIGTERM"; cat "$work/err"; status=1; }

  # A FIFO of the name is refused as promptly: opening it for reading would
  # wait for a writer, and the program with it.
  printf 'not a report\n' >"$work/bad.ohmbrel"
  mkfifo "$work/fifo.ohmbrel"
  for bad in bad fifo; do
    "$program" "$work/$bad.ohmbrel" 2>"$work/err" &
    app=$!
    if box=$(window_named $app '^計算書 — Ohmbrel$'); then
      echo "ok   (xvfb) ohmbrel $bad.ohmbrel: a message"
      xdotool key --window "$box" Return 2>/dev/null || true
      calc=$(window_named $app '^Ohmbrel') || true
      [ -n "$calc" ] && xdotool windowclose "$calc"
      rc=running
      for _ in $(seq 200); do kill -0 $app 2>/dev/null || { rc=0; wait $app || rc=$?; break; }; sleep 0.1; done
      if [ "$rc" = 0 ]; then echo "ok   (xvfb) ohmbrel $bad.ohmbrel: exit 0 once closed"
      else echo "FAIL (xvfb) ohmbrel $bad.ohmbrel: exit $rc once closed"; kill -KILL $app 2>/dev/null; status=1; fi
    else
      echo "FAIL (xvfb) ohmbrel $bad.ohmbrel: no message"; kill -KILL $app 2>/dev/null; status=1
    fi
  done
  [ -p "$work/fifo.ohmbrel" ] || { echo "FAIL (xvfb) fifo.ohmbrel is no FIFO any more"; status=1; }
else
  echo "FAIL xdotool and xwininfo are needed: scripts/setup.sh installs them"; status=1
fi
stop_xvfb

# Under a window manager, which puts the calculator where it likes (Openbox:
# in the middle), the report window of a file named opens beside the
# calculator, as Ctrl+R opens it: on a screen wide enough for both, clear of
# it and its top level with the calculator's. The manager and the program get
# a scratch home, so nothing lands in the real one.
if command -v openbox >/dev/null && command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
  start_xvfb 1920x1080x24 && unset QT_QPA_PLATFORM
  mkdir -p "$work/home"
  HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache start_wm
  HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
    "$program" "$work/第二倉庫.ohmbrel" 2>"$work/err" &
  app=$!
  # x y width height of a window's inside, on the screen.
  geometry() { xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'; }
  report=$(window_named $app '^第二倉庫.ohmbrel — 計算書 — Ohmbrel$') || report=""
  calc=$(window_named $app '^Ohmbrel$') || calc=""
  placed=""
  if [ -n "$report" ] && [ -n "$calc" ]; then
    # The manager may still be framing them: up to 10 s for the places to settle.
    for _ in $(seq 100); do
      read -r cx cy cw ch <<<"$(geometry "$calc")"
      read -r rx ry rw rh <<<"$(geometry "$report")"
      where="calculator ${cw}x${ch}+${cx}+${cy}, report ${rw}x${rh}+${rx}+${ry}"
      if { [ $((rx)) -ge $((cx + cw)) ] || [ $((rx + rw)) -le $((cx)) ]; } &&
        [ $((ry - cy)) -le 2 ] && [ $((cy - ry)) -le 2 ]; then
        placed=yes
        break
      fi
      sleep 0.1
    done
  else
    where="the windows did not both show"
  fi
  if [ -n "$placed" ]; then echo "ok   (openbox) ohmbrel FILE: the report window beside the calculator ($where)"
  else echo "FAIL (openbox) ohmbrel FILE: the report window not beside the calculator ($where)"; status=1; fi
  kill -s TERM $app; rc=0; wait $app || rc=$?
  [ "$rc" = 0 ] || { echo "FAIL (openbox) ohmbrel FILE: exit $rc after SIGTERM"; cat "$work/err"; status=1; }
  kill "$WM_PID" 2>/dev/null || true
  wait "$WM_PID" 2>/dev/null || true
  stop_xvfb
else
  echo "FAIL openbox, xdotool and xwininfo are needed: scripts/setup.sh installs them"; status=1
fi

# A display that is named but cannot be reached: the first free number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n"
DISPLAY=:$n expect unreachable 1 "ohmbrel: could not connect to display :$n" -style Fusion
exit $status
