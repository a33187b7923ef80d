#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream file pass their own validators.
set -euo pipefail
desktop=$1 metainfo=$2
# Its hints count too: a menu entry shown twice is a fault.
out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
appstreamcli validate --no-net "$metainfo"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo"
# A Japanese name in the menu; the window matched to its entry (Qt names the
# window's class after the program) and start-up feedback while it opens.
for line in 'Name[ja]=' 'StartupWMClass=ohmbrel' 'StartupNotify=true'; do
  awk -v l="$line" 'index($0, l) == 1 { found = 1 } END { exit !found }' "$desktop" || { echo "the desktop entry lacks $line"; exit 1; }
done
echo "desktop entry and metainfo valid"
