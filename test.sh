#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset, runs every test (unit, headless
# whole-program, and real-display tests under Xvfb), then runs the fuzzers briefly.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test

jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

log=build/asan/ctest-summary.log
set +e
ctest --preset asan -j "$jobs" | tee "$log"
rc=${PIPESTATUS[0]}
set -e

if [[ $rc -eq 0 ]] && command -v clang++ >/dev/null 2>&1 && [[ -f fuzz/CMakeLists.txt ]]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  fuzz/run-fuzz.sh build/fuzz "${VEXLOR_FUZZ_SECONDS:-30}" || rc=1
fi

# One closing line with the counts of the test run.
summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
  failed=${BASH_REMATCH[1]}
  total=${BASH_REMATCH[2]}
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$rc"
