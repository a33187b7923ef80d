#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows once, with mingw-w64, from Debian's own qt6-base source
# package (the same version as the installed host Qt, Debian's patches applied), and
# prints its prefix. The build is cached under ${XDG_CACHE_HOME:-~/.cache}/ohmbrel/,
# keyed by Qt's version and Debian revision, the configure options and the compiler,
# so that a change to any of them builds a new one.
# The prefix also holds the licence texts that go with copies of it: Qt's own
# (LGPL-3.0-only.txt, GPL-3.0-only.txt) and, in third-party/, the notices of the
# code under other licences built into its libraries, plugins and entry point
# (see notices below). A prefix built before it had them gets them from the
# source alone, not a new build.
#   scripts/qt-windows.sh           build when missing; print the prefix
#   scripts/qt-windows.sh --key     print the prefix only (nothing is built)
# Needs: qt6-base-dev (host tools), g++-mingw-w64-x86-64-posix, dpkg-dev, cmake, ninja.
# Log of a build: <prefix>.log. OHMBREL_QT_JOBS sets the build's jobs (default: nproc, at most 8).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/windows-x64-mingw.cmake"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -1)
compiler_pkg=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)

# Core, Gui, Widgets, PrintSupport and Test; the windows and offscreen platforms, the
# windowsvista style, the ico image format. Debian's cleaned source has no wintab
# headers (tablet events off). Without Direct2D, Qt 6.4.2's Gui leaves its DirectWrite
# font engine out (every use is under directwrite && direct2d) but the windows platform
# plugin (DirectWrite 3) and PrintSupport's print engine (DirectWrite) still call it and
# do not link: DirectWrite is off as well, which changes nothing in Gui, whose fonts
# stay on the GDI path. Without OpenGL the windows platform plugin compiles only with
# dynamic GL off too.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_androiddeployqt=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON
  -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
)
# Plugins built but not wanted in Qt for Windows, removed after the install.
unwanted_plugins=(platforms/qminimal.dll platforms/qdirect2d.dll)

# The code under licences other than Qt's own that these options build into
# Qt6Core, Qt6Gui, Qt6Widgets, Qt6PrintSupport and the windows, windowsvista and
# ico plugins, and into the start-up library Qt links into every Windows program
# (QtEntryPoint, whose one file is BSD-3-Clause): its notices (copyright and
# licence texts) go with every copy. Third-party code is FOLDER:ID, an entry of
# FOLDER/qt_attribution.json in Qt's source; a file of Qt's own ID=FILE=LICENCE.
# Found from the build's own record (the bundled libraries it compiles: FreeType,
# HarfBuzz, libpng, zlib, PCRE2, and double-conversion and md4c within Core and
# Gui), the sources that include third-party code in Qt's own files (the hashes
# of QCryptographicHash, the CBOR reader, the easing curves, QHash's SipHash, the
# Unicode tables, the PDF writer's glyph list and colour profile, the raster and
# region code, the gradient presets), and the source package's debian/copyright.
# Left out, as not built here: what is for other systems (forkfd, macOS, Android,
# WebAssembly, ARM's pixman, xcb), for what is off (network, D-Bus, OpenGL,
# Vulkan, JPEG), HarfBuzz's own Unicode functions (Qt gives it its own), and Qt
# Test's (not shipped with the program).
notices=(
  src/3rdparty/double-conversion:doubleconversion
  src/3rdparty/pcre2:pcre2 src/3rdparty/pcre2:pcre2-sljit
  src/3rdparty/zlib:zlib
  src/3rdparty/tinycbor:tinycbor
  src/3rdparty/easing:easing
  src/3rdparty/sha1:sha1 src/3rdparty/md4:md4 src/3rdparty/md5:md5
  src/3rdparty/sha3:sha3_endian src/3rdparty/sha3:sha3_keccak
  src/3rdparty/rfc6234:rfc6234 src/3rdparty/blake2:blake2
  src/corelib/text:unicode-character-database src/corelib/text:unicode-cldr
  src/corelib/tools:siphash
  src/3rdparty/freetype:freetype src/3rdparty/freetype:freetype-zlib
  src/3rdparty/freetype:freetype-bdf src/3rdparty/freetype:freetype-pcf
  src/3rdparty/harfbuzz-ng:harfbuzz-ng
  src/3rdparty/libpng:libpng
  src/3rdparty/md4c:md4c
  src/3rdparty/icc:icc-sRGB-color-profile
  src/gui/painting:grayraster src/gui/painting:smooth-scaling-algorithm src/gui/painting:xserverhelper
  src/gui/text:aglfn
  util/gradientgen:webgradients
  qtentrypoint_win=src/entrypoint/qtentrypoint_win.cpp=LICENSES/BSD-3-Clause.txt
)

key=$(printf '%s\n' "$version" "$compiler" "$compiler_pkg" "${options[@]}" "${unwanted_plugins[@]}" |
  cat - "$toolchain" | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/ohmbrel"
prefix="$cache/qt-${version}-windows-x64-$key"

if [ "${1:-}" = "--key" ]; then
  echo "$prefix"
  exit 0
fi
# The notices are current when written from this list by this writer (both
# recorded beside them).
notices_record() { echo "${notices[*]}"; sha256sum <"$here/scripts/lib/qt-notices.cmake"; }
notices_current() {
  [ -f "$prefix/third-party/README.txt" ] && [ "$(cat "$prefix/third-party.entries" 2>/dev/null)" = "$(notices_record)" ]
}
if [ -f "$prefix/.complete" ] && notices_current; then
  echo "$prefix"
  exit 0
fi

# Debian's source package, unpacked into WORK/src: through a private apt
# configuration (its own deb-src list, lists and cache), so the machine's own
# sources stay as they are. Unpacking applies every patch of debian/patches
# (its security fixes among them).
fetch_source() {
  local work=$1
  local apt_dir="$work/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for suite in "bookworm bookworm-updates|http://deb.debian.org/debian" \
    "bookworm-security|http://deb.debian.org/debian-security"; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
      "${suite#*|}" "${suite%|*}"
  done >"$apt_dir/sources.list.d/debian-src.sources"
  local apt_opts=(
    -o Dir::Etc::sourcelist=/dev/null
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
  )
  apt-get "${apt_opts[@]}" update -qq
  (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "qt6-base=$version")
  (cd "$work" && dpkg-source -x ./qt6-base_*.dsc src)
}

# The third-party notices from the source in SRC, into the prefix's third-party/
# (written aside and moved in whole).
write_notices() {
  local src=$1
  rm -rf "$prefix/third-party.new"
  cmake -DSRC="$src" -DOUT="$prefix/third-party.new" -DFROM="Debian's qt6-base $version" \
    -DENTRIES="${notices[*]}" -P "$here/scripts/lib/qt-notices.cmake"
  rm -rf "$prefix/third-party"
  mv "$prefix/third-party.new" "$prefix/third-party"
  notices_record >"$prefix/third-party.entries"
}

# The build itself runs as a child of this script (--build WORK), so that any
# failing step ends it; so does the notices' step for a prefix built before them
# (--notices WORK).
if [ "${1:-}" = "--notices" ]; then
  fetch_source "$2"
  write_notices "$2/src"
  exit 0
fi
if [ "${1:-}" = "--build" ]; then
  work=$2
  fetch_source "$work"

  jobs=${OHMBREL_QT_JOBS:-$(nproc)}
  [ "$jobs" -gt 8 ] && jobs=8
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}"
  cmake --build "$work/build" -j "$jobs"
  cmake --install "$work/build"
  # An unwanted plugin goes with its CMake package, which would otherwise name a missing file.
  for p in "${unwanted_plugins[@]}"; do
    rm -f "$prefix/plugins/$p"
    for targets in $(grep -l "plugins/$p\"" "$prefix"/lib/cmake/Qt6*/Qt6*Targets-*.cmake || true); do
      rm -f "${targets%Targets-*.cmake}"*.cmake
    done
  done
  cp "$work/src/LICENSES/LGPL-3.0-only.txt" "$work/src/LICENSES/GPL-3.0-only.txt" "$prefix/"
  write_notices "$work/src"
  touch "$prefix/.complete"
  exit 0
fi

mkdir -p "$cache"
log="$prefix.log"
work=$(mktemp -d "$cache/qt-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -f "$prefix/.complete" ]; then
  echo "qt-windows: adding the third-party notices to $prefix from Qt's source (log: $log)" >&2
  if ! "$0" --notices "$work" >>"$log" 2>&1; then
    echo "qt-windows: the notices failed; the end of $log:" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"
echo "qt-windows: building Qt $version for Windows into $prefix (log: $log)" >&2
if ! "$0" --build "$work" >"$log" 2>&1; then
  echo "qt-windows: the build failed; the end of $log:" >&2
  tail -40 "$log" >&2
  rm -rf "$prefix"
  exit 1
fi
echo "$prefix"
