# SPDX-License-Identifier: GPL-3.0-or-later
# Wine for the Windows tests; sourced. A throwaway prefix that cannot see the
# host's fonts: its fontconfig configuration names Wine's own fonts only (Tahoma,
# MS Sans Serif and the like, no Japanese), as on a Windows without Japanese
# fonts; with none at all Wine's own dialogs draw no text. Wine's own messages
# off, no Mono or Gecko prompts.
#   wine_prefix DIR [headless]   make a fresh prefix in DIR (headless: Wine's null
#                                graphics driver, no X server needed)
#   wine_run EXE ARGS...         run a program in $WINEPREFIX; QT_* variables of the
#                                caller reach it (Wine passes them on only in the
#                                WINE-prefixed form)
#   wine_start DIR EXE ARGS...   run DIR's EXE as Windows starts a program: with no
#                                DISPLAY in its environment (Wine passes the
#                                host's on; its X driver finds the server anyway)
WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
# How long a step waits for Wine, in tenths of a second: a wait ends as soon
# as what it waits for comes, so this only bounds a failure. Generous, since a
# Wine program on a loaded two-core machine can take half a minute to show.
WINE_TICKS=${WINE_TICKS:-900}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

WINE_FONTS=${WINE_FONTS:-/usr/share/wine/fonts}

wine_no_host_fonts() { # DIR: writes DIR/fonts.conf and points fontconfig at it
  mkdir -p "$1/fontconfig-cache"
  cat >"$1/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$WINE_FONTS</dir><cachedir>$1/fontconfig-cache</cachedir></fontconfig>
CONF
  export FONTCONFIG_FILE="$1/fonts.conf"
}

wine_prefix() {
  local dir=$1 mode=${2:-}
  rm -rf "$dir"
  mkdir -p "$dir/home"
  # Wine links the user's Documents and Desktop to $HOME: a private one.
  export HOME="$dir/home"
  export WINEPREFIX="$dir/prefix"
  wine_no_host_fonts "$dir"
  "$WINE64" wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; return 1; }
  if [ "$mode" = headless ]; then
    "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  fi
  "$WINESERVER" -w
}

# Points at an existing prefix made by wine_prefix DIR.
wine_use() {
  export HOME="$1/home"
  export WINEPREFIX="$1/prefix"
  export FONTCONFIG_FILE="$1/fonts.conf"
}

wine_run() {
  local v
  for v in $(compgen -e); do
    case $v in QT_*) export "WINE$v=${!v}" ;; esac
  done
  "$WINE64" "$@"
}

wine_start() {
  local dir=$1 exe=$2
  shift 2
  (cd "$dir" && wine_run cmd /c "set DISPLAY=&& $exe $*")
}

# Ends every program in the prefix and waits until the X server has taken their
# windows away: a killed program's windows stay until the server has seen its
# connection close, which on a loaded machine is not at once, and the window
# looked for next must not be one of the program run before.
wine_end_all() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w
  [ -n "${DISPLAY:-}" ] || return 0
  for _ in $(seq "$WINE_TICKS"); do
    [ -z "$(xdotool search --onlyvisible --name hmbrel 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  echo "windows of Ohmbrel still on the screen after every program ended" >&2
}

# A host path as the program sees it (Wine's Z: drive is the host's root).
wine_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# Waits for a top-level window named exactly $1 (up to 90 s); prints its id.
wait_window() {
  local wid
  for _ in $(seq "$WINE_TICKS"); do
    wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Activates window $1 and waits until it has the keyboard (up to 90 s).
wait_active() {
  for _ in $(seq "$WINE_TICKS"); do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
