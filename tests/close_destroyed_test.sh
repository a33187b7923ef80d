#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a window manager, its windows destroyed by another
# client (xdotool windowclose) in the middle of a close, and a report of a
# file that its user emptied: nothing of the report is lost until the user
# answers. Each case opens a report file, does its steps with real input
# (XTEST keys and clicks, signals) and at the end answers 保存, so that the
# file shows what the report held when the question was answered.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

for tool in xdotool xwininfo openbox xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
work=$(mktemp -d)
app=""
WM_PID=""
trap '[ -n "$app" ] && kill -KILL $app 2>/dev/null; [ -n "$WM_PID" ] && kill $WM_PID 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
status=0

# The files the cases open: one heading; three headings; no items.
head='"head":{"date":"2025年4月1日","designer":"設計 太郎","project":"第二倉庫"}'
heading() { echo "{\"text\":\"$1\",\"type\":\"heading\"}"; }
echo "{\"format\":\"ohmbrel-report\",$head,\"items\":[$(heading 1階)],\"version\":1}" >"$work/one.ohmbrel"
echo "{\"format\":\"ohmbrel-report\",$head,\"items\":[$(heading 1階),$(heading 2階),$(heading 3階)],\"version\":1}" \
  >"$work/three.ohmbrel"
echo "{\"format\":\"ohmbrel-report\",$head,\"items\":[],\"version\":1}" >"$work/empty.ohmbrel"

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

# The program's viewable windows, one "id kind" a line: the calculator (its
# fixed 347x267), the report's window (the largest, 640x480 when it opens)
# or a question (any other).
windows() {
  for w in $(xdotool search --pid "$app" 2>/dev/null || true); do
    local info width height
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    if [ "$width" = 347 ] && [ "$height" = 267 ]; then echo "$w calc"
    elif [ "$width" -ge 600 ] && [ "$height" -ge 440 ]; then echo "$w report"
    elif [ "$width" -gt 50 ]; then echo "$w question"; fi
  done
}
# The id of the one window of that kind; fails when there is none.
window() { windows | awk -v kind="$1" '$2 == kind {print $1}' | head -1 | grep .; }
# Waits up to 10 s until `window KIND` holds (or, with "no", fails).
await() { # [no] kind
  for _ in $(seq 100); do
    if [ "$1" = no ]; then window "$2" >/dev/null || return 0
    else window "$1" >/dev/null && return 0; fi
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Real keys, into the window of that kind once the manager made it active.
keys() { # kind key...
  local w
  w=$(window "$1") || return 1
  shift
  xdotool windowactivate --sync "$w" 2>/dev/null || return 1
  sleep 0.2
  xdotool key --delay 50 "$@"
}

# One step of a case; fails when what it waits for does not come.
step() {
  case "$1" in
    press) keys calc Return && sleep 0.5 ;; # Enter in the first field presses 計算
    "press again") keys calc End 5 Return && sleep 0.5 ;; # with another 間口 X, another entry
    term) kill -s TERM "$app" && await question && await calc ;;
    alt+F4) keys calc alt+F4 && await question ;; # Openbox's close
    # The calculator comes back in a new window, with the question over it.
    "destroy calc") xdotool windowclose "$(window calc)" && sleep 1 && await calc && await question ;;
    # Gone as キャンセル: the calculator alone is left, and takes input.
    "destroy question") xdotool windowclose "$(window question)" && sleep 1 && await no question && await calc ;;
    "destroy report") xdotool windowclose "$(window report)" && sleep 1 && await no report ;;
    ctrl+r) keys calc ctrl+r && await report ;;
    ctrl+o) keys calc ctrl+o && await report && await question ;; # 保存しますか？ before another file
    escape) keys question Escape && await no question ;;
    # The items of the file, each deleted with Delete from the first one
    # selected by a click on it.
    "delete 3")
      local r
      r=$(window report) && xdotool windowactivate --sync "$r" && xdotool mousemove --window "$r" 60 118 click 1 \
        && sleep 0.3 && xdotool key --delay 100 Delete Delete Delete && sleep 0.5 ;;
    "type 2") keys report End 2 && sleep 0.5 ;; # into 件名, where the opened window has its focus
    *) echo "no step \"$1\"" >&2; return 1 ;;
  esac
}

# name | file | steps before the answer 保存 | what the file holds after it
cases=(
  "destroyed twice|one|press; destroy calc; destroy calc|calculation=1 heading=1"
  "SIGTERM, then destroyed|one|press; term; destroy calc|calculation=1 heading=1"
  "Alt+F4, then destroyed|one|press; alt+F4; destroy calc|calculation=1 heading=1"
  "SIGTERM, destroyed, キャンセル, SIGTERM|one|press; term; destroy calc; escape; term|calculation=1 heading=1"
  "question destroyed, a press, SIGTERM|one|press; term; destroy question; press again; term|calculation=2 heading=1"
  "report window destroyed, back on Ctrl+R and Ctrl+O|one|press; destroy report; ctrl+r; destroy report; ctrl+o; escape; term|calculation=1 heading=1"
  "a file emptied|three|delete 3; term|heading=0"
  "the head of an empty file|empty|type 2; term|heading=0 project=第二倉庫2"
)

start_xvfb
start_wm
for row in "${cases[@]}"; do
  IFS='|' read -r name file steps holds <<<"$row"
  cp "$work/$file.ohmbrel" "$work/case.ohmbrel"
  "$program" "$work/case.ohmbrel" 2>"$work/err" &
  app=$!
  ok=yes
  if ! await calc || ! await report; then
    echo "FAIL $name: the windows did not map"
    ok=no
  fi
  IFS=';' read -ra list <<<"$steps"
  for s in "${list[@]}"; do
    [ $ok = yes ] || break
    s=$(sed 's/^ *//; s/ *$//' <<<"$s")
    if ! step "$s"; then
      echo "FAIL $name: at \"$s\" the program has $(windows | awk '{print $2}' | tr '\n' ' ')$(kill -0 $app 2>/dev/null || echo '(ended)')"
      ok=no
    fi
  done
  if [ $ok = yes ]; then
    # 保存 is the question's default button.
    keys question Return || true
    ended $app
    if [ "$rc" != 0 ]; then
      echo "FAIL $name: after 保存 the program is $rc"
      ok=no
    fi
    for want in $holds; do
      key=${want%=*} value=${want#*=}
      case $key in
        project) got=$({ grep -o '"project":"[^"]*"' "$work/case.ohmbrel" || true; } | cut -d'"' -f4) ;;
        *) got=$({ grep -o "\"type\":\"$key\"" "$work/case.ohmbrel" || true; } | wc -l) ;;
      esac
      if [ "$got" != "$value" ]; then
        echo "FAIL $name: the saved file holds $key $got, not $value"
        ok=no
      fi
    done
  fi
  if [ $ok = yes ]; then echo "ok   $name: asked, and saved on 保存"; else status=1; cat "$work/err"; fi
  [ -n "$app" ] && { kill -KILL $app 2>/dev/null || true; }
  wait $app 2>/dev/null || true
  app=""
done
exit $status
