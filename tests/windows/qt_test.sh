#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CTest's emulator for the cross-built tests: runs one Qt Test executable under
# wine64 in the headless prefix of OHMBREL_WINE_DIR (made by the wine_prefix
# test), on Qt's offscreen platform. Passes only when the program exits with 0
# and Qt Test's totals say that nothing failed.
#   qt_test.sh TEST.exe [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh"
: "${OHMBREL_WINE_DIR:?set OHMBREL_WINE_DIR to the prefix folder}"
wine_use "$OHMBREL_WINE_DIR"
[ -d "$WINEPREFIX" ] || { echo "qt_test: no Wine prefix in $OHMBREL_WINE_DIR" >&2; exit 1; }

# The tests find Qt's DLLs and the compiler's runtime where they were built.
WINEPATH=""
IFS=: read -r -a dll_dirs <<<"${OHMBREL_WINE_DLL_DIRS:-}"
for d in "${dll_dirs[@]}"; do WINEPATH+="$(wine_path "$d");"; done
export WINEPATH

export QT_QPA_PLATFORM=offscreen
# Qt Test writes to the Windows debug channel unless told to use stderr.
export QT_FORCE_STDERR_LOGGING=1
# The offscreen platform's own font folder stays empty: the fonts come from
# the "fonts" folder beside the test, loaded as the program loads its own.
mkdir -p "$OHMBREL_WINE_DIR/no-fonts"
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(wine_path "$OHMBREL_WINE_DIR/no-fonts")

out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine_run "$@" >"$out" 2>&1
status=$?
tr -d '\r' <"$out"
totals=$(tr -d '\r' <"$out" | grep -E '^Totals: [0-9]+ passed, [0-9]+ failed' | tail -n1)
if [ "$status" -ne 0 ]; then
  echo "qt_test: $(basename "$1") exited with $status" >&2
  exit 1
fi
if [ -z "$totals" ]; then
  echo "qt_test: $(basename "$1") printed no Qt Test totals" >&2
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$totals")
if [ "$failed" -ne 0 ]; then
  echo "qt_test: $(basename "$1"): $totals" >&2
  exit 1
fi
