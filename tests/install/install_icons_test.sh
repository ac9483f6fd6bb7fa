#!/usr/bin/env bash
# The installed icon theme entries: the desktop entry's icon in every size, each a PNG of
# that size with an alpha channel, and a scalable SVG.
# Usage: install_icons_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/installlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
p=$work/prefix
install_into "$BUILD" "$p"

icon=$(desktop_key "$p/share/applications/$APP_ID.desktop" Icon)
theme=$p/share/icons/hicolor
for n in "${ICON_SIZES[@]}"; do
  png=$theme/${n}x${n}/apps/$icon.png
  [[ -f $png ]] || fail "no icon ${n}x${n}/apps/$icon.png"
  got=$(identify -format '%m %wx%h %A' "$png" 2>&1) || fail "$png: $got"
  [[ $got == "PNG ${n}x${n} "[Bb]lend || $got == "PNG ${n}x${n} True" ]] ||
    fail "${n}x${n}/apps/$icon.png is '$got', expected a ${n}x${n} PNG with alpha"
done
svg=$theme/scalable/apps/$icon.svg
[[ -f $svg ]] || fail "no icon scalable/apps/$icon.svg"
grep -q '<svg' "$svg" || fail "scalable/apps/$icon.svg holds no <svg> element"
echo "installed icons: passed"
