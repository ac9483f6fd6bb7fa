#!/usr/bin/env bash
# The tools that run without a display load no library of one: neither what ldd lists for
# each program (SDL2, X11 and its extensions, xcb, Wayland), nor what a headless run of the
# converter and of the demonstration loads while it runs (dlopen included).
# Usage: headless_libraries_test.sh RUN_DIR PROGRAM...   (vexlor-drive and pmdemo-headless
#        among the programs are also run)
set -euo pipefail
run=$1
shift
display='lib(SDL2|X11|X[a-z]+|xcb[-a-z]*|wayland-[a-z]+|GL|EGL|vulkan)\.so'
failed=0
fail() { echo "headless_libraries_test.sh: $*" >&2; failed=1; }

for program in "$@"; do
    listed=$(ldd "$program") || { fail "ldd $program failed"; continue; }
    if grep -E "$display" <<<"$listed" >&2; then
        fail "$(basename "$program") links the display libraries above"
    fi
done

# The objects a run loads, as the dynamic loader reports them.
loaded() {
    LD_DEBUG=libs LD_DEBUG_OUTPUT=$work/libs "$@" >/dev/null 2>&1 || { fail "$* failed"; return; }
    cat "$work"/libs.* && rm -f "$work"/libs.*
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key ENTER\nexpect-title "Tarnovelquimbrastone"\n' >"$work/start.vxs"
for program in "$@"; do
    case $(basename "$program") in
        vexlor-drive) args=(--dir "$run" "$work/start.vxs") ;;
        pmdemo-headless) args=() ;;
        *) continue ;;
    esac
    if loaded "$program" "${args[@]}" | grep -E "calling init: .*$display" >&2; then
        fail "a run of $(basename "$program") loads the display libraries above"
    fi
done
exit $failed
