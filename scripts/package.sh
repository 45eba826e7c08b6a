#!/usr/bin/env bash
# Builds the Debian package and checks it.
#   scripts/package.sh build    release build in build-pkg/ and cpack: build-pkg/bidlark_*.deb
#   scripts/package.sh check    build, then unpack the package into a throw-away root folder
#                               and check its file list, its dependencies and the installed CLI
#   scripts/package.sh install-test
#                               check, then apt-get install the package on this machine, start
#                               the program from its menu entry's command line under Xvfb,
#                               and remove the package again (needs root)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="${BIDLARK_PKG_BUILD:-$top/build-pkg}"
jobs="${BIDLARK_JOBS:-$(nproc)}"

build_package() {
  local launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DBIDLARK_BUILD_TESTS=OFF -DBIDLARK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs"
  rm -f "$build"/bidlark_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  deb="$(ls "$build"/bidlark_*.deb)"
  echo "package: $deb"
}

check_package() {
  local root
  root="$(mktemp -d)"
  trap 'rm -rf "$root"' RETURN
  dpkg-deb -x "$deb" "$root"
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  echo "depends: $depends"
  for want in libqt6webenginewidgets6 libqt6charts6 libqt6printsupport6 libsqlite3-0 libqt6webenginecore6-bin; do
    grep -q "$want" <<<"$depends" || { echo "FAIL: package does not depend on $want" >&2; exit 1; }
  done
  bash "$here/check-install.sh" --root "$root" /usr
  desktop-file-validate "$root/usr/share/applications/org.bidlark.Bidlark.desktop"
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.bidlark.Bidlark.metainfo.xml" >/dev/null
  echo "package check: ok"
}

install_test() {
  [ "$(id -u)" -eq 0 ] || { echo "install-test needs root" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
  local exec_line
  exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/org.bidlark.Bidlark.desktop)"
  local home
  home="$(mktemp -d)"
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu" XDG_RUNTIME_DIR="$home/run"
  mkdir -m 700 "$home/run"
  # Started as the menu entry starts it; it must come up and stay up until we close it.
  HOME="$home" timeout 20 xvfb-run -a $exec_line >"$home/log" 2>&1 || [ $? -eq 124 ] \
    || { cat "$home/log"; echo "FAIL: the installed program did not start" >&2; exit 1; }
  [ -f "$home/.local/share/bidlark/bidlark.ini" ] || { echo "FAIL: no settings written at exit" >&2; }
  DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y bidlark
  [ ! -e /usr/bin/bidlark ] && [ ! -d /usr/share/bidlark ] \
    || { echo "FAIL: files left after removal" >&2; exit 1; }
  rm -rf "$home"
  echo "install test: ok"
}

case "${1:-}" in
  build) build_package ;;
  check) build_package; check_package ;;
  install-test) build_package; check_package; install_test ;;
  *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
