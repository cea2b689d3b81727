#!/usr/bin/env bash
# Fails when a library's source or header includes a public or internal
# header of a higher layer, when a public header includes an internal one,
# or when a library's CMake DEPENDS names a higher layer.  A folder's public
# headers are <folder>/include/vyl/<name>.h ("vyl/<name>.h", the plug-in
# interface); its internal ones are <folder>/internal/vyl/internal/<name>.h
# ("vyl/internal/<name>.h", shared by the libraries only).
# Each library links only the layers below it (and, without cycles, others
# of its own layer); a lower layer reaches a higher one only through the
# hooks the higher one fills at start-up (vyl/system_hooks.h,
# vyl/kernel_hooks.h, vyl/values_hooks.h, vyl/data_hooks.h).
#   tools/check_layers.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers, bottom up; folders that do not exist yet keep their place.
LAYERS=(
    "system"
    "kernel"
    "values"
    "scheduler files console graphics text audio"
    "data"
    "patcher boxes"
    "startup objects parameters midi docs editor inspector app/shell"
    "app"
)

declare -A layer_of
for i in "${!LAYERS[@]}"; do
    for folder in ${LAYERS[$i]}; do layer_of[$folder]=$i; done
done

# The folder a path belongs to: the longest listed folder that prefixes it.
folder_of() {
    local path=$1 best=""
    for folder in "${!layer_of[@]}"; do
        if [[ $path == "$folder"/* && ${#folder} -gt ${#best} ]]; then best=$folder; fi
    done
    echo "$best"
}

declare -A home_of # header name (name.h or internal/name.h) -> folder holding it
for folder in "${!layer_of[@]}"; do
    for dir in "$folder/include/vyl" "$folder/internal/vyl/internal"; do
        [ -d "$dir" ] || continue
        for header in "$dir"/*.h; do
            [ -e "$header" ] || continue
            name=${header##*/}
            [[ $dir == */internal ]] && name=internal/$name
            if [[ -n ${home_of[$name]:-} && ${home_of[$name]} != "$folder" ]]; then
                echo "vyl/$name is in both ${home_of[$name]}/ and $folder/"
                exit 1
            fi
            home_of[$name]=$folder
        done
    done
done

status=0
while IFS= read -r file; do
    folder=$(folder_of "$file")
    [ -n "$folder" ] || continue
    mine=${layer_of[$folder]}
    while IFS= read -r name; do
        home=${home_of[$name]:-}
        if [ -z "$home" ]; then
            echo "$file: includes vyl/$name, which no layer holds"
            status=1
        elif [ "${layer_of[$home]}" -gt "$mine" ]; then
            echo "$file: includes vyl/$name of $home/ (a higher layer than $folder/)"
            status=1
        fi
        if [[ $name == internal/* && $file == */include/vyl/* ]]; then
            echo "$file: a public header includes vyl/$name"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"vyl\/\([^"]*\)".*/\1/p' "$file")
done < <(find "${!layer_of[@]}" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print 2>/dev/null | sort)

# Link dependencies: vyl_<name> is the library of folder <name> (appshell
# is app/shell's).
while IFS= read -r cmake; do
    folder=$(folder_of "$cmake")
    [ -n "$folder" ] || continue
    mine=${layer_of[$folder]}
    for target in $(grep -o 'vyl_[a-z_]*' "$cmake" | sort -u); do
        name=${target#vyl_}
        [ "$name" = appshell ] && name=app/shell
        [ -n "${layer_of[$name]:-}" ] || continue
        if [ "${layer_of[$name]}" -gt "$mine" ]; then
            echo "$cmake: links $target (a higher layer than $folder/)"
            status=1
        fi
    done
done < <(find "${!layer_of[@]}" -maxdepth 2 -name CMakeLists.txt -print 2>/dev/null | sort)

[ $status -eq 0 ] && echo "layers: every include and link points downward"
exit $status
