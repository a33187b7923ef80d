#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build printing under Wine. Wine's print spooler hands jobs to
# CUPS, so a CUPS scheduler of the test's own (its configuration, spool, logs
# and socket in WORK_DIR, as print_test starts one for the Linux build) gives
# a fresh prefix its one printer. In a private Xvfb, ohmbrel.exe presses 計算,
# opens the report (Ctrl+R) and prints it (Ctrl+P, then Return in Windows'
# print dialog, which offers that printer); the queue's backend, a script of
# the test's, keeps the job, which must be what Wine's PostScript driver made
# of the report: one A4 page. Its text is not read back, as no tool of the
# test set-up reads PostScript.
#   wine_print_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/xvfb.sh"
source "$here/wine.sh"

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }

rm -rf "$dir"
mkdir -p "$dir"
# A socket's path must be short: the scheduler's folder is one of /tmp's.
cups=$(mktemp -d /tmp/ohm-cups-XXXXXX)
cupsd_pid=""
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  stop_xvfb
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$cups"
}
trap cleanup EXIT

step "starting a CUPS scheduler of the test's own"
cupsd=$(PATH=$PATH:/usr/sbin:/sbin command -v cupsd) || fail "no cupsd: scripts/setup.sh installs cups-daemon"
mkdir -p "$cups"/{conf,spool,cache,state,log,tmp,jobs,bin/backend,bin/daemon}
ln -s /usr/lib/cups/daemon/cups-exec "$cups/bin/daemon/cups-exec"
cat >"$cups/conf/cupsd.conf" <<EOF
Listen $cups/cups.sock
LogLevel warn
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
{
  for pair in ServerRoot:conf RequestRoot:spool CacheDir:cache StateDir:state ServerBin:bin TempDir:tmp; do
    echo "${pair%%:*} $cups/${pair#*:}"
  done
  echo "ErrorLog $cups/log/error_log"
  echo "DataDir /usr/share/cups"
  # Root's scheduler runs a backend that only its owner may run as root.
  [ "$(id -u)" -ne 0 ] && echo "User $(id -un)" && echo "Group $(id -gn)"
} >"$cups/conf/cups-files.conf"
cat >"$cups/bin/backend/ohmtest" <<EOF
#!/bin/sh
[ \$# -eq 0 ] && exit 0
out='$cups/jobs'/\$1
if [ -n "\$6" ]; then cp "\$6" "\$out.part"; else cat >"\$out.part"; fi || exit 1
mv "\$out.part" "\$out.job"
EOF
chmod 700 "$cups/bin/backend/ohmtest"
cat >"$cups/conf/printers.conf" <<EOF
<DefaultPrinter OhmbrelTest>
DeviceURI ohmtest:/
State Idle
Accepting Yes
</DefaultPrinter>
EOF
"$cupsd" -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" >"$dir/cupsd.log" 2>&1 &
cupsd_pid=$!
for _ in $(seq 200); do [ -S "$cups/cups.sock" ] && break; sleep 0.1; done
[ -S "$cups/cups.sock" ] || fail "cupsd made no socket: $(cat "$dir/cupsd.log")"
export CUPS_SERVER="$cups/cups.sock"

start_xvfb
unset QT_QPA_PLATFORM # the program runs on Qt's windows platform; Wine draws to X
start_wm
step "making a Wine prefix that sees that scheduler"
wine_prefix "$dir/wine"
"$WINE64" reg query 'HKLM\System\CurrentControlSet\Control\Print\Printers\OhmbrelTest' >/dev/null 2>&1 ||
  fail "Wine lists no printer OhmbrelTest"

# The program finds Qt's DLLs and the compiler's runtime where they were built.
WINEPATH=""
IFS=: read -r -a dll_dirs <<<"${OHMBREL_WINE_DLL_DIRS:-}"
for d in "${dll_dirs[@]}"; do WINEPATH+="$(wine_path "$d");"; done
export WINEPATH

step "printing the report from ohmbrel.exe"
wine_start "$build/bin" ohmbrel.exe >"$dir/ohmbrel.log" 2>&1 &
calc=$(wait_window Ohmbrel) || fail "no window Ohmbrel"
wait_active "$calc" || fail "the calculator did not take the keyboard"
xdotool key Return # in page 1's first field: its 計算
xdotool key ctrl+r
report=$(wait_window '計算書 — Ohmbrel') || fail "Ctrl+R opened no window named 計算書 — Ohmbrel"
wait_active "$report" || fail "the report window did not take the keyboard"
xdotool key ctrl+p
dialog=$(wait_window Print) || fail "no print dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key Return # its default button: print
for _ in $(seq 600); do
  job=$(ls "$cups"/jobs/*.job 2>/dev/null | head -n1 || true)
  [ -n "$job" ] && break
  sleep 0.1
done
[ -n "$job" ] || fail "the queue received no job: $(cat "$cups/log/error_log" 2>/dev/null)"

head -c 20 "$job" | grep -q '^%!PS-Adobe' || fail "the job is no PostScript: $(head -c 80 "$job" | od -c | head -3)"
grep -aq '^%%Pages: 1$' "$job" || fail "the job is not one page: $(grep -a '^%%Pages' "$job")"
grep -aq 'PageSize\[595 842\]' "$job" || fail "the job is not on A4"
echo "the queue received $(wc -c <"$job") bytes of PostScript, one A4 page"
