#!/usr/bin/env bash
# The desktop entry and the AppStream file pass their own validators.
set -euo pipefail
dir=$1 id=$2
# Its hints count too: a menu entry shown twice is a fault.
out=$(desktop-file-validate "$dir/$id.desktop" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
appstreamcli validate --no-net "$dir/$id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml"
echo "desktop entry and metainfo valid"
