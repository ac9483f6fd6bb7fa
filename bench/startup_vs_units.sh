#!/usr/bin/env bash
# Compares one whole start of the converter (headless, through vexlor-drive: the splash
# closed at once, the main window painted, then closed) with one run of
#   units -t '1 km/hr' 'm/s'
# and prints the median of each and their ratio. Uses hyperfine when it is installed,
# else a timed loop. Usage: bench/startup_vs_units.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-30}
drive=$PWD/$build/tools/vexlor-drive
rundir=$PWD/$build/run
[[ -x $drive ]] || { echo "startup_vs_units.sh: build $build first (vexlor-drive missing)" >&2; exit 1; }
command -v units >/dev/null || { echo "startup_vs_units.sh: install units (scripts/deps.sh bench)" >&2; exit 1; }

script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf 'key ENTER\nexpect-title "Tarnovelquimbrastone"\n' >"$script"
vexlor=("$drive" --dir "$rundir" "$script")
units_cmd=(units -t '1 km/hr' 'm/s')

# Median in milliseconds of a command run $runs times.
median_ms() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.2f\n", m/1000}'
}

if command -v hyperfine >/dev/null; then
  json=$(mktemp)
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$json" \
    "${vexlor[*]}" "units -t '1 km/hr' m/s" >/dev/null
  read -r v u < <(python3 -c "import json,sys; r=json.load(open('$json'))['results']; print(r[0]['median']*1000, r[1]['median']*1000)")
  rm -f "$json"
else
  v=$(median_ms "${vexlor[@]}")
  u=$(median_ms "${units_cmd[@]}")
fi
awk -v v="$v" -v u="$u" 'BEGIN { printf "vexlor start (headless): %.2f ms median\nunits -t:                %.2f ms median\nratio vexlor/units:      %.2f\n", v, u, v / u }'
