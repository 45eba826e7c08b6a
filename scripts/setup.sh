#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine.
#   scripts/setup.sh run    install what is needed, build, start the desktop program
#   scripts/setup.sh test   install what is needed, build with AddressSanitizer and
#                           UndefinedBehaviorSanitizer, run every test, build and check the
#                           Debian package
#   scripts/setup.sh build  install and build the program only (build/bin)
# Installing packages needs root; the script uses sudo when it is not run as root.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
mode="${1:-}"
jobs="${BIDLARK_JOBS:-$(nproc)}"

usage() {
  sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

# QtWebEngine refuses to run as root with its sandbox on and needs a private runtime folder.
webengine_env() {
  if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
  fi
  export QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    export XDG_RUNTIME_DIR="/tmp/bidlark-runtime-$(id -u)"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
}

configure_and_build() {
  local dir="$1"; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  run)
    bash "$here/install-deps.sh"
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    webengine_env
    echo "Starting $top/build/bin/bidlark"
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec "$top/build/bin/bidlark"
    else
      echo "No display found: starting on a virtual X display (xvfb-run). End it with Ctrl+C."
      exec xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/bin/bidlark"
    fi
    ;;
  build)
    bash "$here/install-deps.sh"
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ;;
  test)
    bash "$here/install-deps.sh"
    configure_and_build "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DBIDLARK_SANITIZE=ON -DBIDLARK_BUILD_BENCH=OFF
    webengine_env
    ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure
    # The Debian package: built from a release build, unpacked into a throw-away root, checked.
    bash "$here/package.sh" check
    ;;
  *)
    usage
    ;;
esac
