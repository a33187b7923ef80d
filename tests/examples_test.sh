#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ohmbrel --examples with no display at all: it prints every worked example
# with its source and each answer's verdict, then the totals, on standard
# output alone, and exits 0 only when no answer disagrees; an extra word is
# refused in one line with exit status 1.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
status=0
fail() { echo "FAIL $*"; status=1; }

rc=0
"$program" --examples >"$work/out" 2>"$work/err" </dev/null || rc=$?
[ "$rc" = 0 ] || fail "--examples: exit $rc"
[ ! -s "$work/err" ] || fail "--examples wrote to stderr: $(cat "$work/err")"
examples=$(grep -c '^【' "$work/out" | tr -d ' ')
without=$(grep -c '出典のある例題はまだありません$' "$work/out" | tr -d ' ')
with=$((examples - without))
[ "$with" -ge 1 ] || fail "--examples printed no example"
# Each example: its source with a URL, then at least one answer, and every
# answer agrees (表の版による差 would be told as such, and is no disagreement).
[ "$(grep -c '^  出典: .* https\?://' "$work/out")" = "$with" ] || fail "an example has no source with its URL"
answers=$(grep -c '^  .*: 出典 .* ／ 計算 .* → ' "$work/out" | tr -d ' ')
agreeing=$(grep -c '^  .*: 出典 .* ／ 計算 .* → \(一致\|表の版による差（.*）\)$' "$work/out" | tr -d ' ')
[ "$answers" -ge "$with" ] || fail "$answers answers for $with examples"
[ "$agreeing" = "$answers" ] || fail "$((answers - agreeing)) answers do not agree: $(grep '→ 不一致' "$work/out")"
# The page of every block heads its lines, those without an example included.
for page in 照度計算 電圧降下 動力・電線 集合住宅; do
  grep -q "^【$page】" "$work/out" || fail "no line of the page $page"
done
[ "$(tail -n 1 "$work/out")" = "例題 $with 件のうち一致 $with 件、不一致 0 件" ] ||
  fail "totals: $(tail -n 1 "$work/out")"
[ "$status" = 0 ] && echo "ok   ohmbrel --examples: $with examples, $answers answers, all agree"

rc=0
"$program" --examples extra >"$work/out" 2>"$work/err" </dev/null || rc=$?
[ "$rc" = 1 ] && [ "$(cat "$work/err")" = "ohmbrel: Unexpected argument 'extra'." ] && [ ! -s "$work/out" ] ||
  fail "--examples extra: exit $rc, stderr: $(cat "$work/err")"
exit $status
