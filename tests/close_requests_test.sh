#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program ended from outside. With nothing unsaved, SIGTERM, SIGHUP
# and SIGINT end it with status 0 (offscreen), and so does its X window
# destroyed by another client (xdotool windowclose, under a private X server).
# With an unsaved entry, the destroyed window comes back with the close
# question; Escape (キャンセル) keeps the program and its window, and SIGTERM
# asks the same question again, where 保存しない ends it with status 0.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

for tool in xdotool xwininfo; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
work=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill -KILL $app 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
status=0
fail() { echo "FAIL $*"; status=1; }

# Whether the process catches the signal yet: its handlers are in place just
# before the window shows, and a signal before that ends it the default way.
catches() { # pid signal-number
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> ($2 - 1)) & 1 ))
}

# Waits up to 20 s for the process to end; sets rc to its status, or "running".
ended() { # pid
  rc=running
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      rc=0
      wait "$1" || rc=$?
      return
    fi
    sleep 0.1
  done
}

# A shell without job control starts background programs with SIGINT
# ignored, which the program then keeps ignoring, as it should: job control
# on, so that it gets SIGINT as from a terminal.
set -m
for sig in TERM:15 HUP:1 INT:2; do
  name=${sig%:*} number=${sig#*:}
  QT_QPA_PLATFORM=offscreen "$program" 2>"$work/err" &
  app=$!
  for _ in $(seq 200); do catches $app $number && break; sleep 0.1; done
  catches $app $number || fail "SIG$name: the program does not catch it"
  kill -s $name $app
  ended $app
  [ "$rc" = running ] && kill -KILL $app
  app=""
  if [ "$rc" = 0 ]; then echo "ok   SIG$name with nothing unsaved: exit 0"; else fail "SIG$name with nothing unsaved: exit $rc"; cat "$work/err"; fi
done
set +m

start_xvfb
# The program's viewable windows: "id width height" each.
windows() { # pid
  for w in $(xdotool search --pid "$1" 2>/dev/null || true); do
    local info
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    echo "$w $(awk '/Width:/ {print $2}' <<<"$info") $(awk '/Height:/ {print $2}' <<<"$info")"
  done
}
# Waits for the calculator (its fixed 347x267) and, if asked, a second window
# (the question); prints the id of the one wanted: calc or question.
wait_for() { # pid calc|question
  for _ in $(seq 200); do
    local list calc other
    list=$(windows "$1")
    calc=$(awk '$2 == 347 && $3 == 267 {print $1}' <<<"$list" | head -1)
    other=$(awk '!($2 == 347 && $3 == 267) && $2 > 50 {print $1}' <<<"$list" | head -1)
    if [ "$2" = calc ] && [ -n "$calc" ] && [ -z "$other" ]; then echo "$calc"; return; fi
    if [ "$2" = question ] && [ -n "$calc" ] && [ -n "$other" ]; then echo "$other"; return; fi
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

"$program" 2>"$work/err" &
app=$!
wid=$(wait_for $app calc) || { fail "windowclose: the window did not map"; exit 1; }
xdotool windowclose "$wid"
ended $app
[ "$rc" = running ] && kill -KILL $app
app=""
if [ "$rc" = 0 ]; then echo "ok   window destroyed from outside, nothing unsaved: exit 0"; else fail "window destroyed from outside: exit $rc"; fi

"$program" 2>"$work/err" &
app=$!
wid=$(wait_for $app calc) || { fail "unsaved: the window did not map"; exit 1; }
# Enter in the first field presses 計算: one entry in the report.
xdotool key --window "$wid" Return 2>/dev/null
sleep 0.5
xdotool windowclose "$wid"
if question=$(wait_for $app question); then
  echo "ok   window destroyed from outside, one entry unsaved: the calculator is back, asking"
  # The box is gone on the key's press: xdotool's release then finds no window.
  xdotool key --window "$question" Escape 2>/dev/null || true
  if wid=$(wait_for $app calc); then
    echo "ok   キャンセル: the program and its window stay"
  else
    fail "キャンセル: the calculator's window is not back alone"
  fi
else
  fail "window destroyed from outside with an unsaved entry: no question"
fi
kill -s TERM $app
if question=$(wait_for $app question); then
  echo "ok   SIGTERM with one entry unsaved: the question"
  # The buttons in order 保存, 保存しない, キャンセル; 保存 is the default.
  xdotool key --window "$question" Tab space 2>/dev/null || true
  ended $app
  if [ "$rc" = 0 ]; then echo "ok   保存しない: exit 0"; else fail "保存しない: $rc"; fi
  [ "$rc" = running ] || app=""
else
  fail "SIGTERM with an unsaved entry: no question"
fi
[ -n "$app" ] && { kill -KILL $app; app=""; }

# Destroyed from outside with an entry unsaved, answered 保存しない at once: the program ends.
"$program" 2>"$work/err" &
app=$!
wid=$(wait_for $app calc) || { fail "unsaved again: the window did not map"; exit 1; }
xdotool key --window "$wid" Return 2>/dev/null
sleep 0.5
xdotool windowclose "$wid"
if question=$(wait_for $app question); then
  xdotool key --window "$question" Tab space 2>/dev/null || true
  ended $app
  if [ "$rc" = 0 ]; then echo "ok   window destroyed, then 保存しない: exit 0"; else fail "window destroyed, then 保存しない: $rc"; fi
  [ "$rc" = running ] || app=""
else
  fail "window destroyed from outside with an unsaved entry (again): no question"
fi
exit $status
