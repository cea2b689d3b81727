# The preset box under a real pointer, in a locked patcher: a Shift-click
# stores the slot under the pointer (at the button's release), a click
# recalls a stored slot and does nothing on an empty one, and a
# Shift+Option click clears a slot. Its recall outlet feeds one print box,
# its store outlet another, so each gesture shows in standard output.
# Run by run_gui.sh, with its steps.
cat >"$home/preset_clicks.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 400], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "preset", "numinlets": 1, "numoutlets": 4,
          "patching_rect": [40.0, 60.0, 100.0, 40.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print recalled", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [40.0, 160.0, 100.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "print stored", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [200.0, 160.0, 100.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 1], "destination": ["obj-2", 0]}},
           {"patchline": {"source": ["obj-1", 3], "destination": ["obj-3", 0]}}]}}
PATCHER
# The box's squares are 8 wide, 12 apart from 4 inside it; the canvas
# starts right of the 34-pixel left toolbar and below the 24-pixel menu
# bar and the 34-pixel top toolbar: slot k of the first row has its
# middle at 34 + 40 + 8 + 12 (k - 1), 58 + 60 + 8 in the window.
slot_x() { echo $((82 + 12 * ($1 - 1))); }
slot_y=126
open_in_front "$home/preset_clicks.vylpat" preset_clicks
# with_keys KEYS... -- COMMAND...: the command with the keys held down.
with_keys() {
    local held=()
    while [ "$1" != -- ]; do held+=("$1"); shift; done
    shift
    focus "$window"
    xdotool keydown "${held[@]}"
    "$@"
    xdotool keyup "${held[@]}"
}
# Shift-clicks on slots 2 and 4 store them.
for slot in 2 4; do
    with_keys shift -- click_then "$window" "$(slot_x $slot)" $slot_y "^stored: $slot$" ||
        fail "a Shift-click stored nothing in slot $slot"
done
# A click on the empty slot 3 recalls nothing; one on slot 2 recalls it.
focus "$window"
click "$window" "$(slot_x 3)" $slot_y
click_then "$window" "$(slot_x 2)" $slot_y "^recalled: 2$" || fail "a click on a stored slot recalled nothing"
grep -q "^recalled: 3$" "$out" && fail "a click on an empty slot recalled it"
# Shift+Option clears slot 2: a click on it then recalls nothing, while
# one on slot 4 still does.
with_keys shift alt -- click "$window" "$(slot_x 2)" $slot_y
focus "$window"
click "$window" "$(slot_x 2)" $slot_y
click_then "$window" "$(slot_x 4)" $slot_y "^recalled: 4$" || fail "a click on slot 4 recalled nothing"
[ "$(grep -c "^recalled: 2$" "$out")" -eq 1 ] || fail "a cleared slot was recalled"
stop
