#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# Usage: scripts/deps.sh build|test|bench ...   (each group adds to the list)
# A second run finds everything installed and installs nothing.
set -euo pipefail

# build: what the program and its tools need (the release preset; on Wayland SDL draws the
# windows through EGL and OpenGL ES, which Mesa gives in software where nothing else does;
# libsystemd-dev: the header of sd-bus, which serves assistive tools; git: in a checkout the
# build asks it which files of the source folders the repository holds);
# test: the test libraries and the tools the tests run (weston: a nested Wayland compositor,
# wl-clipboard: another client of its clipboard;
# dbus, at-spi2-core, python3-pyatspi: an accessibility bus and a client on it);
# bench: the benchmark library and comparisons (libxtst-dev: keys pressed from outside).
build_pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
            libpng-dev fonts-dejavu-core libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri libsystemd-dev git)
test_pkgs=(libgtest-dev libgmock-dev clang xvfb xauth x11-utils x11-apps xdotool xclip
           imagemagick units openbox desktop-file-utils appstream lintian man-db dpkg-dev file
           weston wl-clipboard python3 dbus at-spi2-core python3-pyatspi)
bench_pkgs=(libbenchmark-dev libxdamage-dev libxtst-dev units hyperfine valgrind python3)

want=()
for group in "$@"; do
  case "$group" in
    build) want+=("${build_pkgs[@]}") ;;
    test)  want+=("${test_pkgs[@]}") ;;
    bench) want+=("${bench_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "deps.sh: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
