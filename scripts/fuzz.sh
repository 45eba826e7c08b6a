#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for a bounded time, one after the other, seeded with the page fixtures of the tests
# (or the small seed files of fuzz/seeds/ where the tests keep no files).
#   scripts/fuzz.sh [seconds per target] [target...]
# Crashing inputs land in fuzz/artifacts/; keep each one as a test fixture once fixed.
set -euo pipefail

seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_htmltolines fuzz_parseitempage fuzz_ebaydate fuzz_sqlite2reader fuzz_feedbackpage
           fuzz_resultlist fuzz_languagepack fuzz_inifile)
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BIDLARK_FUZZ_BUILD_DIR:-$root/build-fuzz}
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $san" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" \
  -DBIDLARK_BUILD_FUZZ=ON -DBIDLARK_BUILD_GUI=OFF -DBIDLARK_BUILD_TESTS=OFF -DBIDLARK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

artifacts=$root/fuzz/artifacts
mkdir -p "$artifacts"
status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  seeds=$root/tests/ebay/data
  if [ "$t" = fuzz_ebaydate ]; then
    seeds=$root/fuzz/seeds/ebaydate
  elif [ "$t" = fuzz_sqlite2reader ]; then
    seeds=$root/tests/store/data/legacy   # the small files fit -max_len whole
  elif [ "$t" = fuzz_feedbackpage ]; then
    seeds=$root/fuzz/seeds/feedbackpage
  elif [ "$t" = fuzz_resultlist ]; then
    seeds=$root/fuzz/seeds/resultlist
  elif [ "$t" = fuzz_languagepack ]; then
    seeds=$root/resources/language   # the shipped packs
  elif [ "$t" = fuzz_inifile ]; then
    seeds=$root/fuzz/seeds/inifile
  fi
  echo "== $t for ${seconds}s"
  log=$build/$t.log
  rc=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$artifacts/$t-" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1 || rc=$?
  tail -n 20 "$log"
  if [ $rc -ne 0 ]; then
    echo "== $t FAILED (exit $rc); see $log and $artifacts"
    status=1
  else
    echo "== $t clean"
  fi
done
exit $status
