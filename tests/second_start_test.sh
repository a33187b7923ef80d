#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start of the real program on a report file that a first run has
# open (a second double-click, `ohmbrel FILE` again) brings the first run's
# report window forward and ends at once, with no second copy of the report
# over the first, whatever path names the file. A first run that ended
# without letting go of it (SIGKILL), or that went on to a new report, leaves
# the file to the next start, which opens it itself.
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

for tool in xdotool xwininfo openbox xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
work=$(mktemp -d)
runs=()
WM_PID=""
trap 'for p in "${runs[@]}"; do kill -KILL "$p" 2>/dev/null || true; done; [ -n "$WM_PID" ] && kill $WM_PID 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
status=0
fail() { echo "FAIL: $*"; status=1; }

mkdir "$work/folder" "$work/other"
file=$work/folder/e1.ohmbrel
echo '{"format":"ohmbrel-report","head":{"date":"2025年4月1日","designer":"設計 太郎","project":"第二倉庫"},"items":[{"text":"1階","type":"heading"}],"version":1}' >"$file"
ln -s "$file" "$work/other/link.ohmbrel"
title='^e1\.ohmbrel — 計算書 — Ohmbrel$'

start_xvfb 1600x1000x24
start_wm

# Starts a run on the file; sets run to its pid.
start() { # path
  "$program" "$1" >"$work/run.log" 2>&1 &
  run=$!
  runs+=("$run")
}
# A second start, in the folder `cd`: its exit status, or "running" after 10 s.
second() { # folder path
  local pid rc=running
  (cd "$1" && exec "$program" "$2") >"$work/second.log" 2>&1 &
  pid=$!
  runs+=("$pid")
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      rc=0
      wait "$pid" || rc=$?
      break
    fi
    sleep 0.1
  done
  echo "$rc"
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
copies() { # the program's viewable windows titled as the file's report
  local w n=0
  for w in $(xdotool search --name "$title" 2>/dev/null || true); do viewable "$w" && n=$((n + 1)); done
  echo $n
}

start "$file"
first=$run
report=$(window_named "$first" "$title") || { echo "FAIL: the first run showed no report window"; exit 1; }

# The report window minimized, or behind the calculator: each second start
# brings it forward, named by a link, a relative path, or the path itself.
for way in "$work/other link.ohmbrel" "$work/folder ./../folder/e1.ohmbrel" "/ $file"; do
  read -r folder path <<<"$way"
  xdotool windowminimize "$report" 2>/dev/null || true
  for _ in $(seq 50); do viewable "$report" || break; sleep 0.1; done
  viewable "$report" && fail "the report window did not minimize"
  rc=$(second "$folder" "$path")
  shown=no
  for _ in $(seq 50); do
    viewable "$report" && [ "$(xdotool getactivewindow 2>/dev/null)" = "$report" ] && { shown=yes; break; }
    sleep 0.1
  done
  if [ "$rc" = 0 ] && [ "$shown" = yes ] && [ "$(copies)" = 1 ]; then
    echo "ohmbrel $path from $folder: ended with 0, the first run's report window came forward, one copy"
  else
    fail "ohmbrel $path from $folder: ended with $rc, report window forward: $shown, $(copies) copies shown"
  fi
done

# A run killed keeps no claim: the next start opens the file itself.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
start "$file"
if window_named "$run" "$title" >/dev/null; then
  echo "after SIGKILL of the first run the next start opened the file itself"
else
  fail "after SIGKILL of the first run the next start showed no report window"
fi

# A run that went on to a new report (Ctrl+N) lets go of the file.
holder=$run
report=$(window_named "$holder" "$title")
xdotool windowactivate --sync "$report" 2>/dev/null
sleep 0.2
xdotool key --delay 50 ctrl+n
for _ in $(seq 50); do [ "$(copies)" = 0 ] && break; sleep 0.1; done
[ "$(copies)" = 0 ] || fail "Ctrl+N did not give a new report"
start "$file"
if window_named "$run" "$title" >/dev/null && kill -0 "$holder" 2>/dev/null; then
  echo "after Ctrl+N in the run that had it, the next start opened the file itself"
else
  fail "after Ctrl+N in the run that had it, the next start showed no report window of its own"
fi

exit $status
