# The magnifier over a patcher window, as a person meets it: the patcher
# turns the lens on as it loads (";vyl magnifier"); unlocked (Ctrl+E),
# with the pointer on a box under the lens, the lens shows the canvas
# there at twice the size, and a click on the box in the lens selects it
# in the window, where Backspace then clears it (and Undo brings it back).
# Run by run_gui.sh, with its steps.
cat >"$home/lens.vylpat" <<'PATCHER'
{"patcher": {"rect": [500, 450, 600, 300], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "loadbang", "patching_rect": [10.0, 10.0, 60.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "t b b", "patching_rect": [10.0, 50.0, 70.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "message", "text": "; vyl magnifier", "patching_rect": [10.0, 250.0, 100.0, 22.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "print wideboxwithalongname", "patching_rect": [150.0, 135.0, 400.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
           {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}]}}
PATCHER
start "$home/lens.vylpat"
window=$(window_named lens)
xdotool windowminimize "$(window_named "Vyl Console")"
sleep 0.5
read -r wx wy _ _ <<<"$(geometry "$window")"
# The lens opens centred on the screen, over the long box's row; the box's
# right end lies beside the lens, where the window shows it itself.
box_end_x=520 box_end_y=205 empty_y=250
boxed() { differs "$(pixel "$1" $box_end_x $box_end_y)" "$(pixel "$1" $box_end_x $empty_y)"; }
shot_until "$window" lens_locked boxed lens_locked || fail "the long box is not shown"
# Unlocked, the empty canvas shows its grid; a loaded machine loses a key
# now and then, so Ctrl+E is pressed again until it does.
unlocked() { ! same_region lens_locked "$1" 150 60 150 60 200 30; }
press_until "$window" ctrl+e lens_before unlocked lens_before || fail "Ctrl+E did not unlock the patcher"
# The pointer over the box's middle, under the lens: the lens follows it
# and shows the box under its own centre, where the pointer rests.
xdotool mousemove $((wx + 334)) $((wy + 205))
sleep 0.5
xdotool mousemove $((wx + 344)) $((wy + 205))
sleep 0.5
xdotool click 1
sleep 0.5
keys "$window" BackSpace
gone_box() { ! boxed "$1"; }
shot_until "$window" lens_after gone_box lens_after || fail "a click on the box in the lens did not select it"
# Undone, the patcher is as it was read and quits without asking.
press_until "$window" ctrl+z lens_undone boxed lens_undone || fail "the box does not come back with Undo"
stop
