#!/usr/bin/env bash
# An installed tree moved to another prefix still runs: vexlor-convert and the converter
# started from an empty folder read the catalogue from their own data directory; with no
# catalogue in either place the converter stops with a message that names both.
# Usage: install_relocated_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/installlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
install_into "$BUILD" "$work/first"
mv "$work/first" "$work/moved"
p=$work/moved
mkdir "$work/empty"
cd "$work/empty"

got=$("$p/bin/vexlor-convert" 1 km/h m/s 2>&1) || fail "vexlor-convert from an empty folder: $got"
[[ $got == 0.277777777777778 ]] || fail "vexlor-convert 1 km/h m/s printed '$got'"
got=$(printf '1 tsp mL\n5 ft + 11 in cm\n71 in ft;in\n' | "$p/bin/vexlor-convert" 2>&1) ||
  fail "vexlor-convert reading standard input: $got"
[[ $got == $'4.92892159375\n180.34\n5 ft 11 in' ]] || fail "vexlor-convert on standard input printed '$got'"
# the names file of the moved tree: a plural, an alias and a spelling
got=$(printf '5 miles km\n1 floz mL\n1 liter cu in\n' | "$p/bin/vexlor-convert" 2>&1) ||
  fail "vexlor-convert by name from the moved tree: $got"
[[ $got == $'8.04672\n29.5735295625\n61.0237440947323' ]] || fail "vexlor-convert by name printed '$got'"
got=$(drive_start_pair "$p/bin/vexlor-drive" -) ||
  { cat "$work/drive.err" >&2; fail "started from an empty folder, the moved program did not run"; }
[[ $got == 0.27777777777777* ]] || fail "the start selection converts to '$got', expected 0.2777..."
[[ -z $(ls -A .) ]] || fail "the program wrote into the current folder: $(ls -A .)"

rm "$p/$DATA_SUBDIR/Vexlor.Dta"
set +e
drive_start_pair "$p/bin/vexlor-drive" - >/dev/null
set -e
msg=$(cat "$work/drive.err")
[[ $msg == *"$work/empty"* ]] || fail "the message does not name the current folder: $msg"
[[ $msg == *"$p/$DATA_SUBDIR"* || $msg == *"$p/bin/../$DATA_SUBDIR"* ]] ||
  fail "the message does not name the data directory: $msg"
echo "moved installed tree: passed"
