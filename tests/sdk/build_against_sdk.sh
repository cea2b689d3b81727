#!/usr/bin/env bash
# Installs the plug-in SDK to a temporary prefix and builds the example
# external against it alone, twice: as a CMake project of its own (the
# package's vyl_add_external) and by hand with pkg-config's flags.  The
# umbrella header compiles as C99 from the prefix alone, and each bundle,
# put in the "externals" folder of an application's Wuz root, counts the
# load bang: "print: 1".
#   build_against_sdk.sh BUILD_DIR SOURCE_DIR VYL
set -euo pipefail
build=$1
source=$2
vyl=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/include/vyl/vyl.h" ] || fail "no include/vyl/vyl.h in the prefix"
[ -f "$prefix/lib/cmake/Vyl/VylConfig.cmake" ] || fail "no CMake package in the prefix"
[ -f "$prefix/lib/pkgconfig/vyl.pc" ] || fail "no pkg-config file in the prefix"

cc -std=c99 -Wall -Wextra -Werror -pedantic -I"$prefix/include" -c "$source/tests/sdk/vyl_h.c" \
    -o "$work/vyl_h.o" || fail "vyl/vyl.h does not compile as C99 from the prefix alone"
# Every installed header comes in through the umbrella, so the export test's
# check of what the umbrella declares covers all of them.
for header in "$prefix"/include/vyl/*.h; do
    name=$(basename "$header")
    [ "$name" = vyl.h ] || grep -q "\"vyl/$name\"" "$prefix/include/vyl/vyl.h" ||
        fail "the installed header $name is not included by vyl/vyl.h"
done

cmake -S "$source/examples/counter" -B "$work/counter" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
    fail "the example does not configure against the SDK"
cmake --build "$work/counter" >/dev/null || fail "the example does not build against the SDK"
[ -f "$work/counter/counter.vyo/Contents/Linux/counter.so" ] || fail "vyl_add_external made no bundle"

by_hand=$work/by_hand/counter.vyo
mkdir -p "$by_hand"
# shellcheck disable=SC2046
PKG_CONFIG_PATH=$prefix/lib/pkgconfig cc -std=c99 -shared -fPIC -fvisibility=hidden \
    $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags vyl) "$source/examples/counter/counter.c" \
    -o "$by_hand.so" || fail "the example does not build with pkg-config's flags"
mv "$by_hand.so" "$work/by_hand/counter.so"
rmdir "$by_hand"

patcher=$source/tests/app/e2e/external_counter.patcher
for bundle in "$work/counter/counter.vyo" "$work/by_hand/counter.so"; do
    app=$work/app
    rm -rf "$app"
    mkdir -p "$app/resources/externals"
    cp "$vyl" "$app/vyl"
    cp -r "$(dirname "$vyl")/resources/mididrivers" "$app/resources/" # installed with the application
    cp -r "$bundle" "$app/resources/externals/counter.vyo"
    cp "$patcher" "$work/counting.vylpat"
    out=$("$app/vyl" --headless --quit-after-load "$work/counting.vylpat" 2>"$work/err") ||
        fail "vyl exited with $? for $bundle: $(cat "$work/err")"
    # Beside the patch's own line: the start-up says that there is no audio
    # engine library, and the ALSA driver that there is no sequencer.
    [ "$(echo "$out" | grep -vE '^$|^unable to create bundle for audio lib!$|^alsaseq: no ALSA sequencer')" = "print: 1" ] ||
        fail "for $bundle vyl printed: $out $(cat "$work/err")"
done
echo "the SDK builds externals that load"
