#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under an X server of its own and checks that its
# window maps with the caption "Ohmbrel" and the client size the layout needs,
# and the class the desktop entry names, and that with QT_SCALE_FACTOR=2 it
# maps at exactly twice that size. Then, under a window manager, that
# Ctrl+Shift+T puts _NET_WM_STATE_ABOVE on the window and takes it off again.
set -euo pipefail
program=$1 desktop=$2
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib/xvfb.sh"

start_xvfb
app=""
WM_PID=""
scratch=$(mktemp -d)
trap '[ -n "$app" ] && kill $app 2>/dev/null; [ -n "$WM_PID" ] && kill $WM_PID 2>/dev/null; stop_xvfb; rm -rf "$scratch"' EXIT

expect_window() { # scale factor, width, height
  QT_SCALE_FACTOR=$1 "$program" &
  app=$!
  local info width height
  for _ in $(seq 600); do
    if info=$(xwininfo -name Ohmbrel 2>/dev/null) && grep -q 'Map State: IsViewable' <<<"$info"; then
      width=$(awk '/Width:/ {print $2}' <<<"$info")
      height=$(awk '/Height:/ {print $2}' <<<"$info")
      # The window's class is the one the desktop entry names, so that the
      # desktop matches the window to its entry and icon.
      local class want
      class=$(xprop -id "$(awk '/Window id:/ {print $4}' <<<"$info")" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
      want=$(sed -n 's/^StartupWMClass=//p' "$desktop")
      kill $app; wait $app 2>/dev/null || true; app=""
      [ "$class" = "$want" ] || { echo "scale $1: window class '$class', the desktop entry names '$want'" >&2; return 1; }
      if [ "$width" = "$2" ] && [ "$height" = "$3" ]; then
        echo "scale $1: window Ohmbrel mapped at ${width}x${height}"
        return 0
      fi
      echo "scale $1: window mapped at ${width}x${height}, expected $2x$3" >&2
      return 1
    fi
    kill -0 $app 2>/dev/null || { echo "scale $1: ohmbrel exited before its window mapped" >&2; return 1; }
    sleep 0.1
  done
  echo "scale $1: no window named Ohmbrel mapped within 60 s" >&2
  return 1
}

expect_window 1 347 267
expect_window 2 694 534

# The window manager keeps _NET_WM_STATE; the program asks it to change it.
# It and the program get a scratch home, so nothing lands in the real one.
for tool in openbox xdotool xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 1; }
done
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
start_wm
"$program" &
app=$!
wid=""
# As long as the other starts may take on a loaded machine: 60 s.
for _ in $(seq 600); do
  # The name matches without regard to case: Qt's hidden leader window "ohmbrel" too.
  for w in $(xdotool search --name '^Ohmbrel$' 2>/dev/null || true); do
    grep -q IsViewable <<<"$(xwininfo -id "$w" 2>/dev/null)" && wid=$w
  done
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "on top: the window did not map under the window manager within 60 s" >&2; exit 1; }

expect_state() { # above|normal
  local state
  for _ in $(seq 50); do
    state=$(xprop -id "$wid" _NET_WM_STATE 2>/dev/null || true)
    if [ "$1" = above ] && grep -q _NET_WM_STATE_ABOVE <<<"$state"; then return 0; fi
    if [ "$1" = normal ] && ! grep -q _NET_WM_STATE_ABOVE <<<"$state"; then return 0; fi
    sleep 0.1
  done
  echo "on top: expected $1, window state is: $state" >&2
  return 1
}

expect_state normal
# The keys go to the focused window: wait until the manager has given it the focus.
for _ in $(seq 50); do
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$wid" ] && break
  sleep 0.1
done
xdotool key --clearmodifiers ctrl+shift+t
expect_state above
echo "on top: Ctrl+Shift+T set _NET_WM_STATE_ABOVE"
xdotool key --clearmodifiers ctrl+shift+t
expect_state normal
echo "on top: Ctrl+Shift+T again cleared it"
