#!/usr/bin/env bash
# Compares the dynamic symbols the built application defines with the list
# of exported names kept next to this script: every listed name must be
# exported, and nothing else of Vyl may be (C names outside the list, or
# C++ names of Vyl's own namespaces).  The run-time start-up symbols of
# every executable and the sanitizers' own symbols are not ours and are
# left out.
# With --declared, every function the public headers declare (as GCC's
# -aux-info lists them for the umbrella header) must be listed too, so a
# plug-in never compiles against a name it cannot load.
# Each external given after the list may call only listed names (besides
# the C library's).
#   check_exports.sh [--declared <aux-info file>] <vyl executable> <exported_names.txt> [external...]
set -euo pipefail
declared=""
if [ "${1:-}" = --declared ]; then
    declared=$2
    shift 2
fi
binary=$1
list=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nm -D --defined-only "$binary" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$work/defined"
grep -v '^#' "$list" | sed '/^$/d' | sort -u >"$work/expected"
printf '%s\n' _IO_stdin_used __bss_start __data_start _edata _end _fini _init _start data_start stdout stderr stdin |
    sort -u >"$work/runtime"

status=0
missing=$(comm -23 "$work/expected" "$work/defined")
if [ -n "$missing" ]; then
    echo "listed but not exported:"
    echo "$missing" | sed 's/^/  /'
    status=1
fi
leaked=$(comm -13 "$work/expected" "$work/defined" | grep -v '^_Z' | comm -23 - "$work/runtime" |
    grep -v -E '^__(asan|odr_asan|ubsan|tsan|lsan|sanitizer)' || true)
if [ -n "$leaked" ]; then
    echo "exported but not listed (mark it internal, or list it when plug-ins may call it):"
    echo "$leaked" | sed 's/^/  /'
    status=1
fi
leaked_cxx=$(nm -DC --defined-only "$binary" | grep -E ' (vyl|juce)::' || true)
if [ -n "$leaked_cxx" ]; then
    echo "C++ names of Vyl or of the toolkit exported:"
    echo "$leaked_cxx" | sed 's/^/  /' | head -50
    status=1
fi
if [ -n "$declared" ]; then
    # One line a declaration: /* folder/include/vyl/name.h:LINE:NC */ extern TYPE NAME (ARGS);
    # the name is the first identifier followed by its parameter list (not
    # by the "(*" of a pointer type it returns).
    grep '/include/vyl/' "$declared" | sed 's|^.*\*/ extern ||' |
        awk 'match($0, /[A-Za-z_][A-Za-z0-9_]* \([^*]/) { print substr($0, RSTART, RLENGTH - 3) }' |
        grep -v '^__' | sort -u >"$work/declared"
    unlisted=$(comm -23 "$work/declared" "$work/expected")
    if [ -n "$unlisted" ]; then
        echo "declared in a public header but not exported (export and list it, or move it to an internal header):"
        echo "$unlisted" | sed 's/^/  /'
        status=1
    fi
fi
for external in "$@"; do
    # Strong undefined symbols without a version are resolved from the
    # application; the C library's carry their version (name@GLIBC_...).
    unresolved=$(nm -D --undefined-only "$external" | awk '$1 == "U" {print $2}' | grep -v '@' | sort -u |
        comm -23 - "$work/expected" || true)
    if [ -n "$unresolved" ]; then
        echo "$external calls names the application does not export:"
        echo "$unresolved" | sed 's/^/  /'
        status=1
    fi
done
[ $status -eq 0 ] && echo "exports: $(wc -l <"$work/expected") names, as listed"
exit $status
