#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layout of the C++ sources in src/ tests/ fuzz/ bench/ dist/, as
# .clang-format describes it, by Debian's clang-format-14 (scripts/setup.sh
# installs it). Needs nothing else, so the test suite runs the check as
# format_test.
#   scripts/format.sh check [DIR]   fails, naming each place, if clang-format would change anything
#   scripts/format.sh apply [DIR]   lays the sources out
set -euo pipefail
mode=${1:-check}
cd "${2:-$(dirname "$0")/..}"

# In a stable order.
sources() {
  find src tests fuzz bench dist -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort
}

case "$mode" in
  check)
    sources | xargs clang-format-14 --dry-run --Werror ||
      { echo "format.sh: the layout differs from .clang-format; scripts/dev.sh format fixes it" >&2; exit 1; }
    ;;
  apply)
    sources | xargs clang-format-14 -i
    ;;
  *)
    echo "usage: scripts/format.sh check|apply [DIR]" >&2
    exit 2
    ;;
esac
