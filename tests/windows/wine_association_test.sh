#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Report files (.ohmbrel) open with the installed program on Windows: packages
# the zip and the installer from the build tree, then under Wine in a private
# Xvfb, in a fresh prefix, checks that
#   - the zip's ohmbrel.exe registers nothing: after a session that saved a
#     report file (Ctrl+R, then Ctrl+S and Return in the save dialog), the
#     user's registry has no .ohmbrel and no Ohmbrel.Report key;
#   - the installer (/S) writes the file type into the user's own classes
#     (HKCU\Software\Classes): .ohmbrel names the ProgID Ohmbrel.Report (as its
#     default value and in OpenWithProgids), whose name is 「Ohmbrel 計算書」,
#     icon the installed exe's and open command "<exe>" "%1";
#   - opening the saved file as Explorer does (start, which looks the file up
#     through ShellExecute) runs the installed ohmbrel.exe with the file's path
#     as its argument, which shows the report in a window titled
#     「NAME.ohmbrel — 計算書 — Ohmbrel」; opening it so again while it is
#     open ends the second run at once and leaves that one window;
#   - the uninstaller takes those keys away again; and when another program has
#     taken .ohmbrel over since, it leaves that program's default value alone
#     and removes only its own ProgID and OpenWithProgids entry.
# Wine's HKEY_CLASSES_ROOT, unlike Windows', does not take in the user's
# classes, so for the open the test copies the installer's two keys to the
# machine's classes (HKLM\Software\Classes) and takes them away afterwards.
#   wine_association_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 dir=$2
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
stop_app() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  app=""
  wine_end_all
}
start_xvfb
unset QT_QPA_PLATFORM # the program runs on Qt's windows platform; Wine draws to X
step "making a Wine prefix"
wine_prefix "$dir/wine"

ext='HKCU\Software\Classes\.ohmbrel'
progid=Ohmbrel.Report
progid_key="HKCU\\Software\\Classes\\$progid"
# The values under a key and its subkeys, as reg export writes them (UTF-16;
# here in UTF-8), without the header; nothing when there is no such key.
exported() { # KEY
  rm -f "$dir/export.reg"
  wine_run reg export "$1" "$(wine_path "$dir/export.reg")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$dir/export.reg" | tr -d '\r' | sed '1d;/^$/d'
}
has_key() { wine_run reg query "$1" >/dev/null 2>&1; }
# A path in reg export's quoting: backslashes and quotes escaped.
quoted() { sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' <<<"$1"; }

# A report file of the program's own making, saved from the zip's program.
step "saving a report file from the zip's ohmbrel.exe"
report=""
wine_start "$folder" ohmbrel.exe &
app=$!
if wid=$(wait_window Ohmbrel); then
  sleep 1
  xdotool mousemove --window "$wid" 56 200 click 1 # page 1's 計算
  sleep 0.5
  xdotool key --window "$wid" ctrl+r 2>/dev/null
  if window=$(wait_window '計算書 — Ohmbrel'); then
    sleep 1
    # Keys go to the window itself: this X server has no window manager, so
    # no window is ever the active one. Ctrl+S on a report without a file
    # asks for one in Qt's own dialog, which offers 計算書_<date>.ohmbrel in
    # the user's Documents folder; Return saves under that name.
    xdotool key --window "$window" ctrl+s 2>/dev/null
    if save=$(wait_window '計算書を保存'); then
      sleep 0.5
      xdotool key --window "$save" Return 2>/dev/null
      for _ in $(seq 100); do
        report=$(find -L "$WINEPREFIX/drive_c/users" -path '*/Documents/計算書_*.ohmbrel' -size +0 2>/dev/null | head -n1)
        [ -n "$report" ] && break
        sleep 0.1
      done
    else
      fail "Ctrl+S in the report window showed no save dialog named 計算書を保存"
    fi
  else
    fail "Ctrl+R opened no window named 計算書 — Ohmbrel"
  fi
else
  fail "no window named Ohmbrel mapped within 90 s"
fi
stop_app
if [ -n "$report" ]; then
  echo "saved ${report#"$WINEPREFIX"/} ($(stat -c %s "$report") bytes)"
else
  # The checks of the association go on with a file of that name: the
  # program's start with its path needs no content. The program refuses
  # this one, though, so its report window keeps the title without a name.
  fail "Ctrl+S in the report window saved no .ohmbrel file in the user's Documents folder"
  report=$dir/placeholder.ohmbrel
  echo '{}' >"$report"
fi
# Opened from a folder and under a name with spaces and Japanese in them.
mkdir -p "$dir/計算書 置き場"
file="$dir/計算書 置き場/1階 幹線.ohmbrel"
cp "$report" "$file"
for key in "$ext" "$progid_key"; do
  has_key "$key" && fail "the zip's program left $key in the registry"
done
echo "the zip's program registered no file type"

step "installing silently"
install() {
  wine_run "$setup" /S || fail "the installer exited with $?"
  "$WINESERVER" -w
}
install
installed=$(find "$WINEPREFIX/drive_c/users" -type f -path '*/AppData/Local/Programs/Ohmbrel/ohmbrel.exe' | head -n1)
[ -n "$installed" ] || { fail "no ohmbrel.exe installed under the user's AppData/Local/Programs/Ohmbrel"; exit 1; }
exe=$(quoted "$(wine_run winepath -w "$installed" 2>/dev/null | tr -d '\r')")
uninstaller=$(dirname "$installed")/Uninstall.exe
want_ext="[HKEY_CURRENT_USER\\Software\\Classes\\.ohmbrel]
@=\"$progid\"
[HKEY_CURRENT_USER\\Software\\Classes\\.ohmbrel\\OpenWithProgids]
\"$progid\"=\"\""
want_progid="[HKEY_CURRENT_USER\\Software\\Classes\\$progid]
@=\"Ohmbrel 計算書\"
[HKEY_CURRENT_USER\\Software\\Classes\\$progid\\DefaultIcon]
@=\"\\\"$exe\\\",0\"
[HKEY_CURRENT_USER\\Software\\Classes\\$progid\\shell]
[HKEY_CURRENT_USER\\Software\\Classes\\$progid\\shell\\open]
[HKEY_CURRENT_USER\\Software\\Classes\\$progid\\shell\\open\\command]
@=\"\\\"$exe\\\" \\\"%1\\\"\""
for pair in "$ext|$want_ext" "$progid_key|$want_progid"; do
  key=${pair%%|*} want=${pair#*|}
  got=$(exported "$key")
  if [ "$got" = "$want" ]; then
    echo "$key:"
    sed 's/^/  /' <<<"$got"
  else
    fail "$key holds other values than the installer's:"
    diff <(echo "$want") <(echo "$got") || true
  fi
done

step "opening the report file as Explorer does"
for key in "$ext" "$progid_key"; do
  wine_run reg copy "$key" "${key/#HKCU/HKLM}" /s /f >/dev/null 2>&1 || fail "could not copy $key to the machine's classes"
done
windows_file=$(wine_path "$file")
(cd "$dir" && wine_run start /unix "$file") &
app=$!
# The program's command line as Wine keeps it: the Windows one, split into words.
launched=""
for _ in $(seq "$WINE_TICKS"); do
  for pid in $(pgrep -f 'ohmbrel\.exe' || true); do
    line=$(tr '\0' '\n' </proc/"$pid"/cmdline 2>/dev/null || true)
    if [ "$(head -n1 <<<"$line")" = "$(wine_run winepath -w "$installed" 2>/dev/null | tr -d '\r')" ] &&
      [ "$(sed -n 2p <<<"$line")" = "$windows_file" ]; then
      launched=$pid
    fi
  done
  [ -n "$launched" ] && break
  sleep 0.1
done
if [ -n "$launched" ]; then
  echo "start ran the installed ohmbrel.exe with the argument $windows_file"
else
  fail "start did not run the installed ohmbrel.exe with the file's path"
fi
title="$(basename "$file") — 計算書 — Ohmbrel"
if wait_window "$title" >/dev/null; then
  echo "the report window is titled $title"
else
  fail "no window titled $title; the windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|' || true)"
fi

# A second open of the same file, as a second double-click: the program
# that has it shows its window and the second run ends at once, with no
# second copy of the report over the first.
step "opening the same file again while it is open"
second=0
timeout 120 bash -c 'source "$1"; cd "$2"; wine_run start /wait /unix "$3"' _ "$here/wine.sh" "$dir" "$file" ||
  second=$?
copies=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l || true)
if [ "$second" = 0 ] && [ "$copies" = 1 ] && kill -0 "$launched" 2>/dev/null; then
  echo "the second open ended with 0 and left the one window that has the file"
else
  fail "the second open ended with $second (124: still running) and left $copies windows titled $title"
fi

# The installer and the uninstaller run silently while the program is open:
# each ends with its own exit code before it touches a file, and the program
# goes on running.
step "installing and uninstalling silently while ohmbrel.exe runs"
before=$(cd "$(dirname "$installed")" && find . -type f -printf '%p %s %T@\n' | sort | md5sum)
# The uninstaller runs in place (_?=), as it then hands its exit code back
# rather than running on from a copy of itself. (No wineserver -w here: the
# program is still running.)
in_place="_?=$(wine_run winepath -w "$(dirname "$installed")" 2>/dev/null | tr -d '\r')"
refused_while_running() { # NAME PROGRAM ARGS...
  local name=$1 got=0
  shift
  timeout 300 bash -c 'source "$1"; shift; wine_run "$@"' _ "$here/wine.sh" "$@" || got=$?
  [ "$got" = 3 ] && echo "$name ended with 3 while the program ran" ||
    fail "$name exited with $got while the program ran, expected 3"
}
refused_while_running "the installer /S" "$setup" /S
refused_while_running "the uninstaller /S" "$uninstaller" /S "$in_place"
after=$(cd "$(dirname "$installed")" && find . -type f -printf '%p %s %T@\n' | sort | md5sum)
[ "$before" = "$after" ] && echo "the installed files are as they were" ||
  fail "the installer or the uninstaller changed the installed files while the program ran"
kill -0 "$launched" 2>/dev/null && echo "ohmbrel.exe still runs" || fail "ohmbrel.exe ended during the installer's run"
stop_app
for key in "$ext" "$progid_key"; do
  wine_run reg delete "${key/#HKCU/HKLM}" /f >/dev/null 2>&1 || true
done

step "uninstalling silently"
uninstall() {
  wine_run "$uninstaller" /S || fail "the uninstaller exited with $?"
  "$WINESERVER" -w # the uninstaller runs on from a copy of itself
}
uninstall
left=0
for key in "$ext" "$progid_key"; do
  has_key "$key" && { fail "the uninstaller left $key in the registry"; left=1; }
done
[ "$left" = 0 ] && echo "the uninstaller removed the file type's keys"
[ ! -e "$installed" ] || fail "the uninstaller left ohmbrel.exe"

step "uninstalling after another program took .ohmbrel over"
install
wine_run reg add "$ext" /ve /d Other.Report /f >/dev/null 2>&1 || fail "could not give .ohmbrel to another program"
uninstall
got=$(exported "$ext")
want="[HKEY_CURRENT_USER\\Software\\Classes\\.ohmbrel]
@=\"Other.Report\""
if [ "$got" = "$want" ]; then
  echo "the other program's .ohmbrel stayed, without the Ohmbrel entries"
else
  fail "after the uninstall $ext holds other values than the other program's:"
  diff <(echo "$want") <(echo "$got") || true
fi
has_key "$progid_key" && fail "the uninstaller left $progid_key in the registry"

[ "$status" -eq 0 ] && echo "all checks of the report file's association passed"
exit $status
