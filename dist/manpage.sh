#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page from the program's own --help, so that the two say the
# same: the description's first line becomes NAME and the first paragraph of
# DESCRIPTION, the rest the second; each option an entry.
#   manpage.sh PROGRAM VERSION DATE OUT
set -euo pipefail
program=$1 version=$2 date=$3
exec >"$4"
help=$("$program" --help)

# roff: a backslash is written \e, a minus \-, and no line may start with . or '.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\&&/"; }

description=$(awk 'NR > 1 && /^$/ { exit } NR > 1' <<<"$help")
[ -n "$description" ] || { echo "manpage.sh: no description in --help" >&2; exit 1; }
cat <<ROFF
.TH OHMBREL 1 "$date" "ohmbrel $version" "User Commands"
.SH NAME
ohmbrel \\- $(head -n1 <<<"$description" | roff)
.SH SYNOPSIS
.B ohmbrel
.RI [ options ] " [" FILE ]
.br
.B ohmbrel \\-\\-export
.I OUT FILE
.SH DESCRIPTION
$(head -n1 <<<"$description" | roff)
.PP
$(tail -n +2 <<<"$description" | roff)
.SH OPTIONS
ROFF
# "  -h, --help     Displays help." -> .TP / .B option / text; a text that Qt
# wrapped goes on on lines indented to the text's column.
awk '/^Options:/ { on = 1; next } on && /^$/ { on = 0 } on && /^  -/ {
       line = substr($0, 3); split(line, parts, /  +/)
       print ".TP"; print ".B " parts[1]; print parts[2]; next }
     on && /^   +[^ ]/ { sub(/^ +/, ""); print }' <<<"$help" | {
  while IFS= read -r line; do
    case "$line" in
      .TP) echo .TP ;;
      ".B "*) echo ".B $(roff <<<"${line#.B }")" ;;
      *) roff <<<"$line" ;;
    esac
  done
}
cat <<'ROFF'
.SH EXAMPLES
Every report file of a folder as a PDF beside it, from a shell:
.PP
.nf
for f in *.ohmbrel; do ohmbrel \-\-export "${f%.ohmbrel}.pdf" "$f" || break; done
.fi
ROFF
cat <<ROFF
.SH FILES
.TP
.I NAME.ohmbrel
A calculation report saved from the report window. The desktop opens one in
Ohmbrel on a double-click: the program's desktop entry runs
.B ohmbrel
with the file's path. Its MIME type:
.br
\\%application/vnd.ohmbrel.report+json
.TP
.I /usr/share/mime/packages/org.ohmbrel.Ohmbrel.xml
That type for the shared MIME database: the file names it takes
.RI ( *.ohmbrel )
and its icon.
.SH SEE ALSO
The users' guide in Japanese, which the last entry of every field's context
menu opens in the browser:
.br
\\%/usr/share/help/ja/ohmbrel/manual\\-ja.html
.PP
The README in /usr/share/doc/ohmbrel/ (or the folder the program was installed to).
ROFF
