#!/usr/bin/env bash
# One million posts into the Console from the built application, by hand
# (not a test): a patcher whose load bang starts the test-only "flood"
# external (bench/console_flood), a thousand bangs into a "print" each
# millisecond for a thousand ticks.  Runs headless, windowed with the
# Console window closed and windowed with it open, on a virtual X server of
# its own with openbox, and prints for each the wall time of the posts
# (minus that of a run of the same patcher that posts nothing), rows per
# second, the peak resident memory, the rows standard output received and
# the queue overflows reported.  While the posts arrive in the open
# Console's run, Ctrl+M is pressed in the patcher window again and again:
# the time until the Console is the active window is the key press's
# answer (the same measured on a patcher that posts nothing, for
# comparison).
#   bench/console_flood.sh VYL FLOOD_SO [TICKS BANGS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VYL_FLOOD_ON_XVFB:-}" ]; then
    VYL_FLOOD_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" sh "$here/../tests/support/with_openbox.sh" \
        bash "$0" "$@"
fi
vyl=$(realpath "$1")
flood=$(realpath "$2")
ticks=${3:-1000}
bangs=${4:-1000}
work=$(mktemp -d /tmp/vyl-flood-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
settings=$XDG_CONFIG_HOME/Tolvarn/vyl/Settings

# The application in a folder of its own, the external in its Wuz root.
app=$work/app
mkdir -p "$app/resources/externals/flood.vyo/Contents/Linux"
cp "$flood" "$app/resources/externals/flood.vyo/Contents/Linux/flood.so"
cp -r "$(dirname "$vyl")/resources/interfaces" "$app/resources/"
ln "$vyl" "$app/vyl" 2>/dev/null || cp "$vyl" "$app/vyl"

# patcher NAME TICKS BANGS: loadbang -> flood -> print, "print done" at its end.
patcher() {
    local box='{"box":{"id":"%s","vylclass":"newobj","text":"%s","patching_rect":[20.0,%d.0,100.0,22.0]}}'
    local line='{"patchline":{"source":["%s",%d],"destination":["%s",0]}}'
    printf '{"patcher":{"rect":[0,0,400,300],"boxes":[%s,%s,%s,%s],"lines":[%s,%s,%s]}}\n' \
        "$(printf "$box" lb loadbang 20)" "$(printf "$box" fl "flood $2 $3" 60)" "$(printf "$box" pr print 100)" \
        "$(printf "$box" dn "print done" 140)" "$(printf "$line" lb 0 fl)" "$(printf "$line" fl 0 pr)" \
        "$(printf "$line" fl 1 dn)" >"$work/$1.vylpat"
}
patcher posts "$ticks" "$bangs"
patcher silent 0 0
patcher idle 6000 0

# console_at_startup 0|1: whether the windowed start shows the Console;
# no run reopens the windows of the one before.
console_at_startup() {
    mkdir -p "$settings"
    printf '{"preferences":{"vylatstartup":%d,"restorewindows":0}}\n' "$1" >"$settings/vylpreferences.vylpref"
}

# measure OUT ARGS...: runs vyl to its end; "seconds peak_kb" in OUT.
measure() {
    local out=$1
    shift
    /usr/bin/time -f "%e %M" -o "$out" "$app/vyl" "$@" >"$work/stdout" 2>"$work/stderr"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# press_keys PID LOG: while PID runs, Ctrl+M in the patcher window brings
# the Console forward; each answer's milliseconds go to LOG.
press_keys() {
    local pid=$1 log=$2 window console start
    : >"$log"
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^(posts|idle)$' 2>/dev/null | head -1)
    console=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vyl Console$' 2>/dev/null | head -1)
    [ -n "${VYL_FLOOD_DEBUG:-}" ] && echo "windows: $window $console"
    [ -n "$window" ] && [ -n "$console" ] || return
    while kill -0 "$pid" 2>/dev/null; do
        xdotool windowactivate --sync "$window" 2>/dev/null
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] || continue
        start=$(now_ms)
        xdotool key ctrl+m
        while kill -0 "$pid" 2>/dev/null && [ "$(xdotool getactivewindow 2>/dev/null)" != "$console" ]; do
            [ $(($(now_ms) - start)) -gt 5000 ] && break
        done
        kill -0 "$pid" 2>/dev/null && echo $(($(now_ms) - start)) >>"$log"
        [ -n "${VYL_FLOOD_DEBUG:-}" ] && echo "key at $(grep -c "print: bang" "$work/stdout.keys" 2>/dev/null): $(tail -1 "$log")"
        sleep 0.2
    done
}

# summary LOG: "n=N median=M max=X" of the numbers in LOG.
summary() {
    sort -n "$1" | awk '{v[NR]=$1} END {if (NR) printf "n=%d median=%d max=%d", NR, v[int((NR+1)/2)], v[NR]; else printf "none"}'
}

report() { # what, flood time file, silent time file
    local s peak base rows overflows
    read -r s peak <"$2"
    read -r base _ <"$3"
    rows=$(grep -c '^print: bang$' "$work/stdout.posts")
    overflows=$(grep -c 'Too many lines' "$work/stdout.posts")
    awk -v what="$1" -v s="$s" -v base="$base" -v peak="$peak" -v rows="$rows" -v over="$overflows" -v n="$((ticks * bangs))" \
        'BEGIN {t = s - base; printf "%-26s %6.2f s  %9.0f rows/s  peak %4.0f MB  echoed %d  overflows %d\n", what, t, n / t, peak / 1024, rows, over}'
}

run_case() { # what, vyl options...
    local what=$1
    shift
    measure "$work/silent.time" "$@" "$work/silent.vylpat"
    measure "$work/posts.time" "$@" "$work/posts.vylpat"
    cp "$work/stdout" "$work/stdout.posts"
    [ -n "${VYL_FLOOD_DEBUG:-}" ] && echo "raw: $(cat "$work/silent.time") / $(cat "$work/posts.time")"
    report "$what" "$work/posts.time" "$work/silent.time"
}

echo "$((ticks * bangs)) posts, $bangs a millisecond"
console_at_startup 1
run_case headless --headless --quit-after-load
console_at_startup 0
run_case "windowed, Console closed" --quit-after-load
console_at_startup 1
run_case "windowed, Console open" --quit-after-load
# The key presses, during the posts and on a patcher that posts nothing.
for name in posts idle; do
    "$app/vyl" --quit-after-load "$work/$name.vylpat" >"$work/stdout.keys" 2>&1 &
    press_keys $! "$work/keys.$name"
    wait
done
echo "Ctrl+M answered while posts arrive: $(summary "$work/keys.posts") ms"
echo "Ctrl+M answered without posts:      $(summary "$work/keys.idle") ms"
