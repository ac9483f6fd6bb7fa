#!/usr/bin/env bash
# Runs each fuzzer (the catalogue reader, the BMP decoder, the help library reader) on a
# copy of its seed corpus, for a third of the time given each.
# Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS
# Prints the number of inputs each executed; exits non-zero when a fuzzer finds a crash, and
# leaves the crashing input named in its output (add it to tests/data/fuzz/ as a fixture).
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$1
seconds=$2
share=$(( seconds / 3 ))
(( share > 0 )) || share=1

targets=(fuzz_load_catalogue fuzz_bmp fuzz_help)
for t in "${targets[@]}"; do
  if [[ ! -x $build/fuzz/$t ]]; then
    echo "run-fuzz.sh: $build/fuzz/$t is not built (configure with the fuzz preset)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlor-fuzz-run.XXXXXX")
keep_work=0
cleanup() { [[ $keep_work -eq 1 ]] || rm -rf "$work"; }
trap cleanup EXIT

# The seeds of a target: its corpus folder's files and the shipped files of its format.
seed() {
  case $1 in
    fuzz_load_catalogue) find "$here/corpus" -maxdepth 1 -type f ;;
    fuzz_bmp) find "$here/corpus/bmp" "$root/resources/bitmaps" -maxdepth 1 -type f -name '*.bmp' ;;
    fuzz_help) find "$here/corpus/help" -maxdepth 1 -type f
               echo "$root/resources/help/VEXLOR.HLP" ;;
  esac
}

# Inputs up to a little more than the largest seed of each format.
max_len() {
  case $1 in
    fuzz_load_catalogue) echo 4096 ;;
    fuzz_bmp) echo 16384 ;;
    fuzz_help) echo 8192 ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  seed "$t" | while read -r f; do cp "$f" "$work/$t/corpus/"; done
  set +e
  "$build/fuzz/$t" -max_total_time="$share" -print_final_stats=1 -max_len="$(max_len "$t")" \
    -artifact_prefix="$work/$t/artifacts/" "$work/$t/corpus" >"$work/$t/log" 2>&1
  rc=$?
  set -e
  execs=$(grep -E '^stat::number_of_executed_units' "$work/$t/log" | awk '{print $2}' || true)
  echo "$t: ${execs:-?} inputs in ${share} s"
  grep -E '^stat::(peak_rss_mb|new_units_added)' "$work/$t/log" | sed "s/^/  /" || true
  if [[ $rc -ne 0 ]]; then
    tail -n 60 "$work/$t/log" >&2
    echo "run-fuzz.sh: $t failed (exit $rc); inputs kept in $work/$t/artifacts" >&2
    keep_work=1
    failed=1
  fi
done
exit $failed
