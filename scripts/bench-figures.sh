#!/bin/sh
# Regenerates the figures of the README's performance section: runs the benchmarks (medians of
# five repetitions), puts each figure next to its floor measured in the same run, and prints
# Markdown tables headed by the machine and the date.
#
#   scripts/bench-figures.sh [BUILD_DIR]     (default: build; configure it with
#                                             -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIDLARK_BUILD_BENCH=ON)
#
# The one-million-item database is written once to $BIDLARK_BENCH_DB (default
# /tmp/bidlark-1m.db) with products of exactly 5,000 (product 1), 500 and 50,000 items.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
db=${BIDLARK_BENCH_DB:-/tmp/bidlark-1m.db}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export QT_QPA_PLATFORM=offscreen

for t in bench_itemlist bench_pagereading bench_update bench_startup bench_watch bidlark-gendb bidlark-cli \
         bidlark memfloor_core memfloor_app memfloor_linked memfloor_window; do
    [ -x "$bin/$t" ] || { echo "missing $bin/$t: build it first" >&2; exit 1; }
done

if [ ! -f "$db" ]; then
    "$bin/bidlark-gendb" --out "$db" --items 1000000 --sized-products 500,50000 >&2
fi
export BIDLARK_BENCH_DB="$db"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Machine: $(nproc) cores, ${cpu:-unknown CPU}, $(. /etc/os-release && echo "$PRETTY_NAME");" \
     "load at start: $(cut -d' ' -f1-3 /proc/loadavg). Date: $(date -u '+%Y-%m-%d %H:%M UTC')."
echo

run() { # benchmark binary, filter, output file
    "$bin/$1" --benchmark_filter="$2" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$3" 2>/dev/null
}

# The list's runs are short and alternate with their floors, so that a slow spell of the machine
# falls on both.
"$bin/bench_itemlist" --benchmark_filter='FillInWindow|FillNoPaint|QueryAndCells|BareSql' \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/itemlist.json" 2>/dev/null
run bench_pagereading 'scanForTags|bytesToLines|htmlToLines/|parseItemPage' "$work/pages.json"
run bench_startup 'Process' "$work/startup.json"
run bench_watch '.' "$work/watch.json"
"$bin/bench_update" --benchmark_format=json >"$work/update.json" 2>/dev/null

# bidlark-cli lines over 5 MB and 50 MB of the test fixtures' item pages: whole process, peak memory.
cat "$root"/tests/ebay/data/*.html >"$work/one.html"
for size in 5 50; do
    : >"$work/page$size.html"
    while [ "$(stat -c %s "$work/page$size.html")" -lt $((size * 1024 * 1024)) ]; do
        cat "$work/one.html" "$work/one.html" "$work/one.html" "$work/one.html" >>"$work/page$size.html"
    done
    for i in 1 2 3 4 5; do
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/rss.txt" "$bin/bidlark-cli" lines "$work/page$size.html" >/dev/null
        end=$(date +%s%N)
        echo "$(( (end - start) / 1000 )) $(cat "$work/rss.txt")" >>"$work/cli$size.txt"
    done
done
# What the process holds with a page of nothing: the libraries, not the page. And the floors:
# programs that only start, linked to Qt Core, with the application object, and linked to Qt
# Network and SQLite as well.
printf '<p>x</p>' >"$work/empty.html"
for i in 1 2 3 4 5; do
    /usr/bin/time -f '%M' -a -o "$work/base.txt" "$bin/bidlark-cli" lines "$work/empty.html" >/dev/null
    for f in core app linked; do
        /usr/bin/time -f '%M' -a -o "$work/floor_$f.txt" "$bin/memfloor_$f" >/dev/null
    done
done

# Idle memory: the program in a folder of its own with its packs and a copy of the database,
# resident 20 s after the start (offscreen, nothing touched), next to an empty main window
# linked to the same libraries.
idle=$work/idle
mkdir -p "$idle"
cp "$bin/bidlark" "$idle/" && cp -r "$bin/language" "$bin/help" "$idle/" && cp "$db" "$idle/bidlark.db"
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$1/status"; }
for i in 1 2 3; do
    BIDLARK_INSTANCE_NAME="bidlark-bench-idle-$$" "$idle/bidlark" >/dev/null 2>&1 &
    pid=$!
    sleep 20
    rss "$pid" >>"$work/idle.txt"
    kill "$pid" && wait "$pid" 2>/dev/null || true
    "$bin/memfloor_window" >/dev/null 2>&1 &
    pid=$!
    sleep 20
    rss "$pid" >>"$work/idle_floor.txt"
    kill "$pid" && wait "$pid" 2>/dev/null || true
done
rm -rf "$idle"

python3 - "$work" <<'EOF'
import json, os, statistics, sys
work = sys.argv[1]

def medians(name):
    out = {}
    for b in json.load(open(os.path.join(work, name)))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = b
    return out

def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

items = medians("itemlist.json")
print("Item list (median wall time; floors: the bare query stepping the same rows and reading every")
print("value as text, as sqlite3_exec hands rows to a callback; and reading every value in its stored type)")
print()
print("| Product | Fill in the window | Fill without the paint | Query and cells | Bare SQL, texts (floor) "
      "| Bare SQL, stored types (lower floor) | Without the paint / floor | Cells / floor "
      "| Without the paint / lower floor | Cells / lower floor |")
print("|---|---|---|---|---|---|---|---|---|---|")
for n in (500, 5000, 50000):
    f, p, q, b, t = (items.get("BM_%s/%d" % (k, n))
                     for k in ("FillInWindow", "FillNoPaint", "QueryAndCells", "BareSql", "BareSqlTyped"))
    if not (f and p and q and b and t):
        continue
    print("| %s items | %.1f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f | %.2f | %.2f | %.2f |"
          % (format(n, ","), ms(f), ms(p), ms(q), ms(b), ms(t), ms(p) / ms(b), ms(q) / ms(b),
             ms(p) / ms(t), ms(q) / ms(t)))
print()

pages = medians("pages.json")
print("Page reading (median CPU throughput; floor: memchr for '<' over the same bytes)")
print()
print("| Bytes | memchr (floor) | Lines from the bytes | Ratio | HtmlToLines with decoding | ParseItemPage |")
print("|---|---|---|---|---|---|")
def rate(b):
    return b["bytes_per_second"] / 1e6 if b else float("nan")
for key, label in (("page60k", "60 KB"), ("pages5m", "5 MB"), ("pages50m", "50 MB")):
    floor = pages.get("scanForTags/" + key)
    lines = pages.get("bytesToLines/" + key)
    old = pages.get("htmlToLines/" + key)
    parse = pages.get("parseItemPage/" + key)
    if not (floor and lines):
        continue
    print("| %s | %.0f MB/s | %.0f MB/s | %.1f | %s | %s |" % (
        label, rate(floor), rate(lines), rate(floor) / rate(lines),
        "%.0f MB/s" % rate(old) if old else "", "%.0f MB/s" % rate(parse) if parse else ""))
print()

starts = medians("startup.json")
print("Start-up, whole process to the first painted frame (median wall time)")
print()
print("| Database | Time |")
print("|---|---|")
for key, label in (("BM_StartUp_Process_NewUser", "a new user (created)"), ("BM_StartUp_Process_BigDatabase", "one million items")):
    b = starts.get(key + "/manual_time")
    if b:
        print("| %s | %.0f ms |" % (label, ms(b)))
print()

watch = medians("watch.json")
print("End warning's check and watched list, one million items, 20 watched (median wall time; floor: the")
print("check's statement stepped through the bare SQLite API)")
print()
print("| Work | With the index | Without it (before) | Floor | With the index / floor |")
print("|---|---|---|---|---|")
floor = watch.get("BM_WatchCheckBareSql")
for key, label in (("BM_WatchCheck", "check of one timer tick"), ("BM_WatchedList", "watched list's query")):
    w, wo = watch.get(key + "/1"), watch.get(key + "/0")
    f = floor if key == "BM_WatchCheck" else None  # the floor is the check's statement
    if w and wo:
        print("| %s | %.3f ms | %.2f ms | %s | %s |" % (
            label, ms(w), ms(wo), "%.3f ms" % ms(f) if f else "", "%.1f" % (ms(w) / ms(f)) if f else ""))
print()

upd = json.load(open(os.path.join(work, "update.json")))["benchmarks"][0]
print("Update run, 1,000 items of 60 KB pages (median of seven passes; floor: plain sequential GETs")
print("of the same pages with the same client)")
print()
print("| Plain GETs (floor) | Update run | Ratio |")
print("|---|---|---|")
print("| %.0f ms | %.0f ms | %.2f |" % (upd["plain_ms"], upd["update_ms"], upd["ratio"]))
print()

print("bidlark-cli lines, whole process (median of five)")
print()
def peak_of(name):
    return statistics.median(int(v) for v in open(os.path.join(work, name)).read().split()) / 1024.0
base = peak_of("base.txt")
print("| Page | Time | Throughput | Peak memory | Peak / page | (Peak - empty page) / page |")
print("|---|---|---|---|---|---|")
for size in (5, 50):
    runs = [l.split() for l in open(os.path.join(work, "cli%d.txt" % size)) if l.strip()]
    secs = statistics.median(int(r[0]) for r in runs) / 1e6
    peak = statistics.median(int(r[1]) for r in runs) / 1024.0
    page = os.path.getsize(os.path.join(work, "page%d.html" % size)) / 1048576.0
    print("| %.1f MiB | %.0f ms | %.0f MB/s | %.1f MiB | %.2f | %.2f |"
          % (page, secs * 1000, page * 1.048576 / max(secs, 1e-9), peak, peak / page, (peak - base) / page))
print()
print("An empty page: %.1f MiB (the program and its libraries). Floors: a program linked to Qt Core %.1f MiB,"
      " with a QCoreApplication %.1f MiB, linked to Qt Network and SQLite as well %.1f MiB."
      % (base, peak_of("floor_core.txt"), peak_of("floor_app.txt"), peak_of("floor_linked.txt")))
print()

idle, idle_floor = peak_of("idle.txt"), peak_of("idle_floor.txt")
print("Idle memory of the desktop program, one million items, resident 20 s after the start (median of")
print("three; floor: an empty main window linked to the same libraries)")
print()
print("| Program | Floor | Ratio | Above the floor |")
print("|---|---|---|---|")
print("| %.1f MiB | %.1f MiB | %.2f | %.1f MiB |" % (idle, idle_floor, idle / idle_floor, idle - idle_floor))
EOF
echo
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
