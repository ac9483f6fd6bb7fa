# Shared helpers of the install and package tests (sourced).

APP_ID=org.tarnovelquimbrastone.Vexlor
DATA_SUBDIR=share/vexlor
ICON_SIZES=(16 22 24 32 48 64 128 256)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# install_into BUILD_DIR PREFIX: installs the build into PREFIX, quietly unless it fails
install_into() {
  local log
  log=$(cmake --install "$1" --prefix "$2" 2>&1) || { echo "$log" >&2; fail "cmake --install into $2"; }
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group
desktop_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}

# man_warnings PAGE: what man says while rendering the page (nothing for a clean page)
man_warnings() {
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null
}

# drive_start_pair DRIVE DIR: runs the converter from DIR (current directory unless DIR is
# -) through its splash and prints the target value of the shipped start selection; the
# messages of the run land in $work/drive.err
drive_start_pair() {
  local drive=$1 dir=$2 script=$work/start.vxs
  printf '%s\n' 'key ENTER' 'expect-title "Tarnovelquimbrastone"' 'print 1031' >"$script"
  if [[ $dir == - ]]; then
    timeout 60 "$drive" "$script" 2>"$work/drive.err"
  else
    timeout 60 "$drive" --dir "$dir" "$script" 2>"$work/drive.err"
  fi
}
