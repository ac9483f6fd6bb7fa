#!/usr/bin/env bash
# The bash completion of vexlor-convert against the catalogue: options, the quantity types'
# display names after --type, and every unit symbol of the catalogue source as a unit.
# Usage: completion_test.sh COMPLETION_FILE TOOLS_DIR RUN_DIR CATALOGUE_SOURCE
set -euo pipefail
script=$1 tools=$2 run=$3 source=$4
PATH=$tools:$PATH
cd "$run"
# shellcheck source=/dev/null
source "$script"
fail() { echo "completion_test.sh: $*" >&2; exit 1; }

# The completions of the last word of a command line, unquoted, one a line.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(( $# - 1 ))
    _vexlor_convert
    local reply word
    for reply in "${COMPREPLY[@]}"; do
        eval "word=$reply"
        printf '%s\n' "$word"
    done
}

[[ $(offered vexlor-convert --ty) == --type ]] || fail "--ty does not complete to --type"
[[ $(offered vexlor-convert --dig) == --digits ]] || fail "--dig does not complete to --digits"

types=$(offered vexlor-convert --type "Temperature")
grep -qx "Temperature difference" <<<"$types" || fail "--type Temperature offers: $types"
grep -qx "Temperature" <<<"$types" || fail "--type Temperature offers: $types"
# a display name with a blank is offered quoted, so that it stays one word
COMP_WORDS=(vexlor-convert --type "Temperature d"); COMP_CWORD=2; _vexlor_convert
[[ ${COMPREPLY[*]} == 'Temperature\ difference' ]] || fail "quoted type name: ${COMPREPLY[*]}"

# every unit symbol of the catalogue source is offered for a unit
all=$(offered vexlor-convert 1 "")
symbols=$(python3 - "$source" <<'PY'
import shlex, sys
for line in open(sys.argv[1], encoding="utf-8"):
    lex = shlex.shlex(line, posix=True)
    lex.whitespace_split, lex.quotes, lex.commenters = True, '"', "#"
    words = list(lex)
    if len(words) >= 3 and words[0] == "unit" and words[2]:
        print(words[2])
PY
)
[[ $(wc -l <<<"$symbols") -gt 800 ]] || fail "the catalogue source gave too few symbols"
missing=$(grep -vxF -f <(printf '%s\n' "$all") <<<"$symbols" || true)
[[ -z $missing ]] || fail "unit symbols not offered: $(head -5 <<<"$missing")"
grep -qx "lbs" <<<"$all" || fail "the alias lbs is not offered"

# a partial unit, and the catalogue of --dir
while read -r word; do
    [[ $word == mp* ]] || fail "mp offers $word"
done < <(offered vexlor-convert --dir "$run" 60 mp)
grep -qx mph < <(offered vexlor-convert --dir "$run" 60 mp) || fail "mp does not offer mph"
echo "completion_test.sh: ok"
