#!/usr/bin/env bash
# Checks the files that make Bidlark at home on a desktop: the menu entry and the AppStream
# metainfo validate, every icon size is there at its size, and the manual page of bidlark-cli
# describes exactly the commands the program has.
#   scripts/check-desktop-files.sh BIDLARK_CLI
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:?usage: check-desktop-files.sh PATH_TO_BIDLARK_CLI}"
res="$top/resources/desktop"
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

desktop-file-validate "$res/org.bidlark.Bidlark.desktop" || bad "desktop entry does not validate"
appstreamcli validate --no-net "$res/org.bidlark.Bidlark.metainfo.xml" >/dev/null \
  || bad "metainfo does not validate"

for s in 16 22 24 32 48 64 128 256; do
  f="$res/icons/${s}x${s}/bidlark.png"
  if [ ! -f "$f" ]; then bad "icon $f missing"; continue; fi
  got="$(identify -format '%wx%h' "$f")"
  [ "$got" = "${s}x${s}" ] || bad "icon $f is $got"
done

# Commands as the program lists them (two-space indent, name, at least two spaces).
program_cmds="$("$cli" --help | sed -n '/^Commands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p' | sort -u)"
man_cmds="$(sed -n 's/^\.SS "\{0,1\}\([a-z][a-z-]*\).*/\1/p' "$res/bidlark-cli.1" | sort -u)"
[ -n "$program_cmds" ] || bad "no commands read from $cli --help"
if [ "$program_cmds" != "$man_cmds" ]; then
  bad "manual page and program disagree on the commands:"
  diff <(echo "$program_cmds") <(echo "$man_cmds") | sed 's/^</  only in the program:/; s/^>/  only in the manual page:/' | grep only >&2 || true
fi
man -l "$res/bidlark-cli.1" >/dev/null 2>&1 || command -v man >/dev/null || true

[ $fail -eq 0 ] && echo "desktop files: ok"
exit $fail
