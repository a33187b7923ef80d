#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the start-up goes, Ohmbrel beside the reference window, under the same
# private Xvfb and D-Bus session bus as bench/startup.sh:
#   1. instructions up to the first drawing by shared object (callgrind)
#   2. Ohmbrel's own functions up to the first drawing, inclusive (callgrind)
#   3. calls of the font, text, style and widget functions whose counts differ
#   4. system calls over the first 1.5 s (strace -f -c)
#   5. the dynamic loader's statistics (LD_DEBUG=statistics)
#   6. files mapped and resident memory by mapping after 1.5 s
#
#   bench/profile.sh [--ohmbrel PATH]
# The full callgrind files stay in build/bench/profile/ for callgrind_annotate.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${OHMBREL_BENCH_BUILD:-$root/build/bench}
ohmbrel=""
[ "${1:-}" = "--ohmbrel" ] && ohmbrel=$(realpath "$2")

source "$here/lib/build.sh"
bench_build
reference=$tools/startup-reference
out=$build/profile
rm -rf "$out"
mkdir -p "$out/home" "$out/runtime"
chmod 700 "$out/runtime"

source "$root/scripts/lib/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
export HOME=$out/home XDG_RUNTIME_DIR=$out/runtime QT_QPA_PLATFORM=xcb

echo "Start-up profile: Ohmbrel ($ohmbrel$built) beside the reference"

# ---------------------------------------------------------------- callgrind
dbus-run-session -- "$tools/startup-bench" --subject Ohmbrel="$ohmbrel" --reference reference="$reference" \
  --rounds 1 --warmup 0 --callgrind 1 --single-dump --work "$out/bench" >/dev/null 2>&1
cg_ohm=$out/bench/callgrind/Ohmbrel.0.out.1
cg_ref=$out/bench/callgrind/reference.0.out.1

# Self cost by object, and inclusive cost by function, as "cost<TAB>name".
by_object() {
  callgrind_annotate --inclusive=no --threshold=100 "$1" 2>/dev/null |
    awk '/^ *[0-9,]+ .*\[.*\]$/ { c = $1; gsub(/,/, "", c); o = $0; sub(/.*\[/, "", o); sub(/\]$/, "", o)
                                  n = split(o, parts, "/"); s[parts[n]] += c }
         END { for (k in s) printf "%d\t%s\n", s[k], k }'
}
by_function() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk '/^ *[0-9,]+ \( *[0-9.]+%\)  [^ ]/ { c = $1; gsub(/,/, "", c); f = $0; sub(/^ *[0-9,]+ \( *[0-9.]+%\)  /, "", f)
                                             sub(/ \[[^]]*\]$/, "", f); sub(/^[^:]*:/, "", f); printf "%d\t%s\n", c, f }'
}
# Calls of each function, summed over its callers' "(Nx)" in the caller tree.
calls() {
  callgrind_annotate --tree=caller --threshold=100 "$1" 2>/dev/null |
    awk '/%\)  < / { if (match($0, /\([0-9]+x\) \[/)) n += substr($0, RSTART + 1, RLENGTH - 4); next }
         /%\)  \*  / { f = $0; sub(/.*%\)  \*  /, "", f); sub(/ \[[^]]*\]$/, "", f); sub(/^[^:]*:/, "", f)
                   printf "%d\t%s\n", n, f; n = 0; next }
         { n = 0 }'
}
# Joins two "value<TAB>name" lists into "a<TAB>b<TAB>a-b<TAB>name".
side_by_side() {
  awk -F'\t' 'NR == FNR { a[$2] = $1; next } { b[$2] = $1 }
              END { for (k in a) if (!(k in b)) b[k] = 0
                    for (k in b) { x = (k in a) ? a[k] : 0; printf "%d\t%d\t%d\t%s\n", x, b[k], x - b[k], k } }' "$1" "$2"
}

by_object "$cg_ohm" >"$out/objects.ohm"
by_object "$cg_ref" >"$out/objects.ref"
total_ohm=$(awk '/^totals:/ {print $2}' "$cg_ohm")
total_ref=$(awk '/^totals:/ {print $2}' "$cg_ref")
echo
echo "1. Instructions from exec to the end of the first QBackingStore::flush, by object (self cost)"
printf "  %14s %14s %12s  %s\n" Ohmbrel reference difference object
printf "  %14s %14s %12s  %s\n" "$total_ohm" "$total_ref" "$((total_ohm - total_ref))" "(all)"
side_by_side "$out/objects.ohm" "$out/objects.ref" | sort -t$'\t' -k3,3nr |
  awk -F'\t' '$3 * $3 >= 20000 * 20000 { printf "  %14d %14d %+12d  %s\n", $1, $2, $3, $4 }'

echo
echo "2. Ohmbrel's own functions up to the first drawing, inclusive (with what they call)"
by_function "$cg_ohm" | grep -E $'\t''(ohm::|main$)' | sort -t$'\t' -k1,1nr | head -40 |
  awk -F'\t' '{ printf "  %12d  %s\n", $1, substr($2, 1, 110) }' || true

echo
echo "3. Calls up to the first drawing of the font, text, style and widget functions that differ"
calls "$cg_ohm" >"$out/calls.ohm"
calls "$cg_ref" >"$out/calls.ref"
printf "  %9s %9s %9s  %s\n" Ohmbrel reference more function
side_by_side "$out/calls.ohm" "$out/calls.ref" |
  grep -E $'\t''(QFontDatabasePrivate::(load|loadEngine)\(|QFontconfigDatabase::(fallbacksForFamily|fontEngine)\(|Fc(FontSort|FontMatch|FontRenderPrepare|ConfigSubstitute)$|FT_(New_Face|Set_Char_Size)$|QFontEngineFT::loadGlyph\(|QTextEngine::(itemize|shapeText)\(|QTextLayout::(beginLayout|endLayout)\(|QFontPrivate::engineForScript\(|QFontMetricsF?::QFontMetricsF?\(QFont const&\)|QFont::(setLetterSpacing|setPixelSize)\(|QWidget::(setFont|ensurePolished|create|setToolTip|setAccessibleName|setWindowIcon)\(|QStyleFactory::create\(|QFusionStyle::QFusionStyle\(|QPixmap::fromImage|QPainter::begin\(|QLabel::paintEvent\(|QLineEdit::paintEvent\(|QLibrary::load\(|dlopen)' |
  sort -t$'\t' -k3,3nr |
  awk -F'\t' '{ printf "  %9d %9d %+9d  %s\n", $1, $2, $3, substr($4, 1, 100) }' || true

# ---------------------------------------------------------------- running 1.5 s
# Starts a command, lets it run 1.5 s (the window maps and draws in well under
# 0.2 s), saves the smaps of the process, and ends it: a program run under
# strace is its child and is ended first, so that strace writes its summary.
observe() { # file prefix, command...
  local prefix=$1
  shift
  dbus-run-session -- bash -c '
    prefix=$1; shift
    "$@" &
    pid=$!
    sleep 1.5
    cat /proc/$pid/smaps >"$prefix.smaps" 2>/dev/null || true
    pkill -TERM -P $pid 2>/dev/null && sleep 0.5
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true' observe "$prefix" "$@" >/dev/null 2>&1 || true
}
for who in ohm ref; do
  prog=$ohmbrel
  [ $who = ref ] && prog=$reference
  observe "$out/run.$who" "$prog"
  observe "$out/strace.$who" strace -f -c -o "$out/strace.$who.txt" "$prog"
  observe "$out/lddebug.$who" env LD_DEBUG=statistics LD_DEBUG_OUTPUT="$out/lddebug.$who" "$prog"
done

echo
echo "4. System calls over the first 1.5 s (strace -f -c), calls"
syscalls() { awk '/^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+/ { n = $4; name = $NF; print n "\t" name }' "$1"; }
syscalls "$out/strace.ohm.txt" >"$out/sys.ohm"
syscalls "$out/strace.ref.txt" >"$out/sys.ref"
printf "  %9s %9s %9s  %s\n" Ohmbrel reference more syscall
side_by_side "$out/sys.ohm" "$out/sys.ref" | sort -t$'\t' -k1,1nr | head -25 |
  awk -F'\t' '{ printf "  %9d %9d %+9d  %s\n", $1, $2, $3, $4 }'

echo
echo "5. Dynamic loader (LD_DEBUG=statistics; cycles vary, counts do not)"
for who in ohm ref; do
  name=Ohmbrel
  [ $who = ref ] && name=reference
  f=$(ls "$out"/lddebug.$who.* 2>/dev/null | head -n1)
  [ -n "$f" ] || continue
  awk -v n="$name" '/total startup time in dynamic loader/ { t = $(NF - 1) }
                    /number of relocations:/ { r = $NF }
                    /number of relocations from cache/ { c = $NF }
                    /number of relative relocations/ { rr = $NF }
                    END { printf "  %-10s %s cycles in ld.so, %s relocations (%s from cache), %s relative\n", n, t, r, c, rr }' "$f"
done

echo
echo "6. After 1.5 s: files mapped by one and not the other, and resident memory by mapping (KiB)"
rss_by_file() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { f = ($6 == "") ? "[anonymous]" : $6 } /^Rss:/ { r[f] += $2 }
       END { for (k in r) printf "%d\t%s\n", r[k], k }' "$1"
}
rss_by_file "$out/run.ohm.smaps" | sed "s#$ohmbrel#(the program)#" >"$out/rss.ohm"
rss_by_file "$out/run.ref.smaps" | sed "s#$reference#(the program)#" >"$out/rss.ref"
printf "  %9s %9s %9s  %s\n" Ohmbrel reference more mapping
side_by_side "$out/rss.ohm" "$out/rss.ref" | sort -t$'\t' -k3,3nr |
  awk -F'\t' '$3 != 0 { printf "  %9d %9d %+9d  %s\n", $1, $2, $3, $4 }' | head -25
awk '{ s += $1 } END { printf "  %9d", s }' "$out/rss.ohm"
awk '{ s += $1 } END { printf " %9d  (all mappings)\n", s }' "$out/rss.ref"
echo
echo "Callgrind files: $cg_ohm and $cg_ref (callgrind_annotate --inclusive=yes FILE)"
