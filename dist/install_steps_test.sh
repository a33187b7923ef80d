#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's "Installing" steps as written, line by line, as a user who
# is not root, in a scratch copy of the source, and leaves the package they
# made in OUT_DIR for package_test. Given a packager's name and address, it
# then makes the package again from the same build as that packager would,
# with DEBFULLNAME and DEBEMAIL set when configuring, into OUT_DIR/packager.
#   install_steps_test.sh SOURCE_DIR OUT_DIR VERSION [PACKAGER_NAME PACKAGER_ADDRESS]
#
# Run as root (as CI runs), the steps run as the user nobody through setpriv;
# run as anyone else, as that user. Either way with a HOME of their own in the
# scratch folder, no terminal and no display.
#
# sudo is a stand-in on the steps' PATH: it lets through only what installs
# the package, and only as apt's simulation (apt-get -s, which needs no root
# and changes nothing), so that the test never installs anything on the
# machine it runs on yet still proves that apt takes the file and can resolve
# every dependency. Any other use of sudo fails the test: a step that needs
# root for anything else is the fault this test is for. (The files the package
# puts in place are checked by package_test from the same .deb.)
set -euo pipefail
source=$(realpath "$1") out=$2 version=$3 packager_name=${4:-} packager_address=${5:-}

# The steps: every line of the sh blocks of the README's "## Installing" section.
steps=$(awk '/^## / { inside = ($0 == "## Installing") } inside && /^```/ { code = !code; next } inside && code' "$source/README.md")
[ -n "$steps" ] || { echo "no steps in the README's Installing section"; exit 1; }

work=$(mktemp -d /tmp/ohmbrel-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/home" "$work/bin"
# The tracked and new files, as a clean clone would have them, without build output.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) \
    | (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$work/src"
else
  tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$work/src"
fi

cat >"$work/bin/sudo" <<'SUDO'
#!/usr/bin/env bash
# The steps' sudo: apt's simulation of installing or removing the package, nothing else.
echo "sudo $*" >>"$HOME/../sudo.log"
case "$1 $2" in
  "apt install" | "apt-get install")
    shift 2
    for deb in "$@"; do
      case "$deb" in ./*.deb | /*.deb) [ -f "$deb" ] || { echo "sudo stand-in: no such package file: $deb" >&2; exit 1; } ;;
                     *) echo "sudo stand-in: the steps install something else: $deb" >&2; exit 1 ;; esac
    done
    apt-get install -s "$@" >"$HOME/../apt.log" 2>&1 || { cat "$HOME/../apt.log" >&2; exit 1; }
    # (A machine that has this very package installed already is told so.)
    grep -Eq '^Inst ohmbrel |^ohmbrel is already the newest version' "$HOME/../apt.log" || { cat "$HOME/../apt.log" >&2; echo "sudo stand-in: apt would not install ohmbrel" >&2; exit 1; }
    ;;
  "apt remove" | "apt-get remove")
    shift 2
    apt-get remove -s "$@" >/dev/null ;;
  *)
    echo "sudo stand-in: the steps ask root for: $*" >&2
    exit 1 ;;
esac
SUDO
chmod 755 "$work/bin/sudo"
printf 'set -euo pipefail\ncd "%s"\n' "$work/src" >"$work/steps.sh"
while IFS= read -r line; do
  # Each step is echoed before it runs, so a failure shows which line broke,
  # and stops the run however it fails (set -e lets "a && b" go on when a fails).
  printf 'printf "%%s\\n" %q\n{\n%s\n} || { echo "the step failed"; exit 1; }\n' "+ $line" "$line" >>"$work/steps.sh"
done <<<"$steps"

# Builds as wide as the machine allows, up to 4 jobs (the steps name none).
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
as_user=(env -i HOME="$work/home" PATH="$work/bin:/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8
         CMAKE_BUILD_PARALLEL_LEVEL="$jobs")
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_user[@]}")
fi
run=("${as_user[@]}" bash "$work/steps.sh")
echo "steps, as $( [ "$(id -u)" -eq 0 ] && echo nobody || id -un ) in $work/src:"
sed 's/^/  /' <<<"$steps"
"${run[@]}" </dev/null >"$work/log" 2>&1 || { grep -v '^\[[0-9]*/[0-9]*\] ' "$work/log" | tail -n 40; echo "FAIL: the steps did not run through"; exit 1; }
grep '^+ ' "$work/log"

status=0
fail() { echo "FAIL: $*"; status=1; }
grep -q '^sudo apt install ' "$work/sudo.log" 2>/dev/null || fail "the steps never installed the package"
debs=("$work"/src/build/release/ohmbrel_*.deb)
[ -f "${debs[0]}" ] || fail "the steps made no package in build/release"
# The personal install: the program runs and says its version; the desktop finds its files.
local=$work/home/.local
for path in bin/ohmbrel share/applications/org.ohmbrel.Ohmbrel.desktop share/man/man1/ohmbrel.1.gz \
            share/icons/hicolor/48x48/apps/org.ohmbrel.Ohmbrel.png share/doc/ohmbrel/copyright; do
  [ -e "$local/$path" ] || fail "~/.local/$path was not installed"
done
[ -x "$local/bin/ohmbrel" ] && { [ "$("$local/bin/ohmbrel" --version)" = "ohmbrel $version" ] || fail "~/.local/bin/ohmbrel --version"; }
# Nothing in the scratch copy belongs to another user than the one who ran the steps.
owner=$(stat -c %u "$work/src")
strays=$(find "$work/src" "$work/home" ! -uid "$owner" | head -n 5)
[ -z "$strays" ] || fail "files of another owner: $strays"

if [ $status -eq 0 ]; then
  mkdir -p "$out"
  rm -f "$out"/ohmbrel_*.deb
  cp "${debs[0]}" "$out/"
  echo "the README's install steps work as written; package kept in $out"
fi

if [ $status -eq 0 ] && [ -n "$packager_name" ]; then
  rm -rf "$out/packager"
  "${as_user[@]}" DEBFULLNAME="$packager_name" DEBEMAIL="$packager_address" bash -c \
    'set -e; cd "$1"; cmake --preset release; cmake --build --preset release; cd build/release; cpack -G DEB -B "$2"' \
    sh "$work/src" "$work/packager" </dev/null >"$work/packager.log" 2>&1 \
    || { grep -v '^\[[0-9]*/[0-9]*\] ' "$work/packager.log" | tail -n 40; fail "the packager's build did not run through"; }
  packaged=("$work"/packager/ohmbrel_*.deb)
  if [ -f "${packaged[0]}" ]; then
    mkdir -p "$out/packager"
    cp "${packaged[0]}" "$out/packager/"
    echo "package of $packager_name <$packager_address> kept in $out/packager"
  else
    fail "the packager's build made no package"
  fi
fi
exit $status
