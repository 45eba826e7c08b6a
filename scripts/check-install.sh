#!/usr/bin/env bash
# Installs a build into a throw-away prefix (or checks an unpacked package root) and checks the
# layout: programs in bin/, language packs and help in share/bidlark/, menu entry, icons,
# metainfo and manual page; then runs the installed bidlark-cli and checks that an installed
# program keeps its database in the user's data folder, not beside itself.
#   scripts/check-install.sh --build BUILD_DIR     cmake --install into a temporary prefix
#   scripts/check-install.sh --root ROOT PREFIX    an unpacked package (ROOT/PREFIX/bin/...)
set -euo pipefail
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

case "${1:-}" in
  --build)
    prefix="$tmp/prefix"
    cmake --install "${2:?build folder}" --prefix "$prefix" >/dev/null
    ;;
  --root)
    prefix="${2:?root}/${3:?prefix}"
    ;;
  *) sed -n '2,10p' "$0"; exit 2 ;;
esac

fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }
expect=(
  bin/bidlark bin/bidlark-cli
  share/bidlark/language/german.lang share/bidlark/language/english.lang
  share/bidlark/help/german.html share/bidlark/help/english.html
  share/applications/org.bidlark.Bidlark.desktop
  share/metainfo/org.bidlark.Bidlark.metainfo.xml
  share/man/man1/bidlark-cli.1.gz
)
for s in 16 22 24 32 48 64 128 256; do
  expect+=("share/icons/hicolor/${s}x${s}/apps/org.bidlark.Bidlark.png")
done
for f in "${expect[@]}"; do
  [ -e "$prefix/$f" ] || bad "missing $f"
done
# The commands module of bidlark-cli, in <libdir>/bidlark (lib/ or lib/<multiarch>/).
[ -n "$(find "$prefix" -path '*/lib*/bidlark/bidlark-cli-commands.so' -type f)" ] \
  || bad "missing <libdir>/bidlark/bidlark-cli-commands.so"
# Nothing of the build or the tests comes along.
stray="$(cd "$prefix" && find . -type f | grep -E '/tst_|/bench_|\.a$|CMake|/build' || true)"
[ -z "$stray" ] || bad "unexpected files installed: $stray"

# The installed CLI finds its data folder in the user's home, even when bin/ is writable.
home="$tmp/home"
mkdir -p "$home"
if ! HOME="$home" XDG_DATA_HOME= ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/bidlark-cli" info >"$tmp/info.txt" 2>&1; then
  bad "installed bidlark-cli info failed: $(cat "$tmp/info.txt")"
fi
[ -f "$home/.local/share/bidlark/bidlark.db" ] || bad "database not created in the user's data folder"
[ ! -e "$prefix/bin/bidlark.db" ] || bad "database created beside the installed program"

if [ $fail -eq 0 ]; then
  echo "install layout: ok ($(cd "$prefix" && find . -type f | wc -l) files)"
fi
exit $fail
