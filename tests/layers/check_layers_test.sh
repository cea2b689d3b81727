#!/usr/bin/env bash
# The layer check on copies of the tree and of its built libraries: it
# passes on the copy as it is, and fails, naming the fault, on each edit
# that breaks a rule of the layers: an include of a higher layer in the
# angle form, a relative include of another folder's private header, the
# toolkit included by the kernel, a weak reference, a link added outside
# the library's folder, two folders of one layer using each other, and a
# call from a lower library to a function only a higher one defines.
#   check_layers_test.sh <source root> <build folder>
set -euo pipefail
source_root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check="$source_root/tools/check_layers.sh"

# The folders the check reads, and the built libraries as links.
copy_tree() {
    mkdir -p "$1"
    (cd "$source_root" && cp -r CMakeLists.txt $(ls -d */ | grep -v -e '^build' -e '^tests/' -e '^bench/' -e '^examples/') "$1")
}
copy_tree "$work/pristine"
mkdir -p "$work/libraries"
while IFS= read -r archive; do
    ln -s "$archive" "$work/libraries/${archive##*/}"
done < <(find "$build" -name 'libvyl_*.a' -not -path '*/CMakeFiles/*' -not -path "$work/*")

failures=0
# expect <case> <pass|fail> <pattern> [--libraries]: runs the check on the
# case's tree; a failing run must print a line matching the pattern.
expect() {
    local name=$1 outcome=$2 pattern=$3
    shift 3
    local output rc=0
    output=$(bash "$check" "$@" "$work/$name" 2>&1) || rc=$?
    if [ "$outcome" = pass ] && [ $rc -ne 0 ]; then
        echo "$name: the check fails on a tree that keeps the rules:"
        echo "$output" | sed 's/^/  /'
        failures=$((failures + 1))
    elif [ "$outcome" = fail ] && { [ $rc -eq 0 ] || ! grep -qE "$pattern" <<<"$output"; }; then
        echo "$name: expected a failure matching \"$pattern\", got (status $rc):"
        echo "$output" | sed 's/^/  /'
        failures=$((failures + 1))
    else
        echo "$name: as expected"
    fi
}

# A copy of the pristine tree with one line added to a file.
case_with_line() { # case, file, line
    cp -r "$work/pristine" "$work/$1"
    printf '%s\n' "$3" >>"$work/$1/$2"
}

expect pristine pass "" --libraries "$work/libraries"

case_with_line angle_include kernel/base/post.cpp '#include <vyl/internal/jpatcher.h>'
expect angle_include fail 'kernel/ uses patcher/, a higher layer'

case_with_line relative_private_include boxes/jbox_life.cpp '#include "../patcher/jpatcher_record.h"'
expect relative_private_include fail 'jbox_life.cpp: includes \.\./patcher/jpatcher_record.h, a private file of patcher/'

case_with_line toolkit_in_kernel kernel/base/post.cpp '#include <juce_core/juce_core.h>'
expect toolkit_in_kernel fail 'kernel/ uses the toolkit'

case_with_line weak_extern kernel/base/post.cpp 'extern "C" void jpatcher_hidden(void) __attribute__((weak));'
expect weak_extern fail 'post.cpp: declares a weak symbol'

case_with_line top_level_link CMakeLists.txt 'target_link_libraries(vyl_kernel PUBLIC vyl_patcher)'
expect top_level_link fail '^CMakeLists.txt: links vyl_kernel'

# files/ and console/ share a layer and console/ already uses files/; files/
# now uses console/ too, and even says so in its links.
case_with_line layer_cycle files/path_table.cpp '#include "vyl/internal/console.h"'
sed -i 's/vyl_add_subsystem(files DEPENDS /vyl_add_subsystem(files DEPENDS vyl_console /' "$work/layer_cycle/files/CMakeLists.txt"
expect layer_cycle fail 'console/ and files/ of one layer use each other'

# The kernel's library calls a function that only the patcher's defines,
# declared on the spot, so no include shows it.
cp -r "$work/pristine" "$work/call_upward"
cp -r "$work/libraries" "$work/call_upward_libraries"
kernel=$(readlink "$work/libraries/libvyl_kernel.a")
rm "$work/call_upward_libraries/libvyl_kernel.a"
cp "$kernel" "$work/call_upward_libraries/libvyl_kernel.a"
printf 'void *jpatcher_get_toppatcher(void *patcher);\nvoid *call_upward(void) { return jpatcher_get_toppatcher(0); }\n' >"$work/call_upward.c"
"${CC:-cc}" -c "$work/call_upward.c" -o "$work/call_upward.o"
ar rs "$work/call_upward_libraries/libvyl_kernel.a" "$work/call_upward.o" 2>/dev/null
expect call_upward fail 'kernel/ uses patcher/, a higher layer \(jpatcher_get_toppatcher\)' --libraries "$work/call_upward_libraries"

[ $failures -eq 0 ] && echo "the layer check catches every broken rule"
exit $failures
