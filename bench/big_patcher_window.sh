#!/usr/bin/env bash
# The figures of a big patcher in a window: a patcher of 100,000 boxes in a
# grid joined by 100,000 cords, opened in a running Vyl on a virtual X
# server with openbox.  Prints how long the window takes to show, a scroll
# step, Select All plus one arrow-key move, its undo, and the resident
# memory before the open, at its peak and after the window is closed.
# Each edit is timed up to the moment the main thread has answered it: a
# small locked "probe" window, opened first, prints every key it hears,
# and a key typed in it after the edit is heard only once the edit has
# been handled (the focus change and that key alone are measured first
# and given as the probe's own cost).
#   bench/big_patcher_window.sh VYL [BOXES]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VYL_BENCH_ON_XVFB:-}" ]; then
    VYL_BENCH_ON_XVFB=1 exec sh "$here/../tests/support/with_xvfb.sh" --screen 1600x1200x24 --window-manager \
        bash "$0" "$@"
fi
vyl=$(realpath "$1")
boxes=${2:-100000}
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
out=$home/out.txt
pid=
finish() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$home"
}
trap finish EXIT

# The grid starts below an empty strip, where a click selects nothing.
python3 - "$home/big.vylpat" "$boxes" <<'PY'
import json, sys
path, n = sys.argv[1], int(sys.argv[2])
columns = 400
boxes = [{"box": {"id": "obj-%d" % k, "vylclass": "newobj", "text": "t b", "numinlets": 1, "numoutlets": 1,
                  "patching_rect": [10 + 60 * (k % columns), 200 + 40 * (k // columns), 40, 22]}}
         for k in range(n)]
# Each box to the next, and the first to the third: as many cords as boxes.
lines = [{"patchline": {"source": ["obj-%d" % k, 0], "destination": ["obj-%d" % (k + 1), 0]}} for k in range(n - 1)]
lines.append({"patchline": {"source": ["obj-0", 0], "destination": ["obj-2", 0]}})
with open(path, "w") as f:
    json.dump({"patcher": {"rect": [0, 0, 1200, 800], "boxes": boxes, "lines": lines}}, f)
PY
cat >"$home/probe.vylpat" <<EOF2
{"patcher":{"rect":[1250,0,300,200],"boxes":[
{"box":{"id":"obj-1","vylclass":"newobj","text":"key","patching_rect":[10,10,40,22]}},
{"box":{"id":"obj-2","vylclass":"newobj","text":"print","patching_rect":[10,100,40,22]}},
{"box":{"id":"obj-3","vylclass":"newobj","text":"sel 111","patching_rect":[80,40,50,22]}},
{"box":{"id":"obj-4","vylclass":"message","text":"load $home/big.vylpat","patching_rect":[80,70,150,22]}},
{"box":{"id":"obj-5","vylclass":"newobj","text":"pcontrol","patching_rect":[80,100,60,22]}}],
"lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},
{"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}},
{"patchline":{"source":["obj-3",0],"destination":["obj-4",0]}},
{"patchline":{"source":["obj-4",0],"destination":["obj-5",0]}}]}}
EOF2

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_mb() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status"; }
heard() { grep -c '^print: ' "$out"; }
focus() {
    for _ in $(seq 100); do
        xdotool windowactivate --sync "$1" 2>/dev/null
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.05
    done
    echo "big_patcher_window: window $1 does not become active" >&2
    exit 1
}
# answered: types "a" in the probe and waits (up to 300 s) until it is heard.
answered() {
    local before
    before=$(heard)
    focus "$probe"
    xdotool key a
    for _ in $(seq 30000); do
        [ "$(heard)" -gt "$before" ] && return 0
        sleep 0.01
    done
    echo "big_patcher_window: the probe was not heard within 300 s" >&2
    exit 1
}
# timed LABEL BOUND_MS COMMAND...: runs the command, waits for the answer, prints.
timed() {
    local label=$1 bound=$2 start took
    shift 2
    start=$(now_ms)
    "$@"
    answered
    took=$(($(now_ms) - start))
    printf '%-34s %7d ms   (bound %d ms, less the probe %d ms)\n' "$label" "$took" "$bound" "$probe_ms"
}
window_named() {
    timeout "${2:-120}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

# The memory before the open: a run with the probe alone, as it stands
# when the big patcher's run has closed its window.
"$vyl" "$home/probe.vylpat" >"$out" 2>"$home/err.txt" &
pid=$!
probe=$(window_named probe)
[ -n "$probe" ] || { echo "big_patcher_window: no probe window" >&2; exit 1; }
sleep 2
answered
sleep 1
rss_before=$(rss_mb)
kill -TERM "$pid"
wait "$pid" 2>/dev/null

start=$(now_ms)
"$vyl" "$home/probe.vylpat" "$home/big.vylpat" >"$out" 2>"$home/err.txt" &
pid=$!
big=$(window_named big)
[ -n "$big" ] || { echo "big_patcher_window: the big patcher's window did not show" >&2; cat "$out" "$home/err.txt" >&2; exit 1; }
shown=$(($(now_ms) - start))
probe=$(window_named probe)
probe_start=$(now_ms)
answered
idle=$(($(now_ms) - start))
sleep 1
probe_start=$(now_ms)
answered
probe_ms=$(($(now_ms) - probe_start))
echo "boxes and cords                    $boxes each"
printf '%-34s %7d ms   (bound 5000 ms, from the launch; the main thread idle after %d ms)\n' "window shows" "$shown" "$idle"
rss_open=$(rss_mb)

focus "$big"
xdotool mousemove --window "$big" 600 100 click 1
xdotool key ctrl+e
answered
scroll_steps() {
    focus "$big"
    xdotool mousemove --window "$big" 600 400
    xdotool click --repeat 10 --delay 1 5
}
timed "ten scroll steps" 1000 scroll_steps
# The canvas may lose its keyboard focus to the probe's window for good
# on a loaded machine: a click, not timed, gives it back.
focus "$big"
xdotool mousemove --window "$big" 600 100 click 1
answered
# until_titled TITLE WHY: waits (up to 60 s) until the big window is titled
# so.  The edit's keys must be heard before the probe takes the keyboard: on
# a busy main thread the focus change would be read after the keys, and they
# would go to the probe's canvas.  An edit never made is no figure.
until_titled() {
    for _ in $(seq 3000); do
        [ "$(xdotool getwindowname "$big" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.02
    done
    echo "big_patcher_window: $2" >&2
    exit 1
}
select_and_move() {
    focus "$big"
    xdotool key ctrl+a Right
    until_titled "*big" "the boxes were not moved (the window is not marked modified)"
}
timed "select all and an arrow-key move" 2000 select_and_move
rss_peak=$(rss_mb)
undo_move() {
    focus "$big"
    xdotool key ctrl+z
    until_titled big "the move was not undone (the window is still marked modified)"
}
timed "undo of the move" 2000 undo_move
focus "$big"
close_start=$(now_ms)
# The patcher is at its saved state again, so the close asks nothing.
xdotool key ctrl+w
for _ in $(seq 600); do
    xdotool search --onlyvisible --name '^\*?big$' >/dev/null 2>&1 || break
    sleep 0.1
done
answered
printf '%-34s %7d ms\n' "closing the window" "$(($(now_ms) - close_start))"
sleep 2
# Once the big window has gone, the probe's canvas may no longer have the
# keyboard focus (its key then reaches nothing): a click on its empty
# part gives it back.
xdotool mousemove --window "$probe" 250 150 click 1
answered
rss_after=$(rss_mb)
echo "resident memory before the open    $rss_before MB"
echo "  with the patcher open            $rss_open MB (after the edits $rss_peak MB)"
echo "  after closing its window         $rss_after MB (bound $((rss_before * 110 / 100)) MB)"
kill -TERM "$pid"
wait "$pid" 2>/dev/null
pid=
