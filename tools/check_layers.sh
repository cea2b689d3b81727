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
#   - a CMake file other than the folder's own links a library;
#   - a top-level folder is in no layer and is not one of the folders that
#     hold no library, or a library of no layer is linked or built;
#   - a test, benchmark or example includes by a relative path (their
#     include paths, in their CMake files, say what they read).
# A link of a toolkit module target (juce::juce_gui_basics) is a link of
# the toolkit; a link through a CMake variable is a link of what the
# variable holds; a function looked up by name at run time (dlsym) is used
# like one called.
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
    "scheduler files console graphics styles text audio media"
    "data"
    "patcher boxes"
    "startup browser objects parameters midi learning projects editor plugins inspector web app/shell remote"
    "app"
)
# The top-level folders that hold no library.
NOT_LIBRARIES="bench cmake docs examples extensions interfaces mididrivers object-icons tests tools"
# Helper targets that every library links, which are no library of a layer.
HELPERS="vyl_options vyl_strict vyl_interface"
# The two folders of one layer that hold each other.
MUTUAL="boxes patcher"
# The folders whose libraries may use the toolkit (JUCE).
TOOLKIT_FOLDERS="graphics audio editor plugins inspector web app"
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
# app/shell, vyl_application for app); vyl_juce, vyl_juce_audio and vyl_juce_plugins are the
# toolkit.
folder_of_library() {
    FOLDER=""
    case $1 in
    juce | juce_audio | juce_plugins) FOLDER=toolkit ;;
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

# A folder the check does not know could carry anything into any layer.
for dir in */; do
    dir=${dir%/}
    [[ $dir == build* || -n ${layer_of[$dir]:-} || " $NOT_LIBRARIES " == *" $dir "* ]] && continue
    fail "$dir/: a folder in no layer (place it in the layers of tools/check_layers.sh and the README's)"
done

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
looked_up=$(mktemp)
trap 'rm -f "$uses" "$links" "$looked_up"' EXIT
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
# One line a source of the given folders: "file<TAB>weak" when it declares
# a weak symbol, "file<TAB>dlsym<TAB>name" for each function it looks up
# by a name written out, and "file<TAB>form<TAB>target" for each include
# (form: " or <).
sources() {
    find "$@" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort -u | xargs -r awk '
        /__attribute__[ \t]*\(\([^)]*weak|\[\[gnu::weak\]\]|#[ \t]*pragma[ \t]+weak/ { print FILENAME "\tweak" }
        /dl(v)?sym[ \t]*\([^,]*,[ \t]*"[A-Za-z_][A-Za-z_0-9]*"/ {
            line = $0
            while (match(line, /dl(v)?sym[ \t]*\([^,]*,[ \t]*"[A-Za-z_][A-Za-z_0-9]*"/)) {
                call = substr(line, RSTART, RLENGTH)
                line = substr(line, RSTART + RLENGTH)
                sub(/^[^"]*"/, "", call)
                sub(/"$/, "", call)
                print FILENAME "\tdlsym\t" call
            }
        }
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
    if [ "$form" = dlsym ]; then
        printf '%s\t%s\t%s\n' "$file" "$folder" "$target" >>"$looked_up"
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
done < <(sources $FOLDERS)

# The tests, benchmarks, examples, extensions and MIDI drivers read other folders' files only
# through the include paths their CMake files give them.
while IFS=$'\t' read -r file form target; do
    [ "$form" = '"' ] || [ "$form" = '<' ] || continue
    if [[ $target == ./* || $target == ../* || $target == */../* ]]; then
        fail "$file: includes $target by a relative path (give the test an include path in its CMake file)"
    fi
done < <(outside=(); for dir in tests bench examples extensions mididrivers; do if [ -d "$dir" ]; then outside+=("$dir"); fi; done
    if [ ${#outside[@]} -gt 0 ]; then sources "${outside[@]}"; fi)

# A function looked up by name at run time is used like one called: its
# folder is the one whose headers declare it (and, given the built
# libraries, the one whose library defines it).
while IFS=$'\t' read -r file folder name; do
    declared=$(grep -lE "(^|[^A-Za-z_0-9])$name[[:space:]]*\(" $(for f in $FOLDERS; do
        ls "$f"/include/vyl/*.h "$f"/internal/vyl/internal/*.h 2>/dev/null; done) 2>/dev/null | head -n 1 || true)
    [ -n "$declared" ] || continue
    folder_of "$declared"
    printf '%s\t%s\t%s\n' "$folder" "$FOLDER" "$file looks up $name at run time" >&3
done <"$looked_up"

# ---- CMake links ----
cmake_files() {
    { find . -name CMakeLists.txt -not -path './build*' -not -path '*/json-test-suite/*'; find . -name '*.cmake' -not -path './build*'; } |
        sed 's|^\./||' | sort
}
# A CMake file's commands, comments dropped, one a line.
commands_in() {
    sed -E 's/(^|[[:space:]])#.*$//' "$1" | tr '\n' ' ' | sed 's/)/)\n/g'
}
# What each variable of every CMake file may hold: set(NAME ...) and
# list(APPEND NAME ...), gathered over the tree.
declare -A variable
while IFS= read -r cmake; do
    while IFS=$'\t' read -r name values; do
        variable[$name]+=" $values"
    done < <(commands_in "$cmake" | sed -nE 's/.*(^|[^A-Za-z_])(set[[:space:]]*\(|list[[:space:]]*\([[:space:]]*APPEND[[:space:]]+)[[:space:]]*([A-Za-z_][A-Za-z_0-9]*)[[:space:]]*([^)]*)\).*/\3\t\4/p')
done < <(cmake_files)

# The words of a link command with variables replaced by what they hold
# and generator expressions by what they name (in WORDS); a variable that
# no CMake file of the tree sets (CMake's own aside) is named in UNKNOWN.
expand() {
    local word depth=$2 inner
    for word in $1; do
        while [[ $word == '$<'*':'* ]]; do word=${word#*:}; done
        word=${word//>/}
        if [[ $word =~ ^\$\{([A-Za-z_][A-Za-z_0-9]*)\}$ ]]; then
            inner=${BASH_REMATCH[1]}
            if [ -n "${variable[$inner]+set}" ] && [ "$depth" -lt 8 ]; then
                expand "${variable[$inner]}" $((depth + 1))
            elif [[ $inner != CMAKE_* ]]; then
                UNKNOWN+=" \${$inner}"
            fi
        else
            WORDS+=" $word"
        fi
    done
}

# The folder of a link's word (in FOLDER): toolkit for the toolkit's
# library and its module targets, a folder for a library of one, "none"
# for a library of Vyl's name that no layer holds, empty for the rest
# (keywords, system libraries, helpers).
folder_of_link() {
    FOLDER=""
    case $1 in
    juce::* | juce_*) FOLDER=toolkit ;;
    vyl_*)
        [[ " $HELPERS " == *" $1 "* ]] && return 0
        folder_of_library "${1#vyl_}"
        [ -n "$FOLDER" ] || FOLDER=none
        ;;
    esac
    return 0
}

while IFS= read -r cmake; do
    if grep -qE '(^|[^_a-z])link_libraries[[:space:]]*\(' "$cmake"; then
        fail "$cmake: links every target with link_libraries (each library links in its own folder)"
    fi
    while IFS= read -r command; do
        [[ $command =~ (^|[^A-Za-z_])(target_link_libraries|vyl_add_subsystem)[[:space:]]*\((.*)\) ]] || continue
        verb=${BASH_REMATCH[2]}
        WORDS="" UNKNOWN=""
        set -f
        expand "${BASH_REMATCH[3]}" 0
        set +f
        read -r target rest <<<"$WORDS"
        if [ "$verb" = vyl_add_subsystem ]; then
            name=$target
        else
            [[ $target == vyl_* ]] || continue # a test, a benchmark, the application's program
            name=${target#vyl_}
        fi
        [ -n "$name" ] && [[ $name != *'$'* ]] || continue # the helper that makes every library
        folder_of_library "$name"
        linked=$FOLDER
        [ "$linked" != toolkit ] || continue
        if [ -z "$linked" ]; then
            [[ $cmake == tests/* || $cmake == bench/* || $cmake == examples/* || " $HELPERS " == *" vyl_$name "* ]] ||
                fail "$cmake: builds vyl_$name, a library of no layer (place its folder in the layers)"
            continue
        fi
        if [ "$cmake" != "$linked/CMakeLists.txt" ]; then
            fail "$cmake: links vyl_$name, a library of $linked/ (only its own folder's CMakeLists.txt may)"
            continue
        fi
        for unknown in $UNKNOWN; do
            fail "$cmake: links vyl_$name with $unknown, which no CMake file of the tree sets (link the libraries by name)"
        done
        for word in $rest; do
            folder_of_link "$word"
            used=$FOLDER
            if [ "$used" = none ]; then
                fail "$cmake: links $word to vyl_$name, a library of no layer"
            elif [ -n "$used" ] && [ "$used" != "$linked" ]; then
                printf '%s\t%s\t%s\n' "$linked" "$used" "$cmake links $word" >>"$links"
            fi
        done
    done < <(commands_in "$cmake")
done < <(cmake_files)

# ---- Built libraries ----
if [ -n "$libraries" ]; then
    symbols=$(mktemp)
    trap 'rm -f "$uses" "$links" "$looked_up" "$symbols"' EXIT
    found=0
    while IFS= read -r archive; do
        base=${archive##*/libvyl_}
        folder_of_library "${base%.a}"
        folder=$FOLDER
        if [ -z "$folder" ]; then
            # A library of Vyl's name that no layer holds (test helpers aside).
            [[ $archive == */tests/* || $archive == */bench/* || $archive == */examples/* ]] ||
                fail "${archive#"$libraries"/}: a library of no layer (place its folder in the layers, or remove an old build's)"
            continue
        fi
        found=$((found + 1))
        # "folder D symbol" for a strong definition, "folder U symbol" and
        # "folder w symbol" for strong and weak references.
        nm -g "$archive" 2>/dev/null | awk -v folder="$folder" '
            NF == 3 && $2 ~ /^[TDBRGSu]$/ { print folder, "D", $3 }
            NF == 2 && $1 == "U" { print folder, "U", $2 }
            NF == 2 && ($1 == "w" || $1 == "v") { print folder, "w", $2 }' >>"$symbols"
    done < <(find "$libraries" -name 'libvyl_*.a' -not -path '*/CMakeFiles/*' | sort)
    [ "$found" -gt 0 ] || fail "$libraries: holds no built library of Vyl"
    # "folder L name file": a name looked up at run time by a file of the folder.
    while IFS=$'\t' read -r file folder name; do echo "$folder L $name $file"; done <"$looked_up" >>"$symbols"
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
                if (r[2] == "L") print r[1] "\t" provider[r[3]] "\t" r[4] " looks up " r[3] " at run time"
                else if (r[2] == "w") print r[1] "\t" provider[r[3]] "\tweak " r[3]
                else print r[1] "\t" provider[r[3]] "\t" r[3]
            }
        }' "$symbols" | sort -u >>"$uses"
fi

# ---- The rules ----
# A symbol in a message reads as the source names it.
readable() {
    if [[ $1 == _Z* ]]; then c++filt -- "$1"; else echo "$1"; fi
}

declare -A linked_pairs link_example used_pairs example
while IFS=$'\t' read -r user used what; do
    linked_pairs[$user$'\t'$used]=1
    link_example[$user$'\t'$used]=$what
done <"$links"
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
        toolkit_allowed "$user" || fail "${link_example[$key]}: the toolkit; only $TOOLKIT_FOLDERS may"
    elif [ "${layer_of[$used]}" -gt "${layer_of[$user]}" ]; then
        fail "${link_example[$key]}: a library of $used/, a higher layer"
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
