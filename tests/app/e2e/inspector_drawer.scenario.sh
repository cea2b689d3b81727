# The sidebar's Inspector tab of the test build: with two boxes selected
# ("tdrawerinspector pair_" chooses the tab once the patcher is shown, as
# the sidebar's tab bar will), the drawer shows the inspector of their
# shared rows; a click on the empty canvas of the unlocked patcher
# deselects them and empties it.
# Run by run_gui.sh, with its steps.
cat >"$home/inspector_drawer.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 500], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "pack 3 4", "varname": "pair_a", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [40.0, 60.0, 80.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "pack 5 6", "varname": "pair_b", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [40.0, 110.0, 80.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "tdrawerinspector pair_", "numinlets": 0,
          "numoutlets": 0, "patching_rect": [40.0, 160.0, 150.0, 22.0]}}], "lines": []}}
PATCHER
# The canvas is 800 wide, right of the 34-pixel left toolbar; the
# sidebar, 320 wide and as high as the window below its menu bar, lies to
# the right of the divider at 834, its tab bar 30 high, then the rows of
# the shared attributes (no column header), 24 pixels each, the first a
# section.
open_in_front "$home/inspector_drawer.vylpat" inspector_drawer
wait_until_inked "$window" drawer_shown 854 80 120 20 || fail "no rows of the pair in the sidebar"
# The rows may reach the screen in more than one paint.
[ -n "${VYL_E2E_UPDATE_REFS:-}" ] || shot_until "$window" drawer_shown differs_little drawer_shown
[ "$(inked drawer_shown 134 74 600 400)" -gt 10 ] || fail "the canvas shows no boxes"
matches_reference drawer_shown
# A click deselects in an unlocked patcher; unlocking keeps the selection.
# The unlocked canvas shows its grid: a loaded machine loses a key now and
# then, so a Ctrl+E that left the canvas as it was is pressed again.
canvas_changed() {
    convert "$home/drawer_shown.png" -crop 780x440+44+74 +repage "$home/canvas_locked.png"
    convert "$home/drawer_unlocked.png" -crop 780x440+44+74 +repage "$home/canvas_unlocked.png"
    [ "$(compare -metric AE -fuzz 10% "$home/canvas_locked.png" "$home/canvas_unlocked.png" null: 2>&1 | cut -d' ' -f1)" -gt 300 ]
}
for _attempt in 1 2 3; do
    keys "$window" ctrl+e
    shot_until "$window" drawer_unlocked canvas_changed && break
done
canvas_changed || fail "Ctrl+E did not unlock the patcher"
has_ink drawer_unlocked 854 80 120 20 || fail "unlocking the patcher emptied the sidebar"
emptied() { ! has_ink drawer_empty 854 80 280 200; }
# A loaded machine loses a click now and then: one that emptied nothing is
# made again (a second click on the empty canvas changes nothing more).
for _attempt in 1 2 3; do
    focus "$window"
    click "$window" 434 334
    xdotool mousemove --window "$window" 600 420
    shot_until "$window" drawer_empty emptied && break
done
emptied || fail "a click on the empty canvas left rows in the sidebar"
stop
