#!/usr/bin/env bash
# Draws the pictures of docs/ again, from a build:
#   main-window.png, picker.png   the demonstration script (tools/demo.vxs) run headless by
#                                 vexlor-drive on a 1024 by 768 desktop
#   main-window-2x.png            the main window of main-window.png at scale 2, each pixel as
#                                 a 2 by 2 block, as the SDL backend shows it on such a screen
#   splash.png                    the title picture the build draws (resources/bitmaps/make_splash.cpp)
# With --check it writes nothing into docs/ and fails when a picture differs from what the
# build draws now, naming each with the number of pixels that differ and the command that
# draws them again. Every picture in docs/ must come from here, so a new one cannot go stale
# unseen. Needs ImageMagick (scripts/deps.sh test installs it).
# Usage: docs/screenshots.sh [--check] BUILD_DIR
set -euo pipefail
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
if [[ $# -ne 1 ]]; then
  echo "usage: docs/screenshots.sh [--check] BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$docs")
drive=$build/tools/vexlor-drive
splash=$build/resources/bitmaps/27527.bmp
for need in "$drive" "$splash" "$build/run/Vexlor.Dta"; do
  [[ -e $need ]] || { echo "screenshots.sh: $need is missing: build first" >&2; exit 2; }
done
for tool in convert compare; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: ImageMagick's $tool is missing (scripts/deps.sh test)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script's screenshots land in the folder the program runs in, beside its data files.
cp "$build/run/Vexlor.Dta" "$build/run/Vexlor.Als" "$build/run/VEXLOR.HLP" "$work/"
if ! "$drive" --dir "$work" "$src/tools/demo.vxs" >"$work/drive.out" 2>&1; then
  cat "$work/drive.out" >&2
  echo "screenshots.sh: the demonstration script failed" >&2
  exit 1
fi
# The desktop of main-window.png shows the main window alone: trimming the desktop's colour
# leaves the window. -sample repeats pixels; -strip keeps the file free of dates.
convert "$work/main-window.png" -trim +repage -sample 200% -strip "$work/main-window-2x.png"
convert "$splash" -strip "$work/splash.png"
pictures=(main-window.png picker.png main-window-2x.png splash.png)

if [[ $check -eq 0 ]]; then
  for p in "${pictures[@]}"; do
    cp "$work/$p" "$docs/$p"
  done
  echo "screenshots.sh: wrote ${pictures[*]} into $docs"
  exit 0
fi

stale=0
for p in "${pictures[@]}"; do
  if [[ ! -f $docs/$p ]]; then
    echo "docs/$p is missing"
    stale=1
    continue
  fi
  # compare prints the number of differing pixels; it fails outright on pictures of
  # different sizes
  if ! diff=$(compare -metric AE "$work/$p" "$docs/$p" null: 2>&1) || [[ $diff != 0 ]]; then
    [[ $diff =~ ^[0-9]+$ ]] && diff="$diff pixels differ"
    echo "docs/$p is not what the build draws now: $diff"
    stale=1
  fi
done
for f in "$docs"/*.png; do
  name=$(basename "$f")
  [[ " ${pictures[*]} " == *" $name "* ]] || { echo "docs/$name is drawn by nothing in docs/screenshots.sh"; stale=1; }
done
if [[ $stale -ne 0 ]]; then
  echo "To draw them again, from the source folder: docs/screenshots.sh ${build#"$src"/}"
  exit 1
fi
echo "docs/: ${pictures[*]} are what the build draws"
