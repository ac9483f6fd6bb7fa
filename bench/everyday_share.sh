#!/usr/bin/env bash
# Measures vexlor-convert on the everyday conversions of tests/data/everyday-conversions.txt:
# the share that converts right (exit 0 and within 1e-12 of the exact value) and the share
# printed with noisy digits (a printed digit that is not the exact value rounded to as many
# digits as were printed: 0.09999999999999999 for 0.1). The exact values are worked out in
# 40-digit decimal arithmetic from the table's expressions.
# Usage: bench/everyday_share.sh [BUILD_DIR] [-v]      (default build/asan; -v lists failures)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/asan}
build=$(cd "$build" 2>/dev/null && pwd) || { echo "everyday_share.sh: no build folder ${1:-}" >&2; exit 1; }
convert=$build/tools/vexlor-convert
[[ -x $convert ]] || { echo "everyday_share.sh: build $build first (vexlor-convert missing)" >&2; exit 1; }

python3 - "$convert" "$build/run" "$here/../tests/data/everyday-conversions.txt" "${2:-}" <<'PY'
import re, subprocess, sys
from decimal import Decimal, getcontext
getcontext().prec = 40
convert, rundir, table, verbose = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "-v"
PI = Decimal("3.141592653589793238462643383279502884197")

def exact(expr):
    py = re.sub(r"(\d+(?:\.\d*)?(?:e-?\d+)?)", r'Decimal("\1")', expr).replace("^", "**")
    return eval(py, {"Decimal": Decimal, "pi": PI})

def noisy(text, value):
    # the printed text against the exact value rounded to the printed number of digits
    printed = Decimal(text)
    if value == 0:
        return printed != 0
    digits = len(printed.as_tuple().digits)
    return printed != +value.scaleb(0).quantize(Decimal(1).scaleb(printed.as_tuple().exponent))

rows = right = clean = 0
for line in open(table, encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    value, source, target, expected = [f.strip() for f in line.split("|")]
    rows += 1
    run = subprocess.run([convert, "--dir", rundir, value, source, target],
                         capture_output=True, text=True)
    want = exact(expected)
    out = run.stdout.strip()
    ok = False
    if run.returncode == 0:
        try:
            got = Decimal(out)
            ok = abs(got - want) <= abs(want) * Decimal("1e-12")
        except Exception:
            pass
    if ok:
        right += 1
        if not noisy(out, want):
            clean += 1
        elif verbose:
            print(f"noisy: {value} {source} {target} -> {out}")
    elif verbose:
        print(f"wrong: {value} {source} {target} -> {out or run.stderr.strip()}")
print(f"{rows} conversions: {right} right ({100.0 * right / rows:.0f}%), "
      f"{right - clean} of them with noisy digits ({100.0 * (right - clean) / max(right, 1):.0f}% of the right ones)")
PY
