#!/usr/bin/env bash
# The layer check on copies of the tree and of its built libraries: it
# passes on the copy as it is, and fails, naming the fault, on each edit
# that breaks a rule of the layers: an include of a higher layer in the
# angle form, a relative include of another folder's private header, the
# toolkit included by the kernel, a weak reference, a link added outside
# the library's folder, two folders of one layer using each other, a call
# from a lower library to a function only a higher one defines, a folder
# in no layer, a link of a toolkit module target, links through CMake
# variables, a function of a higher layer looked up at run time, and a
# test that includes by a relative path.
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
done < <(find "$build" -name 'libvyl_*.a' -not -path '*/CMakeFiles/*' -not -path "$build/tests/*" -not -path "$work/*")

# expect <case> <pass|fail> <pattern> [--libraries dir]: runs the check on
# the case's tree (four cases at a time); a failing run must print a line
# matching the pattern.  Each case's verdict goes to verdicts/<case>.
mkdir -p "$work/verdicts"
expect() {
    while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done
    judge "$@" >"$work/verdicts/$1" &
}
judge() {
    local name=$1 outcome=$2 pattern=$3
    shift 3
    local output rc=0
    output=$(bash "$check" "$@" "$work/$name" 2>&1) || rc=$?
    if [ "$outcome" = pass ] && [ $rc -ne 0 ]; then
        echo "$name: the check fails on a tree that keeps the rules:"
        echo "$output" | sed 's/^/  /'
    elif [ "$outcome" = fail ] && { [ $rc -eq 0 ] || ! grep -qE "$pattern" <<<"$output"; }; then
        echo "$name: expected a failure matching \"$pattern\", got (status $rc):"
        echo "$output" | sed 's/^/  /'
    else
        echo "$name: as expected"
    fi
}

# A copy of the pristine tree with lines added to a file (made if new).
case_with_line() { # case, file, lines...
    [ -d "$work/$1" ] || cp -r "$work/pristine" "$work/$1"
    mkdir -p "$(dirname "$work/$1/$2")"
    printf '%s\n' "${@:3}" >>"$work/$1/$2"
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

# A folder that no layer holds, carrying the toolkit into the patcher's
# library: it fails as unplaced, and once placed, as a user of the toolkit.
case_with_line unplaced_folder widgets/CMakeLists.txt 'vyl_add_subsystem(widgets DEPENDS vyl_kernel)' \
    'target_link_libraries(vyl_widgets PUBLIC vyl_juce)'
case_with_line unplaced_folder widgets/widget.cpp '#include <juce_gui_basics/juce_gui_basics.h>'
sed -i 's/vyl_add_subsystem(patcher DEPENDS /vyl_add_subsystem(patcher DEPENDS vyl_widgets /' "$work/unplaced_folder/patcher/CMakeLists.txt"
expect unplaced_folder fail '^widgets/: a folder in no layer'
cp -r "$work/unplaced_folder" "$work/placed_folder"
mkdir -p "$work/placed_folder/tools"
sed 's/^    "data"$/    "data widgets"/' "$check" >"$work/placed_folder/tools/check_layers.sh"
check="$work/placed_folder/tools/check_layers.sh" expect placed_folder fail \
    'widgets/CMakeLists.txt links vyl_juce: the toolkit; only .* may'

# Links the check must read through: a toolkit module target, a variable
# holding a higher library, a variable that holds one through another, and
# a variable no CMake file sets.
case_with_line module_target patcher/CMakeLists.txt 'target_link_libraries(vyl_patcher PRIVATE juce::juce_gui_basics)'
expect module_target fail '^patcher/CMakeLists.txt links juce::juce_gui_basics: the toolkit'
case_with_line variable_link patcher/CMakeLists.txt 'set(SOME_LIBS vyl_editor)' 'target_link_libraries(vyl_patcher PUBLIC ${SOME_LIBS})'
expect variable_link fail '^patcher/CMakeLists.txt links vyl_editor: a library of editor/, a higher layer'
case_with_line nested_variable_link kernel/CMakeLists.txt 'set(INNER vyl_data)' 'list(APPEND OUTER vyl_system ${INNER})' \
    'target_link_libraries(vyl_kernel PRIVATE ${OUTER})'
expect nested_variable_link fail '^kernel/CMakeLists.txt links vyl_data: a library of data/, a higher layer'
case_with_line unset_variable_link patcher/CMakeLists.txt 'target_link_libraries(vyl_patcher PUBLIC ${SOME_LIBS})'
expect unset_variable_link fail '^patcher/CMakeLists.txt: links vyl_patcher with \$\{SOME_LIBS\}, which no CMake file of the tree sets'

# The kernel looks up a function of the patcher by its name at run time.
case_with_line looked_up kernel/base/post.cpp '#include <dlfcn.h>' \
    'void *vyl_find_upward(void) { return dlsym(RTLD_DEFAULT, "jpatcher_get_toppatcher"); }'
expect looked_up fail 'kernel/ uses patcher/, a higher layer \(kernel/base/post.cpp looks up jpatcher_get_toppatcher at run time\)'

# A test reaching a private header of the patcher by a relative path.
case_with_line relative_test_include tests/patcher/tabs_test.cpp '#include "../../patcher/jpatcher_record.h"'
expect relative_test_include fail '^tests/patcher/tabs_test.cpp: includes \.\./\.\./patcher/jpatcher_record.h by a relative path'

wait
failures=0
for verdict in "$work"/verdicts/*; do
    cat "$verdict"
    grep -q ': as expected$' "$verdict" || failures=$((failures + 1))
done
[ $failures -eq 0 ] && echo "the layer check catches every broken rule"
exit $failures
