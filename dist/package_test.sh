#!/usr/bin/env bash
# Builds the Debian package from this build tree and checks that the program,
# its desktop entry, icons and metainfo land where the desktop looks for them,
# and that its dependencies came from the libraries it links.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -x "$deb" "$work/root"

status=0
for path in usr/bin/ohmbrel \
            usr/share/applications/$id.desktop \
            usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/icons/hicolor/50x50/apps/$id.png \
            usr/share/icons/hicolor/48x48/apps/$id.png \
            usr/share/icons/hicolor/256x256/apps/$id.png; do
  [ -s "$work/root/$path" ] || { echo "missing from the package: /$path"; status=1; }
done
# The print module, loaded on first print from <libdir>/ohmbrel.
[ -n "$(find "$work/root/usr" -path '*/ohmbrel/ohmbrel-print.so' -size +0 2>/dev/null)" ] \
  || { echo "missing from the package: the print module ohmbrel/ohmbrel-print.so"; status=1; }
# The 50 x 50 icon is 8-bit grey.
file=$work/root/usr/share/icons/hicolor/50x50/apps/$id.png
if [ -s "$file" ]; then
  header=$(od -An -tu1 -j16 -N10 "$file" | tr -s ' ')
  [ "$header" = " 0 0 0 50 0 0 0 50 8 0" ] || { echo "50x50 icon header: $header (want 50x50, 8-bit grey)"; status=1; }
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libc6 fonts-ipafont-gothic qt6-qpa-plugins; do
  grep -q "\b$dep\b" <<<"$depends" || { echo "Depends lacks $dep"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = ohmbrel ] || { echo "package name is not ohmbrel"; status=1; }
[ $status -eq 0 ] && echo "package $(basename "$deb") holds what the desktop needs"
exit $status
