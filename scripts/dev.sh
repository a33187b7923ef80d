#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two things a developer does, each from nothing:
#   scripts/dev.sh run    install what is missing, build, open the window
#   scripts/dev.sh test   install what is missing, build, run the whole test suite: the
#                         dev suite (the layout of the code included), the same suite under
#                         the sanitizers, the fuzzers, and the Windows build's suite under Wine
# and the parts of the second alone:
#   scripts/dev.sh format-check  the layout check alone: clang-format would change nothing
#   scripts/dev.sh sanitize      the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/dev.sh fuzz          the fuzz targets, each for OHMBREL_FUZZ_SECONDS (60)
#   scripts/dev.sh windows       Qt for Windows (once, cached), the cross-built program and
#                                its tests, build/windows/Ohmbrel-*-windows-x64.zip and
#                                build/windows/Ohmbrel-*-setup.exe
#   scripts/dev.sh windows-test  that, then the Windows suite under Wine
# and one that changes the sources:
#   scripts/dev.sh format        lay out the code as .clang-format says
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

"$here/scripts/setup.sh"

# Configure and build one preset's tree; run its tests.
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
}
suite() {
  build "$1"
  ctest --preset "$1" -j "$(nproc)"
}

# The Windows build: mingw-w64, Wine, NSIS, Debian's Qt sources and the files the
# package carries (fonts, Qt's Japanese translation), Qt for Windows, then the
# cross-built program and tests against it, and the zip and the installer.
# With a host build folder at hand ($1, holding the icon drawings, the program and the tests' glyph
# reader), it is used instead of a new one.
windows() {
  "$here/scripts/setup.sh" --packages g++-mingw-w64-x86-64-posix wine64 fonts-wine nsis dpkg-dev \
    qt6-translations-l10n xdotool x11-apps imagemagick xclip
  OHMBREL_QT_WINDOWS=$("$here/scripts/qt-windows.sh")
  export OHMBREL_QT_WINDOWS
  local extra=()
  [ -n "${1:-}" ] && [ -x "$1/dist/ohm_make_icons" ] && [ -x "$1/src/ohm_icon_pixels" ] && [ -x "$1/src/ohmbrel" ] &&
    [ -x "$1/tests/ohm_pdf_glyphs" ] &&
    extra=(-DOHMBREL_HOST_TOOLS="$1")
  cmake --preset windows "${extra[@]}" >/dev/null
  cmake --build --preset windows -j "$(nproc)"
  (cd "$here/build/windows" && cpack -G "ZIP;NSIS" >/dev/null)
  ls "$here"/build/windows/Ohmbrel-*-windows-x64.zip "$here"/build/windows/Ohmbrel-*-setup.exe
}
windows_suite() {
  windows "$@"
  ctest --preset windows -j "$(nproc)"
}

case "${1:-}" in
  run)
    build dev
    exec "$here/build/dev/src/ohmbrel"
    ;;
  test)
    # The dev suite checks the layout of the code too (format_test).
    suite dev
    suite sanitize
    suite fuzz
    windows_suite "$here/build/dev"
    ;;
  windows)
    windows
    ;;
  windows-test)
    windows_suite
    ;;
  sanitize | fuzz)
    suite "$1"
    ;;
  format)
    "$here/scripts/format.sh" apply "$here"
    ;;
  format-check)
    "$here/scripts/format.sh" check "$here"
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|sanitize|fuzz|windows|windows-test|format|format-check" >&2
    exit 2
    ;;
esac
