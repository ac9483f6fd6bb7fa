#!/usr/bin/env bash
# Start-up, peak memory and idle cost of the program on a real X server (Xvfb, 1280x1024, so
# the title picture is shown at twice its size, 840 by 780).
# Usage: bench/startup_sdl.sh [BUILD_DIR] [RUNS]     (default build/bench, 20 runs)
# bench_first_frame starts each command and times it from its start to its first frame on
# the display (the title picture for vexlor), then reads its peak resident memory. vexlor is
# measured against bench_bare_sdl (one SDL window of the title picture's size, one frame),
# the two alternating in one Xvfb session; the script prints the medians and their ratios
# beside the goals (time at most 1.1, peak memory at most 1.4 times the bare program's), then
# leaves vexlor idle on its title picture for 5 s and reads the processor time it used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
runs=${2:-20}

if [[ -z "${BENCH_UNDER_XVFB:-}" ]]; then
  BENCH_UNDER_XVFB=1 XVFB_SCREEN=1280x1024x24 exec "$here/../tests/xvfb/run-xvfb.sh" "$0" "$build" "$runs"
fi

vexlor=$build/run/vexlor
bare=$build/bench/bench_bare_sdl
first=$build/bench/bench_first_frame
for p in "$vexlor" "$bare" "$first"; do
  [[ -x $p ]] || { echo "startup_sdl.sh: $p is not built (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
done

# one run: "milliseconds peak_kB"
measure() {
  local line
  line=$("$first" "$@") || { echo "startup_sdl.sh: $* showed no frame" >&2; exit 1; }
  sed -n 's/^first_frame_ms=\([0-9.]*\) peak_kb=\([0-9]*\)$/\1 \2/p' <<<"$line"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# warm the caches once
measure "$bare" >/dev/null
measure --dir "$build/run" "$vexlor" >/dev/null

vexlor_runs=() bare_runs=()
for _ in $(seq 1 "$runs"); do
  bare_runs+=("$(measure "$bare")")
  vexlor_runs+=("$(measure --dir "$build/run" "$vexlor")")
done
col() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }' | median; }
bare_ms=$(col 1 "${bare_runs[@]}")
vexlor_ms=$(col 1 "${vexlor_runs[@]}")
bare_kb=$(col 2 "${bare_runs[@]}")
vexlor_kb=$(col 2 "${vexlor_runs[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "start to first frame, median of $runs: vexlor $vexlor_ms ms, bare SDL $bare_ms ms, ratio $(ratio "$vexlor_ms" "$bare_ms") (goal at most 1.1)"
echo "peak resident memory, median of $runs: vexlor $vexlor_kb kB, bare SDL $bare_kb kB, ratio $(ratio "$vexlor_kb" "$bare_kb") (goal at most 1.4)"

# idle: the title picture shown, nothing happening until its timer
(cd "$build/run" && exec "$vexlor") >/dev/null 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep 5
after=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
echo "idle for 5 s: $((after - before)) clock ticks of processor time (1 tick = $((1000 / hz)) ms)"
