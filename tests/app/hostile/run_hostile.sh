#!/usr/bin/env bash
# Runs the built vyl, without a display and with a temporary home, on
# hostile files: entries of the wrong kind, boxes that ask for all memory,
# pipes, documents that use each other without end, doubled box ids, files
# of huge text, depth and coordinates, loads
# and cascades stopped by signals and more posts than the console keeps.  Each case
# checks what vyl posts and its exit status; a sanitizer's report makes the
# status non-zero, so a sanitizer build checks that nothing leaks or reads
# freed memory too.  The larger fixtures are written by the case itself.
#   run_hostile.sh VYL CASE
set -uo pipefail
unset DISPLAY WAYLAND_DISPLAY
vyl=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
run_seconds=280
# shellcheck source=../../support/run_cases.sh
. "$here/../../support/run_cases.sh"
work=$home/work
mkdir -p "$work"
cp "$here"/*.vylpat "$work"
cd "$work"

expect_count() { # count text
    local got
    got=$(grep -cF -- "$2" "$out")
    [ "$got" -eq "$1" ] || fail "standard output has $got lines of \"$2\", expected $1"
}

# box_entry ID TEXT: one box of a patcher file.
box_entry() { printf '{"box":{"id":"%s","vylclass":"newobj","text":"%s"}}' "$1" "$2"; }
line_entry() { printf '{"patchline":{"source":["%s",%d],"destination":["%s",%d]}}' "$1" "$2" "$3" "$4"; }

# fan_out LEVELS [LEAVES]: files fan_0 .. fan_LEVELS, each holding ten
# boxes of the next; the last holds LEAVES (ten) "t b".  Seven files of
# well under 1 KB ask for ten million patchers; four, the last with a
# thousand boxes, for a million boxes in 1,111 patchers.
fan_out() {
    local levels=$1 leaves=${2:-10} level child boxes k count
    for level in $(seq 0 "$levels"); do
        child="fan_$((level + 1))"
        count=10
        [ "$level" -eq "$levels" ] && child="t b" && count=$leaves
        boxes=""
        for k in $(seq "$count"); do
            boxes="$boxes${boxes:+,}$(box_entry "obj-$k" "$child")"
        done
        printf '{"patcher":{"boxes":[%s]}}\n' "$boxes" >"fan_$level.vylpat"
    done
}

# start_loading FILE: starts vyl on FILE in the background (its id in
# pid) and returns a second after its start-up has begun.
start_loading() {
    "$vyl" --headless --quit-after-load "$1" >"$out" 2>"$err" &
    pid=$!
    for _ in $(seq 300); do
        grep -qF "Vyl is starting" "$err" && break
        sleep 0.1
    done
    sleep 1
}

# elapsed_ms START: milliseconds since START (date +%s%N).
elapsed_ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

case $case_name in
saved_attributes)
    # A box's saved attributes that are a list, not a dictionary: named
    # once per box, the boxes are made, and the loadbang beside them prints.
    run --headless --quit-after-load saved_attributes.vylpat
    expect_status 0
    expect_out "obj-1 saved_object_attributes: saved entry is not a dictionary; ignored"
    expect_out "obj-2 saved_object_attributes: saved entry is not a dictionary; ignored"
    expect_count 1 "print: bang"
    ;;
carried_dictionary)
    # A dictionary under "replaced_args" is not put back as a list: its
    # pointer would outlive the dictionary that frees it.
    run --headless --quit-after-load carried_dictionary.vylpat
    expect_status 0
    expect_out "box obj-1: replaced_args k: saved entry is not a list of atoms; ignored"
    expect_count 1 "print: bang"
    if grep -qF "bad object" "$out" "$err"; then fail "a freed object was reached"; fi
    ;;
inspectees)
    # An inspector box whose dictionary names an object by its address is
    # not made (nothing is read there); the rest of the patcher loads.
    run --headless --quit-after-load inspectees.vylpat
    expect_status 0
    expect_out "inspector: inspectees are only accepted from the inspector window"
    expect_count 1 "print: bang"
    ;;
overflow)
    # A cord from a trigger to itself overflows the message stack: the
    # patcher is silenced and told once, and nothing of the guard is left
    # at the end of the run.  (Written here: the order its cords save in
    # is not yet stable, so it stays out of the round trip of the files.)
    printf '{"patcher":{"boxes":[%s,%s,%s,%s],"lines":[%s,%s,%s]}}\n' "$(box_entry obj-1 "t b b")" \
        "$(box_entry obj-2 loadbang)" "$(box_entry obj-3 loadbang)" "$(box_entry obj-4 print)" \
        "$(line_entry obj-1 0 obj-1 0)" "$(line_entry obj-2 0 obj-1 0)" "$(line_entry obj-3 0 obj-4 0)" >overflow.vylpat
    run --headless --quit-after-load overflow.vylpat
    expect_status 0
    expect_count 1 "stack overflow -- outlets are disabled until this message is cleared"
    expect_count 1 "print: bang"
    ;;
grab_outlets)
    # "grab 1000000000" would make a billion outlets: refused with the
    # bound, once, and the rest of the patcher runs.
    run --headless --quit-after-load grab_outlets.vylpat
    expect_status 0
    expect_count 1 "grab: 1000000000 outlets asked for, at most 1024"
    expect_count 1 "print: bang"
    ;;
fifo)
    # A pipe named on the command line, or by a "dict" box, is refused at
    # once instead of waiting for a writer.
    mkfifo pipe.vylpat pipe.json
    printf '{"patcher":{"boxes":[%s,%s,%s],"lines":[%s]}}\n' "$(box_entry obj-1 "dict d $work/pipe.json")" \
        "$(box_entry obj-2 loadbang)" "$(box_entry obj-3 print)" "$(line_entry obj-2 0 obj-3 0)" >dict_pipe.vylpat
    start=$(date +%s%N)
    timeout 20 "$vyl" --headless --quit-after-load pipe.vylpat dict_pipe.vylpat >"$out" 2>"$err"
    status=$?
    expect_status 0
    [ "$(elapsed_ms "$start")" -lt 10000 ] || fail "a pipe held the load"
    expect_err "Vyl: unable to open pipe.vylpat: not a regular file"
    expect_count 1 "print: bang"
    ;;
fan_out)
    # Seven small files that use each other ten times over, a million
    # patchers in all: the document stops at the bound on patchers made
    # from files, posts it once, and the application goes on to the next
    # file.  (One box in each last file keeps the sanitizer build quick.)
    fan_out 6 1
    run --headless --quit-after-load fan_0.vylpat grab_outlets.vylpat
    expect_status 0
    expect_count 1 "a document may make at most 10000 patchers from files; the rest are not loaded"
    expect_count 1 "print: bang"
    ;;
big_files)
    # A box of 1 MB of text, subpatchers nested 2,000 deep, a cord to a box
    # beyond the 32-bit coordinate range and a box 1e9 pixels wide: each
    # file loads and runs its loadbang; only the levels beyond the nesting
    # bound are refused, with a message.
    python3 "$here/big_files.py" .
    run --headless --quit-after-load long_text.vylpat deep.vylpat far_cord.vylpat wide_box.vylpat
    expect_status 0
    for name in long_text deep far_cord wide_box; do expect_count 1 "$name: bang"; done
    expect_out "subpatchers nested more than 64 deep: not read"
    ;;
doubled_id)
    # Two boxes saved with one id: the later takes the cords, and the
    # reader says so.  (Written here: its ids cannot survive a save.)
    printf '{"patcher":{"boxes":[%s,%s,%s],"lines":[%s]}}\n' "$(box_entry obj-1 loadbang)" "$(box_entry obj-2 print)" \
        "$(box_entry obj-1 "print other")" "$(line_entry obj-1 0 obj-2 0)" >doubled_id.vylpat
    run --headless --quit-after-load doubled_id.vylpat
    expect_status 0
    expect_count 1 "box id obj-1 is saved with more than one box: its 1 cord ends go to the last of them"
    ;;
odd_names)
    # Existing files whose names hold ':' or a backslash, or are decomposed
    # (form D), open as given; a name too long for a path says that it
    # cannot be opened.
    cp grab_outlets.vylpat "lon:don.vylpat"
    cp grab_outlets.vylpat 'back\slash.vylpat'
    cp grab_outlets.vylpat $'cafe\xcc\x81.vylpat'
    printf -v long 'a%.0s' $(seq 2100)
    run --headless --quit-after-load "lon:don.vylpat" 'back\slash.vylpat' $'cafe\xcc\x81.vylpat' "$long.vylpat"
    expect_status 0
    expect_count 3 "print: bang"
    expect_err "Vyl: unable to open aaaa"
    ;;
signal_during_load)
    # SIGTERM while a load that would take minutes runs: the load stops at
    # its next box and the run ends through the shutdown.
    fan_out 3 1000
    start_loading fan_0.vylpat
    kill -TERM "$pid"
    kill -TERM "$pid" # the same request twice, as "timeout" sends it
    signalled=$(date +%s%N)
    wait "$pid"
    status=$?
    expect_status 0
    [ "$(elapsed_ms "$signalled")" -lt 5000 ] || fail "the load went on $(elapsed_ms "$signalled") ms after SIGTERM"
    expect_err "Vyl is quitting"
    # The same under "timeout", which reports its own status.
    start=$(date +%s%N)
    timeout 3 "$vyl" --headless --quit-after-load fan_0.vylpat >"$out" 2>"$err"
    status=$?
    expect_status 124
    [ "$(elapsed_ms "$start")" -lt 8000 ] || fail "timeout 3 took $(elapsed_ms "$start") ms"
    ;;
second_signal)
    # A second SIGTERM ends the process at once, as for any command-line
    # program, while the first is still being served; one sent twice at
    # once is one request.
    fan_out 3 1000
    start_loading fan_0.vylpat
    kill -TERM "$pid"
    kill -TERM "$pid" # the same request twice, as "timeout" sends it
    sleep 1
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    [ "$status" -eq 143 ] || [ "$status" -eq 0 ] || fail "exit status $status, expected 143 (or 0 had the first signal won)"
    ;;
runaway)
    # A load bang that starts 2^40 bangs in one synchronous cascade (a
    # chain of "t b b", each firing the next twice) never lets the main
    # thread reach a quit point: a second after timeout's SIGTERM the
    # process says it is quitting, pushes out what it printed first, and
    # ends by itself (timeout's 124, not the 137 of its KILL), with no core.
    # The signal comes 4 s after the start, which leaves a sanitizer build
    # on a busy machine the time to load the patcher first.
    boxes="$(box_entry lb loadbang),$(box_entry pr print),$(box_entry go "t b b")"
    lines="$(line_entry lb 0 go 0),$(line_entry go 1 pr 0),$(line_entry go 0 t1 0)"
    for k in $(seq 40); do
        boxes+=",$(box_entry "t$k" "t b b")"
        [ "$k" -lt 40 ] && lines+=",$(line_entry "t$k" 0 "t$((k + 1))" 0),$(line_entry "t$k" 1 "t$((k + 1))" 0)"
    done
    printf '{"patcher":{"boxes":[%s],"lines":[%s]}}\n' "$boxes" "$lines" >runaway.vylpat
    ulimit -c unlimited
    start=$(date +%s%N)
    timeout -k 3 4 "$vyl" --headless --quit-after-load runaway.vylpat >"$out" 2>"$err"
    status=$?
    expect_status 124
    [ "$(elapsed_ms "$start")" -lt 5500 ] || fail "the run ended $(elapsed_ms "$start") ms after its start"
    expect_err "Vyl is quitting"
    expect_count 1 "print: bang"
    if ls core* >/dev/null 2>&1; then fail "a core was left"; fi
    ;;
every_post)
    # 16,384 rows posted in one pass, more than the console's queue keeps:
    # every one reaches standard output.
    printf -v outlets ' b%.0s' $(seq 128)
    boxes=""
    lines=""
    for k in $(seq 128); do
        boxes+="{\"box\":{\"id\":\"t$k\",\"vylclass\":\"newobj\",\"text\":\"t$outlets\"}},"
        lines+="{\"patchline\":{\"source\":[\"lb\",0],\"destination\":[\"t$k\",0]}},"
        for o in $(seq 0 127); do
            lines+="{\"patchline\":{\"source\":[\"t$k\",$o],\"destination\":[\"pr\",0]}},"
        done
    done
    printf '{"patcher":{"boxes":[%s%s,%s],"lines":[%s]}}\n' "$boxes" "$(box_entry lb loadbang)" "$(box_entry pr print)" \
        "${lines%,}" >many_posts.vylpat
    run --headless --quit-after-load many_posts.vylpat
    expect_status 0
    expect_count 16384 "print: bang"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
