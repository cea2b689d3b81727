#!/usr/bin/env bash
# Every shipped example, help patcher and tour stop opens and runs: vyl
# loads it without a display in a temporary home and quits, with exit
# status 0, no box left unmade ("No such object") and the rows the table
# below expects.  Without the editor (a build without the toolkit) the
# tour's boxes are not there, and the stops are left out.
#   shipped_content.sh VYL [--with-editor]
set -uo pipefail
vyl=$(realpath "$1")
with_editor=${2:-}
app=$(dirname "$vyl")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# file -> a row it prints (a random number shows as its name only)
declare -A expected=(
    [counting.vylpat]="count: 3" [routing.vylpat]="volume: 80" [expressions.vylpat]="hypotenuse: 5.000000"
    [random_choices.vylpat]="choice: " [keys.vylpat]="keys: ready" [dictionaries.vylpat]="dictionary: dictionary"
    [print.vylhelp]="help: hello" [loadbang.vylhelp]="loaded: bang" [trigger.vylhelp]="third: bang"
    [pack.vylhelp]="packed: 2 1" [unpack.vylhelp]="right: 2" [route.vylhelp]="colour: 3"
    [select.vylhelp]="three: bang" [gate.vylhelp]="open: 7" [switch.vylhelp]="chosen: 5" [int.vylhelp]="stored: 42"
    [expr.vylhelp]="product: 42" [if.vylhelp]="size: big" [send.vylhelp]="received: hello"
    [receive.vylhelp]="received: 9" [value.vylhelp]="shared: 11" [random.vylhelp]="chance: "
    [accum.vylhelp]="total: 8" [change.vylhelp]="changed: 4" [key.vylhelp]="key: ready"
    [pcontrol.vylhelp]="controlled: bang" [thispatcher.vylhelp]="answered: bang"
    [dict.vylhelp]="dictionary: dictionary" [vyl_tour_welcome.vylpat]="tour: welcome" [vyl_tour_canvas.vylpat]="tour: canvas" [vyl_tour_end.vylpat]="tour: end"
)

files=("$app"/Examples/*/*.vylpat "$app"/resources/help/*.vylhelp)
[ "$with_editor" = --with-editor ] && files+=("$app"/resources/tours/*.vylpat)
[ ${#files[@]} -ge 28 ] || { echo "FAIL: only ${#files[@]} shipped files"; exit 1; }
failed=0
for file in "${files[@]}"; do
    name=$(basename "$file")
    out=$(timeout 60 "$vyl" --headless --quit-after-load "$file" 2>&1)
    status=$?
    if [ $status -ne 0 ]; then
        echo "FAIL $name: exit status $status"; failed=1
    fi
    if grep -q "No such object" <<<"$out"; then
        echo "FAIL $name: $(grep "No such object" <<<"$out" | head -1)"; failed=1
    fi
    if [ -n "${expected[$name]:-}" ] && ! grep -qF -- "${expected[$name]}" <<<"$out"; then
        echo "FAIL $name: no row \"${expected[$name]}\""; echo "$out" | head -20; failed=1
    fi
done
# Every help patcher opens locked.
for file in "$app"/resources/help/*.vylhelp; do
    python3 -c 'import json,sys; sys.exit(0 if json.load(open(sys.argv[1]))["patcher"].get("locked") == 1 else 1)' \
        "$file" || { echo "FAIL $(basename "$file"): not locked"; failed=1; }
done
exit $failed
