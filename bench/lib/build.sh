# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by bench/startup.sh and bench/profile.sh: installs what the benchmark
# needs, builds Ohmbrel (optimised, in a folder of the benchmark's own) unless
# a binary is given, and builds the reference window and the X client.
# In: root, here, build, ohmbrel (empty: build one). Out: ohmbrel, tools, built.
bench_build() {
  "$root/scripts/setup.sh" --packages \
    xvfb xauth dbus-daemon dbus-bin valgrind strace procps \
    libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
  built=""
  # As the release preset builds it; the program that writes the reference
  # window's controls from the blocks' tables is built beside it, always.
  local targets=(ohm_reference_controls)
  [ -z "$ohmbrel" ] && targets+=(ohmbrel)
  cmake -S "$root" -B "$build/ohmbrel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build/ohmbrel" --target "${targets[@]}" >/dev/null
  if [ -z "$ohmbrel" ]; then
    ohmbrel=$build/ohmbrel/src/ohmbrel
    built=" (built from $root at $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?'))"
  fi
  tools=$build/tools
  cmake -S "$here" -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOHMBREL_REFERENCE_CONTROLS="$build/ohmbrel/ohm_reference_controls" >/dev/null
  cmake --build "$tools" >/dev/null
}
