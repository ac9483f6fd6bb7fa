#!/usr/bin/env bash
# An install under a prefix whose name holds ':' finds its data folder as one folder: the
# converter started from an empty folder reads the catalogue and opens its help with F1,
# and says nothing about a help library.
# Usage: install_colon_prefix_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/installlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
p="$work/opt:vexlor/1.0:a"
install_into "$BUILD" "$p"
mkdir "$work/empty"
cd "$work/empty"

got=$(drive_start_pair "$p/bin/vexlor-drive" -) ||
  { cat "$work/drive.err" >&2; fail "under a prefix with ':' the program did not run"; }
[[ $got == 0.27777777777777* ]] || fail "the start selection converts to '$got', expected 0.2777..."

printf '%s\n' 'key ENTER' 'key F1' 'expect-title "Tarnovelquimbrastone Help"' >"$work/help.vxs"
timeout 60 "$p/bin/vexlor-drive" "$work/help.vxs" 2>"$work/help.err" ||
  { cat "$work/help.err" >&2; fail "F1 under a prefix with ':' does not open the help window"; }
grep -q 'help' "$work/help.err" && { cat "$work/help.err" >&2; fail "the run spoke of its help library"; }
echo "install under a prefix with ':': passed"
