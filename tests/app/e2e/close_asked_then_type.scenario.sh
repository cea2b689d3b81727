# Closing a big patcher with unsaved edits asks first; the answer gives
# the keyboard focus back to the closing window, which takes a while to
# go.  The window brought forward meanwhile must hear the keys typed in
# it once the other has gone (its "freebang" has printed), without a
# click.  The "key" box of a second patcher prints what it hears.
# Run by run_gui.sh, with its steps.
cat >"$home/typed.vylpat" <<'PATCHER'
{"patcher": {"rect": [1250, 0, 300, 200], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "key", "patching_rect": [10.0, 10.0, 40.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print", "patching_rect": [10.0, 100.0, 40.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}}
PATCHER
python3 - "$home/big.vylpat" <<'PY'
import json, sys
boxes = [{"box": {"id": "obj-%d" % k, "vylclass": "newobj", "text": "t b", "numinlets": 1, "numoutlets": 1,
                  "patching_rect": [10 + 60 * (k % 200), 200 + 40 * (k // 200), 40, 22]}} for k in range(40000)]
# Says when the patcher has gone.
boxes += [{"box": {"id": "obj-free", "vylclass": "newobj", "text": "freebang", "patching_rect": [10, 10, 60, 22]}},
          {"box": {"id": "obj-gone", "vylclass": "newobj", "text": "print gone", "patching_rect": [10, 60, 60, 22]}}]
lines = [{"patchline": {"source": ["obj-free", 0], "destination": ["obj-gone", 0]}}]
with open(sys.argv[1], "w") as f:
    json.dump({"patcher": {"rect": [0, 0, 1200, 800], "boxes": boxes, "lines": lines}}, f)
PY
start "$home/typed.vylpat" "$home/big.vylpat"
typed=$(window_named typed 60)
big=$(window_named big 60)
window_named "Vyl Console" >/dev/null
focus "$big"
click "$big" 600 100
keys "$big" ctrl+e ctrl+a Right
# Slow for so many boxes, under the sanitizers above all: up to a minute.
for _ in $(seq 600); do
    [ "$(title_of "$big")" = "*big" ] && break
    sleep 0.1
done
[ "$(title_of "$big")" = "*big" ] || fail "the move did not mark the patcher edited"
keys "$big" ctrl+w
alert=$(window_named "Save changes to big.vylpat before closing?" 30)
focus "$alert"
xdotool key ctrl+d
# Brought forward at once, while the big window goes.
focus "$typed"
for _ in $(seq 12); do
    gone "$big" && break
done
gone "$big" || fail "Don't Save did not close the window"
wait_for_match "$out" "^gone: bang" 600 || fail "the closed patcher was not freed"
sleep 1
for key in a b; do
    focus "$typed"
    xdotool key "$key"
    sleep 1
done
wait_for_match "$out" "^print: 98" || true
[ "$(grep -E '^print: (97|98)$' "$out" | tr '\n' ' ')" = "print: 97 print: 98 " ] ||
    fail "the keys typed after the close were heard as: $(grep '^print: ' "$out" | tr '\n' ' ')"
stop
