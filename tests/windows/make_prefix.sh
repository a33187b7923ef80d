#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the fresh headless Wine prefix the Windows tests run in (a CTest fixture).
#   make_prefix.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh"
wine_prefix "$1" headless
echo "Wine prefix ready in $1"
