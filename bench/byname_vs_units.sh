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

python3 - "$runs" "$convert" "$rundir" <<'PY'
import os, shutil, statistics, sys, time
runs, convert, rundir = int(sys.argv[1]), sys.argv[2], sys.argv[3]
units = shutil.which("units")
pairs = [
    ([convert, "--dir", rundir, "5 miles", "km"], [units, "-t", "5 miles", "km"]),
    ([convert, "--dir", rundir, "2 pounds", "kilograms"], [units, "-t", "2 pounds", "kilograms"]),
    ([convert, "--dir", rundir, "3 teaspoons", "millilitres"], [units, "-t", "3 teaspoons", "milliliters"]),
]
null = os.open(os.devnull, os.O_WRONLY)
quiet = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]

# One whole process, from its spawn to its end: posix_spawn and waitpid, so that the
# harness adds as little as it can to either command.
def once(cmd):
    t0 = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    t1 = time.perf_counter()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"byname_vs_units.sh: {' '.join(cmd)} failed")
    return (t1 - t0) * 1000.0

for ours, theirs in pairs:
    for _ in range(3):                  # warm the caches
        once(ours); once(theirs)
    v, u = [], []
    for _ in range(runs):
        v.append(once(ours))
        u.append(once(theirs))
    ratios = sorted(a / b for a, b in zip(v, u))
    q = statistics.quantiles(ratios, n=4)
    print(f"{' '.join(ours[3:])}:")
    print(f"  vexlor-convert: {statistics.median(v):.2f} ms median")
    print(f"  units -t:       {statistics.median(u):.2f} ms median")
    print(f"  ratio:          {statistics.median(ratios):.2f} median of {runs} alternating pairs"
          f" (middle half {q[0]:.2f} to {q[2]:.2f})")
PY
