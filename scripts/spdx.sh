#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its licence in an SPDX line within its first three
# lines, as a comment of its own format: the C++ sources and the Windows
# resource script (//), shell, CMake, any other script with a #! line, the
# desktop entry and the tools' settings files (#), the NSIS installer script and
# qt.conf (;, the only comment Qt's settings reader knows), and the XML files:
# the AppStream metadata, the Windows manifest and the SVG icon, and the HTML
# users' guide (<!-- -->, after the XML declaration or the doctype). The AppStream metadata is CC0-1.0 (its
# metadata_license); everything else GPL-3.0-or-later. Files no comment can go
# in (JSON, the Markdown documents, pictures, the fuzz corpus) are not looked at.
#   scripts/spdx.sh check [DIR]   lists the files without it; fails if there are any
#   scripts/spdx.sh add [DIR]     puts the line on each of them: first, or after
#                                 the #! line, the XML declaration or the doctype
set -euo pipefail
mode=${1:-check}
dir=$(cd "${2:-$(dirname "$0")/..}" && pwd)
cd "$dir"

# The files under version control, or all but build output when there is none.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files --cached --others --exclude-standard; }
else
  files() { find . \( -path ./build -o -path ./.git -o -path ./.cache \) -prune -o -type f -print | sed 's|^\./||'; }
fi
# The comment a file's SPDX line is written in; nothing for a file not looked at.
comment_of() {
  case "$1" in
    *.cpp | *.h | *.rc | *.rc.in) echo '//' ;;
    *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.desktop | .gitignore | */.gitignore | \
      .editorconfig | .clang-format | *.supp | *.dict) echo '#' ;;
    *.nsi | *NSIS.template.in | qt.conf | */qt.conf) echo ';' ;;
    *.xml | *.xml.in | *.svg | *.manifest | *.manifest.in | *.html) echo '<!--' ;;
    *) if head -c2 "$1" | grep -q '^#!'; then echo '#'; fi ;;
  esac
}
licence_of() {
  case "$1" in
    *.metainfo.xml | *.metainfo.xml.in) echo CC0-1.0 ;;
    *) echo GPL-3.0-or-later ;;
  esac
}
sources() {
  files | LC_ALL=C sort | while IFS= read -r f; do
    [ -f "$f" ] && [ -n "$(comment_of "$f")" ] && echo "$f"
  done
}

missing=()
while IFS= read -r f; do
  head -n3 "$f" | grep -qF "SPDX-License-Identifier: $(licence_of "$f")" || missing+=("$f")
done < <(sources)

case "$mode" in
  check)
    if [ ${#missing[@]} -gt 0 ]; then
      echo 'no "SPDX-License-Identifier: <its licence>" line in the first three lines of:'
      for f in "${missing[@]}"; do printf '  %s (%s)\n' "$f" "$(licence_of "$f")"; done
      echo "(scripts/spdx.sh add puts it there)"
      exit 1
    fi
    echo "every source file names its licence ($(sources | wc -l) files)"
    ;;
  add)
    for f in "${missing[@]}"; do
      line="SPDX-License-Identifier: $(licence_of "$f")"
      case "$(comment_of "$f")" in
        //) sed -i "1i // $line" "$f" ;;
        \;) sed -i "1i ; $line" "$f" ;;
        '<!--') if head -n1 "$f" | grep -Eq '^<(\?xml|!DOCTYPE)'; then sed -i "1a <!-- $line -->" "$f"; else sed -i "1i <!-- $line -->" "$f"; fi ;;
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
