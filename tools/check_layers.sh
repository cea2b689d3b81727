#!/usr/bin/env bash
# Checks that every library of Vyl uses only the layers below it, and only
# what it says it uses.  A folder's public headers are
# <folder>/include/vyl/<name>.h ("vyl/<name>.h", the plug-in interface); its
# internal ones are <folder>/internal/vyl/internal/<name>.h
# ("vyl/internal/<name>.h", shared by the libraries only); every other file
# of a folder is private to it.
#
# A library uses another when it includes one of its headers (in either
# include form) or, with --libraries, when its built static library leaves
# a symbol undefined that the other defines (nm).  The check fails when
#   - a library uses one of a higher layer (a lower layer reaches a higher
#     one only through the hook tables vyl/internal/*_hooks.h, which the
#     start-up fills), or one of its own layer that its CMake links do not
#     name (a declared neighbour);
#   - two folders of one layer use each other (patcher/ and boxes/ alone
#     hold each other);
#   - a library links a library it does not use, or uses one it does not
#     link (each library's links are exactly what it uses);
#   - a library of a folder that may not use the toolkit includes it, links
#     it or calls it;
#   - an include reaches another folder's private files, or a public header
#     includes an internal one, or a header is in two folders;
#   - a source declares a weak symbol, or a built library refers to one of
#     another library weakly (weak references go around the hook tables);
#   - a CMake file other than the folder's own links a library.
#   tools/check_layers.sh [--libraries <build folder>] [source root]
set -euo pipefail
libraries=""
if [ "${1:-}" = --libraries ]; then
    libraries=$(cd "$2" && pwd)
    shift 2
fi
cd "${1:-$(dirname "$0")/..}"

# The layers, bottom up; folders that do not exist yet keep their place.
LAYERS=(
    "system"
    "kernel"
    "values"
    "scheduler files console graphics styles text audio"
    "data"
    "patcher boxes"
    "startup objects parameters midi docs editor inspector app/shell"
    "app"
)
# The two folders of one layer that hold each other.
MUTUAL="boxes patcher"
# The folders whose libraries may use the toolkit (JUCE).
TOOLKIT_FOLDERS="graphics editor inspector app"
# The umbrella header gathers every public header for plug-ins; what it
# includes is not a use of its folder.
UMBRELLA=startup/include/vyl/vyl.h
# The application composes every library; its links are not checked for
# being exactly what it uses.
COMPOSER=app

declare -A layer_of
for i in "${!LAYERS[@]}"; do
    for folder in ${LAYERS[$i]}; do layer_of[$folder]=$i; done
done
FOLDERS=$(for folder in "${!layer_of[@]}"; do [ -d "$folder" ] && echo "$folder"; done | sort)

# The folder a path belongs to (in FOLDER): its first component, or
# app/shell; empty outside the layers.
folder_of() {
    FOLDER=""
    case $1 in
    app/shell/*) FOLDER=app/shell ;;
    */*) [ -n "${layer_of[${1%%/*}]:-}" ] && FOLDER=${1%%/*} ;;
    esac
    return 0
}

# The folder of a library (in FOLDER): vyl_<folder> (vyl_appshell for
# app/shell, vyl_application for app); vyl_juce is the toolkit.
folder_of_library() {
    FOLDER=""
    case $1 in
    juce) FOLDER=toolkit ;;
    appshell) FOLDER=app/shell ;;
    application) FOLDER=app ;;
    *) [ -n "${layer_of[$1]:-}" ] && FOLDER=$1 ;;
    esac
    return 0
}

status=0
fail() {
    echo "$*"
    status=1
}

declare -A home_of # header name (name.h or internal/name.h) -> folder holding it
declare -A private_of # file name of a private header -> the folders holding one
for folder in $FOLDERS; do
    for dir in "$folder/include/vyl" "$folder/internal/vyl/internal"; do
        [ -d "$dir" ] || continue
        for header in "$dir"/*.h; do
            [ -e "$header" ] || continue
            name=${header##*/}
            [[ $dir == */internal ]] && name=internal/$name
            if [[ -n ${home_of[$name]:-} && ${home_of[$name]} != "$folder" ]]; then
                fail "vyl/$name is in both ${home_of[$name]}/ and $folder/"
            fi
            home_of[$name]=$folder
        done
    done
done
while IFS= read -r header; do
    folder_of "$header"
    [ -n "$FOLDER" ] && private_of[${header##*/}]+=" $FOLDER"
done < <(find $FOLDERS \( -path '*/include/vyl' -o -path '*/internal/vyl/internal' \) -prune -o -name '*.h' -print | sort)

# What each folder uses, one "user used what" a line (what: the file and
# include, or the symbol); and what each folder's CMake links.
uses=$(mktemp)
links=$(mktemp)
trap 'rm -f "$uses" "$links"' EXIT
exec 3>>"$uses"

# A relative path with its "." and ".." steps taken (in RESOLVED).
normalize() {
    local IFS=/ part
    local -a kept=()
    for part in $1; do
        case $part in
        '' | .) ;;
        ..) if [ ${#kept[@]} -gt 0 ] && [ "${kept[-1]}" != .. ]; then unset 'kept[-1]'; else kept+=(..); fi ;;
        *) kept+=("$part") ;;
        esac
    done
    RESOLVED="${kept[*]}"
}

# ---- Includes ----
# One line a source: "file<TAB>weak" when it declares a weak symbol, and
# "file<TAB>form<TAB>target" for each include (form: " or <).
sources() {
    find $FOLDERS \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort -u | xargs awk '
        /__attribute__[ \t]*\(\([^)]*weak|\[\[gnu::weak\]\]|#[ \t]*pragma[ \t]+weak/ { print FILENAME "\tweak" }
        /^[ \t]*#[ \t]*include[ \t]*["<]/ {
            line = $0
            sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
            form = substr(line, 1, 1)
            target = substr(line, 2)
            sub(/[">].*$/, "", target)
            print FILENAME "\t" form "\t" target
        }'
}
while IFS=$'\t' read -r file form target; do
    folder_of "$file"
    folder=$FOLDER
    [ -n "$folder" ] || continue
    if [ "$form" = weak ]; then
        fail "$file: declares a weak symbol (reach a higher layer through its hook table)"
        continue
    fi
    if [[ $target == vyl/* ]]; then
        name=${target#vyl/}
        home=${home_of[$name]:-}
        if [ -z "$home" ]; then
            fail "$file: includes $target, which no layer holds"
            continue
        fi
        if [[ $name == internal/* && $file == */include/vyl/* ]]; then
            fail "$file: a public header includes $target"
        fi
        [ "$file" = "$UMBRELLA" ] || printf '%s\t%s\t%s\n' "$folder" "$home" "$file includes $target" >&3
    elif [[ $target == juce_* ]]; then
        printf '%s\t%s\t%s\n' "$folder" toolkit "$file includes $target" >&3
    else
        # A private header: the file's own folder's, nobody else's.
        resolved=""
        if [ "$form" = '"' ] && [ -e "${file%/*}/$target" ]; then
            normalize "${file%/*}/$target"
            resolved=$RESOLVED
        elif [ -e "$target" ]; then
            resolved=$target
        elif [ -n "${private_of[${target##*/}]:-}" ] && [[ $form == '"' || $target != */* ]]; then
            # Found through an include path: the folder's own header of that
            # name if it has one, else another folder's.
            holders=${private_of[${target##*/}]}
            [[ " $holders " == *" $folder "* ]] && continue
            holders=${holders# }
            resolved=${holders%% *}/${target##*/}
        fi
        [ -n "$resolved" ] || continue
        folder_of "$resolved"
        if [[ $resolved == ../* || ( -n $FOLDER && $FOLDER != "$folder" ) ]]; then
            fail "$file: includes $target, a private file of ${FOLDER:-another folder}/"
        fi
    fi
done < <(sources)

# ---- CMake links ----
# A CMake file's commands that link, joined into one line each.
commands_of() {
    tr '\n' ' ' <"$1" | sed 's/)/)\n/g' | grep -E 'target_link_libraries|vyl_add_subsystem' || true
}
while IFS= read -r cmake; do
    if grep -qE '(^|[^_a-z])link_libraries[[:space:]]*\(' "$cmake"; then
        fail "$cmake: links every target with link_libraries (each library links in its own folder)"
    fi
    while IFS= read -r command; do
        target=$(sed -n 's/.*target_link_libraries[[:space:]]*([[:space:]]*\(vyl_[a-z_]*\).*/\1/p' <<<"$command")
        subsystem=$(sed -n 's/.*vyl_add_subsystem[[:space:]]*([[:space:]]*\([a-z_]*\).*/\1/p' <<<"$command")
        [ -n "$target$subsystem" ] || continue
        name=${target#vyl_}
        [ -n "$subsystem" ] && name=$subsystem
        [ -n "$name" ] || continue # the helper that makes every library
        folder_of_library "$name"
        linked=$FOLDER
        [ -n "$linked" ] && [ "$linked" != toolkit ] || continue
        if [ "$cmake" != "$linked/CMakeLists.txt" ]; then
            fail "$cmake: links vyl_$name, a library of $linked/ (only its own folder's CMakeLists.txt may)"
            continue
        fi
        for dependency in $(grep -o 'vyl_[a-z_]*' <<<"$command" | sort -u); do
            folder_of_library "${dependency#vyl_}"
            used=$FOLDER
            [ -n "$used" ] && [ "$used" != "$linked" ] && printf '%s\t%s\n' "$linked" "$used" >>"$links"
        done
    done < <(commands_of "$cmake")
done < <({ find . -name CMakeLists.txt -not -path './build*' -not -path '*/json-test-suite/*'; find . -name '*.cmake' -not -path './build*'; } |
    sed 's|^\./||' | sort)

# ---- Built libraries ----
if [ -n "$libraries" ]; then
    symbols=$(mktemp)
    trap 'rm -f "$uses" "$links" "$symbols"' EXIT
    found=0
    while IFS= read -r archive; do
        base=${archive##*/libvyl_}
        folder_of_library "${base%.a}"
        folder=$FOLDER
        [ -n "$folder" ] || continue
        found=$((found + 1))
        # "folder D symbol" for a strong definition, "folder U symbol" and
        # "folder w symbol" for strong and weak references.
        nm -g "$archive" 2>/dev/null | awk -v folder="$folder" '
            NF == 3 && $2 ~ /^[TDBRGSu]$/ { print folder, "D", $3 }
            NF == 2 && $1 == "U" { print folder, "U", $2 }
            NF == 2 && ($1 == "w" || $1 == "v") { print folder, "w", $2 }' >>"$symbols"
    done < <(find "$libraries" -name 'libvyl_*.a' -not -path '*/CMakeFiles/*' | sort)
    [ "$found" -gt 0 ] || fail "$libraries: holds no built library of Vyl"
    layer_table=$(for folder in "${!layer_of[@]}"; do echo "$folder ${layer_of[$folder]}"; done)
    # A symbol a library leaves undefined comes from the lowest library that
    # defines it (toolkit symbols from the toolkit).
    awk -v layers="$layer_table" '
        BEGIN {
            n = split(layers, rows, "\n")
            for (i = 1; i <= n; i++) { split(rows[i], f, " "); layer[f[1]] = f[2] }
            layer["toolkit"] = -1
        }
        $2 == "D" {
            defines[$1 SUBSEP $3] = 1
            if (!($3 in provider) || layer[$1] < layer[provider[$3]]) provider[$3] = $1
            next
        }
        { refs[++count] = $0 }
        END {
            for (i = 1; i <= count; i++) {
                split(refs[i], r, " ")
                if ((r[1] SUBSEP r[3]) in defines || !(r[3] in provider)) continue
                if (r[2] == "w") print r[1] "\t" provider[r[3]] "\tweak " r[3]
                else print r[1] "\t" provider[r[3]] "\t" r[3]
            }
        }' "$symbols" | sort -u >>"$uses"
fi

# ---- The rules ----
# A symbol in a message reads as the source names it.
readable() {
    if [[ $1 == _Z* ]]; then c++filt -- "$1"; else echo "$1"; fi
}

declare -A linked_pairs used_pairs example
while IFS=$'\t' read -r user used; do linked_pairs[$user$'\t'$used]=1; done <"$links"
while IFS=$'\t' read -r user used what; do
    [ "$user" = "$used" ] && continue
    if [[ $what == weak\ * ]]; then
        fail "$user/: refers weakly to $(readable "${what#weak }") of $used/ (reach it through a hook table)"
        continue
    fi
    key=$user$'\t'$used
    [ -n "${example[$key]:-}" ] || example[$key]=$(readable "$what")
    used_pairs[$key]=1
done < <(sort -u "$uses")

toolkit_allowed() {
    [[ " $TOOLKIT_FOLDERS " == *" $1 "* ]]
}

for key in "${!used_pairs[@]}"; do
    user=${key%%$'\t'*}
    used=${key#*$'\t'}
    what=${example[$key]}
    if [ "$used" = toolkit ]; then
        toolkit_allowed "$user" || fail "$user/ uses the toolkit ($what); only $TOOLKIT_FOLDERS may"
    elif [ "${layer_of[$used]}" -gt "${layer_of[$user]}" ]; then
        fail "$user/ uses $used/, a higher layer ($what)"
        continue
    fi
    if [ -z "${linked_pairs[$key]:-}" ] && [ "$user" != "$COMPOSER" ]; then
        fail "$user/ uses $used/ without linking it ($what)"
    fi
    if [ "$used" != toolkit ] && [ "${layer_of[$used]}" -eq "${layer_of[$user]}" ] &&
        [ -n "${used_pairs[$used$'\t'$user]:-}" ] && [[ "$user" < "$used" ]] &&
        [ "$user $used" != "$MUTUAL" ]; then
        fail "$user/ and $used/ of one layer use each other ($what; ${example[$used$'\t'$user]})"
    fi
done

for key in "${!linked_pairs[@]}"; do
    user=${key%%$'\t'*}
    used=${key#*$'\t'}
    if [ "$used" = toolkit ]; then
        toolkit_allowed "$user" || fail "$user/CMakeLists.txt links the toolkit; only $TOOLKIT_FOLDERS may"
    elif [ "${layer_of[$used]}" -gt "${layer_of[$user]}" ]; then
        fail "$user/CMakeLists.txt links vyl_${used//\//}, a higher layer"
        continue
    fi
    # Without the built libraries a use by symbols alone is not seen.
    if [ -n "$libraries" ] && [ -z "${used_pairs[$key]:-}" ] && [ "$user" != "$COMPOSER" ]; then
        fail "$user/CMakeLists.txt links $used/ without using it"
    fi
done

if [ $status -eq 0 ]; then
    if [ -n "$libraries" ]; then
        echo "layers: every include, link and symbol of the built libraries points downward"
    else
        echo "layers: every include and link points downward"
    fi
fi
exit $status
