#!/usr/bin/env bash
# Compares one whole start of the converter (headless, through vexlor-drive: the splash
# closed at once, the main window painted, then closed) with one run of
#   units -t '1 km/hr' 'm/s'
# and with the start of a trivial process (true), the floor that every process pays. The
# three commands run in turn in one session, so that a machine whose load changes affects
# them alike. Prints, on the clock and on the processor (user and system time, which a busy
# machine disturbs less), the median of each, their ratio, and what the converter takes above
# the floor for what units takes above it, with the spread of that ratio over the rounds.
# Usage: bench/startup_vs_units.sh [BUILD_DIR] [RUNS]     (default build/release, 60 runs)
set -euo pipefail
build=${1:-$(dirname "$0")/../build/release}
runs=${2:-60}
build=$(cd "$build" 2>/dev/null && pwd) || { echo "startup_vs_units.sh: no build folder ${1:-}" >&2; exit 1; }
drive=$build/tools/vexlor-drive
rundir=$build/run
[[ -x $drive ]] || { echo "startup_vs_units.sh: build $build first (vexlor-drive missing)" >&2; exit 1; }
command -v units >/dev/null || { echo "startup_vs_units.sh: install units (scripts/deps.sh bench)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key ENTER\nexpect-title "Tarnovelquimbrastone"\n' >"$work/start.vxs"

# the timing helper beside this script, read without leaving a byte-code cache in the tree
PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1 python3 - "$runs" "$drive" "$rundir" "$work/start.vxs" <<'PY'
import shutil, sys
from side_by_side import above_floor
runs, drive, rundir, script = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
vexlor = [drive, "--dir", rundir, script]
units = [shutil.which("units"), "-t", "1 km/hr", "m/s"]
floor = [shutil.which("true")]
result = above_floor(vexlor, units, floor, runs, "startup_vs_units.sh")
for kind in ("clock", "processor"):
    v, u, f, above, low, high = result[kind]
    print(f"{kind} time, medians of {runs} rounds:")
    print(f"  vexlor start (headless): {v:.2f} ms")
    print(f"  units -t:                {u:.2f} ms")
    print(f"  true (the floor):        {f:.2f} ms")
    print(f"  ratio vexlor/units:      {v / u:.2f}")
    print(f"  above the floor:         {above:.2f} (vexlor - true)/(units - true);"
          f" middle half of the rounds {low:.2f} to {high:.2f}")
PY
