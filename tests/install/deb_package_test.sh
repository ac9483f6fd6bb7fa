#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` builds it with its control fields and library
# dependencies, it lists the installed layout under /usr and nothing elsewhere, lintian
# finds no error in it, and its programs run from the extracted tree on its own data
# directory.
# Usage: deb_package_test.sh BUILD_DIR PROGRAM...   (the programs the build installs)
set -euo pipefail
BUILD=$1
shift
programs=("$@")
source "$(dirname "$0")/installlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log=$(cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$work/out" 2>&1) ||
  { echo "$log" >&2; fail "cpack -G DEB"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "vexlor_1.0_$arch.deb" ]] || fail "the package file is $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == vexlor ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.0 ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[[ $(wc -l <<<"$description") -ge 3 ]] || fail "Description has no long part: $description"
# the window system's libraries, found by dpkg-shlibdeps, and the font it looks for
depends=$(field Depends)
for lib in libc6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-dejavu-core; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -v '^\./usr/' <<<"$listing" | grep -vx '\./' || true)
[[ -z $outside ]] || fail "the package installs outside /usr: $outside"
wanted=("./usr/$DATA_SUBDIR/Vexlor.Dta" "./usr/$DATA_SUBDIR/Vexlor.Als" "./usr/$DATA_SUBDIR/VEXLOR.HLP"
        ./usr/share/bash-completion/completions/vexlor-convert
        "./usr/share/applications/$APP_ID.desktop" "./usr/share/metainfo/$APP_ID.metainfo.xml"
        ./usr/share/doc/vexlor/copyright ./usr/share/doc/vexlor/changelog.gz)
for prog in "${programs[@]}"; do
  wanted+=("./usr/bin/$prog" "./usr/share/man/man1/$prog.1.gz")
done
for f in "${wanted[@]}"; do
  grep -qxF "$f" <<<"$listing" || fail "the package does not hold $f"
done

# lintian: errors fail; what else it says is shown
out=$(lintian --fail-on error "$deb" 2>&1) || { echo "$out" >&2; fail "lintian found errors"; }
grep -E '^[EW]: ' <<<"$out" || true

dpkg-deb -x "$deb" "$work/x"
got=$(drive_start_pair "$work/x/usr/bin/vexlor-drive" "$work/x/usr/$DATA_SUBDIR") ||
  { cat "$work/drive.err" >&2; fail "vexlor-drive of the package did not run on its data directory"; }
[[ $got == 0.27777777777777* ]] || fail "the start selection converts to '$got', expected 0.2777..."
# vexlor-convert from a folder without a catalogue reads the package's data directory
mkdir "$work/empty"
got=$(cd "$work/empty" && "$work/x/usr/bin/vexlor-convert" 1 km/h m/s 2>&1) ||
  fail "vexlor-convert of the package from an empty folder: $got"
[[ $got == 0.277777777777778 ]] || fail "vexlor-convert 1 km/h m/s printed '$got'"
# and the names file beside it: names, aliases and the reciprocal pairs
got=$(cd "$work/empty" && "$work/x/usr/bin/vexlor-convert" 2 lbs kilograms 2>&1) ||
  fail "vexlor-convert of the package by name: $got"
[[ $got == 0.90718474 ]] || fail "vexlor-convert 2 lbs kilograms printed '$got'"
got=$(cd "$work/empty" && "$work/x/usr/bin/vexlor-convert" 10 mpg L/100km 2>/dev/null) ||
  fail "vexlor-convert of the package by the reciprocal: $got"
[[ $got == 23.5214583333333 ]] || fail "vexlor-convert 10 mpg L/100km printed '$got'"
echo "Debian package $(basename "$deb"): passed"
