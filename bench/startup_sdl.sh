#!/usr/bin/env bash
# Start-up and idle cost of the window system on a real X server.
# Usage: bench/startup_sdl.sh [BUILD_DIR] [RUNS]     (default build/bench, 20 runs)
# Times process start to first frame presented for `pmdemo --exit-after-first-frame` and for
# bench_bare_sdl (one SDL window of the same size, one frame), alternating the two in one
# Xvfb session; prints both medians and their ratio; then leaves pmdemo idle for 5 s and reads
# the processor time it used from /proc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/bench}
runs=${2:-20}

if [[ -z "${BENCH_UNDER_XVFB:-}" ]]; then
  BENCH_UNDER_XVFB=1 exec "$here/../tests/xvfb/run-xvfb.sh" "$0" "$build" "$runs"
fi

pmdemo=$build/tools/pmdemo
bare=$build/bench/bench_bare_sdl
for p in "$pmdemo" "$bare"; do
  [[ -x $p ]] || { echo "startup_sdl.sh: $p is not built (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
done

# one run: milliseconds from start to exit, to 0.01 ms
run_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "startup_sdl.sh: $* failed" >&2; exit 1; }
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) / 1000000 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# warm the caches once
run_ms "$bare" >/dev/null
run_ms "$pmdemo" --exit-after-first-frame >/dev/null

demo_times=() bare_times=()
for _ in $(seq 1 "$runs"); do
  bare_times+=("$(run_ms "$bare")")
  demo_times+=("$(run_ms "$pmdemo" --exit-after-first-frame)")
done
bare_med=$(printf '%s\n' "${bare_times[@]}" | median)
demo_med=$(printf '%s\n' "${demo_times[@]}" | median)
ratio=$(awk -v a="$demo_med" -v b="$bare_med" 'BEGIN { printf "%.2f", a / b }')
echo "start to first frame, median of $runs: pmdemo $demo_med ms, bare SDL $bare_med ms, ratio $ratio"

# idle: the dialog shown, nothing happening
"$pmdemo" >/dev/null 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^PM Demo$' >/dev/null
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep 5
after=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
echo "idle for 5 s: $((after - before)) clock ticks of processor time (1 tick = $((1000 / hz)) ms)"
