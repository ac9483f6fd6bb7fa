#!/usr/bin/env bash
# Compares one whole start of the converter (headless, through vexlor-drive: the splash
# closed at once, the main window painted, then closed) with one run of
#   units -t '1 km/hr' 'm/s'
# The two commands run alternately in one session, so that a machine whose load changes
# affects both alike; prints the median of each, the median of the pairwise ratios and
# their spread (the middle half of the ratios).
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

python3 - "$runs" "$drive" "$rundir" "$work/start.vxs" <<'PY'
import os, shutil, statistics, sys, time
runs, drive, rundir, script = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
vexlor = [drive, "--dir", rundir, script]
units = [shutil.which("units"), "-t", "1 km/hr", "m/s"]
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
        sys.exit(f"startup_vs_units.sh: {' '.join(cmd)} failed")
    return (t1 - t0) * 1000.0

for _ in range(3):                      # warm the caches
    once(vexlor); once(units)
v, u = [], []
for _ in range(runs):
    v.append(once(vexlor))
    u.append(once(units))
ratios = sorted(a / b for a, b in zip(v, u))
q = statistics.quantiles(ratios, n=4)
print(f"vexlor start (headless): {statistics.median(v):.2f} ms median")
print(f"units -t:                {statistics.median(u):.2f} ms median")
print(f"ratio vexlor/units:      {statistics.median(ratios):.2f} median of {runs} alternating pairs"
      f" (middle half {q[0]:.2f} to {q[2]:.2f})")
PY
