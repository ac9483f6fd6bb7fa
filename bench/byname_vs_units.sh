#!/usr/bin/env bash
# Compares one conversion by name, start to end, of vexlor-convert with the same conversion
# by GNU units:
#   vexlor-convert '5 miles' km      against      units -t '5 miles' km
# and the same for a few other everyday names. The two commands run alternately in one
# session, so that a machine whose load changes affects both alike; prints the median of
# each, the median of the pairwise ratios and their spread (the middle half of the ratios).
# The goal: vexlor-convert at most half of units.
# Usage: bench/byname_vs_units.sh [BUILD_DIR] [RUNS]     (default build/release, 60 runs)
set -euo pipefail
build=${1:-$(dirname "$0")/../build/release}
runs=${2:-60}
build=$(cd "$build" 2>/dev/null && pwd) || { echo "byname_vs_units.sh: no build folder ${1:-}" >&2; exit 1; }
convert=$build/tools/vexlor-convert
rundir=$build/run
[[ -x $convert && -f $rundir/Vexlor.Als ]] ||
  { echo "byname_vs_units.sh: build $build first (vexlor-convert or Vexlor.Als missing)" >&2; exit 1; }
command -v units >/dev/null || { echo "byname_vs_units.sh: install units (scripts/deps.sh bench)" >&2; exit 1; }

# the timing helper beside this script, read without leaving a byte-code cache in the tree
PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1 python3 - "$runs" "$convert" "$rundir" <<'PY'
import shutil, sys
from side_by_side import side_by_side
runs, convert, rundir = int(sys.argv[1]), sys.argv[2], sys.argv[3]
units = shutil.which("units")
pairs = [
    ([convert, "--dir", rundir, "5 miles", "km"], [units, "-t", "5 miles", "km"]),
    ([convert, "--dir", rundir, "2 pounds", "kilograms"], [units, "-t", "2 pounds", "kilograms"]),
    ([convert, "--dir", rundir, "3 teaspoons", "millilitres"], [units, "-t", "3 teaspoons", "milliliters"]),
]
for ours, theirs in pairs:
    v, u, ratio, low, high = side_by_side(ours, theirs, runs, "byname_vs_units.sh")
    print(f"{' '.join(ours[3:])}:")
    print(f"  vexlor-convert: {v:.2f} ms median")
    print(f"  units -t:       {u:.2f} ms median")
    print(f"  ratio:          {ratio:.2f} median of {runs} alternating pairs"
          f" (middle half {low:.2f} to {high:.2f})")
PY
