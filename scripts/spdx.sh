#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file (C++, shell, CMake, and any other script with a #! line)
# names its licence in an SPDX line within its first three lines.
#   scripts/spdx.sh check [DIR]   lists the files without it; fails if there are any
#   scripts/spdx.sh add [DIR]     puts the line on each of them: first, or after
#                                 the #! line, as a // or # comment
set -euo pipefail
mode=${1:-check}
dir=$(cd "${2:-$(dirname "$0")/..}" && pwd)
cd "$dir"
line='SPDX-License-Identifier: GPL-3.0-or-later'

# The files under version control, or all but build output when there is none.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files --cached --others --exclude-standard; }
else
  files() { find . \( -path ./build -o -path ./.git -o -path ./.cache \) -prune -o -type f -print | sed 's|^\./||'; }
fi
sources() {
  files | while IFS= read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp | *.h | *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt) echo "$f" ;;
      *) head -c2 "$f" | grep -q '^#!' && echo "$f" ;;
    esac
  done
}

missing=()
while IFS= read -r f; do
  head -n3 "$f" | grep -q "$line" || missing+=("$f")
done < <(sources)

case "$mode" in
  check)
    if [ ${#missing[@]} -gt 0 ]; then
      printf 'no "%s" line in the first three lines of:\n' "$line"
      printf '  %s\n' "${missing[@]}"
      echo "(scripts/spdx.sh add puts it there)"
      exit 1
    fi
    echo "every source file names its licence ($(sources | wc -l) files)"
    ;;
  add)
    for f in "${missing[@]}"; do
      case "$f" in
        *.cpp | *.h) sed -i "1i // $line" "$f" ;;
        *) if head -c2 "$f" | grep -q '^#!'; then sed -i "1a # $line" "$f"; else sed -i "1i # $line" "$f"; fi ;;
      esac
      echo "added to $f"
    done
    ;;
  *)
    echo "usage: scripts/spdx.sh check|add [DIR]" >&2
    exit 2
    ;;
esac
