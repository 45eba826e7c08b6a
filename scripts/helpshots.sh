#!/usr/bin/env bash
# Takes the pictures of the help pages (resources/help/<language>-*.png) in each shipped
# language, on a virtual X display: the main window on each of its pages (from a small database
# the tool builds, a local page in the browser, feedback from a fake site on 127.0.0.1), the
# dialogs, the options and the about box; reduced to a small palette so that the pages stay light.
#   scripts/helpshots.sh [build folder]      (default: build; needs xvfb-run and ImageMagick)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target bidlark_helpshots

out=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$out" "$runtime"' EXIT

XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0 \
  QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu" QT_QUICK_BACKEND=software \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/bidlark_helpshots" "$root/resources" "$out"

for f in "$out"/*.png; do
  convert "$f" -strip -colors 64 "PNG8:$root/resources/help/$(basename "$f")"
done
ls -l "$root"/resources/help/*.png
