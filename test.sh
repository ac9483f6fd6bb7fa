#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset, runs every test, then runs the
# catalogue fuzzer briefly. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test

jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if command -v clang++ >/dev/null 2>&1 && [[ -f fuzz/CMakeLists.txt ]]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  fuzz/run-fuzz.sh build/fuzz "${VEXLOR_FUZZ_SECONDS:-30}"
fi
