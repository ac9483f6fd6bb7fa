#!/usr/bin/env bash
# Sets the headless start of two builds side by side (before and after a change): the same
# whole start as startup_vs_units.sh (vexlor-drive: the splash closed at once, the main
# window painted, then closed) from each build, with units -t '1 km/hr' 'm/s' and true (the
# floor every process pays), the four run in turn in one session so that a machine whose
# load changes affects them alike. Prints, on the clock and on the processor, the median of
# each, and for each build what it takes above the floor for what units takes above it.
# Usage: bench/startup_two_builds.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [RUNS]   (default 300)
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 BEFORE_BUILD_DIR AFTER_BUILD_DIR [RUNS]" >&2; exit 2; }
runs=${3:-300}
builds=()
for b in "$1" "$2"; do
  b=$(cd "$b" 2>/dev/null && pwd) || { echo "startup_two_builds.sh: no build folder $b" >&2; exit 1; }
  [[ -x $b/tools/vexlor-drive ]] || { echo "startup_two_builds.sh: build $b first (vexlor-drive missing)" >&2; exit 1; }
  builds+=("$b")
done
command -v units >/dev/null || { echo "startup_two_builds.sh: install units (scripts/deps.sh bench)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key ENTER\nexpect-title "Tarnovelquimbrastone"\n' >"$work/start.vxs"

# the timing helper beside this script, read without leaving a byte-code cache in the tree
PYTHONPATH="$(dirname "$0")${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1 python3 - "$runs" "${builds[@]}" "$work/start.vxs" <<'PY'
import shutil, statistics, sys
from side_by_side import run
runs, before, after, script = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {
    "true": [shutil.which("true")],
    "units": [shutil.which("units"), "-t", "1 km/hr", "m/s"],
    "before": [before + "/tools/vexlor-drive", "--dir", before + "/run", script],
    "after": [after + "/tools/vexlor-drive", "--dir", after + "/run", script],
}
for _ in range(3):
    for cmd in commands.values():
        run(cmd, "startup_two_builds.sh")
times = {name: [] for name in commands}
for _ in range(runs):
    for name, cmd in commands.items():
        times[name].append(run(cmd, "startup_two_builds.sh"))
for k, kind in enumerate(("clock", "processor")):
    m = {name: statistics.median(t[k] for t in ts) for name, ts in times.items()}
    floor, units = m["true"], m["units"]
    print(f"{kind} time, medians of {runs} rounds: true {floor:.2f} ms, units -t {units:.2f} ms")
    for name, path in (("before", before), ("after", after)):
        print(f"  {name}: {m[name]:.2f} ms, above the floor {(m[name] - floor) / (units - floor):.2f} of units ({path})")
PY
