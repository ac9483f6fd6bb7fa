#!/usr/bin/env bash
# The build's folder glob (cmake/glob.cmake) in a checkout of its own: a file the repository
# holds is picked up, one it does not hold fails the configuration by its name, and the same
# tree outside a checkout (a source archive) configures.
# Usage: glob_guard_test.sh GLOB_MODULE
set -euo pipefail
module=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "glob_guard_test.sh: $*" >&2; exit 1; }

tree=$work/tree
mkdir -p "$tree/src"
cp "$module" "$tree/glob.cmake"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(GlobGuard NONE)
include(glob.cmake)
vexlor_glob(sources ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
list(TRANSFORM sources REPLACE ".*/" "")
message(STATUS "picked: ${sources}")
CMAKE
echo 'int held;' >"$tree/src/held.cpp"
git -C "$tree" init -q
git -C "$tree" add CMakeLists.txt glob.cmake src/held.cpp
configure() { cmake -S "$tree" -B "$work/build-$1" 2>&1; }

out=$(configure tracked) || fail "a checkout of tracked files does not configure: $out"
grep -q 'picked: held.cpp$' <<<"$out" || fail "the glob did not pick held.cpp: $out"

echo 'int stray;' >"$tree/src/stray.cpp"
if out=$(configure stray); then fail "an untracked src/stray.cpp configured: $out"; fi
grep -q "$tree/src/stray.cpp" <<<"$out" || fail "the refusal does not name src/stray.cpp: $out"
grep -q 'held.cpp' <<<"$(grep -A3 'does not hold' <<<"$out")" && fail "the refusal names the tracked held.cpp: $out"

git -C "$tree" add src/stray.cpp
out=$(configure added) || fail "stray.cpp, once added, still fails: $out"
grep -q 'picked: held.cpp;stray.cpp$' <<<"$out" || fail "the glob did not pick both files: $out"

rm -rf "$tree/.git"
echo 'int archived;' >"$tree/src/archived.cpp"
out=$(configure archive) || fail "a tree outside a checkout does not configure: $out"
grep -q 'archived.cpp' <<<"$out" || fail "outside a checkout the glob did not pick archived.cpp: $out"
