#!/usr/bin/env bash
# `cmake --install` of the build: the program, its tools and data files, the desktop entry,
# the metainfo and the manual pages land in the GNU layout under the prefix (and under
# DESTDIR), the desktop files pass their validators and agree with each other and with the
# installed programs, and every manual page renders without a warning.
# Usage: install_layout_test.sh BUILD_DIR PROGRAM...   (the programs the build installs)
set -euo pipefail
BUILD=$1
shift
programs=("$@")
source "$(dirname "$0")/installlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
p=$work/prefix
install_into "$BUILD" "$p"

for prog in "${programs[@]}"; do
  [[ -x $p/bin/$prog ]] || fail "bin/$prog is not installed"
done
extra=$(comm -13 <(printf '%s\n' "${programs[@]}" | sort) <(ls "$p/bin" | sort))
[[ -z $extra ]] || fail "bin/ holds programs that should not be installed: $extra"
# One runtime choice for all: every installed program carries its own C++ runtime, or none
# does (sanitizer builds), and none finds a library through a path of the build.
runtimes=$(for prog in "${programs[@]}"; do
  libs=$(ldd "$p/bin/$prog") || fail "ldd bin/$prog"
  grep -q 'libstdc++' <<<"$libs" && echo "$prog: shared C++ runtime" || echo "$prog: its own C++ runtime"
done)
[[ $(cut -d: -f2 <<<"$runtimes" | sort -u | wc -l) -eq 1 ]] ||
  fail "the installed programs differ in their C++ runtime:"$'\n'"$runtimes"
for prog in "${programs[@]}"; do
  if readelf -d "$p/bin/$prog" | grep -E 'R(UN)?PATH'; then fail "bin/$prog carries the search path above"; fi
done
for f in Vexlor.Dta Vexlor.Als VEXLOR.HLP; do
  cmp -s "$BUILD/run/$f" "$p/$DATA_SUBDIR/$f" || fail "$DATA_SUBDIR/$f is missing or differs from the build's"
done
desktop=$p/share/applications/$APP_ID.desktop
metainfo=$p/share/metainfo/$APP_ID.metainfo.xml
for f in "$desktop" "$metainfo" "$p/share/doc/vexlor/copyright" "$p/share/doc/vexlor/changelog.gz" \
         "$p/share/bash-completion/completions/vexlor-convert"; do
  [[ -f $f ]] || fail "${f#"$p"/} is not installed"
done

# DESTDIR puts the same tree below the staging folder and nothing beside it.
DESTDIR=$work/stage cmake --install "$BUILD" --prefix /usr >/dev/null
[[ -x $work/stage/usr/bin/vexlor && -f $work/stage/usr/$DATA_SUBDIR/Vexlor.Dta ]] ||
  fail "DESTDIR install: no usr/bin/vexlor or usr/$DATA_SUBDIR/Vexlor.Dta under the staging folder"
[[ $(ls "$work/stage") == usr ]] || fail "DESTDIR install wrote beside usr/: $(ls "$work/stage")"

# The validators: no error, warning or hint.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
if grep -E '^[EWI]: ' <<<"$out"; then fail "appstreamcli validate reported the lines above"; fi
echo "appstreamcli: $(tail -n 1 <<<"$out")"

# The desktop entry, the metainfo and the installed files name the same things.
check_key() {
  local got
  got=$(desktop_key "$desktop" "$1")
  [[ $got == $2 ]] || fail "desktop entry: $1=$got, expected $2"
}
check_key Exec vexlor
check_key Icon "$APP_ID"
check_key Terminal false
check_key GenericName "Unit Converter"
check_key StartupWMClass vexlor
check_key Categories "Utility;Calculator;*"
check_key Keywords "units;convert;*"

# A desktop's search finds the program by the words people search with: each word begins a
# word of the entry's names or keywords (desktops match the start of a word, case-blind), and
# the software centre's keywords are the entry's.
entry_words=$(for key in Name GenericName Keywords; do desktop_key "$desktop" "$key"; done | tr ' ;' '\n\n')
meta_keywords=$(sed -n 's:.*<keyword>\(.*\)</keyword>.*:\1:p' "$metainfo")
[[ $(sort <<<"$meta_keywords") == $(desktop_key "$desktop" Keywords | tr ';' '\n' | sed '/^$/d' | sort) ]] ||
  fail "the metainfo's keywords differ from the desktop entry's"
for word in unit convert metre meter kilometre mile feet inch Fahrenheit Celsius temperature weight \
            mass pound kilogram length distance volume litre gallon speed pressure energy calculator \
            imperial metric; do
  grep -qi "^$word" <<<"$entry_words" || fail "a desktop search for '$word' does not find the entry"
done
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $APP_ID.desktop"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo's id is not $APP_ID"
for bin in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
  [[ -x $p/bin/$bin ]] || fail "the metainfo provides $bin, which is not installed"
done
grep -q '<release version="1.0"' "$metainfo" || fail "the metainfo has no release 1.0"

# A manual page for each installed program, rendering cleanly.
for prog in "${programs[@]}"; do
  page=$p/share/man/man1/$prog.1.gz
  [[ -f $page ]] || fail "no manual page for $prog"
  out=$(man_warnings "$page")
  [[ -z $out ]] || fail "man -l $prog.1: $out"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$prog.1 renders no NAME section"
done
echo "installed layout under the prefix: passed"
