#!/usr/bin/env bash
# The two things a developer does, each from nothing:
#   scripts/dev.sh run    install what is missing, build, open the window
#   scripts/dev.sh test   install what is missing, build, run the whole test suite
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

"$here/scripts/setup.sh"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

case "${1:-}" in
  run)
    exec "$here/build/dev/src/ohmbrel"
    ;;
  test)
    ctest --preset dev -j "$(nproc)"
    ;;
  *)
    echo "usage: scripts/dev.sh run|test" >&2
    exit 2
    ;;
esac
