#!/usr/bin/env bash
# Runs the built vyl in a real window, as a person would meet it: on a
# virtual X server of its own with openbox managing the windows
# (tests/support/with_xvfb.sh), a temporary home, and the window's
# pixels checked and compared with a reference screenshot made on Linux
# (tests/app/e2e/refs).  A failed step keeps its screenshot beside the
# reference; VYL_E2E_UPDATE_REFS=1 writes the references anew.
#   run_gui.sh VYL SCENARIO
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VYL_E2E_ON_XVFB:-}" ]; then
    VYL_E2E_ON_XVFB=1 exec sh "$here/../../support/with_xvfb.sh" --screen 1600x1200x24 --window-manager bash "$0" "$@"
fi
vyl=$(realpath "$1")
scenario=$2
refs=$here/refs
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A start without files shows the start-up tour; only the tour's own
# scenario (VYL_E2E_STARTUP_TOUR=1) lets it.
if [ "${VYL_E2E_STARTUP_TOUR:-0}" != 1 ]; then
    mkdir -p "$XDG_CONFIG_HOME/Tolvarn/vyl/Settings"
    echo '{ "preferences" : { "startuptour" : 0 } }' >"$XDG_CONFIG_HOME/Tolvarn/vyl/Settings/vylpreferences.vylpref"
fi
out=$home/out.txt
err=$home/err.txt
pid=

finish() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$home"
}
trap finish EXIT

# A failure keeps the last screenshot beside the references.
last_shot=
fail() {
    echo "FAIL ($scenario): $*"
    [ -n "$last_shot" ] && cp "$home/$last_shot.png" "$refs/$last_shot.failed.png" 2>/dev/null
    echo "--- stdout"; grep -v "subitem callback" "$out" 2>/dev/null | head -c 4000
    echo "--- stderr"; head -c 4000 "$err" 2>/dev/null
    exit 1
}

# start FILE...: vyl on the files, in the background, the pointer first
# moved to the screen's far corner: a window that opened under it would
# find it resting on a toolbar item, whose caption would show.
start() {
    xdotool mousemove 1599 1199
    "$vyl" "$@" >"$out" 2>"$err" &
    pid=$!
}

# window_named TITLE [SECONDS]: the id of the first window with that
# title, waiting up to 10 seconds (or as many as given) for it to be shown.
# The search is made again until then: one that meets a window going away
# meanwhile ends early, with nothing.
window_named() {
    local id pattern deadline=$((SECONDS + ${2:-10}))
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')
    while :; do
        id=$(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null | head -1)
        [ -n "$id" ] || [ $SECONDS -ge "$deadline" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || fail "no window \"$1\" within ${2:-10} s"
    echo "$id"
}

# shot WINDOW NAME: the window's screenshot, NAME.png in the home.  Asked
# for a window that is gone, import says so and then waits for a click
# choosing another, for ever: the shot gives up after 30 s, and first says
# when vyl has ended (its stderr, with a sanitizer's report, follows).
shot() {
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "vyl ended before the screenshot $2"
    timeout 30 import -window "$1" "$home/$2.png" 2>/dev/null || fail "no screenshot of window $1"
    last_shot=$2
}

# shot_once_painted WINDOW NAME X Y: the screenshot, taken again (for up
# to 10 s) until the pixel at X Y differs from the background at 300 300:
# a loaded machine may paint a new window late.
shot_once_painted() {
    for _ in $(seq 30); do
        shot "$1" "$2"
        differs "$(pixel "$2" "$3" "$4")" "$(pixel "$2" 300 300)" && return 0
        sleep 0.3
    done
}

# pixel NAME X Y: the colour of a pixel of a screenshot, as "r,g,b".
pixel() {
    convert "$home/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# differs A B [LIMIT]: whether two "r,g,b" colours differ by more than
# LIMIT (40 unless given) in some component.
differs() {
    local a b
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    for k in 0 1 2; do
        local d=$((a[k] - b[k]))
        [ ${d#-} -gt "${3:-40}" ] && return 0
    done
    return 1
}

# same_region A B X1 Y1 X2 Y2 W H: the W x H rectangle at X1 Y1 of one
# screenshot looks like the one at X2 Y2 of the other (a 10 % tolerance,
# at most 3 pixels apart).
same_region() {
    convert "$home/$1.png" -crop "${7}x${8}+${3}+${4}" +repage "$home/region_a.png"
    convert "$home/$2.png" -crop "${7}x${8}+${5}+${6}" +repage "$home/region_b.png"
    local count
    count=$(compare -metric AE -fuzz 10% "$home/region_a.png" "$home/region_b.png" null: 2>&1 | cut -d' ' -f1)
    case $count in '' | *[!0-9]*) return 1 ;; esac
    [ "$count" -le 3 ]
}

# near A B: two "r,g,b" colours within 3 in every component.
near() {
    ! differs "$1" "$2" 3
}

# open_in_front FILE TITLE [SECONDS]: vyl on the file; `window` becomes its
# patcher's window (waited for as window_named does), focused once the
# Console (which opens after it, in front) shows, with the pointer out of
# its way.
open_in_front() {
    start "$1"
    window=$(window_named "$2" "${3:-10}")
    window_named "Vyl Console" >/dev/null
    sleep 1
    focus "$window"
    xdotool mousemove --window "$window" 600 420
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
    if ! differs_little "$1"; then
        cp "$got" "$refs/$1.failed.png"
        fail "$1: $(pixels_differing "$1") pixels differ from the reference (kept as refs/$1.failed.png)"
    fi
}

# pixels_differing NAME: how many pixels of the screenshot differ from
# refs/NAME.png (each compared with a 10 % tolerance).
pixels_differing() {
    compare -metric AE -fuzz 10% "$home/$1.png" "$refs/$1.png" null: 2>&1 | cut -d' ' -f1
}

# differs_little NAME: the screenshot has the reference's size and differs
# from it in at most 0.5 % of its pixels; a check shot_until can repeat.
differs_little() {
    local size w h
    [ -f "$refs/$1.png" ] || return 1
    size=$(identify -format "%w %h" "$home/$1.png")
    [ "$size" = "$(identify -format "%w %h" "$refs/$1.png")" ] || return 1
    read -r w h <<<"$size"
    [ "$(($(pixels_differing "$1") * 1000))" -le "$((w * h * 5))" ]
}

# dont_save ALERT: clicks the last of the question's three buttons (Save,
# Cancel, Don't Save), which the toolkit centres in a row at its foot.
dont_save() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    for _attempt in 1 2 3; do
        sleep 0.5 # the alert is placed over its window once shown
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        eval "$(xdotool getwindowgeometry --shell "$1")"
        focus "$1"
        click "$1" $((WIDTH - 97)) $((HEIGHT - 26))
        gone "$1" && return 0
    done
}

# alike A B: two screenshots differ in at most 0.5 % of their pixels.
alike() {
    local count w h
    read -r w h <<<"$(identify -format "%w %h" "$home/$1.png")"
    count=$(compare -metric AE -fuzz 10% "$home/$1.png" "$home/$2.png" null: 2>&1 | cut -d' ' -f1)
    case $count in '' | *[!0-9]*) return 1 ;; esac
    [ "$((count * 1000))" -le "$((w * h * 5))" ]
}

# focus WINDOW: makes the window the active one, asking again each second
# (a window that opened just before may still come forward) for up to 15:
# on a machine busy with other builds the window manager answers late.
focus() {
    for _attempt in $(seq 15); do
        # --sync waits for the window to become active, which a busy
        # window manager may never report: the loop asks again instead.
        timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null
        for _ in $(seq 10); do
            [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
            sleep 0.1
        done
    done
    fail "window $1 does not become the active window"
}

# keys WINDOW KEY...: the keys pressed, one after another, in the window
# (made active again before each: on a loaded machine another window may
# come forward late).
keys() {
    local window=$1
    shift
    for key in "$@"; do
        focus "$window"
        xdotool key "$key"
        sleep 0.3
    done
}

# drag WINDOW X1 Y1 X2 Y2: the left button pressed at one point of the
# window, moved in steps and released at the other.
drag() {
    xdotool mousemove --window "$1" "$2" "$3" mousedown 1
    sleep 0.2
    for k in 1 2 3; do
        xdotool mousemove --window "$1" $(($2 + ($4 - $2) * k / 4)) $(($3 + ($5 - $3) * k / 4))
        sleep 0.1
    done
    xdotool mousemove --window "$1" "$4" "$5"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
}

# click WINDOW X Y: a click of the left button at a point of the window.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
}

# wait_for_line FILE LINE: waits up to 5 seconds for the line in the file.
wait_for_line() {
    for _ in $(seq 50); do
        grep -qxF "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_match FILE PATTERN [TENTHS]: waits up to 5 seconds (or the
# tenths of a second given) for a line of the file that matches the
# extended regular expression.
wait_for_match() {
    for _ in $(seq "${3:-50}"); do
        grep -qE "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}

# shot_until WINDOW NAME COMMAND...: takes the window's screenshot again
# (for up to 10 s) until the command holds: a loaded machine paints late,
# and a change may reach the screen in more than one paint.
shot_until() {
    local shown=$1 name=$2
    shift 2
    for _ in $(seq 30); do
        shot "$shown" "$name"
        "$@" && return 0
        sleep 0.3
    done
    return 1
}

# press_until WINDOW KEY NAME COMMAND...: the key pressed in the window,
# and its screenshot NAME taken until the command holds (shot_until); a
# loaded machine loses a key now and then, so a key that brought nothing
# is pressed again (three times at most).
press_until() {
    local shown=$1 key=$2 name=$3
    shift 3
    for _attempt in 1 2 3; do
        keys "$shown" "$key"
        shot_until "$shown" "$name" "$@" && return 0
    done
    return 1
}

# has_ink NAME X Y W H: the rectangle of the screenshot holds text.
has_ink() {
    [ "$(inked "$@")" -gt 10 ]
}

# painted_ink NAME X Y W H: the rectangle holds text on a painted window;
# a window the display shows before its first paint reads all dark.
painted_ink() {
    local dark
    dark=$(inked "$@")
    [ "$dark" -gt 10 ] && [ "$dark" -lt $(($4 * $5)) ]
}

# wait_until_inked WINDOW NAME X Y W H: the screenshot, taken until the
# rectangle holds text: what is clicked next has been laid out and painted.
wait_until_inked() {
    shot_until "$1" "$2" painted_ink "$2" "$3" "$4" "$5" "$6"
}

# click_then WINDOW X Y PATTERN: a click at the point, after the
# double-click time (no two clicks make one double click), the pointer
# then moved away (a box that posts from its paint would otherwise be
# painted again for each post, as the toolkit sends the pointer's place
# anew), until standard output has a line matching the pattern: a loaded
# machine loses a click now and then, so one that brought nothing in 10 s
# is made again (at most three times).
click_then() {
    for _attempt in 1 2 3; do
        sleep 0.5
        focus "$1"
        click "$1" "$2" "$3"
        xdotool mousemove --window "$1" 600 420
        wait_for_match "$out" "$4" 100 && return 0
    done
    return 1
}

# with_paramvalue: vyl becomes a copy of the application beside its
# resources and the test external "paramvalue".
with_paramvalue() {
    mkdir -p "$home/app"
    cp -r "$(dirname "$vyl")/resources" "$home/app/"
    ln "$vyl" "$home/app/vyl" 2>/dev/null || cp "$vyl" "$home/app/vyl"
    vyl=$home/app/vyl
    mkdir -p "$home/app/resources/externals/paramvalue.vyo/Contents/Linux"
    cp "${VYL_E2E_PARAMVALUE:?the test external paramvalue}" \
        "$home/app/resources/externals/paramvalue.vyo/Contents/Linux/paramvalue.so"
}

# saved_until_it_has PATTERN [KEY...]: the keys (Ctrl+S unless given) in
# $window until $home/m.vylpat has a line matching the basic regular
# expression: under the sanitizers on a loaded machine a key may come
# before the window takes keys again, so they are sent again every 3 s
# (for up to 21 s).
saved_until_it_has() {
    local pattern=$1
    shift
    for _attempt in $(seq 7); do
        keys "$window" "${@:-ctrl+s}"
        for _ in $(seq 30); do
            grep -q "$pattern" "$home/m.vylpat" && return 0
            sleep 0.1
        done
    done
    return 1
}

# title_of WINDOW: the window's title, as the window manager has it.
title_of() {
    xdotool getwindowname "$1" 2>/dev/null
}

# wait_for_title WINDOW TITLE: waits up to 5 seconds for the title.
wait_for_title() {
    for _ in $(seq 50); do
        [ "$(title_of "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "the title is \"$(title_of "$1")\", not \"$2\""
}

# gone WINDOW: whether the window disappears within 5 seconds.
gone() {
    for _ in $(seq 50); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# hidden WINDOW: whether the window is gone or no longer shown within 5
# seconds (a subpatcher's closed window may be kept, unmapped).
hidden() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}

# painted NAME X Y1 Y2: whether some pixel of the column between the two
# rows differs from the background (a thin grey cord's smoothed edge by
# little).
painted() {
    local background y
    background=$(pixel "$1" 300 400)
    for ((y = $3; y <= $4; y++)); do
        differs "$(pixel "$1" "$2" "$y")" "$background" 25 && return 0
    done
    return 1
}

# quits [SECONDS]: the process ends with status 0 within 5 seconds (or
# as many as given) after its quit, its standard error ending with the
# quitting line.
quits() {
    local waited=0 limit=${1:-5}
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt $((limit * 10)) ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $limit s after the quit"
    wait "$pid"
    local status=$?
    pid=
    [ $status -eq 0 ] || fail "exit status $status"
    [ "$(tail -n 1 "$err")" = "Vyl is quitting" ] || fail "standard error does not end with Vyl is quitting"
}

# quit_from WINDOW: Ctrl+Q in the window, and the checks of quits.  On a
# loaded machine the key may go out before the window takes it: while
# nothing has begun quitting 5 s after a press, it is pressed again (at
# most three times).
quit_from() {
    for _attempt in 1 2 3; do
        keys "$1" ctrl+q
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break 2
            grep -q "^Vyl is quitting" "$err" && break 2
            sleep 0.1
        done
    done
    quits
}

# stop: asks vyl to quit, as the desktop does, and checks that it quits.
stop() {
    kill -TERM "$pid"
    quits
}

# geometry WINDOW: "x y width height" of the window on the screen, as the
# X server has it (xwininfo), inside the window manager's frame.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

# placed_at WINDOW "X Y WIDTH HEIGHT": whether the window's geometry comes
# to that within 5 seconds (a new window is framed, given its menu bar
# and put in place over a few events).
placed_at() {
    for _ in $(seq 50); do
        [ "$(geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# new_untitled CONSOLE NAME: Ctrl+N in the Console and the id of the new
# window NAME ("Untitled1", ...).  A key sent before the Console takes the
# keyboard is lost on a loaded machine: pressed again (at most three
# times) while no window comes.
new_untitled() {
    local id
    for _attempt in 1 2 3; do
        keys "$1" ctrl+n
        id=$(timeout 5 xdotool search --sync --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
        [ -n "$id" ] && break
    done
    [ -n "$id" ] || fail "Ctrl+N in the Console opened no $2"
    echo "$id"
}

# new_patcher_at_start: vyl started with no file, and Ctrl+N in its
# Console: $console is the Console, $untitled the new "Untitled1".
new_patcher_at_start() {
    start
    console=$(window_named "Vyl Console")
    untitled=$(new_untitled "$console" Untitled1)
}

# with_sub_opened: vyl on a copy of with_sub.vylpat with its "p sub" box
# double-clicked: $window is the patcher's window, $sub the subpatcher's.
with_sub_opened() {
    cp "$here/with_sub.vylpat" "$home/with_sub.vylpat"
    start "$home/with_sub.vylpat"
    window=$(window_named with_sub)
    sleep 1
    focus "$window"
    xdotool mousemove --window "$window" 74 169 click --repeat 2 --delay 80 1
    sub=$(window_named "[sub]")
}

# save_as_in_panel NAME: in the save panel that is open, the name typed
# over the proposed one (which the panel selects as it opens) and Return.
save_as_in_panel() {
    local panel
    panel=$(window_named Save)
    focus "$panel"
    sleep 0.5
    xdotool type --delay 40 "$1"
    keys "$panel" Return
    gone "$panel" || fail "the save panel stays open after Return"
}

# cancel_panel: Escape in the save panel that is open, which closes it.
cancel_panel() {
    local panel
    panel=$(window_named Save)
    keys "$panel" Escape
    gone "$panel" || fail "Escape left the save panel open"
}

# type_box WINDOW X Y TEXT: a new object box at the window point X Y
# (Ctrl+1 at the pointer), its text typed and ended with Return.
type_box() {
    xdotool mousemove --window "$1" "$2" "$3"
    keys "$1" ctrl+1
    xdotool type --delay 40 "$4"
    keys "$1" Return
}

# has_outline FILE: the file's outline (outline.py) is the text on
# standard input.
has_outline() {
    local got
    got=$(python3 "$here/outline.py" "$1" 2>&1)
    [ "$got" = "$(cat)" ] || fail "$(basename "$1") holds
$got"
}

# abandon: ends the run at once, as a crash would (what it left unsaved
# does not matter to the scenario).
abandon() {
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=
}

# edited COPY: starts vyl on a copy of loadbang_print named COPY.vylpat
# and moves its print box to the right; $window is its window, now
# "*COPY".
edited() {
    cp "$here/loadbang_print.vylpat" "$home/$1.vylpat"
    start "$home/$1.vylpat"
    window=$(window_named "$1")
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    drag "$window" 94 169 194 169
    wait_for_title "$window" "*$1"
}

# ring_on SHOT X WIDTH: whether the question's screenshot shows the focus
# ring (blue) on the button that spans X to X + WIDTH in its row.
ring_on() {
    local blue
    blue=$(convert "$home/$1.png" -crop "${3}x34+${2}+66" -fx "(b>r+0.2 && b>g+0.05) ? 1 : 0" \
        -format "%[fx:round(mean*w*h)]" info:)
    [ "${blue:-0}" -gt 40 ]
}

# menu_item WINDOW MENU_X ITEM: opens the menu whose title lies at MENU_X
# in the window's menu bar and chooses ITEM by typing its first letters.
menu_item() {
    click "$1" "$2" 12
    sleep 0.3
    xdotool type --delay 50 "$3"
    xdotool key Return
    sleep 0.4
}

# menu_shot WINDOW MENU_X NAME OPEN: the screen with the menu whose title
# lies at MENU_X open (until the command OPEN, given NAME, holds), which
# then closes again; `wx` and `wy` become the window's place.
menu_shot() {
    local shown=$1 menu_x=$2 name=$3 open=$4
    read -r wx wy _ <<<"$(geometry "$shown")"
    for _attempt in 1 2 3; do
        focus "$shown"
        click "$shown" "$menu_x" 12
        for _ in $(seq 30); do
            import -window root "$home/$name.png"
            "$open" "$name" && break
            sleep 0.2
        done
        "$open" "$name" && break
    done
    xdotool key Escape
    for _ in $(seq 30); do
        import -window root "$home/menu_closing.png"
        "$open" menu_closing || return 0
        sleep 0.2
    done
}

# count_where NAME X Y W H EXPR: the number of pixels of the rectangle of a
# screenshot for which the ImageMagick expression (of r, g, b, each 0 to
# 1) holds.
count_where() {
    convert "$home/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -fx "$6" -format "%[fx:round(mean*w*h)]" info:
}

# inked NAME X Y W H: the number of dark pixels (text) in the rectangle.
inked() {
    count_where "$1" "$2" "$3" "$4" "$5" "(r+g+b)/3<0.45"
}

# typed_completion WINDOW TEXT: unlocks the patcher, types the text into a
# new object box at 234 148 and answers the id of the completion list it
# shows (waiting up to 10 s); fails when none shows.
typed_completion() {
    local shown=
    focus "$1"
    click "$1" 400 400
    xdotool mousemove --window "$1" 234 148
    keys "$1" ctrl+e ctrl+1
    xdotool type --delay 50 "$2"
    for _ in $(seq 50); do
        shown=$(completion_window)
        [ -n "$shown" ] && break
        sleep 0.2
    done
    [ -n "$shown" ] && echo "$shown"
}

# completion_window: the id of the shown completion list, the one window
# 350 pixels wide; empty when there is none.
completion_window() {
    local w WIDTH HEIGHT X Y SCREEN WINDOW
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ "${WIDTH:-0}" = 350 ] && { echo "$w"; return 0; }
    done
}

# edit_print_box: in the window of loadbang_print.vylpat saved as ws, the
# print box (canvas 20, 100) moved right, which marks it unsaved.
edit_print_box() {
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    drag "$window" 94 169 194 169
    wait_for_title "$window" "*ws"
    shot "$window" edited
    painted edited 204 164 174 || fail "the print box did not move"
}

# restored_edit_shown: a launch without files reopens ws with that edit,
# marked unsaved, under the banner that says it was restored.
restored_edit_shown() {
    start
    window=$(window_named "*ws")
    sleep 1
    shot "$window" restored_edit
    # The banner, a pale yellow strip across the top of the canvas (blue
    # from 182 at its top to 147 at its bottom), moves the canvas down by
    # its height: the print box lies at window y 184 to 206.
    read -r r g b <<<"$(pixel restored_edit 38 71 | tr , ' ')" # left of its text
    [ "$r" -gt 200 ] && [ "$g" -gt 180 ] && [ "$b" -lt 185 ] && [ "$b" -lt "$g" ] ||
        fail "no banner over the restored patcher (pixel $r,$g,$b)"
    painted restored_edit 204 184 204 || fail "the moved print box is not where the edit left it"
    painted restored_edit 84 189 204 && fail "the print box is back where it was saved"
}

case $scenario in
completion_sections)
    # The product's completion list of a new object box: past the class
    # name it shows the arguments and attributes under headers with
    # disclosure triangles; a click on the closed Attributes triangle opens
    # it; Escape takes the list away and the box is made.  (The test build
    # gives "print" the reference information the product does not ship
    # yet.)
    printf '{"patcher": {"rect": [0, 0, 640, 480], "boxes": [], "lines": []}}' >"$home/completion.vylpat"
    start "$home/completion.vylpat"
    window=$(window_named completion)
    window_named "Vyl Console" >/dev/null
    sleep 1
    list=$(typed_completion "$window" "print ") || fail "no completion list after typing print and a blank"
    sleep 0.5
    shot "$list" sections
    # Rows of 20 pixels: Arguments (open, its one row), Attributes (closed).
    [ "$(inked sections 10 6 8 8)" -gt 10 ] || fail "no open triangle on the Arguments header"
    [ "$(inked sections 10 46 8 8)" -gt 10 ] || fail "no closed triangle on the Attributes header"
    [ "$(inked sections 23 0 150 20)" -gt 20 ] || fail "no Arguments title"
    [ "$(inked sections 23 40 150 20)" -gt 20 ] || fail "no Attributes title"
    [ "$(inked sections 30 60 200 40)" -eq 0 ] || fail "the closed Attributes shows rows"
    xdotool mousemove --window "$list" 13 50 click 1
    sleep 0.5
    shot "$list" opened
    [ "$(inked opened 30 60 200 40)" -gt 20 ] || fail "a click on the Attributes triangle did not open it"
    [ "$(inked opened 9 45 10 3)" -gt 3 ] || fail "the Attributes triangle does not point down"
    keys "$window" Escape
    for _ in $(seq 25); do
        [ -z "$(completion_window)" ] && break
        sleep 0.2
    done
    [ -z "$(completion_window)" ] || fail "Escape left the completion list"
    click "$window" 400 400
    grep -q "no such object" "$out" "$err" && fail "the typed print made no object"
    shot "$window" made
    painted made 254 144 154 || fail "no print box where it was typed"
    keys "$window" ctrl+e ctrl+s
    wait_for_title "$window" completion
    stop
    ;;
tree_and_table)
    # A data tree of a fixture folder and a sectioned table in a locked
    # patcher.  The tree: the root bold and centred, child1 red, child2
    # blue at half alpha, child3 right-aligned, no hidden folder, an open
    # button only where a folder holds something; opening, clicking and
    # closing the window post what the demonstration box says.  The table:
    # the pointer crossing three columns of a row is told to its model by
    # column; its header row tells nothing.
    fixture=$home/fixture/root
    mkdir -p "$fixture/child1/grand" "$fixture/child2" "$fixture/.hidden"
    : >"$fixture/child3"
    cat >"$home/lists.vylpat" <<PATCHER
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "tdefaultpath $fixture", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [300.0, 300.0, 300.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "jdatatreetest", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 20.0, 200.0, 200.0]}},
 {"box": {"id": "obj-3", "vylclass": "ttablehover", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [250.0, 20.0, 300.0, 120.0]}}], "lines": []}}
PATCHER
    start "$home/lists.vylpat"
    window=$(window_named lists)
    window_named "Vyl Console" >/dev/null # it opens after the patcher, in front
    sleep 1
    focus "$window"
    # The tree's box lies at window 54, 78 (the canvas starts right of the
    # 34-pixel left toolbar, below the 24-pixel menu bar and the 34-pixel
    # top toolbar); rows of 20 pixels, indented by 24 per level, the open
    # buttons in the indent.
    wait_until_inked "$window" closed 130 78 72 20 || fail "no tree in the box"
    click_then "$window" 65 88 "openclose callback for root \(1\)\$" || fail "the root did not open"
    wait_until_inked "$window" open 102 98 60 20 || fail "no child1 under the open root"
    click_then "$window" 90 108 "openclose callback for child1 \(1\)\$" || fail "opening child1 posted nothing"
    click_then "$window" 114 108 "click callback for child1 \([0-9]+ [0-9]+\)\$" || fail "clicking child1 posted nothing"
    focus "$window"
    xdotool mousemove --window "$window" 434 434
    sleep 0.3
    shot "$window" tree
    # Rows: root 78, child1 98, grand 118, child2 138, child3 158.
    [ "$(inked tree 130 78 72 20)" -gt 10 ] || fail "no root title in the middle"
    [ "$(inked tree 78 78 50 20)$(inked tree 204 78 50 20)" = 00 ] || fail "the root title is not centred"
    [ "$(count_where tree 102 98 150 20 "r>0.7&&g<0.35&&b<0.35")" -gt 5 ] || fail "child1 is not red"
    [ "$(count_where tree 102 138 150 20 "b>0.8&&r<0.75")" -gt 5 ] || fail "child2 is not blue"
    [ "$(count_where tree 102 138 150 20 "r<0.35")" -eq 0 ] || fail "child2 is not at half alpha"
    [ "$(inked tree 102 158 80 20)" -eq 0 ] && [ "$(inked tree 184 158 70 20)" -gt 10 ] ||
        fail "child3 is not right-aligned"
    [ "$(inked tree 78 178 176 60)" -eq 0 ] || fail "a row below child3 (the hidden folder?)"
    [ "$(count_where tree 84 102 12 12 "(r+g+b)/3<0.6")" -gt 20 ] || fail "child1 has no open button"
    [ "$(count_where tree 84 142 12 12 "(r+g+b)/3<0.6")" -eq 0 ] || fail "child2 (empty) has an open button"
    # The table's box lies at window 284, 78: the column header, the
    # section's header row, then the rows; columns 100 pixels wide.
    hovered() { grep -c "^ttablehover: " "$out"; }
    focus "$window"
    for x in 294 334 374 414 454 494 534 574; do
        xdotool mousemove --window "$window" $x 134
        sleep 0.15
    done
    xdotool mousemove --window "$window" 634 134
    wait_for_match "$out" "^ttablehover: exit " 100
    sequence=$(grep "^ttablehover: " "$out" | uniq | sed 's/^ttablehover: //' | tr '\n' ',')
    [ "$sequence" = "enter H 0 1,move H 0 1,move H 0 2,move H 0 3,exit H 0 1," ] ||
        fail "the row's hover notices were $sequence"
    before=$(hovered)
    xdotool mousemove --window "$window" 334 114
    sleep 0.15
    xdotool mousemove --window "$window" 484 114
    sleep 0.15
    xdotool mousemove --window "$window" 634 234
    sleep 0.3
    [ "$(hovered)" = "$before" ] || fail "the header row told of the pointer"
    # Closing the window frees every item object, and those below the root
    # tell the box.
    keys "$window" ctrl+w
    gone "$window" || fail "the window did not close"
    freed() { grep -cx "jdatatreeitem: freeing jdatatreeitem (callback from Component)" "$out"; }
    for _ in $(seq 50); do
        [ "$(freed)" -ge 5 ] && break
        sleep 0.1
    done
    sleep 0.3
    [ "$(freed)" = 5 ] || fail "$(freed) freeing lines for 5 items"
    for name in child1 grand child2 child3; do
        [ "$(grep -cx "jdatatreetest: jdatatreetest: free called for $name" "$out")" = 1 ] ||
            fail "no one free line for $name"
    done
    grep -q "free called for root" "$out" && fail "the box was told of the root"
    stop
    ;;
loadbang_print)
    # The product on a small patcher: its window shows both boxes at their
    # places and the cord between them; the loadbang has printed.
    start "$here/loadbang_print.vylpat"
    window=$(window_named loadbang_print)
    shot_once_painted "$window" loadbang_print 129 129
    # The toolbars' icons may reach the screen in a later paint.
    [ -n "${VYL_E2E_UPDATE_REFS:-}" ] || shot_until "$window" loadbang_print differs_little loadbang_print || true
    # The canvas starts right of the 34-pixel left toolbar, below the
    # 24-pixel menu bar and the 34-pixel top toolbar: a box's canvas
    # rectangle x, y, 80, 22 lies at x + 34, y + 58 in the window.
    background=$(pixel loadbang_print 334 334)
    for place in "129 129" "129 169"; do
        read -r x y <<<"$place"
        differs "$(pixel loadbang_print "$x" "$y")" "$background" || fail "no box at $x $y"
    done
    for place in "139 129" "94 114" "94 144"; do
        read -r x y <<<"$place"
        differs "$(pixel loadbang_print "$x" "$y")" "$background" && fail "something painted at $x $y, outside the boxes"
    done
    cord=no
    for x in 60 61 62 63 64 65 66; do
        differs "$(pixel loadbang_print "$x" 149)" "$background" && cord=yes
    done
    [ $cord = yes ] || fail "no cord between the boxes"
    matches_reference loadbang_print
    grep -qx "print: bang" "$out" || fail "standard output lacks print: bang"
    stop
    ;;
road)
    # The test build on a patcher of a clickable "tui" and a "print": a
    # person types an expression box between them, connects the three,
    # runs it, looks at the Console, moves a box and takes it back, saves,
    # closes with and without the question, quits, and opens it again.
    cp "$here/road.vylpat" "$home/road.vylpat"
    start "$home/road.vylpat"
    window=$(window_named road)
    console=$(window_named "Vyl Console") # it opens after the patcher, in front
    sleep 1 # the first paint
    # A click on the empty canvas gives it the keyboard. Canvas point x, y
    # lies at x + 34, y + 58 in the window.
    focus "$window"
    click "$window" 400 400
    xdotool mousemove --window "$window" 234 148
    keys "$window" ctrl+e ctrl+1
    shot "$window" new_box
    painted new_box 284 148 168 || fail "no new box at canvas 200 90"
    xdotool type --delay 50 "expr 2+3"
    keys "$window" Return
    grep -q "no such object" "$out" "$err" && fail "the typed box made no object"
    # The tui's outlet to the expr's inlet, the expr's outlet to the print's.
    drag "$window" 63 116 243 150
    drag "$window" 243 169 63 220
    shot "$window" connected
    painted connected 154 120 146 || fail "no cord from the tui to the expr box"
    painted connected 154 172 216 || fail "no cord from the expr box to the print"
    keys "$window" ctrl+e
    click "$window" 74 98
    wait_for_line "$out" "print: 5" || fail "clicking the tui printed no print: 5"
    # The Console comes forward with the line.
    keys "$window" ctrl+m
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$console" ] && break
        sleep 0.1
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$console" ] || fail "the Console is not the active window"
    shot_until "$console" road_console differs_little road_console || matches_reference road_console
    # A move marks the patcher unsaved; undo takes it back.  Each shot is
    # taken again until it shows the step: the window paints at its next
    # frame.
    keys "$window" ctrl+e
    drag "$window" 94 230 134 230
    shot_until "$window" moved painted moved 164 224 234 || fail "the print box did not move"
    wait_for_title "$window" "*road"
    keys "$window" ctrl+z ctrl+shift+z
    shot_until "$window" redone painted redone 164 224 234 || fail "redo did not move the print box again"
    keys "$window" ctrl+z
    back_in_place() { ! painted undone 164 224 234 && painted undone 64 224 234; }
    shot_until "$window" undone back_in_place || fail "undo did not bring the print box back"
    click "$window" 400 400
    keys "$window" ctrl+e ctrl+s
    wait_for_title "$window" road
    sleep 0.5
    shot "$window" saved
    cp "$home/road.vylpat" "$home/saved.vylpat"
    python3 "$here/read_road.py" "$home/saved.vylpat" || fail "the saved file lacks what was made"
    # Closing with unsaved edits asks; Cancel keeps the window, Don't Save
    # closes it and leaves the file as it was.
    keys "$window" ctrl+e
    drag "$window" 94 230 134 230
    wait_for_title "$window" "*road"
    question="Save changes to road.vylpat before closing?"
    keys "$window" ctrl+w
    alert=$(window_named "$question")
    keys "$alert" Escape
    gone "$alert" || fail "Cancel left the question open"
    xdotool getwindowname "$window" >/dev/null 2>&1 || fail "Cancel closed the window"
    keys "$window" ctrl+w
    alert=$(window_named "$question")
    dont_save "$alert"
    gone "$window" || fail "Don't Save did not close the window"
    cmp -s "$home/road.vylpat" "$home/saved.vylpat" || fail "Don't Save changed the file"
    quit_from "$console"
    # Opened again, the patcher looks as it did when it was saved.
    start "$home/road.vylpat"
    window=$(window_named road)
    console=$(window_named "Vyl Console")
    sleep 1
    focus "$window" # the Console opens after it; an inactive menu bar is greyed
    sleep 0.5
    shot "$window" reopened
    alike reopened saved || { cp "$home/reopened.png" "$refs/road_reopened.failed.png"; fail "the reopened window differs from the saved one"; }
    quit_from "$window"
    ;;
start)
    # The product alone shows the Console; a new patcher is "Untitled1";
    # quitting asks nothing, as nothing was edited.
    new_patcher_at_start
    quit_from "$untitled"
    ;;
subpatcher_save)
    # Ctrl+S in a subpatcher's window saves the document it is part of,
    # whole; once that window is closed, saving from the main window
    # still works.
    whole=$(python3 "$here/outline.py" "$here/with_sub.vylpat")
    with_sub_opened
    keys "$sub" ctrl+s
    sleep 0.5
    has_outline "$home/with_sub.vylpat" <<<"$whole"
    keys "$sub" ctrl+w
    hidden "$sub" || fail "Ctrl+W left the subpatcher's window open"
    click "$window" 400 400
    keys "$window" ctrl+s
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "saving after the subpatcher's window closed ended the process"
    has_outline "$home/with_sub.vylpat" <<<"$whole"
    quit_from "$window"
    ;;
undo_deletes)
    # Deleting boxes with their cords and taking it back and forth while
    # the pointer moves over where the cord lay: the cords come and go
    # with their boxes, and nothing crashes.  Then 104 of a grid of 500
    # boxes with cords, deleted and brought back.
    cp "$here/loadbang_print.vylpat" "$home/two.vylpat"
    start "$home/two.vylpat"
    window=$(window_named two)
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    drag "$window" 44 104 164 194
    keys "$window" Delete
    for cycle in 1 2 3; do
        for key in ctrl+z ctrl+shift+z; do
            keys "$window" "$key"
            for x in 54 58 62 66 70 74 62; do
                xdotool mousemove --window "$window" "$x" 149
                sleep 0.05
            done
            sleep 0.3 # past the cords' fade
            for x in 56 60 64 68; do
                xdotool mousemove --window "$window" "$x" 149
                sleep 0.05
            done
        done
        kill -0 "$pid" 2>/dev/null || fail "undo and redo of the delete ended the process (cycle $cycle)"
    done
    keys "$window" ctrl+z
    shot "$window" undeleted
    painted undeleted 63 134 164 || fail "undo did not bring the cord back"
    abandon
    python3 - "$home/grid.vylpat" <<'GRID'
import json, sys
boxes, lines = [], []
for k in range(500):
    row, column = divmod(k, 25)
    boxes.append({"box": {"id": f"obj-{k}", "vylclass": "newobj", "text": "t b", "numinlets": 1, "numoutlets": 1,
                          "patching_rect": [5.0 + 25 * column, 5.0 + 23 * row, 20.0, 20.0]}})
    if row:
        lines.append({"patchline": {"source": [f"obj-{k - 25}", 0], "destination": [f"obj-{k}", 0]}})
json.dump({"patcher": {"rect": [50, 50, 700, 560], "boxes": boxes, "lines": lines}}, open(sys.argv[1], "w"))
GRID
    start "$home/grid.vylpat"
    window=$(window_named grid)
    sleep 1
    focus "$window"
    keys "$window" ctrl+e
    # Eight columns of thirteen rows: canvas 0 0 to 200 298.
    drag "$window" 36 60 236 356
    keys "$window" Delete ctrl+z
    for x in 64 94 124 154 184; do
        xdotool mousemove --window "$window" "$x" 234
        sleep 0.1
    done
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "undoing the delete of 104 boxes ended the process"
    abandon
    ;;
quit_modified)
    # Quitting with unsaved changes asks first, the Console still open:
    # Cancel leaves every window as it was; Don't Save ends the run within
    # 2 s, the file as it was; Save writes the file, then ends the run.
    edited q
    console=$(window_named "Vyl Console")
    cp "$home/q.vylpat" "$home/before.vylpat"
    question="Save changes to q.vylpat before closing?"
    keys "$window" ctrl+q
    alert=$(window_named "$question")
    xdotool search --onlyvisible --name "^Vyl Console\$" | grep -qx "$console" || fail "the Console closed before the question"
    keys "$alert" Escape
    gone "$alert" || fail "Cancel left the question open"
    kill -0 "$pid" 2>/dev/null || fail "Cancel ended the run"
    for shown in "$window" "$console"; do
        xdotool search --onlyvisible --name . | grep -qx "$shown" || fail "Cancel left window $shown closed"
    done
    [ "$(title_of "$window")" = "*q" ] || fail "Cancel changed the title to $(title_of "$window")"
    keys "$window" ctrl+q
    alert=$(window_named "$question")
    keys "$alert" ctrl+d
    quits 2
    cmp -s "$home/q.vylpat" "$home/before.vylpat" || fail "Don't Save changed the file"
    edited q
    keys "$window" ctrl+q
    alert=$(window_named "$question")
    keys "$alert" Return
    quits 2
    cmp -s "$home/q.vylpat" "$home/before.vylpat" && fail "Save left the file as it was"
    python3 -c 'import json,sys; b=[e["box"] for e in json.load(open(sys.argv[1]))["patcher"]["boxes"]]; sys.exit(b[1]["patching_rect"][0] < 100)' \
        "$home/q.vylpat" || fail "the saved print box is not where it was moved"
    ;;
close_question)
    # The question about unsaved changes shows which button has the
    # keyboard: Save at first; Tab moves the ring to Cancel, then to Don't
    # Save, and Space presses it.  Ctrl+D is Don't Save.
    edited c
    cp "$here/loadbang_print.vylpat" "$home/before.vylpat"
    question="Save changes to c.vylpat before closing?"
    keys "$window" ctrl+w
    alert=$(window_named "$question")
    sleep 0.5
    shot "$alert" ring_save
    ring_on ring_save 40 75 || fail "no focus ring on Save"
    ring_on ring_save 115 85 && fail "a focus ring on Cancel before Tab"
    keys "$alert" Tab
    shot "$alert" ring_cancel
    ring_on ring_cancel 115 85 || fail "Tab put no focus ring on Cancel"
    ring_on ring_cancel 40 75 && fail "the focus ring stayed on Save after Tab"
    keys "$alert" Tab
    shot "$alert" ring_dont_save
    ring_on ring_dont_save 200 110 || fail "Tab put no focus ring on Don't Save"
    keys "$alert" space
    gone "$window" || fail "Space on Don't Save did not close the window"
    cmp -s "$home/c.vylpat" "$home/before.vylpat" || fail "Don't Save changed the file"
    abandon
    edited c
    keys "$window" ctrl+w
    alert=$(window_named "$question")
    keys "$alert" ctrl+d
    gone "$window" || fail "Ctrl+D did not close the window"
    cmp -s "$home/c.vylpat" "$home/before.vylpat" || fail "Ctrl+D changed the file"
    abandon
    ;;
reopen_rect)
    # A document opened and saved five times keeps its "rect", and its
    # canvas shows exactly there: the window (with its 24-pixel menu bar,
    # the 34-pixel top toolbar and the left and bottom ones) at rect
    # x - 34, y - 58 inside the window manager's frame.
    python3 - "$here/loadbang_print.vylpat" "$home/r.vylpat" <<'RECT'
import json, sys
document = json.load(open(sys.argv[1]))
document["patcher"]["rect"] = [100, 100, 640, 480]
json.dump(document, open(sys.argv[2], "w"))
RECT
    for time in 1 2 3 4 5; do
        start "$home/r.vylpat"
        window=$(window_named r)
        sleep 1
        placed_at "$window" "66 42 674 572" || fail "opening $time: the window is at $(geometry "$window"), not at 66 42 674 572"
        focus "$window"
        click "$window" 300 300
        keys "$window" ctrl+e ctrl+e ctrl+s # a save of the unedited document
        sleep 0.5
        rect=$(python3 -c 'import json,sys; print(*json.load(open(sys.argv[1]))["patcher"]["rect"])' "$home/r.vylpat")
        [ "$rect" = "100.0 100.0 640.0 480.0" ] || fail "save $time wrote the rect $rect"
        stop
        rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" # no workspace reopens it
    done
    ;;
cords)
    # Cords end where they are dropped or nowhere.  The loadbang's bang to
    # the right inlet of "+ 1" is refused, and the console says why; a drop
    # on the body of "+ 1", which takes no more from the loadbang, makes
    # nothing (no cord to the "print count" nearby); "+ 1" to the right
    # inlet of "+ 5" ends on that inlet; the loadbang's cord to "print
    # count" dragged by its end onto the refusing inlet stays where it was.
    # Canvas point x, y lies at x + 34, y + 58 in the window.
    cp "$here/cords.patcher" "$home/cords.vylpat" # two cords from one outlet: kept out of the write round trip, which cannot keep their order yet
    start "$home/cords.vylpat"
    window=$(window_named cords)
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    drag "$window" 62 98 286 160
    wait_for_line "$out" "loadbang: can't connect (loadbang) to (+)" || fail "the refused cord said nothing"
    drag "$window" 62 98 264 167
    drag "$window" 242 180 286 260
    click "$window" 63 129   # selects the loadbang's cord to "print count"
    drag "$window" 63 151 286 160
    keys "$window" ctrl+s
    sleep 0.5
    has_outline "$home/cords.vylpat" <<'OUTLINE'
loadbang
print count
+ 1
+ 5
cord + 1 0 -> + 5 1
cord loadbang 0 -> + 1 0
cord loadbang 0 -> print count 0
OUTLINE
    stop
    ;;
typing)
    # Typing boxes: Ctrl+1 while a box is typed makes the next box (it
    # types no "1"), Escape ends the typing (a letter after it types
    # nothing into the box), and Ctrl+S while a box is typed saves it as
    # typed.  (A class whose page lists no arguments or attributes: past
    # its name no completion list shows, whose Escape would take the list
    # away first.)
    new_patcher_at_start
    focus "$untitled"
    click "$untitled" 300 300
    xdotool mousemove --window "$untitled" 100 100
    keys "$untitled" ctrl+1
    xdotool type --delay 40 "unpack a"
    xdotool mousemove --window "$untitled" 100 200
    keys "$untitled" ctrl+1
    xdotool type --delay 40 "unpack b"
    keys "$untitled" Escape
    xdotool type --delay 40 "x" # no longer typed into the box
    xdotool mousemove --window "$untitled" 100 300
    keys "$untitled" ctrl+1
    xdotool type --delay 40 "unpack c"
    keys "$untitled" ctrl+s
    save_as_in_panel typed
    has_outline "$home/typed.vylpat" <<'OUTLINE'
unpack c
unpack b
unpack a
OUTLINE
    quit_from "$untitled"
    ;;
typed_history)
    # The class names typed into object boxes are kept from one run to the
    # next: after typing hz_beta, then hz_alpha, the preferences folder's
    # "userhistory.vylpref" holds them newest first once the program has
    # quit.
    new_patcher_at_start
    focus "$untitled"
    click "$untitled" 300 300
    xdotool mousemove --window "$untitled" 100 100
    keys "$untitled" ctrl+1
    xdotool type --delay 40 "hz_beta"
    xdotool mousemove --window "$untitled" 100 200
    keys "$untitled" ctrl+1
    xdotool type --delay 40 "hz_alpha"
    xdotool mousemove --window "$untitled" 100 300
    keys "$untitled" ctrl+1
    keys "$untitled" Escape
    keys "$untitled" ctrl+s
    save_as_in_panel history
    quit_from "$untitled"
    history=$(find "$XDG_CONFIG_HOME" -name userhistory.vylpref | head -1)
    [ -n "$history" ] || fail "no userhistory.vylpref in the preferences folder"
    order=$(grep -oE 'hz_(alpha|beta)' "$history" | tr '\n' ' ')
    [ "$order" = "hz_alpha hz_beta " ] || fail "the history holds \"$order\", not hz_alpha then hz_beta"
    ;;
key_shortcuts)
    # In a locked patcher the "key" object hears the keys typed on the
    # canvas, but not the shortcuts that run commands (Ctrl+E, Ctrl+S).
    cp "$here/keys.patcher" "$home/k.vylpat"
    start "$home/k.vylpat"
    window=$(window_named k)
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" a
    wait_for_line "$out" "print: 97" || fail "the key object did not hear a"
    keys "$window" ctrl+e ctrl+e ctrl+s b
    wait_for_line "$out" "print: 98" || fail "the key object did not hear b"
    [ "$(grep -c '^print: ' "$out")" = 2 ] || fail "the key object heard the shortcuts: $(grep '^print: ' "$out" | tr '\n' ' ')"
    stop
    ;;
key_mapping)
    # In key mapping mode (a "mappings" box switched it on at load) Tab
    # gives the parameter's box the learning focus and a key pressed maps
    # it; after Escape ends the mode, that key toggles the parameter.
    with_paramvalue
    cp "$here/key_mapping.patcher" "$home/m.vylpat"
    start "$home/m.vylpat"
    window=$(window_named m)
    focus "$window"
    keys "$window" Tab q Escape
    keys "$window" q
    wait_for_line "$out" "gain: 1.000000" || fail "the key learnt in mapping mode did not toggle the parameter"
    keys "$window" w
    keys "$window" q
    wait_for_line "$out" "gain: 0.000000" || fail "the mapped key did not toggle the parameter back"
    [ "$(grep -c '^gain: ' "$out")" = 2 ] || fail "another key drove the parameter: $(grep '^gain: ' "$out" | tr '\n' ' ')"
    # The mapping is an edit of the patcher: saved, it is in the document.
    # Under the sanitizers on a loaded machine the first Ctrl+S can come
    # before the window takes keys again: it is sent once more if no save
    # came in 5 s.
    saved_until_it_has '"srcname" : "0.modifiers.[0-9]*.code.key"' ||
        fail "the saved patcher lacks the key mapping"
    stop
    ;;
mappings_window)
    # Double-clicking a "mappings" box opens the Mappings window of its
    # patcher on the MIDI tab; a source typed into the Source cell is one
    # undoable edit of the patcher, and the edited row stays selected; on
    # the Keyboard tab a key mapping's curve settings are greyed.
    with_paramvalue
    cp "$here/mappings_window.patcher" "$home/m.vylpat"
    start "$home/m.vylpat"
    window=$(window_named m)
    sleep 1
    focus "$window"
    xdotool mousemove --window "$window" 274 169 click --repeat 2 --delay 80 1
    mappings=$(window_named "Mappings in m")
    xdotool mousemove --window "$mappings" 300 400
    shot_until "$mappings" mappings_window_open differs_little mappings_window_open ||
        matches_reference mappings_window_open
    # The Source cell of the MIDI row: edited in place.
    focus "$mappings"
    xdotool mousemove --window "$mappings" 60 60 click --repeat 2 --delay 80 1
    sleep 0.5
    xdotool type --delay 50 "CC#7/1"
    keys "$mappings" Return
    # The edited row, shown with its new source and selected again.
    cp "$refs/mappings_window_edited.png" "$home/mappings_window_edited_ref.png"
    shot_until "$mappings" mappings_window_edited same_region mappings_window_edited mappings_window_edited_ref \
        0 51 0 51 600 19 || fail "the edited row does not show CC#7/1 selected"
    saved_until_it_has '"srcname" : "7.ctrl.0.chan.midi"' || fail "the typed source is not the mapping's"
    # The edit is the document's only step: an undo sent again undoes nothing more.
    saved_until_it_has '"srcname" : "9.ctrl.0.chan.midi"' ctrl+z ctrl+s ||
        fail "one undo does not bring the old source back"
    # The Keyboard tab: the key mapping's Exponent, Steps and Relative Mode
    # are grey beside its black Min.
    click "$mappings" 450 15
    xdotool mousemove --window "$mappings" 300 400
    shot_until "$mappings" mappings_window_keys differs_little mappings_window_keys ||
        matches_reference mappings_window_keys
    has_ink mappings_window_keys 154 54 42 12 || fail "the key mapping's Min. is not shown in black"
    for cell in "254 54 42 12" "304 54 32 12" "356 54 48 12"; do
        # shellcheck disable=SC2086 # the cell's rectangle
        ! has_ink mappings_window_keys $cell || fail "a curve setting of the key mapping is not grey ($cell)"
    done
    stop
    ;;
select_all)
    # Select All selects every box of an unlocked patcher, from the key
    # (Ctrl+A) and from the Edit menu: Delete after it leaves none.
    cp "$here/loadbang_print.vylpat" "$home/s.vylpat"
    start "$home/s.vylpat"
    window=$(window_named s)
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e ctrl+a Delete ctrl+s
    sleep 0.5
    has_outline "$home/s.vylpat" </dev/null
    keys "$window" ctrl+z ctrl+s
    sleep 0.5
    has_outline "$home/s.vylpat" <<<"$(python3 "$here/outline.py" "$here/loadbang_print.vylpat")"
    click "$window" 400 400
    menu_item "$window" 62 "Select"
    keys "$window" Delete ctrl+s
    sleep 0.5
    has_outline "$home/s.vylpat" </dev/null
    stop
    ;;
menus)
    # The menus of a patcher window: the drop-down of a chosen item leaves
    # the window at once, with no pointer move to repaint it; Select All
    # from the Edit menu selects (Delete then leaves no box); Arrange >
    # Snap to Grid puts a box dragged by the mouse on the 15 by 15 grid.
    cp "$here/loadbang_print.vylpat" "$home/m.vylpat"
    start "$home/m.vylpat"
    window=$(window_named m)
    sleep 1
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    shot "$window" menus_before
    background=$(pixel menus_before 150 200)
    menu_item "$window" 62 "Select"
    shot "$window" menus_chosen # the pointer has stayed on the menu's title
    differs "$(pixel menus_chosen 150 200)" "$background" && fail "the drop-down stayed painted over the canvas"
    keys "$window" Delete ctrl+s
    sleep 0.5
    has_outline "$home/m.vylpat" </dev/null
    keys "$window" ctrl+z
    click "$window" 400 400
    menu_item "$window" 348 "Snap"
    drag "$window" 84 129 107 152 # the loadbang, canvas (20, 60), by (23, 23)
    keys "$window" ctrl+s
    sleep 0.5
    rect=$(python3 -c "import json, sys; d = json.load(open(sys.argv[1]))
print(*[b['box']['patching_rect'][:2] for b in d['patcher']['boxes'] if b['box']['text'] == 'loadbang'][0])" "$home/m.vylpat")
    [ "$rect" = "45.0 90.0" ] || fail "the dragged box lies at $rect, not on the grid at 45 90" # (43, 83) snapped
    stop
    ;;
placeholder)
    # A box whose text makes no object reads: its text dark on its pale
    # fill (contrast at least 4.5 to 1).  Double-clicking its row in the
    # Console brings its patcher forward with the box selected.
    new_patcher_at_start
    focus "$untitled"
    click "$untitled" 300 300
    type_box "$untitled" 100 100 "prnt hello"
    click "$untitled" 300 300
    shot "$untitled" placeholder
    ratio=$(python3 "$here/contrast.py" "$home/placeholder.png" 105 106 50 12)
    python3 -c "import sys; sys.exit(float(sys.argv[1]) < 4.5)" "$ratio" ||
        fail "the placeholder's text has a contrast of $ratio to 1"
    focus "$console"
    sleep 0.5
    shot "$console" console_rows
    # The error's row: the first with the error colour (pink) at x 300.
    row=$(for y in $(seq 26 2 300); do
        read -r r g b <<<"$(pixel console_rows 300 "$y" | tr , ' ')"
        [ "$r" -gt 230 ] && [ "$g" -lt 225 ] && { echo "$y"; break; }
    done)
    [ -n "$row" ] || fail "no error row in the Console"
    xdotool mousemove --window "$console" 100 $((row + 4)) click --repeat 2 --delay 80 1
    for _ in $(seq 30); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$untitled" ] && break
        sleep 0.1
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$untitled" ] || fail "the patcher did not come forward"
    sleep 0.8 # past the highlight's fade
    shot "$untitled" revealed
    blue=$(convert "$home/revealed.png" -crop 80x34+94+94 -fx "(b>r+0.2 && b>g+0.05) ? 1 : 0" \
        -format "%[fx:round(mean*w*h)]" info:)
    [ "${blue:-0}" -gt 40 ] || fail "the box is not selected"
    abandon
    ;;
subpatcher_parts)
    # An inlet box in a subpatcher shows: a box of the patcher's object
    # background with its triangle and number, unlike the canvas around it.
    # A "p foo" typed into a patcher opens its empty, unlocked window.
    with_sub_opened
    sleep 0.5
    shot "$sub" inlet_box
    # The inlet box lies at canvas 20 20, 30 by 30.
    canvas=$(pixel inlet_box 200 200)
    differs "$(pixel inlet_box 59 84)" "$canvas" || fail "the inlet box looks like the canvas around it"
    differs "$(pixel inlet_box 69 102)" "$(pixel inlet_box 59 84)" || fail "the inlet box shows no triangle"
    keys "$sub" ctrl+w
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e
    type_box "$window" 334 134 "p foo"
    foo=$(window_named "[foo]")
    [ -n "$foo" ] || fail "typing p foo opened no window"
    abandon
    ;;
console_start)
    # The Console shows the start-up's own posts as it opens: here that no
    # audio engine library is installed, among the first rows, below the
    # 34-pixel toolbar with the search field.
    start
    console=$(window_named "Vyl Console")
    sleep 1
    shot "$console" console_start
    text=$(convert "$home/console_start.png" -crop 300x14+4+62 -fx "(r+g+b < 1.2) ? 1 : 0" \
        -format "%[fx:round(mean*w*h)]" info:)
    [ "${text:-0}" -gt 30 ] || fail "the Console's first row is empty"
    grep -qxF "unable to create bundle for audio lib!" "$out" || fail "the start-up posted nothing"
    stop
    ;;
console_search)
    # The Console's search field filters its rows as each key is typed: of
    # the start-up's two posts, "bundle" keeps only the second, which moves
    # up to the first row; the field's clear button shows both again.
    start
    console=$(window_named "Vyl Console")
    second_row() { has_ink console_search 4 84 300 14; }
    shot_until "$console" console_search second_row || fail "the Console shows no second row"
    filtered() { ! has_ink console_search 4 84 300 14 && has_ink console_search 4 62 300 14; }
    # A loaded machine loses a click or keys now and then: the field is
    # clicked again and its text typed over.
    for _attempt in 1 2 3; do
        focus "$console"
        click "$console" 100 40
        xdotool key ctrl+a
        xdotool type --delay 80 bundle
        shot_until "$console" console_search filtered && break
    done
    filtered || fail "typing in the search field left the rows unfiltered"
    click "$console" 188 41 # the clear button at the field's right end
    shot_until "$console" console_search second_row || fail "the clear button did not show every row again"
    stop
    ;;
first_patch)
    # A new user's first patch, as one story: vyl with no file, Ctrl+N (a
    # new patcher opens ready for editing), three boxes typed with Ctrl+1
    # at the pointer, two cords dragged from outlet to inlet, Ctrl+S, a
    # name typed in the save panel and Return, Ctrl+W.  The file opened by
    # vyl then prints "out: 42", shows the three boxes, and Ctrl+Q ends
    # the run with status 0.
    new_patcher_at_start
    focus "$untitled"
    click "$untitled" 400 400
    type_box "$untitled" 100 100 loadbang
    type_box "$untitled" 100 180 "expr 2*21"
    type_box "$untitled" 100 260 "print out"
    click "$untitled" 400 400
    drag "$untitled" 107 121 108 182 # the loadbang's outlet to the expr's inlet
    drag "$untitled" 107 201 108 262 # the expr's outlet to the print's inlet
    keys "$untitled" ctrl+s
    save_as_in_panel first
    wait_for_title "$untitled" first
    keys "$untitled" ctrl+w
    gone "$untitled" || fail "Ctrl+W left the patcher open"
    # The boxes and cords, in any order.
    [ "$(python3 "$here/outline.py" "$home/first.vylpat" | sort)" = "$(sort <<'OUTLINE'
loadbang
expr 2*21
print out
cord loadbang 0 -> expr 2*21 0
cord expr 2*21 0 -> print out 0
OUTLINE
)" ] || fail "first.vylpat holds $(python3 "$here/outline.py" "$home/first.vylpat")"
    quit_from "$console"
    start "$home/first.vylpat"
    window=$(window_named first)
    wait_for_line "$out" "out: 42" || fail "the saved patch did not print out: 42"
    shot_once_painted "$window" first_patch 104 111
    background=$(pixel first_patch 400 400)
    for y in 111 191 271; do # inside each box, where it was typed
        differs "$(pixel first_patch 104 "$y")" "$background" || fail "no box at window point 104 $y"
    done
    quit_from "$window"
    ;;
save_new)
    # A new patcher saved the first time: the save panel opens, Cancel
    # leaves everything as it was, a name typed without a suffix is
    # written with ".vylpat" and the window takes the name (without the
    # suffix).  Save As, the Console's Save and the close question's Save
    # open the panel too.
    new_patcher_at_start
    keys "$untitled" ctrl+s
    cancel_panel
    [ "$(title_of "$untitled")" = Untitled1 ] || fail "Cancel changed the title to $(title_of "$untitled")"
    ls "$home"/*.vylpat >/dev/null 2>&1 && fail "Cancel wrote a file"
    keys "$untitled" ctrl+s
    save_as_in_panel first
    [ -f "$home/first.vylpat" ] || fail "no first.vylpat after the save"
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))["patcher"]' "$home/first.vylpat" ||
        fail "first.vylpat holds no patcher"
    wait_for_title "$untitled" first
    keys "$untitled" ctrl+shift+s
    cancel_panel
    keys "$console" ctrl+s
    cancel_panel
    second=$(new_untitled "$console" Untitled2)
    focus "$second"
    click "$second" 300 300
    keys "$second" ctrl+e
    type_box "$second" 100 100 print
    wait_for_title "$second" "*Untitled2"
    keys "$second" ctrl+w
    alert=$(window_named "Save changes to Untitled2 before closing?")
    keys "$alert" Return
    save_as_in_panel second
    gone "$second" || fail "the saved Untitled2 stays open"
    grep -q '"text" : "print"' "$home/second.vylpat" || fail "second.vylpat lacks the typed box"
    quit_from "$console"
    ;;
workspace)
    # A window open at quit reopens exactly at its rectangle (not a menu
    # bar lower and shorter, nor a title bar lower) on the next launch,
    # which names no file; after a run that was killed the windows come
    # back the same way, as crash recovery.
    cp "$here/loadbang_print.vylpat" "$home/ws.vylpat"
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
        placed_at "$window" "$placed" || fail "$run: the window is at $(geometry "$window"), not at $placed"
        grep -qx "print: bang" "$out" || fail "$run: the patcher did not load"
        if [ $run = reopened ]; then
            # The workspace is written from the queue: under load the last
            # write may still hold the window as first shown, before the
            # window manager framed it.
            sleep 3
            kill -KILL "$pid"
            wait "$pid" 2>/dev/null
            pid=
        fi
    done
    # An edit left unsaved by a killed run comes back, marked unsaved, with
    # the banner that says so.
    edit_print_box
    sleep 3 # the workspace is written from the queue, after the edit
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=
    restored_edit_shown
    # (Quitting now would ask whether to save the edit; the run is ended.)
    ;;
signal_keeps_edits)
    # SIGTERM to a run with an unsaved edit asks nothing (a signal is not a
    # person): the run ends within 2 s with the signal's status, and the
    # next launch offers the edit back as after a crash.  The signal comes
    # as soon as the title says "unsaved", before the queue may have
    # written the edit's log.
    cp "$here/loadbang_print.vylpat" "$home/ws.vylpat"
    start "$home/ws.vylpat"
    window=$(window_named ws)
    sleep 1
    edit_print_box
    kill -TERM "$pid"
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running 2 s after SIGTERM"
    wait "$pid"
    status=$?
    pid=
    [ $status -eq 143 ] || fail "exit status $status, expected 143"
    [ "$(tail -n 1 "$err")" = "Vyl is quitting" ] || fail "standard error does not end with Vyl is quitting"
    restored_edit_shown
    ;;
*)
    # A scenario in a file of its own, run with the steps above.
    [ -f "$here/$scenario.scenario.sh" ] || { echo "unknown scenario $scenario"; exit 2; }
    # shellcheck source=/dev/null
    . "$here/$scenario.scenario.sh"
    ;;
esac
echo "ok ($scenario)"
