#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer's licence page in Japanese informs and goes on: builds the
# installer from the build tree, then under Wine in a private Xvfb, in a
# prefix with a Japanese locale, shows the installer's welcome page, goes on
# to the licence page with Return, and checks with window_frames.exe
# --controls that the page's button to go on is 次へ and that neither a
# button nor a text asks the user to agree (同意する): the GPL is no
# condition of use.
# Return then leaves the page for the folder page.
#   wine_installer_test.sh BUILD_DIR WORK_DIR WINDOW_FRAMES_EXE
set -euo pipefail
build=$1 dir=$2 frames=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/xvfb.sh"
source "$here/wine.sh"

status=0
fail() { echo "FAIL: $*"; status=1; }
step() { echo "-- $*"; }

rm -rf "$dir"
mkdir -p "$dir/locale"
step "packaging the installer"
(cd "$build" && cpack -G NSIS -B "$dir/out" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; exit 1; }
setup=$(ls "$dir"/out/Ohmbrel-*-setup.exe)
cp "$frames" "$dir/"
frames=$dir/$(basename "$frames")

# Wine takes its locale, and the installer its language, from the C
# library's locale, made here for the test alone.
localedef -i ja_JP -f UTF-8 "$dir/locale/ja_JP.UTF-8" 2>/dev/null || [ -d "$dir/locale/ja_JP.UTF-8" ] ||
  { echo "could not make the ja_JP.UTF-8 locale"; exit 1; }
export LOCPATH=$dir/locale
export LANG=ja_JP.UTF-8

app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1024x768x24
unset QT_QPA_PLATFORM
step "making a Wine prefix"
wine_prefix "$dir/wine"

# The texts of the shown controls of the installer's window (its title
# ends in a space once past the welcome page).
texts() {
  wine_run "$frames" --controls 2>/dev/null | tr -d '\r' |
    awk -F'|' '$1 ~ /^Ohmbrel セットアップ *$/ && $2 == "control" {print $3 "|" $4}'
}
wine_run "$setup" >/dev/null 2>&1 &
app=$!
wid=$(wait_window 'Ohmbrel セットアップ *') || { fail "the installer showed no window"; exit 1; }
sleep 2
xdotool key --window "$wid" Return 2>/dev/null
licence=""
for _ in $(seq 50); do
  sleep 0.2
  licence=$(texts)
  grep -q '^Button|< 戻る' <<<"$licence" && break
done
# The page after the welcome page, the first with a 戻る button, is the
# licence page.
if grep -q '^Button|< 戻る' <<<"$licence"; then
  echo "Return went on to the licence page"
  next=$(awk -F'|' '$1 == "Button" && $2 ~ /^次へ/ {print $2}' <<<"$licence")
  [ -n "$next" ] && echo "its button to go on: $next" ||
    fail "the licence page has no 次へ button; its buttons: $(awk -F'|' '$1 == "Button" {print $2}' <<<"$licence" | paste -sd ' ')"
  # Asking would be a 同意する button, or a text telling to press 「同意する」.
  asking=$(grep -e '^Button|.*同意' -e '「同意する」' <<<"$licence" | cut -d'|' -f2 | head -c 300 || true)
  [ -z "$asking" ] && echo "no button or text of it asks to agree" || fail "the licence page asks to agree: $asking"
  xdotool key --window "$wid" Return 2>/dev/null
  for _ in $(seq 50); do
    sleep 0.2
    grep -q 'インストール先のフォルダ' <<<"$(texts)" && break
  done
  grep -q 'インストール先のフォルダ' <<<"$(texts)" && echo "Return went on to the folder page" ||
    fail "Return on the licence page did not go on to the folder page"
else
  fail "Return on the welcome page did not go on; the window's texts: $(cut -d'|' -f2 <<<"$licence" | paste -sd ' ' | head -c 300)"
fi
wine_end_all
app=""

[ "$status" -eq 0 ] && echo "the licence page informs and goes on with 次へ"
exit $status
