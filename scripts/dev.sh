#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two things a developer does, each from nothing:
#   scripts/dev.sh run    install what is missing, build, open the window
#   scripts/dev.sh test   install what is missing, build, run the whole test suite:
#                         the dev suite, the same suite under the sanitizers, the fuzzers
# and the parts of the second alone:
#   scripts/dev.sh sanitize   the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/dev.sh fuzz       the fuzz targets, each for OHMBREL_FUZZ_SECONDS (60)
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

case "${1:-}" in
  run)
    build dev
    exec "$here/build/dev/src/ohmbrel"
    ;;
  test)
    suite dev
    suite sanitize
    suite fuzz
    ;;
  sanitize | fuzz)
    suite "$1"
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|sanitize|fuzz" >&2
    exit 2
    ;;
esac
