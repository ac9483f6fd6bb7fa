#!/usr/bin/env bash
# Runs the fuzzers (the catalogue reader, the catalogue source reader with its writer, the
# BMP decoder, the help library reader, the whole program over a catalogue and the command
# line of vexlor-convert), each on a copy of its seeds.
#
# Usage: fuzz/run-fuzz.sh [--each] [-j JOBS] [--corpus DIR] BUILD_DIR SECONDS
#   SECONDS       the whole time, shared by the targets one after another (the short run of
#                 ./test.sh); with --each, the time of each target
#   -j JOBS       run up to JOBS targets at once (default 1); each takes one core
#   --corpus DIR  keep each target's grown corpus in DIR/TARGET and start from it next time
#
# A long session, five minutes a target, all six at once:
#   fuzz/run-fuzz.sh --each -j 6 --corpus ~/vexlor-corpus build/fuzz 300
#
# Prints what each target executed; exits non-zero when a fuzzer finds a crash, and leaves
# the crashing input named in its output (add it to tests/data/fuzz/ as a fixture).
set -euo pipefail
usage() {
  echo "usage: $0 [--each] [-j JOBS] [--corpus DIR] BUILD_DIR SECONDS" >&2
  exit 2
}
each=0
jobs=1
keep_corpus=
while [[ $# -gt 0 && $1 == -* ]]; do
  case $1 in
    --each) each=1; shift ;;
    -j) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift 2 ;;
    --corpus) [[ $# -ge 2 ]] || usage; keep_corpus=$2; shift 2 ;;
    *) usage ;;
  esac
done
[[ $# -eq 2 && $2 =~ ^[0-9]+$ ]] || usage
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$1
seconds=$2

targets=(fuzz_load_catalogue fuzz_catalogue_source fuzz_bmp fuzz_help fuzz_program fuzz_vexlor_convert)
for t in "${targets[@]}"; do
  if [[ ! -x $build/fuzz/$t ]]; then
    echo "run-fuzz.sh: $build/fuzz/$t is not built (configure with the fuzz preset)" >&2
    exit 1
  fi
done
if (( each )); then
  share=$seconds
else
  share=$(( seconds / ${#targets[@]} ))
fi
(( share > 0 )) || share=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlor-fuzz-run.XXXXXX")
keep_work=0
cleanup() { [[ $keep_work -eq 1 ]] || rm -rf "$work"; }
trap cleanup EXIT

# The seeds of a target: its corpus folder's files and the shipped files of its format.
seed() {
  case $1 in
    fuzz_load_catalogue|fuzz_program)
      find "$here/corpus" -maxdepth 1 -type f
      [[ ! -f $build/run/Vexlor.Dta ]] || echo "$build/run/Vexlor.Dta" ;;
    fuzz_bmp) find "$here/corpus/bmp" "$root/resources/bitmaps" "$build/resources/bitmaps" -maxdepth 1 \
                   -type f -name '*.bmp' 2>/dev/null || true ;;
    fuzz_vexlor_convert) find "$here/corpus/convert" "$root/tests/data/fuzz/convert" -maxdepth 1 -type f ;;
    fuzz_catalogue_source) find "$here/corpus/source" -maxdepth 1 -type f
                           echo "$root/data/catalogue.txt" ;;
    fuzz_help) find "$here/corpus/help" -maxdepth 1 -type f
               echo "$root/resources/help/VEXLOR.HLP" ;;
  esac
}

# Inputs up to a good deal more than the largest seed of each format: a catalogue, or its
# source, twice the shipped one.
max_len() {
  case $1 in
    fuzz_load_catalogue|fuzz_catalogue_source|fuzz_program) echo 131072 ;;
    fuzz_bmp) echo 16384 ;;
    fuzz_help) echo 8192 ;;
    fuzz_vexlor_convert) echo 4096 ;;
  esac
}

# Options of a target beyond the common ones. The BMP decoder allocates at most 16 MB for
# any picture (a run-length one of four million pixels); a larger request is a fault.
extra() {
  case $1 in
    fuzz_bmp) echo "-malloc_limit_mb=20" ;;
  esac
}

run_target() {
  local t=$1 corpus=$work/$1/corpus
  mkdir -p "$work/$t/artifacts"
  if [[ -n $keep_corpus ]]; then
    corpus=$keep_corpus/$t
    mkdir -p "$corpus"
  else
    mkdir -p "$corpus"
  fi
  seed "$t" | while read -r f; do cp "$f" "$corpus/"; done
  set +e
  # shellcheck disable=SC2046
  "$build/fuzz/$t" -max_total_time="$share" -print_final_stats=1 -max_len="$(max_len "$t")" \
    $(extra "$t") -artifact_prefix="$work/$t/artifacts/" "$corpus" >"$work/$t/log" 2>&1
  echo $? >"$work/$t/rc"
}

running=0
for t in "${targets[@]}"; do
  if (( running >= jobs )); then
    wait -n || true
    running=$(( running - 1 ))
  fi
  run_target "$t" &
  running=$(( running + 1 ))
done
wait

failed=0
for t in "${targets[@]}"; do
  rc=$(cat "$work/$t/rc")
  execs=$(grep -E '^stat::number_of_executed_units' "$work/$t/log" | awk '{print $2}' || true)
  rate=$(grep -E '^stat::average_exec_per_sec' "$work/$t/log" | awk '{print $2}' || true)
  echo "$t: ${execs:-?} inputs in ${share} s (${rate:-?} a second)"
  grep -E '^stat::(peak_rss_mb|new_units_added)' "$work/$t/log" | sed "s/^/  /" || true
  if [[ $rc -ne 0 ]]; then
    tail -n 60 "$work/$t/log" >&2
    echo "run-fuzz.sh: $t failed (exit $rc); inputs kept in $work/$t/artifacts" >&2
    keep_work=1
    failed=1
  fi
done
exit $failed
