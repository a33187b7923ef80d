#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows once, with mingw-w64, from Debian's own qt6-base source
# package (the same version as the installed host Qt, Debian's patches applied), and
# prints its prefix. The build is cached under ${XDG_CACHE_HOME:-~/.cache}/ohmbrel/,
# keyed by Qt's version and Debian revision, the configure options and the compiler,
# so that a change to any of them builds a new one.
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

key=$(printf '%s\n' "$version" "$compiler" "$compiler_pkg" "${options[@]}" "${unwanted_plugins[@]}" |
  cat - "$toolchain" | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/ohmbrel"
prefix="$cache/qt-${version}-windows-x64-$key"

if [ "${1:-}" = "--key" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# The build itself runs as a child of this script (--build WORK), so that any
# failing step ends it.
if [ "${1:-}" = "--build" ]; then
  work=$2
  # Debian's source package through a private apt configuration: its own deb-src
  # list, lists and cache, so the machine's own sources stay as they are.
  apt_dir="$work/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for suite in "bookworm bookworm-updates|http://deb.debian.org/debian" \
    "bookworm-security|http://deb.debian.org/debian-security"; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
      "${suite#*|}" "${suite%|*}"
  done >"$apt_dir/sources.list.d/debian-src.sources"
  apt_opts=(
    -o Dir::Etc::sourcelist=/dev/null
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
  )
  apt-get "${apt_opts[@]}" update -qq
  (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "qt6-base=$version")
  # Unpacking applies every patch of debian/patches (its security fixes among them).
  (cd "$work" && dpkg-source -x ./qt6-base_*.dsc src)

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
  touch "$prefix/.complete"
  exit 0
fi

mkdir -p "$cache"
log="$prefix.log"
work=$(mktemp -d "$cache/qt-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
echo "qt-windows: building Qt $version for Windows into $prefix (log: $log)" >&2
if ! "$0" --build "$work" >"$log" 2>&1; then
  echo "qt-windows: the build failed; the end of $log:" >&2
  tail -40 "$log" >&2
  rm -rf "$prefix"
  exit 1
fi
echo "$prefix"
