# Finding boxes in a patcher window: in an unlocked patcher with three
# "print" boxes and a "p sub" holding four, Ctrl+F slides the find bar open
# under the menu bar with the field focused; typing "print" shows the
# counts ("3 matches", "(4 in a subpatcher)") at the bar's right; Find Next
# (Ctrl+G) selects a match; Escape closes the bar; a click on the second
# label opens [sub] with the bar showing its own four matches.  Against
# references made on Linux.  Run by run_gui.sh, with its steps.
cat >"$home/find_bar.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [{"box": {"id": "obj-1", "vylclass": "newobj", "text": "print a", "numinlets": 1, "numoutlets": 0, "patching_rect": [40.0, 80.0, 80.0, 22.0]}}, {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print b", "numinlets": 1, "numoutlets": 0, "patching_rect": [40.0, 140.0, 80.0, 22.0]}}, {"box": {"id": "obj-3", "vylclass": "newobj", "text": "print c", "numinlets": 1, "numoutlets": 0, "patching_rect": [40.0, 200.0, 80.0, 22.0]}}, {"box": {"id": "obj-4", "vylclass": "newobj", "text": "p sub", "numinlets": 1, "numoutlets": 0, "patching_rect": [240.0, 80.0, 80.0, 22.0], "patcher": {"rect": [300, 200, 400, 300], "boxes": [{"box": {"id": "obj-1", "vylclass": "newobj", "text": "print in0", "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 20.0, 80.0, 22.0]}}, {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print in1", "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 60.0, 80.0, 22.0]}}, {"box": {"id": "obj-3", "vylclass": "newobj", "text": "print in2", "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 100.0, 80.0, 22.0]}}, {"box": {"id": "obj-4", "vylclass": "newobj", "text": "print in3", "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 140.0, 80.0, 22.0]}}], "lines": []}}}], "lines": []}}
PATCHER
open_in_front "$home/find_bar.vylpat" find_bar
eval "$(xdotool getwindowgeometry --shell "$window")"
shot_until "$window" find_locked has_ink find_locked 74 134 80 40 || fail "the patcher shows no boxes"
# The patcher opens locked: Ctrl+E unlocks it (its grid shows); a loaded
# machine loses a key now and then, so one that changed nothing is pressed
# again.
unlocked() { ! same_region find_locked find_unlocked 300 300 300 300 200 100; }
for _attempt in 1 2 3; do
    keys "$window" ctrl+e
    shot_until "$window" find_unlocked unlocked && break
done
unlocked || fail "Ctrl+E did not unlock the patcher"
# The bar, 26 high, lies under the 24-pixel menu bar and the 34-pixel top
# toolbar, right of the left toolbar; its labels at the right, the field
# at the left.
bar_shown() { has_ink find_open 39 61 200 20; }
press_until "$window" ctrl+f find_open bar_shown || fail "Ctrl+F showed no find bar"
xdotool type --delay 80 print
counted() { has_ink find_typed $((WIDTH - 220)) 60 215 22; }
shot_until "$window" find_typed counted || fail "typing showed no counts"
[ -n "${VYL_E2E_UPDATE_REFS:-}" ] || shot_until "$window" find_typed differs_little find_typed || true
matches_reference find_typed
# Find Next selects a match: the canvas changes and the bar stays.
stepped() { ! same_region find_typed find_next 34 84 34 84 $((WIDTH - 34)) $((HEIGHT - 118)); }
for _attempt in 1 2 3; do
    keys "$window" ctrl+g
    shot_until "$window" find_next stepped && break
done
stepped || fail "Find Next selected nothing"
has_ink find_next $((WIDTH - 220)) 60 215 22 || fail "the bar went with Find Next"
# The second label, at the bar's right edge, opens the subpatcher, which
# searches the same text.
click "$window" $((WIDTH - 40)) 71
sub=$(window_named "[sub]")
sub_counted() { has_ink find_sub $((SUBW - 220)) 60 215 22; }
SUBW=$(xdotool getwindowgeometry --shell "$sub" | sed -n 's/^WIDTH=//p')
shot_until "$sub" find_sub sub_counted || fail "the subpatcher shows no counts"
# The labels, against the reference's (the field's focus ring depends on
# which window the window manager made active).
if [ -n "${VYL_E2E_UPDATE_REFS:-}" ]; then
    matches_reference find_sub
else
    cp "$refs/find_sub.png" "$home/find_sub_ref.png"
    same_labels() { same_region find_sub find_sub_ref $((SUBW - 220)) 60 $((SUBW - 220)) 60 200 22; }
    shot_until "$sub" find_sub same_labels || fail "the subpatcher's counts differ from the reference's"
fi
# Escape in the field closes the bar of the first window.
focus "$window"
closed() { ! has_ink find_closed $((WIDTH - 220)) 60 215 22; }
for _attempt in 1 2 3; do
    click "$window" 94 71
    keys "$window" Escape
    shot_until "$window" find_closed closed && break
done
closed || fail "Escape left the find bar open"
stop
