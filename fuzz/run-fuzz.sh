#!/usr/bin/env bash
# Runs the catalogue fuzzer on a copy of the seed corpus for a while.
# Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS
# Prints the number of inputs executed; exits non-zero when the fuzzer finds a crash, and
# leaves the crashing input named in its output (add it to tests/data/fuzz/ as a fixture).
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
fuzzer=$build/fuzz/fuzz_load_catalogue
if [[ ! -x $fuzzer ]]; then
  echo "run-fuzz.sh: $fuzzer is not built (configure with the fuzz preset)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlor-fuzz-run.XXXXXX")
keep_work=0
cleanup() { [[ $keep_work -eq 1 ]] || rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/corpus/* "$work/corpus/"

set +e
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
rc=$?
set -e

grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$work/log" || true
if [[ $rc -ne 0 ]]; then
  tail -n 60 "$work/log" >&2
  keep_work=1
  echo "run-fuzz.sh: the fuzzer failed (exit $rc); inputs kept in $work/artifacts" >&2
  exit 1
fi
