#!/usr/bin/env bash
# Runs the built vyl on the small patcher files of this folder, with a
# temporary home, and checks what it prints and its exit status.  The
# windowed cases run on a virtual X server of their own; the others
# without a display.
#   run_e2e.sh VYL CASE
set -uo pipefail
case $2 in
windowed_*)
    if [ -z "${VYL_E2E_ON_XVFB:-}" ]; then
        VYL_E2E_ON_XVFB=1 exec sh "$(dirname "$0")/../../support/with_xvfb.sh" bash "$0" "$@"
    fi
    ;;
*)
    unset DISPLAY WAYLAND_DISPLAY
    ;;
esac
vyl=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
run_seconds=60
# shellcheck source=../../support/run_cases.sh
. "$here/../../support/run_cases.sh"
cd "$here"

# patcher NAME: the document NAME.patcher of this folder as a patcher file
# in the temporary home.  Kept under another suffix, its lines stay in the
# order the cases were written in, out of reach of the round-trip test of
# every patcher file of the tests.
patcher() {
    cp "$here/$1.patcher" "$home/$1.vylpat"
    echo "$home/$1.vylpat"
}

# app_in_home: vyl as an application in the temporary home, with the MIDI
# drivers that are installed with it.
app_in_home() {
    mkdir -p "$home/app/resources"
    ln "$vyl" "$home/app/vyl" 2>/dev/null || cp "$vyl" "$home/app/vyl"
    cp -r "$(dirname "$vyl")/resources/mididrivers" "$home/app/resources/"
    vyl=$home/app/vyl
}

# app_with_counter FOLDER/NAME: that application, whose Wuz root holds the
# example external as the bundle NAME.vyo in FOLDER.
app_with_counter() {
    local bundle=$home/app/resources/$1.vyo
    mkdir -p "$bundle/Contents/Linux"
    cp "${VYL_E2E_COUNTER:?the example external}" "$bundle/Contents/Linux/$(basename "$1").so"
    app_in_home
}

# chain_patcher FILE SPEC...: a patcher file of boxes; "a>b" makes the box
# a, the box b and a cord from a to b; a SPEC without ">" one box.
chain_patcher() {
    local file=$1 n=0 boxes="" lines="" spec
    shift
    box() {
        n=$((n + 1))
        boxes+="${boxes:+,}{\"box\":{\"id\":\"obj-$n\",\"vylclass\":\"newobj\",\"text\":\"$1\",\"patching_rect\":[20.0,$((n * 40)).0,80.0,22.0]}}"
    }
    for spec in "$@"; do
        box "${spec%%>*}"
        if [ "$spec" != "${spec#*>}" ]; then
            box "${spec#*>}"
            lines+="${lines:+,}{\"patchline\":{\"source\":[\"obj-$((n - 1))\",0],\"destination\":[\"obj-$n\",0]}}"
        fi
    done
    mkdir -p "$(dirname "$file")"
    echo "{\"patcher\":{\"rect\":[0,0,640,480],\"boxes\":[$boxes],\"lines\":[$lines]}}" >"$file"
}

# wait_until TENTHS CONDITION: evaluates the condition (a command line in
# single quotes, so that it is read afresh each time) every tenth of a
# second until it holds, for at most TENTHS tenths; fails if it never did.
wait_until() {
    for _ in $(seq "$1"); do
        eval "$2" && return 0
        sleep 0.1
    done
    return 1
}

# expect_lines TEXT: standard output is exactly the lines of TEXT, beside
# the start-up's own post that no audio engine library is installed and the
# ALSA driver's notice that the machine has no sequencer (the MIDI cases
# check it).
expect_lines() {
    local expected=$1
    local got
    got=$(grep -vE '^$|^unable to create bundle for audio lib!$|^alsaseq: no ALSA sequencer' "$out")
    [ "$got" == "$expected" ] || fail "standard output is not exactly:
$expected"
}

case $case_name in
help)
    run --help
    expect_status 0
    expect_out "--headless"
    expect_out "--quit-after-load"
    ;;
empty)
    run --headless --quit-after-load -skipped-option empty.vylpat
    expect_status 0
    expect_lines ""
    ;;
unable_to_open)
    run --headless --quit-after-load no-such-file.vylpat
    expect_status 1
    expect_err "Vyl: unable to open no-such-file.vylpat"
    ;;
one_of_two_opens)
    run --headless --quit-after-load no-such-file.vylpat empty.vylpat
    expect_status 0
    expect_err "Vyl: unable to open no-such-file.vylpat"
    ;;
parse_error)
    run --headless --quit-after-load parse_error.vylpat
    expect_status 1
    expect_out "error parsing patcher file parse_error.vylpat"
    expect_out "line=2"
    expect_out "char="
    ;;
missing_patcher)
    run --headless --quit-after-load missing_patcher.vylpat
    expect_status 1
    expect_out "patcher file missing_patcher.vylpat missing patcher!"
    ;;
late_key)
    run --headless --quit-after-load late_key.vylpat
    expect_status 1
    grep -qF "missing patcher" "$out" && fail "a file with the key past 256 bytes was read as a patcher"
    ;;
abstraction_reload)
    # Two instances of an abstraction load and print; the file is rewritten
    # on disk and both instances reload from it and print the new word.
    user=$(patcher watched_user)
    abs=$(patcher watched_abs)
    # Written an hour ago: dates are whole seconds, and the rewrite below
    # must not fall in the second the copy was made.
    touch -d '-1 hour' "$abs"
    timeout 60 "$vyl" --headless "$user" >"$out" 2>"$err" &
    pid=$!
    count() { grep -c "^$1: bang" "$out"; }
    wait_until 300 '[ "$(count old)" -ge 2 ]'
    [ "$(count old)" -eq 2 ] || { kill -TERM "$pid"; fail "the two instances did not load"; }
    sed 's/print old/print new/' "$here/watched_abs.patcher" >"$abs"
    wait_until 60 '[ "$(count new)" -ge 2 ]'
    kill -TERM "$pid"
    wait "$pid"
    [ "$(count new)" -eq 2 ] || fail "the two instances did not reload within 6 s"
    [ "$(count old)" -eq 2 ] || fail "an instance printed its old word again"
    ;;
signal)
    # The signal comes once the start-up is over: one that comes while the
    # main thread is still loading is the watchdog's case, not this one.
    timeout 60 "$vyl" --headless loadbang_print.vylpat >"$out" 2>"$err" &
    pid=$!
    wait_until 300 'grep -q "^print: bang" "$out"'
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    expect_status 0
    ;;
midi_loopback)
    # Notes, controllers, programs, system exclusive and pitch bend through
    # the loopback driver, each from an output object to the input object
    # of the port of the same name.
    run --headless --quit-after-load "$(patcher midi_loopback)"
    expect_status 0
    expect_out "note: 60 100 1"
    expect_out "ctl: 64 7 1"
    expect_out "pgm: 5 1"
    expect_out "bend: 64"
    [ "$(grep '^sysex: ' "$out")" == "sysex: 240
sysex: 1
sysex: 2
sysex: 247" ] || fail "the system-exclusive bytes did not arrive whole and in order"
    grep -q "^alsaseq: no ALSA sequencer" "$out" && [ -e /dev/snd/seq ] && fail "the sequencer exists, yet the ALSA driver says it does not"
    [ -e /dev/snd/seq ] || expect_out "alsaseq: no ALSA sequencer (/dev/snd/seq is missing); only the loopback ports are offered"
    ;;
midi_info)
    # "info" lists the ports; a "notein" told "none" hears nothing, one
    # told "all" hears every port.
    run --headless --quit-after-load "$(patcher midi_info)"
    expect_status 0
    expect_out "input ports"
    expect_out " 1 -- loopback (loopback) - 0 1 0"
    expect_out "output ports"
    expect_out " 1 -- loopback (loopback) - 0 2 0"
    expect_out "everywhere: 60"
    grep -q "^deaf:" "$out" && fail "a notein told none heard a note"
    ;;
midi_setup)
    # A port made on request keeps its letter and offset in the loopback
    # driver's setup file, which the next start reads back.
    run --headless --quit-after-load midi_setup_make.txt
    expect_status 0
    setup=$home/.config/Tolvarn/vyl/Settings/midi@loopback.txt
    for line in 'vyl midi driverselect ;' '#SM createinport extra loopback;' '#SM portabbrev innum extra 3;' \
        '#SM portoffset innum extra 32;' '#SM portenable extra 1 0;' '#SM mappingenable extra 1 0;' \
        '#SM portabbrev outnum extra 0;'; do
        grep -qxF -- "$line" "$setup" || fail "the setup file lacks the line: $line"
    done
    run --headless --quit-after-load midi_setup_ask.txt
    expect_status 0
    expect_out "info: infolist extra loopback 3 3 32 1 1 1"
    ;;
boxcolor)
    # A changed box colour is saved when asked, by its high bytes, and the
    # next start reads it back; entry 0 stays grey and an index outside the
    # palette answers nothing.
    run --headless --quit-after-load boxcolor_set.txt
    expect_status 0
    colours=$home/.config/Tolvarn/vyl/Settings/vylboxcolors.txt
    [ "$(grep -c boxcolor "$colours")" -eq 16 ] || fail "the palette file does not hold 16 lines"
    grep -qxF 'vyl boxcolor 3 10 20 30 0;' "$colours" || fail "the palette file lacks entry 3 as set"
    grep -qxF 'vyl boxcolor 0 170 170 170 0;' "$colours" || fail "entry 0 changed or is missing"
    grep -qxF 'vyl boxcolor 8 97 156 156 0;' "$colours" || fail "entry 8 is not its default's high bytes"
    run --headless --quit-after-load boxcolor_ask.txt
    expect_status 0
    expect_out "ans: 10 20 30"
    expect_out "ans: 170 170 170"
    [ "$(grep -c '^ans:' "$out")" -eq 2 ] || fail "an index outside the palette was answered"
    ;;
seq_print)
    # A sequencer made with a MIDI file beside the patcher lists its events.
    cp two.mid "$home/"
    run --headless --quit-after-load "$(patcher seq_print)"
    expect_status 0
    expect_lines "midiseq:
(0) 144 60 100
(500) 128 60 0
(500) 144 62 100
(1000) 128 62 0"
    ;;
seq_play)
    # Played into "midiparse", at the file's speed ("bang") and twice as fast
    # ("start 2048"): the notes come at their times, and the end bangs after
    # the last.  The program runs on until it is sent SIGTERM.
    cp two.mid "$home/"
    for start in "t b:500.0" "pack start 2048:250.0"; do
        apart=${start#*:}
        chain_patcher "$home/seq_play.vylpat" "loadbang>${start%:*}" "seq two.mid>midiparse" \
            "print @deltatime 1" "print end"
        # the cords the chain leaves out: starter to seq, midiparse to the
        # timed print, and the end outlet of seq to "print end"
        sed -i 's/"lines":\[/&{"patchline":{"source":["obj-2",0],"destination":["obj-3",0]}},{"patchline":{"source":["obj-4",0],"destination":["obj-5",0]}},{"patchline":{"source":["obj-3",1],"destination":["obj-6",0]}},/' \
            "$home/seq_play.vylpat"
        timeout 60 "$vyl" --headless "$home/seq_play.vylpat" >"$out" 2>"$err" &
        pid=$!
        sleep 3
        wait_until 270 'grep -q "^end: bang" "$out"'
        kill -TERM "$pid"
        wait "$pid"
        status=$?
        expect_status 0
        got=$(grep -E '^(print|end):' "$out" | tail -n +2)
        [ "$got" = "print: $apart ms - 60 0
print: 0.0 ms - 62 100
print: $apart ms - 62 0
end: bang" ] || fail "${start%:*}: the notes are not $apart ms apart, or the end did not bang after them"
    done
    ;;
loadbang_print)
    run --headless --quit-after-load loadbang_print.vylpat
    expect_status 0
    expect_lines "print: bang"
    ;;
old_text)
    # A patcher of the old text form, and one whose text lacks its "pop".
    run --headless --quit-after-load old_loadbang.txt
    expect_status 0
    expect_lines "print: bang"
    run --headless --quit-after-load old_without_pop.txt
    expect_status 0
    expect_lines "print: bang"
    ;;
self)
    run --headless --quit-after-load self.vylpat
    expect_status 0
    expect_out "patcher attempting to load itself: self.vylpat"
    expect_out "perhaps you have mistakenly named a patcher file the same name as an object it contains. this is not permitted."
    expect_out "print: bang"
    ;;
subpatcher_iolets)
    # A bang through the inlet box of a subpatcher reaches [print inner]
    # and, through its outlet box, the [print outer] below the holding box;
    # the inlet box's cords go out right to left.
    run --headless --quit-after-load "$(patcher sub)"
    expect_status 0
    expect_lines "outer: bang
inner: bang"
    ;;
nested)
    run --headless --quit-after-load nest_p.vylpat
    expect_status 0
    expect_lines "A: bang
S: bang
P: bang"
    ;;
search_path)
    # The application in a folder of its own whose "resources" folder (the
    # Wuz root) holds an abstraction in its "patchers" folder: the search
    # path built at start-up finds it by name from a patcher elsewhere.
    mkdir -p "$home/app/resources/patchers/lib"
    app_in_home
    cp nest_a.vylpat "$home/app/resources/patchers/lib/e2e_library_abstraction.vylpat"
    mkdir -p "$home/.config/Tolvarn/vyl/Settings/temp64-Vyl"
    touch "$home/.config/Tolvarn/vyl/Settings/temp64-Vyl/left-over"
    run --headless --quit-after-load search_path.vylpat
    expect_status 0
    expect_lines "A: bang
P: bang"
    [ -d "$home/.config/Tolvarn/vyl/Settings/temp64-Vyl" ] && [ ! -e "$home/.config/Tolvarn/vyl/Settings/temp64-Vyl/left-over" ] ||
        fail "the temporary folder does not start the run empty"
    ;;
external_counter)
    # The example external as a bundle in the "externals" folder of the
    # application's Wuz root: a box of its class's name loads it.
    app_with_counter externals/counter
    run --headless --quit-after-load "$(patcher external_counter)"
    expect_status 0
    expect_lines "print: 1"
    ;;
external_opened)
    # The example external opened as a file from a folder off the search
    # path registers its class, so the patcher opened after it makes a box
    # of that class.
    bundle=$home/elsewhere/counter.vyo
    mkdir -p "$bundle/Contents/Linux"
    cp "${VYL_E2E_COUNTER:?the example external}" "$bundle/Contents/Linux/counter.so"
    run --headless --quit-after-load "$bundle" "$(patcher external_counter)"
    expect_status 0
    expect_lines "print: 1"
    ;;
external_opened_alone)
    # An external bundle that loads is a file that opened, though it shows
    # no window; one that fails to load is not.
    bundle=$home/elsewhere/counter.vyo
    mkdir -p "$bundle/Contents/Linux"
    cp "${VYL_E2E_COUNTER:?the example external}" "$bundle/Contents/Linux/counter.so"
    run --headless --quit-after-load "$bundle"
    expect_status 0
    broken=$home/elsewhere/broken.vyo
    mkdir -p "$broken/Contents/Linux"
    printf 'no library' >"$broken/Contents/Linux/broken.so"
    run --headless --quit-after-load "$broken"
    expect_status 1
    ;;
text_headless)
    # A plain text file opens in a text window; a run without windows has
    # none and says so.
    printf 'just some words\n' >"$home/notes.txt"
    run --headless --quit-after-load "$home/notes.txt"
    expect_out "notes.txt: not shown: a run without windows has no text window"
    ;;
mapping_loopback)
    # A controller from the loopback port drives the parameter it is mapped
    # to, and the parameter's value goes back out of the output port whose
    # mapping switch is on: ctlin hears the controller a second time.
    mkdir -p "$home/app/resources/externals/paramvalue.vyo/Contents/Linux"
    cp "${VYL_E2E_PARAMVALUE:?the test external paramvalue}" \
        "$home/app/resources/externals/paramvalue.vyo/Contents/Linux/paramvalue.so"
    app_in_home
    timeout 60 "$vyl" --headless "$(patcher mapping_loopback)" >"$out" 2>"$err" &
    pid=$!
    wait_until 300 '[ "$(grep -sc "^ctl: 64 7 1" "$out")" -ge 2 ]'
    kill -TERM "$pid"
    wait "$pid"
    expect_out "gain: 50.393701"
    [ "$(grep -c "^ctl: 64 7 1" "$out")" -ge 2 ] || fail "the mapped value did not come back from the output port"
    ;;
parameter_initial)
    # Two parameters of the test external: the one whose initial value is
    # switched on takes it once the patcher is loaded, the other keeps the
    # value it was saved with and sends nothing.
    mkdir -p "$home/app/resources/externals/paramvalue.vyo/Contents/Linux"
    cp "${VYL_E2E_PARAMVALUE:?the test external paramvalue}" \
        "$home/app/resources/externals/paramvalue.vyo/Contents/Linux/paramvalue.so"
    app_in_home
    run --headless --quit-after-load "$(patcher parameter_initial)"
    expect_status 0
    expect_lines "first: 25.000000"
    ;;
snapshots)
    # A patcher's snapshots through "thispatcher": 25 set (and sent) and
    # taken, 75 set and added, the first restored (25), the second exported
    # to a file and read back (75); an export without a position and a file
    # of a newer layout say why they did nothing; the list's current
    # snapshot is restored once more at the end of the load.
    mkdir -p "$home/app/resources/externals/paramvalue.vyo/Contents/Linux"
    cp "${VYL_E2E_PARAMVALUE:?the test external paramvalue}" \
        "$home/app/resources/externals/paramvalue.vyo/Contents/Linux/paramvalue.so"
    app_in_home
    echo '{"filetype":"WuzSnapshot","version":3,"name":"new","type":"patcher"}' >"$home/v3.vylsnap"
    sed "s|@HOME@|$home|g" snapshots.patcher >"$home/snapshots.vylpat"
    run --headless --quit-after-load "$home/snapshots.vylpat"
    expect_status 0
    [ -f "$home/F.vylsnap" ] || fail "the export wrote no file"
    grep -q '"name" *: *"first"\|"valuedictionary"' "$home/F.vylsnap" || fail "the file holds no parameter values"
    expect_lines "first: 25.000000
first: 75.000000
first: 25.000000
first: 75.000000
patcher: No valid snapshot position given.
patcher: could not read snapshot: $home/v3.vylsnap
first: 75.000000"
    expect_out "No valid snapshot position given."
    expect_out "could not read snapshot: $home/v3.vylsnap"
    ;;
startup_extensions)
    # An external in the "extensions" folder of the Wuz root loads at
    # start-up and registers its class: the bundle's name is not the class's,
    # so no search for "counter" could find it when the box is made.
    app_with_counter extensions/early
    run --headless --quit-after-load "$(patcher external_counter)"
    expect_status 0
    expect_lines "print: 1"
    ;;
audio_engine)
    # The audio engine library among the application's own libraries
    # ("lib/vyl" beside the executable's folder): without it the start-up
    # posts that it cannot be made, and with a library that lacks the
    # entry, that the entry is missing; the patcher runs either way.
    app_with_counter externals/counter
    run --headless --quit-after-load "$here/loadbang_print.vylpat"
    expect_status 0
    expect_out "unable to create bundle for audio lib!"
    expect_out "print: bang"
    engine=$home/lib/vyl/VylAudioAPI.framework/Contents/Linux
    mkdir -p "$engine"
    cp "${VYL_E2E_COUNTER:?the example external}" "$engine/VylAudioAPI.so"
    run --headless --quit-after-load "$here/loadbang_print.vylpat"
    expect_status 0
    expect_out "unable to get init function from audio lib!"
    grep -qxF "unable to create bundle for audio lib!" "$out" && fail "the library was not made"
    expect_out "print: bang"
    ;;
startup_init)
    # A message file in the "init" folder of the Wuz root takes effect at
    # start-up ("tally" names the file "counter"); one in its "disabled"
    # sub-folder does not.
    app_with_counter externals/counter
    mkdir -p "$home/app/resources/init/disabled"
    echo "vyl objectfile tally counter;" >"$home/app/resources/init/names.txt"
    echo "vyl objectfile skipped counter;" >"$home/app/resources/init/disabled/names.txt"
    sed 's/"text": "counter"/"text": "tally"/' "$here/external_counter.patcher" >"$home/named.vylpat"
    run --headless --quit-after-load "$home/named.vylpat"
    expect_status 0
    expect_lines "print: 1"
    sed 's/"text": "counter"/"text": "skipped"/' "$here/external_counter.patcher" >"$home/unnamed.vylpat"
    run --headless --quit-after-load "$home/unnamed.vylpat"
    expect_out "skipped: No such object"
    ;;
collective)
    # A collective whose main patcher holds an abstraction stored in the
    # collective too, found by name while the main patcher is built.
    cp collective.vyf "$home/x.vyf"
    run --headless --quit-after-load "$home/x.vyf"
    expect_status 0
    expect_lines "print: bang"
    ;;
device)
    # A frozen audio device: that same collective in its patcher block.  The
    # abstraction it carries runs from the collective; once the load is
    # over the device is unfrozen, the abstraction written into the
    # device's project folder (beside the device file, as the home has no
    # documents folder).
    cp device.avyd "$home/x.avyd"
    run --headless --quit-after-load "$home/x.avyd"
    expect_status 0
    printed=$(grep -n -m1 -x "print: bang" "$out" | cut -d: -f1)
    unfreezing=$(grep -n -m1 -x "unfreezing device..." "$out" | cut -d: -f1)
    [ -n "$printed" ] && [ -n "$unfreezing" ] && [ "$printed" -lt "$unfreezing" ] ||
        fail "the carried abstraction did not print before the unfreeze"
    expect_out "unfreezing device..."
    expect_out "unfreeze complete"
    [ -s "$home/x Project/coll_abs.vylpat" ] || fail "the carried abstraction was not written into the project folder"
    cmp -s <(grep -o '"loadbang"' "$home/x Project/coll_abs.vylpat") <(echo '"loadbang"') ||
        fail "the written abstraction is not the carried one"
    ;;
safemode)
    run --headless --quit-after-load --safemode empty.vylpat
    expect_status 0
    expect_err "Vyl: safemode enabled"
    ;;
standalone)
    # An application named MyApp whose resources hold "MyApp.vyf" runs
    # that collective instead of the normal start.
    mkdir -p "$home/MyApp/resources"
    ln "$vyl" "$home/MyApp/MyApp" 2>/dev/null || cp "$vyl" "$home/MyApp/MyApp"
    touch "$home/MyApp/resources/MyApp.vyf" "$home/MyApp/resources/Other.vyf"
    vyl=$home/MyApp/MyApp
    run --headless --quit-after-load
    expect_status 0
    expect_out "MyApp.vyf"
    ! grep -q "^code: " "$err" || fail "a stand-alone application logged the normal start's language line"
    ;;
packages_queue)
    # The last run queued the removal of the user's package "foo", whose
    # external it held, and the install of a new copy: this start removes
    # first, then installs, and empties the queue.
    packages=$home/Documents/vyl/Packages
    queue=$home/.config/Tolvarn/vyl/Settings/packages_install
    mkdir -p "$packages/foo/externals/x.vyo" "$queue"
    echo '{"name": "foo", "wuzinstall": 1}' >"$packages/foo/package-info.json"
    echo one >"$packages/foo/a.txt"
    cp queued_foo.vylpack "$queue/foo2.vylpack"
    echo '{"install": ["foo2.vylpack"], "remove": ["foo"]}' >"$queue/packages_install.json"
    run --headless --quit-after-load empty.vylpat
    expect_status 0
    [ "$(cat "$packages/foo/a.txt" 2>/dev/null)" == "two" ] || fail "the queued copy of foo is not installed"
    [ ! -e "$packages/foo/externals" ] || fail "the old copy of foo was not removed first"
    grep -qF '"installdate"' "$packages/foo/package-info.json" || fail "the installed copy is not stamped"
    [ ! -e "$queue" ] || fail "the queue is left behind"
    ;;
bpatcher)
    # Two bpatcher boxes show the file whose inlet feeds [print in], one
    # named by "name", one by its box text alone; the outer load bang
    # reaches both.  A third names a file that does not exist.
    patcher bp_inner >/dev/null
    run --headless --quit-after-load "$(patcher bpatcher)"
    expect_status 0
    [ "$(grep -c '^in: bang$' "$out")" -eq 2 ] || fail "both bpatchers did not print in: bang"
    expect_out "bpatcher: error loading patcher bp_missing.vylpat"
    ;;
abs)
    run --headless --quit-after-load "$(patcher abs)"
    expect_status 0
    expect_lines "print: 3"
    ;;
setclock)
    run --headless --quit-after-load "$(patcher setclock)"
    expect_status 0
    expect_lines "print: 150.000000"
    ;;
error_listen)
    # An "error" listening from the load on hears what "abs" posts.
    run --headless --quit-after-load "$(patcher error_listen)"
    expect_status 0
    expect_lines 'abs: doesn'"'"'t understand "foo"
print: error abs: doesn'"'"'t understand foo'
    ;;
keys)
    # Keys come only from a patcher canvas: the boxes load quietly.
    run --headless --quit-after-load "$(patcher keys)"
    expect_status 0
    expect_lines ""
    ;;
dataview_fcb)
    # The grid box answers its list interface without any view: a cell's
    # value with its place, a stored value, a row only once it is added,
    # and the scroll bars' flags stored for the views to come.
    run --headless --quit-after-load "$(patcher dataview_fcb)"
    expect_status 0
    expect_lines "fcb: 2 3 26.
fcb: 4 5 7.5
fcb: 10 0 0.
fcb: scroller call succeeded"
    ;;
panel_message)
    # Message boxes without a view: a text sent out of the outlet, a text
    # after ";" sent to the receive of that name, and "set" that replaces
    # a text, which the next bang sends.
    run --headless --quit-after-load "$(patcher panel_message)"
    expect_status 0
    expect_lines "print: 1 2 3
rcv: hello
set: foo"
    ;;
video_extension)
    # The video and matrix extension in the "extensions" folder of the
    # resources beside the application loads at start-up: its players are
    # box classes from then on.
    chain_patcher "$home/video.vylpat" "qiv.movie" "qiv.movie~"
    run --headless --quit-after-load "$home/video.vylpat"
    expect_status 0
    expect_lines ""
    ;;
dataview_jdatatest)
    run --headless --quit-after-load "$(patcher dataview_jdatatest)"
    expect_status 0
    expect_lines "jdatatest: test
jdataview: no column nosuch to delete"
    ;;
chooser_items)
    # The list box without any view: items appended, counted, and chosen
    # by index and by their text.
    run --headless --quit-after-load "$(patcher chooser_items)"
    expect_status 0
    expect_lines "dump: count 3
item: beta
index: 1
item: foo bar
index: 2"
    ;;
chooser_folder)
    # The list box fills itself from the folder its patcher names and
    # sends the full path name of the item chosen.
    mkdir -p "$home/prefix"
    touch "$home/prefix/a.txt" "$home/prefix/b.txt"
    file=$(patcher chooser_folder)
    sed -i "s|PREFIX_FOLDER|$home/prefix|" "$file"
    run --headless --quit-after-load "$file"
    expect_status 0
    expect_lines "files: populate 2
path: $(realpath "$home")/prefix/a.txt"
    ;;
menubar_script)
    # A menu bar box read from its saved script: the messages a script may
    # not hold are refused, one by one.
    run --headless --quit-after-load "$(patcher menubar_script)"
    expect_status 0
    expect_lines "menubar: menutitle: index must be >= 5 (was 4)
menubar: item: 6 illegal as item number"
    ;;
jweb_headless)
    # Two web view boxes without the engine: one notice for the run, and the
    # patcher's own output follows.
    run --headless --quit-after-load "$(patcher jweb_headless)"
    expect_status 0
    expect_lines "jweb: web pages are not shown: headless run
print: bang"
    ;;
dict_view_unknown)
    # The dictionary tree box asked for a dictionary nobody registered.
    run --headless --quit-after-load "$(patcher dict_view_unknown)"
    expect_status 0
    expect_lines "dict.view: no dictionary named nosuch"
    ;;
thispatcher)
    # Replies leave through the forwarding object: window information on
    # the left, the folder of the patcher's file on the right.
    run --headless --quit-after-load "$(patcher thispatcher)"
    expect_status 0
    expect_lines "print: window size 0 0 640 480
path: symbol Macintosh HD:$home/"
    ;;
pcontrol)
    run --headless --quit-after-load "$(patcher pcontrol)"
    expect_status 0
    expect_lines "no help file found for w41nosuch"
    ;;
windowed_help)
    # A class's help patcher on the search path opens in a window once for
    # two requests (the second brings it forward): its load bang prints once.
    app_in_home
    mkdir -p "$home/app/resources/help"
    cp "$here/w41thing.vylhelp" "$home/app/resources/help/"
    run --quit-after-load "$(patcher help_opens)"
    expect_status 0
    expect_lines "helpopened: bang"
    ;;
opened)
    # A text file handed over that no loader opens reaches "opened TEXT".
    run --headless --quit-after-load "$(patcher opened)" opened_note.txt
    expect_status 0
    expect_out "type: symbol TEXT"
    expect_out "name: symbol opened_note.txt"
    expect_out "path: symbol Macintosh HD:$here/opened_note.txt"
    ;;
windowed_quit)
    # The windowed application opens the patcher and prints; the system's
    # quit request (SIGTERM) goes to the application object as "quit",
    # which ends the process, with status 0, within 2 s.
    "$vyl" loadbang_print.vylpat >"$out" 2>"$err" &
    pid=$!
    wait_until 200 'grep -qF "print: bang" "$out"'
    expect_lines "print: bang"
    kill -TERM "$pid"
    wait_until 20 '! kill -0 "$pid" 2>/dev/null'
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "still running 2 s after the quit request"; }
    wait "$pid"
    status=$?
    expect_status 0
    expect_err "Vyl is starting"
    expect_err "Vyl is quitting"
    ;;
windowed_close)
    # One window for the patcher; Alt+F4 through the window manager closes
    # its only view, which sends the patcher "closebang".
    if [ -z "${VYL_E2E_UNDER_WM:-}" ]; then
        VYL_E2E_UNDER_WM=1 exec sh "$here/../../support/with_openbox.sh" bash "$here/run_e2e.sh" "$vyl" "$case_name"
    fi
    "$vyl" "$(patcher closebang_print)" >"$out" 2>"$err" &
    pid=$!
    wait_until 200 'grep -qF "print: bang" "$out"'
    for _ in $(seq 50); do
        windows=$(xdotool search --onlyvisible --name '^closebang_print' 2>/dev/null | wc -l)
        [ "$windows" -ge 1 ] && break
        sleep 0.1
    done
    [ "$windows" -eq 1 ] || fail "$windows windows shown, not 1"
    window=$(xdotool search --onlyvisible --name '^closebang_print' | head -1)
    xdotool windowactivate --sync "$window" key --window "$window" alt+F4
    wait_until 50 '[ "$(grep -cF "print: bang" "$out")" -ge 2 ]'
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    expect_status 0
    expect_lines "print: bang
print: bang"
    ;;
windowed_console)
    # Ctrl+M in a patcher window opens the Console window as the active
    # window; pressing it again brings the same one forward.
    if [ -z "${VYL_E2E_UNDER_WM:-}" ]; then
        VYL_E2E_UNDER_WM=1 exec sh "$here/../../support/with_openbox.sh" bash "$here/run_e2e.sh" "$vyl" "$case_name"
    fi
    "$vyl" "$(patcher closebang_print)" >"$out" 2>"$err" &
    pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^closebang_print' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no patcher window"
    consoles=0
    for press in 1 2; do
        # On a loaded machine the window manager may hand the focus over
        # after the key went out: the press is made again (it only brings
        # the one Console forward), at most three times.
        console=""
        for _attempt in 1 2 3; do
            xdotool windowactivate --sync "$window"
            wait_until 30 '[ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]'
            xdotool key --window "$window" ctrl+m
            for _ in $(seq 40); do
                console=$(xdotool search --onlyvisible --name '^Vyl Console$' 2>/dev/null | head -1)
                [ -n "$console" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$console" ] && break 2
                sleep 0.1
            done
        done
        consoles=$(xdotool search --onlyvisible --name '^Vyl Console$' 2>/dev/null | wc -l)
        [ "$consoles" -eq 1 ] || fail "$consoles Console windows after press $press, not 1"
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$console" ] || fail "the Console is not the active window after press $press"
    done
    # 575 by 480 of rows below the window's menu bar.
    eval "$(xdotool getwindowgeometry --shell "$console")"
    [ "$WIDTH" -eq 575 ] && [ "$HEIGHT" -ge 480 ] || fail "the Console window is $WIDTH by $HEIGHT"
    opened_size="$WIDTH by $HEIGHT"
    # A moved Console is kept in the preferences soon after it stops,
    # without waiting for the quit.
    saved_x() {
        grep -o '"vylwindow_rect" *: *\[ *[0-9.]*' "$(find "$home" -name vylpreferences.vylpref | head -1)" | grep -o '[0-9.]*$'
    }
    xdotool windowmove "$console" 200 150
    moved_saved() {
        local x
        x=$(saved_x)
        [ -n "$x" ] && [ "$x" != "730.0" ]
    }
    wait_until 50 'moved_saved'
    moved_saved || fail "the moved Console's place was not saved"
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    expect_status 0
    # Quitting with the Console open keeps it for the next start, which
    # shows it after the files; closing it first keeps it away.
    console_at_startup() {
        grep -o '"vylatstartup" *: *[0-9]*' "$(find "$home" -name vylpreferences.vylpref | head -1)" | grep -o '[0-9]*$'
    }
    [ "$(console_at_startup)" = 1 ] || fail "quitting with the Console open turned \"vylatstartup\" off"
    "$vyl" "$(patcher closebang_print)" >"$out" 2>"$err" &
    pid=$!
    console=""
    for _ in $(seq 100); do
        console=$(xdotool search --onlyvisible --name '^Vyl Console$' 2>/dev/null | head -1)
        [ -n "$console" ] && break
        sleep 0.1
    done
    [ -n "$console" ] || fail "the Console is not shown at start"
    # Shown at start from its saved place, it has the size Ctrl+M gave it.
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$console")"
    [ "$WIDTH by $HEIGHT" = "$opened_size" ] || fail "the Console is $WIDTH by $HEIGHT at start, $opened_size by Ctrl+M"
    for _attempt in 1 2 3; do
        xdotool windowactivate --sync "$console" 2>/dev/null
        xdotool key --window "$console" ctrl+w 2>/dev/null
        for _ in $(seq 20); do
            [ -z "$(xdotool search --onlyvisible --name '^Vyl Console$' 2>/dev/null)" ] && break 2
            sleep 0.1
        done
    done
    [ -z "$(xdotool search --onlyvisible --name '^Vyl Console$' 2>/dev/null)" ] || fail "the Console did not close"
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    expect_status 0
    [ "$(console_at_startup)" = 0 ] || fail "closing the Console left \"vylatstartup\" on"
    ;;
no_display)
    # The windowed start without an X server says so and stops at once;
    # --headless needs none.
    run_seconds=5
    for display in "" ":987"; do
        DISPLAY=$display run loadbang_print.vylpat
        expect_status 1
        expect_err "no display: run with --headless, or under xvfb-run"
        [ ! -s "$out" ] || fail "standard output is not empty with DISPLAY=\"$display\""
    done
    run --headless --quit-after-load loadbang_print.vylpat
    expect_status 0
    expect_lines "print: bang"
    ;;
project)
    # A project file opens its top-level patcher once (named twice), whose
    # abstraction is found only through the project's search path entry
    # "../Lib"; the open actions run after it; the other patcher stays shut.
    # The same file in a folder named otherwise is refused.
    chain_patcher "$home/Song/patchers/main.vylpat" "loadbang>print main" "A1" "r oa>print oa"
    chain_patcher "$home/Song/patchers/other.vylpat" "loadbang>print other"
    chain_patcher "$home/Lib/A1.vylpat" "loadbang>print A1"
    echo "oa bang;" >"$home/Song/openactions.txt"
    cat >"$home/Song/Song.vylproj" <<'JSON'
{"name":"Song","contents":{"patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1},
 "other.vylpat":{"kind":"patcher","local":1}}},
 "searchpath":{"0":{"projectrelativepath":"../Lib","label":"lib","recursive":0,"enabled":1}}}
JSON
    run --headless --quit-after-load "$home/Song/Song.vylproj" "$home/Song/Song.vylproj"
    expect_status 0
    expect_lines "A1: bang
main: bang
oa: bang"
    mkdir -p "$home/Drums"
    cp "$home/Song/Song.vylproj" "$home/Drums/Song.vylproj"
    run --headless --quit-after-load "$home/Drums/Song.vylproj"
    expect_status 1
    expect_lines "project 'Song.vylproj' is probably not in its project folder (which should have the same name)
to avoid unwanted side effects, project 'Song.vylproj' will not be loaded."
    ;;
inspector_prefs)
    # The inspector window's four preferences come back at the next start:
    # its rectangle, its last tab and the two "Show" choices.  A rectangle
    # of fewer than four numbers, or not of numbers, counts as none.
    run --headless --quit-after-load empty.vylpat
    expect_status 0
    prefs=$(find "$home" -name vylpreferences.vylpref | head -1)
    [ -n "$prefs" ] || fail "no preferences written at quit"
    set_prefs() {
        python3 -c "import json, sys; d = json.load(open(sys.argv[1])); d['preferences'].update(json.loads(sys.argv[2]))
json.dump(d, open(sys.argv[1], 'w'))" "$prefs" "$1"
    }
    read_prefs() {
        python3 -c "import json, sys; p = json.load(open(sys.argv[1]))['preferences']
print(*[json.dumps(p.get(k)) for k in sys.argv[2:]])" "$prefs" \
            inspectorwindow_rect inspector_tab inspector_showattrs inspector_showcolumnheader
    }
    set_prefs '{"inspectorwindow_rect": [300, 310, 520, 420], "inspector_tab": 2, "inspector_showattrs": 1,
        "inspector_showcolumnheader": 1}'
    run --headless --quit-after-load empty.vylpat
    expect_status 0
    [ "$(read_prefs)" = "[300.0, 310.0, 520.0, 420.0] 2 1 1" ] || fail "after a restart: $(read_prefs)"
    for rect in '[300, 310, 520]' '["a", "b", "c", "d"]'; do
        set_prefs "{\"inspectorwindow_rect\": $rect}"
        run --headless --quit-after-load empty.vylpat
        expect_status 0
        case $(read_prefs) in "[0.0, 0.0, 0.0, 0.0] "*) ;; *) fail "the rectangle $rect came back as $(read_prefs)" ;; esac
    done
    ;;
inspector_recent)
    # The recently changed attributes come back at the next start: the file
    # beside the preferences is read and written back at quit, keeping only
    # lists of names (duplicates out, ten a class at most).  Without a file
    # none is needed, and the one written names no box attributes.
    run --headless --quit-after-load empty.vylpat
    expect_status 0
    recent=$(find "$home" -name inspector_recent.vylpref | head -1)
    [ -n "$recent" ] || fail "no recent file written at quit"
    grep -qF '"jboxattr"' "$recent" && fail "a box attribute key without box attributes"
    cat >"$recent" <<'JSON'
{"jboxattr":["bgcolor","hidden","bgcolor","varname"],
 "toggle":["a1","a2","a3","a4","a5","a6","a7","a8","a9","a10","a11","a12"],"bogus":5,"number":["x","y"]}
JSON
    run --headless --quit-after-load empty.vylpat
    expect_status 0
    written=$(tr -d ' \n\t' <"$recent")
    for want in '"jboxattr":["bgcolor","hidden","varname"]' \
        '"toggle":["a1","a2","a3","a4","a5","a6","a7","a8","a9","a10"]' '"number":["x","y"]'; do
        case $written in *"$want"*) ;; *) fail "the recent file lacks $want: $written" ;; esac
    done
    case $written in *bogus*) fail "an entry that is no list of names was kept" ;; esac
    ;;
dependencies)
    # A patcher declaring a patcher file (which holds the abstraction vpinner)
    # and a folder, and holding vpinner itself, posts its dependency list:
    # vpinner's sources name both patcher files, the folder's files name
    # the folder.  Everything lies in the application's search path.
    dep=$home/app/resources/patchers/dep
    mkdir -p "$dep/assets"
    echo a >"$dep/assets/a.txt"
    echo bb >"$dep/assets/b.txt"
    app_in_home
    chain_patcher "$dep/vpinner.vylpat"
    chain_patcher "$dep/vpdecl.vylpat" "vpinner"
    cat >"$dep/P.vylpat" <<'JSON'
{"patcher":{"rect":[0,0,640,480],
 "dependencies":[{"name":"vpdecl.vylpat","type":"JSON"},{"name":"assets","type":"fold"}],
 "boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"vpinner","patching_rect":[20.0,20.0,80.0,22.0]}},
  {"box":{"id":"obj-2","vylclass":"newobj","text":"loadbang","patching_rect":[20.0,60.0,80.0,22.0]}},
  {"box":{"id":"obj-3","vylclass":"message","text":"dependency dumpall","patching_rect":[20.0,100.0,120.0,22.0]}},
  {"box":{"id":"obj-4","vylclass":"newobj","text":"thispatcher","patching_rect":[20.0,140.0,80.0,22.0]}}],
 "lines":[{"patchline":{"source":["obj-2",0],"destination":["obj-3",0]}},
  {"patchline":{"source":["obj-3",0],"destination":["obj-4",0]}}]}}
JSON
    run --headless --quit-after-load "$dep/P.vylpat"
    expect_status 0
    # Each entry as one line: name, flags and sources.
    got=$(awk '/^  name=/{n=substr($0,8)} /^    flags=/{f=substr($0,11)} /^    sources=/{print n " | " f " | " substr($0,13)}' "$out")
    expected="vpdecl.vylpat | DEPENDENCY_FLAG_EXPLICIT | [P.vylpat]
vpinner.vylpat |  | [vpdecl.vylpat, P.vylpat]
assets | DEPENDENCY_FLAG_EXPLICIT | [P.vylpat]
a.txt | , DEPENDENCY_FLAG_FROMONLYFOLDER | [assets]
b.txt | , DEPENDENCY_FLAG_FROMONLYFOLDER | [assets]"
    [ "$got" == "$expected" ] || fail "the dependency list is not:
$expected
but:
$got"
    expect_out "dependencies: 5 total"
    ;;
windowed_project)
    # A project file opened with windows shows its top-level patcher's
    # window (titled with the patcher's name, the file main.vylpat without
    # its suffix), and no other.
    if [ -z "${VYL_E2E_UNDER_WM:-}" ]; then
        VYL_E2E_UNDER_WM=1 exec sh "$here/../../support/with_openbox.sh" bash "$here/run_e2e.sh" "$vyl" "$case_name"
    fi
    chain_patcher "$home/Song/patchers/main.vylpat" "loadbang>print main"
    chain_patcher "$home/Song/patchers/other.vylpat" "loadbang>print other"
    cat >"$home/Song/Song.vylproj" <<'JSON'
{"name":"Song","contents":{"patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1},
 "other.vylpat":{"kind":"patcher","local":1}}}}
JSON
    "$vyl" "$home/Song/Song.vylproj" >"$out" 2>"$err" &
    pid=$!
    windows=0
    for _ in $(seq 200); do
        windows=$(xdotool search --onlyvisible --name '^main$' 2>/dev/null | wc -l)
        [ "$windows" -ge 1 ] && break
        sleep 0.1
    done
    others=$(xdotool search --onlyvisible --name '^other' 2>/dev/null | wc -l)
    kill -TERM "$pid"
    wait "$pid"
    [ "$windows" -eq 1 ] || fail "$windows windows of main.vylpat shown, not 1"
    [ "$others" -eq 0 ] || fail "the patcher that is not top-level showed a window"
    expect_lines "main: bang"
    ;;
recent)
    # A file opened is remembered at quit ("recentfile" lines of
    # recentitems.txt); the next run keeps it behind what that run opens,
    # and a run after it was deleted drops it.
    cp empty.vylpat "$home/a.vylpat"
    cp empty.vylpat "$home/b.vylpat"
    run --headless --quit-after-load "$home/a.vylpat"
    expect_status 0
    items=$(find "$home" -name recentitems.txt)
    [ -n "$items" ] || fail "no recentitems.txt written at quit"
    [ "$(grep -c 'recentfile' "$items")" -eq 1 ] || fail "not one recentfile line: $(cat "$items")"
    grep -q "recentfile JSON .*/a.vylpat" "$items" || fail "a.vylpat not recorded: $(cat "$items")"
    run --headless --quit-after-load "$home/b.vylpat"
    expect_status 0
    [ "$(grep -o '[ab]\.vylpat' "$items" | tr '\n' ' ')" = "b.vylpat a.vylpat " ] ||
        fail "not newest first: $(cat "$items")"
    rm "$home/a.vylpat"
    run --headless --quit-after-load "$home/b.vylpat"
    expect_status 0
    [ "$(grep -c 'recentfile' "$items")" -eq 1 ] || fail "the deleted file was kept: $(cat "$items")"
    ;;
windowed_recent)
    # The file a run opened is listed under File > Open Recent of the next
    # windowed start, behind the file that start opened; choosing it opens
    # its window.
    if [ -z "${VYL_E2E_UNDER_WM:-}" ]; then
        VYL_E2E_UNDER_WM=1 exec sh "$here/../../support/with_openbox.sh" bash "$here/run_e2e.sh" "$vyl" "$case_name"
    fi
    cp empty.vylpat "$home/a.vylpat"
    cp empty.vylpat "$home/b.vylpat"
    run --headless --quit-after-load "$home/a.vylpat"
    expect_status 0
    "$vyl" "$home/b.vylpat" >"$out" 2>"$err" &
    pid=$!
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^b$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "b.vylpat shows no window"
    # The Console opens after the patcher, in front: the menu is opened
    # once it shows, or it would take the keys.
    timeout 10 xdotool search --sync --onlyvisible --name '^Vyl Console$' >/dev/null 2>&1
    opened=""
    for _attempt in 1 2 3; do
        xdotool windowactivate --sync "$window" 2>/dev/null
        # The bar's first menu; its fifth item is the submenu, whose second
        # item is a.vylpat.  The keys wait for the drop-down (a window of
        # its own), slow to come on a loaded machine.
        shown=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
        xdotool mousemove --window "$window" 20 10 click 1
        for _ in $(seq 50); do
            [ "$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)" != "$shown" ] && break
            sleep 0.1
        done
        xdotool key --delay 150 Down Down Down Down Down Right Down Return
        for _ in $(seq 50); do
            opened=$(xdotool search --onlyvisible --name '^a$' 2>/dev/null | head -1)
            [ -n "$opened" ] && break 2
            sleep 0.1
        done
        xdotool key Escape Escape Escape
    done
    kill -TERM "$pid"
    wait "$pid"
    [ -n "$opened" ] || fail "choosing a.vylpat under File > Open Recent opened no window"
    ;;
windowed_quit_after_load)
    run --quit-after-load -psn_0_42 loadbang_print.vylpat
    expect_status 0
    expect_lines "print: bang"
    run --quit-after-load no-such-file.vylpat
    expect_status 1
    expect_err "Vyl: unable to open no-such-file.vylpat"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "ok ($case_name)"
