#!/usr/bin/env bash
# Runs the built vyl in a real window, as a person would meet it: on a
# virtual X server of its own with openbox managing the windows
# (tests/support/with_openbox.sh), a temporary home, and the window's
# pixels checked and compared with a reference screenshot made on Linux
# (tests/e2e_gui/refs).  A failed step keeps its screenshot beside the
# reference; VYL_E2E_UPDATE_REFS=1 writes the references anew.
#   run_gui.sh VYL SCENARIO
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VYL_E2E_ON_XVFB:-}" ]; then
    VYL_E2E_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" sh "$here/../support/with_openbox.sh" bash "$0" "$@"
fi
vyl=$(realpath "$1")
scenario=$2
refs=$here/refs
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
out=$home/out.txt
err=$home/err.txt
pid=

finish() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$home"
}
trap finish EXIT

fail() {
    echo "FAIL ($scenario): $*"
    echo "--- stdout"; head -c 4000 "$out" 2>/dev/null
    echo "--- stderr"; head -c 4000 "$err" 2>/dev/null
    exit 1
}

# start FILE...: vyl on the files, in the background.
start() {
    "$vyl" "$@" >"$out" 2>"$err" &
    pid=$!
}

# window_named TITLE: the id of the first window with that title, waiting
# up to 10 seconds for it to be shown.
window_named() {
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] || fail "no window \"$1\" within 10 s"
    echo "$id"
}

# shot WINDOW NAME: the window's screenshot, NAME.png in the home.
shot() {
    import -window "$1" "$home/$2.png" 2>/dev/null || fail "no screenshot of window $1"
}

# pixel NAME X Y: the colour of a pixel of a screenshot, as "r,g,b".
pixel() {
    convert "$home/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# differs A B: whether two "r,g,b" colours differ by more than 40 in some
# component.
differs() {
    local a b
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    for k in 0 1 2; do
        local d=$((a[k] - b[k]))
        [ ${d#-} -gt 40 ] && return 0
    done
    return 1
}

# matches_reference NAME: the screenshot differs from refs/NAME.png in at
# most 0.5 % of its pixels (each compared with a 10 % tolerance).
matches_reference() {
    local got=$home/$1.png ref=$refs/$1.png
    if [ -n "${VYL_E2E_UPDATE_REFS:-}" ]; then
        cp "$got" "$ref"
        return 0
    fi
    [ -f "$ref" ] || fail "no reference $ref (make it with VYL_E2E_UPDATE_REFS=1)"
    local size count
    size=$(identify -format "%w %h" "$got")
    [ "$size" = "$(identify -format "%w %h" "$ref")" ] || { cp "$got" "$refs/$1.failed.png"; fail "$1: size $size differs from the reference"; }
    count=$(compare -metric AE -fuzz 10% "$got" "$ref" null: 2>&1 | cut -d' ' -f1)
    local w h
    read -r w h <<<"$size"
    if [ "$((count * 1000))" -gt "$((w * h * 5))" ]; then
        cp "$got" "$refs/$1.failed.png"
        fail "$1: $count pixels differ from the reference (kept as refs/$1.failed.png)"
    fi
}

# stop: asks vyl to quit and checks it ends with status 0 within 5 s.
stop() {
    kill -TERM "$pid"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 50 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "still running 5 s after the quit"
    wait "$pid"
    local status=$?
    pid=
    [ $status -eq 0 ] || fail "exit status $status"
}

# geometry WINDOW: "x y width height" of the window on the screen.
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# same_place A B: two geometries of the same size whose places are within
# 21 pixels of each other: where the toolkit puts a window it places
# before the window manager has framed it sometimes lands a title bar's
# 20 pixels off (a reopened window a menu bar's 24 pixels lower, and that
# much shorter, is what this catches).
same_place() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    [ "${a[2]} ${a[3]}" = "${b[2]} ${b[3]}" ] || return 1
    for k in 0 1; do
        local d=$((a[k] - b[k]))
        [ ${d#-} -gt 21 ] && return 1
    done
    return 0
}

case $scenario in
loadbang_print)
    # The product on a small patcher: its window shows both boxes at their
    # places and the cord between them; the loadbang has printed.
    start "$here/../e2e/loadbang_print.vylpat"
    window=$(window_named loadbang_print)
    sleep 1 # the first paint
    shot "$window" loadbang_print
    # The canvas starts below the 24-pixel menu bar: a box's canvas
    # rectangle x, y, 80, 22 lies at x, y + 24 in the window.
    background=$(pixel loadbang_print 300 300)
    for place in "95 95" "95 135"; do
        read -r x y <<<"$place"
        differs "$(pixel loadbang_print "$x" "$y")" "$background" || fail "no box at $x $y"
    done
    for place in "105 95" "60 80" "60 110"; do
        read -r x y <<<"$place"
        differs "$(pixel loadbang_print "$x" "$y")" "$background" && fail "something painted at $x $y, outside the boxes"
    done
    cord=no
    for x in 26 27 28 29 30 31 32; do
        differs "$(pixel loadbang_print "$x" 115)" "$background" && cord=yes
    done
    [ $cord = yes ] || fail "no cord between the boxes"
    matches_reference loadbang_print
    grep -qx "print: bang" "$out" || fail "standard output lacks print: bang"
    stop
    ;;
workspace)
    # A window open at quit reopens at its rectangle (not a menu bar lower
    # and shorter) on the next launch, which names no file; after a run
    # that was killed the windows come back the same way, as crash
    # recovery.
    cp "$here/../e2e/loadbang_print.vylpat" "$home/ws.vylpat"
    start "$home/ws.vylpat"
    window=$(window_named ws)
    sleep 1
    placed=$(geometry "$window")
    stop
    find "$home" -name vylworkspace.json | grep -q . || fail "no workspace file after the quit"
    for run in reopened recovered; do
        start
        window=$(window_named ws)
        sleep 1
        got=$(geometry "$window")
        same_place "$placed" "$got" || fail "$run: the window is at $got, not at $placed"
        grep -qx "print: bang" "$out" || fail "$run: the patcher did not load"
        if [ $run = reopened ]; then
            kill -KILL "$pid"
            wait "$pid" 2>/dev/null
            pid=
        fi
    done
    stop
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
echo "ok ($scenario)"
